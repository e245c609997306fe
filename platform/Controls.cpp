/*
 * Carries each call on a control member over to the Qt widget it was attached to. The base class
 * holds that widget in a QPointer, which turns null when the widget is destroyed, so a member may
 * outlive its control. Classes with calls of their own cast GetSafeHwnd() afresh each time, and a
 * member attached to a widget of another kind acts as unbound for those calls. DDX_Control does
 * the attaching, so the dialog's first data exchange has to come before any use.
 */
#include "Controls.h"

#include "CommonControls.h"
#include "ControlFactory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>

void CWnd::Attach(QWidget *widget)
{
    // DDX_Control runs in each exchange, loading or saving, and so brings the same widget again;
    // returning here keeps OnAttached to one run per binding.
    if (m_widget == widget)
        return;
    m_widget = widget;
    // The pointer is stored first so that OnAttached can already reach the widget; a null widget
    // only unbinds.
    if (widget)
        OnAttached();
}

int CWnd::GetDlgCtrlID() const
{
    return m_widget ? platform::ControlIdOf(m_widget) : 0;
}

void CWnd::EnableWindow(BOOL enable)
{
    if (m_widget)
        m_widget->setEnabled(enable != FALSE);
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled() ? TRUE : FALSE;
}

void CWnd::ShowWindow(int nCmdShow)
{
    if (m_widget)
        m_widget->setVisible(nCmdShow != SW_HIDE);
}

BOOL CWnd::IsWindowVisible() const
{
    // Qt counts a widget as visible only when its ancestors are too, so in OnInitDialog, before
    // the dialog is first shown, this reads FALSE even for a control that will appear.
    return m_widget && m_widget->isVisible() ? TRUE : FALSE;
}

void CWnd::SetWindowText(const QString &text)
{
    platform::SetControlText(m_widget, text);
}

QString CWnd::GetWindowText() const
{
    return platform::ControlText(m_widget);
}

QRect CWnd::GetClientRect() const
{
    return m_widget ? QRect(QPoint(0, 0), m_widget->size()) : QRect();
}

QRect CWnd::GetWindowRect() const
{
    return m_widget ? QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size()) : QRect();
}

void CWnd::Invalidate()
{
    if (m_widget)
        m_widget->update();
}

QAbstractButton *CButton::button() const
{
    return qobject_cast<QAbstractButton *>(GetSafeHwnd());
}

void CButton::SetCheck(int check)
{
    // setChecked does not emit clicked, the signal CDialog turns into a command, so setting the
    // state in code runs no command handler. Any nonzero value checks: 2 reads back as 1.
    if (auto *b = button(); b && b->isCheckable())
        b->setChecked(check != 0);
}

int CButton::GetCheck() const
{
    auto *b = button();
    return b && b->isChecked() ? 1 : 0;
}

ListViewControl *CListCtrl::list() const
{
    return qobject_cast<ListViewControl *>(GetSafeHwnd());
}

int CListCtrl::InsertColumn(int column, const QString &heading, int width)
{
    auto *view = list();
    if (!view || column < 0)
        return -1;
    // A column past the end is appended: with 2 columns, 9 becomes 2, and the caller gets the
    // number really used.
    const int at = std::min(column, view->columnCount());
    QStringList headings;
    for (int i = 0; i < view->columnCount(); ++i)
        headings << view->headerItem()->text(i);
    headings.insert(at, heading);
    view->setColumnCount(static_cast<int>(headings.size()));
    view->setHeaderLabels(headings);
    // Section `at` is certain to exist only after the column count has grown, so the width is set
    // last.
    view->header()->resizeSection(at, width);
    return at;
}

int CListCtrl::InsertItem(int row, const QString &text)
{
    auto *view = list();
    if (!view || row < 0)
        return -1;
    const int at = std::min(row, view->topLevelItemCount());
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    view->insertTopLevelItem(at, item);
    return at;
}

BOOL CListCtrl::SetItemText(int row, int column, const QString &text)
{
    auto *view = list();
    QTreeWidgetItem *item = view ? view->topLevelItem(row) : nullptr;
    // topLevelItem gives null for a row out of range, but an item would accept and keep text for a
    // column the view lacks, so columns are checked here.
    if (!item || column < 0 || column >= view->columnCount())
        return FALSE;
    item->setText(column, text);
    return TRUE;
}

QString CListCtrl::GetItemText(int row, int column) const
{
    auto *view = list();
    QTreeWidgetItem *item = view ? view->topLevelItem(row) : nullptr;
    return item ? item->text(column) : QString();
}

int CListCtrl::GetItemCount() const
{
    auto *view = list();
    return view ? view->topLevelItemCount() : 0;
}

BOOL CListCtrl::DeleteAllItems()
{
    auto *view = list();
    if (!view)
        return FALSE;
    view->clear();
    return TRUE;
}

void CListCtrl::SetExtendedStyle(std::uint32_t exStyle)
{
    if (auto *view = list())
        view->SetExtendedStyle(exStyle);
}

std::uint32_t CListCtrl::GetExtendedStyle() const
{
    auto *view = list();
    return view ? view->GetExtendedStyle() : 0;
}

int CListCtrl::GetColumnWidth(int column) const
{
    auto *view = list();
    return view ? view->header()->sectionSize(column) : 0;
}

QRect CListCtrl::GetListClientRect() const
{
    auto *view = list();
    // Leaves out the frame that GetClientRect counts: a 200 by 100 list with a 1 pixel frame gives
    // (0, 0, 198, 98).
    return view ? QRect(QPoint(0, 0), view->contentsRect().size()) : QRect();
}

IpAddressControl *CIPAddressCtrl::control() const
{
    return qobject_cast<IpAddressControl *>(GetSafeHwnd());
}

int CIPAddressCtrl::GetAddress(std::array<std::uint8_t, 4> &fields) const
{
    auto *ip = control();
    return ip ? ip->GetAddress(fields) : 0;
}

void CIPAddressCtrl::SetAddress(const std::array<std::uint8_t, 4> &fields)
{
    if (auto *ip = control())
        ip->SetAddress(fields);
}

BOOL CIPAddressCtrl::IsBlank() const
{
    auto *ip = control();
    return !ip || ip->IsBlank() ? TRUE : FALSE;
}

void CIPAddressCtrl::ClearAddress()
{
    if (auto *ip = control())
        ip->ClearAddress();
}

LinkControl *CLinkCtrl::control() const
{
    return qobject_cast<LinkControl *>(GetSafeHwnd());
}

QComboBox *CComboBox::combo() const
{
    return qobject_cast<QComboBox *>(GetSafeHwnd());
}

int CComboBox::AddString(const QString &text)
{
    auto *box = combo();
    if (!box)
        return CB_ERR;
    box->addItem(text);
    return box->count() - 1;
}

void CComboBox::ResetContent()
{
    if (auto *box = combo())
        box->clear();
}

void CComboBox::DeleteString(int index)
{
    auto *box = combo();
    if (box && index >= 0 && index < box->count())
        box->removeItem(index);
}

int CComboBox::GetCount() const
{
    auto *box = combo();
    return box ? box->count() : 0;
}

int CComboBox::GetCurSel() const
{
    auto *box = combo();
    return box && box->currentIndex() >= 0 ? box->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    auto *box = combo();
    if (!box)
        return CB_ERR;
    const bool valid = index >= 0 && index < box->count();
    // An index out of range clears the choice: with 3 entries, 3 becomes -1. Setting it in code
    // does not emit activated, so no CBN_SELCHANGE follows.
    box->setCurrentIndex(valid ? index : -1);
    return valid ? index : CB_ERR;
}

QString CComboBox::GetLBText(int index) const
{
    auto *box = combo();
    return box && index >= 0 && index < box->count() ? box->itemText(index) : QString();
}

int CComboBox::FindStringExact(const QString &text) const
{
    auto *box = combo();
    if (!box)
        return CB_ERR;
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index >= 0 ? index : CB_ERR;
}
