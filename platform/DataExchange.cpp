#include "DataExchange.h"

#include "Controls.h"
#include "Dialog.h"
#include "MessageBox.h"

#include <QAbstractButton>

#include <charconv>

void CDataExchange::Fail(int controlId)
{
    if (QWidget *control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(controlId) : nullptr)
        control->setFocus();
    throw DataExchangeFailure{controlId};
}

std::optional<int> ParseDialogInteger(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a '-' but not a '+'; one sign at most.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-'))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void DDX_Control(CDataExchange *pDX, int id, CWnd &control)
{
    if (pDX && pDX->m_pDlgWnd)
        control.Attach(pDX->m_pDlgWnd->GetDlgItem(id));
}

void DDX_Text(CDataExchange *pDX, int id, int &value)
{
    if (!pDX || !pDX->m_pDlgWnd)
        return;
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(id, QString::number(value));
        return;
    }
    const auto parsed = ParseDialogInteger(pDX->m_pDlgWnd->GetDlgItemText(id).toStdString());
    if (!parsed) {
        AfxMessageBox(QString::fromUtf8(kIntegerRequiredMessage));
        pDX->Fail(id);
    }
    value = *parsed;
}

void DDX_Text(CDataExchange *pDX, int id, QString &value)
{
    if (!pDX || !pDX->m_pDlgWnd)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(id);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Check(CDataExchange *pDX, int id, int &value)
{
    auto *button = pDX && pDX->m_pDlgWnd ? qobject_cast<QAbstractButton *>(pDX->m_pDlgWnd->GetDlgItem(id)) : nullptr;
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}
