/*
 * Moves values between a dialog's controls and its members, one control per call, in the direction
 * m_bSaveAndValidate gives. A refused integer leaves through an exception: members saved before it
 * keep their new values, and later ones are not reached.
 */
#include "DataExchange.h"

#include "Controls.h"
#include "Dialog.h"
#include "MessageBox.h"

#include <QAbstractButton>

void CDataExchange::Fail(int controlId)
{
    if (QWidget *control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(controlId) : nullptr)
        control->setFocus();
    throw DataExchangeFailure{controlId};
}

void DDX_Control(CDataExchange *pDX, int id, CWnd &control)
{
    // Binds in both directions; a number the dialog lacks gives null and so unbinds the member.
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
    const auto parsed = platform::ParseDialogInteger(pDX->m_pDlgWnd->GetDlgItemText(id).toStdString());
    if (!parsed) {
        AfxMessageBox(QString::fromUtf8(platform::kIntegerRequiredMessage));
        // Fail throws, so the member keeps its old value and the assignment below always has a
        // parsed number.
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
    // A missing control, or one that is no button, leaves the value as it was.
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}
