#pragma once
// Members that stand for a dialog's controls, bound by number in DoDataExchange:
//
//   void CEth2_SetUp::DoDataExchange(CDataExchange *pDX)
//   {
//       StyleDialog::DoDataExchange(pDX);
//       DDX_Control(pDX, 24000, m_listPrinters);
//       DDX_Text(pDX, 24007, m_nPort);
//   }
//
// A member does not own its widget (the dialog does); it only reaches it. Every call on an
// unbound member does nothing and reads as empty.

#include "WindowConstants.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class IpAddressControl;
class LinkControl;
class ListViewControl;
class QAbstractButton;
class QComboBox;

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;
    virtual ~CWnd() = default;

    // Binds the member to a control; binding to the same control again does nothing.
    void Attach(QWidget *widget);
    [[nodiscard]] QWidget *GetSafeHwnd() const { return m_widget.data(); }
    [[nodiscard]] int GetDlgCtrlID() const;

    void EnableWindow(BOOL enable);
    [[nodiscard]] BOOL IsWindowEnabled() const;
    void ShowWindow(int nCmdShow);
    [[nodiscard]] BOOL IsWindowVisible() const;
    void SetWindowText(const QString &text);
    [[nodiscard]] QString GetWindowText() const;
    // (0, 0, width, height).
    [[nodiscard]] QRect GetClientRect() const;
    // In screen coordinates; CDialog::ScreenToClient brings it into the dialog's.
    [[nodiscard]] QRect GetWindowRect() const;
    void Invalidate();

protected:
    virtual void OnAttached() {}

private:
    QPointer<QWidget> m_widget;
};

class CStatic : public CWnd {};
class CEdit : public CWnd {};

// A check box's states, as SetCheck and GetCheck take them.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

class CButton : public CWnd {
public:
    void SetCheck(int check);
    [[nodiscard]] int GetCheck() const;
    [[nodiscard]] QAbstractButton *button() const;
};

class CListCtrl : public CWnd {
public:
    // Column headers and widths in pixels; all columns are left-aligned.
    int InsertColumn(int column, const QString &heading, int width);
    int InsertItem(int row, const QString &text);
    BOOL SetItemText(int row, int column, const QString &text);
    [[nodiscard]] QString GetItemText(int row, int column) const;
    [[nodiscard]] int GetItemCount() const;
    BOOL DeleteAllItems();
    void SetExtendedStyle(std::uint32_t exStyle);
    [[nodiscard]] std::uint32_t GetExtendedStyle() const;
    [[nodiscard]] int GetColumnWidth(int column) const;
    // The list's client area (inside its border), which column widths are taken from.
    [[nodiscard]] QRect GetListClientRect() const;
    [[nodiscard]] ListViewControl *list() const;
};

class CIPAddressCtrl : public CWnd {
public:
    int GetAddress(std::array<std::uint8_t, 4> &fields) const;
    void SetAddress(const std::array<std::uint8_t, 4> &fields);
    [[nodiscard]] BOOL IsBlank() const;
    void ClearAddress();
    [[nodiscard]] IpAddressControl *control() const;
};

// A drop-down list; entries are numbered from 0 in the order they were added.
class CComboBox : public CWnd {
public:
    // The new entry's number, or CB_ERR when unbound.
    int AddString(const QString &text);
    void ResetContent();
    // The entries after it move up by one.
    void DeleteString(int index);
    [[nodiscard]] int GetCount() const;
    // The chosen entry's number, or CB_ERR when none is chosen.
    [[nodiscard]] int GetCurSel() const;
    // CB_ERR when `index` names no entry (and then nothing is chosen).
    int SetCurSel(int index);
    [[nodiscard]] QString GetLBText(int index) const;
    // The entry with exactly this text, or CB_ERR.
    [[nodiscard]] int FindStringExact(const QString &text) const;
    [[nodiscard]] QComboBox *combo() const;
};

class CLinkCtrl : public CWnd {
public:
    [[nodiscard]] LinkControl *control() const;
};
