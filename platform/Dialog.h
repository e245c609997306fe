#pragma once
// A dialog built from a template table, written the way the class library's dialogs are:
//
//   class CAboutDlg : public CDialog {
//   public:
//       CAboutDlg() : CDialog(kAboutTemplate)
//       {
//           OnCommandId(1007, &CAboutDlg::OnManual);           // one handler per command number
//           OnNotifyId(1021, NM_CLICK, &CAboutDlg::OnClickLink); // handler(int item)
//       }
//       BOOL OnInitDialog() override { CDialog::OnInitDialog(); ...; return TRUE; }
//   protected:
//       void DoDataExchange(CDataExchange *pDX) override { DDX_Control(pDX, 1021, m_link); }
//   };
//
//   CAboutDlg dlg;
//   dlg.DoModal(); // IDOK, IDCANCEL, or -1 when the window could not be created
//
// Controls are created in template order, placed with fixed dialog base units and found by
// number. A command without a handler of its own falls back to OnOK (IDOK) and OnCancel
// (IDCANCEL). Escape runs OnCancel; Enter runs the command of the button with the focus, or else
// of the default button (BS_DEFPUSHBUTTON), or else IDOK.
//
// The dialog paints its surface through OnEraseBkgnd into an image (Surface()); owner-drawn
// controls start their painting from the part of that image under them.
//
// Window behaviour: no maximise unless the style asks; WS_EX_APPWINDOW gives a taskbar entry;
// without WS_CAPTION the window manager draws no frame (WS_BORDER alone is a 1-pixel line that
// the dialog paints itself);
// when OnNcHitTest answers HTCAPTION, pressing the dialog's own surface and dragging moves the
// window and a right click opens the system menu (also opened by Alt+Space, when WS_SYSMENU).
// Its commands go to OnSysCommand; the default handling closes, minimises and restores.
//
// A widget needs a QApplication: a library loaded by a program without one creates it first
// (see ScopedApplication in Application.h).

#include "DataExchange.h"
#include "DialogTemplate.h"
#include "WindowConstants.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <map>
#include <memory>

class QMenu;
class QShortcut;

// The system menu: the standard commands, and room to append a separator and items.
class CMenu {
public:
    explicit CMenu(QMenu *menu) : m_menu(menu) {}
    // MF_SEPARATOR, or MF_STRING with a command value and a text.
    BOOL AppendMenu(UINT flags, UINT command = 0, const QString &text = {});
    [[nodiscard]] QMenu *menu() const { return m_menu; }

private:
    QMenu *m_menu;
};

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(const DialogTemplate &dialogTemplate, QWidget *pParent = nullptr);
    ~CDialog() override;

    int DoModal();
    // Marks the dialog as the program's main window, before DoModal: it then has no owner and
    // is not modal, as there is no window of the program for it to block.
    void SetMainWindow() { m_mainWindow = true; }
    // Modeless: builds the window and its controls, runs OnInitDialog and shows the dialog when
    // its template says WS_VISIBLE. FALSE when the template cannot be built.
    BOOL Create();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Default processing: close, minimise, maximise (only with the maximise box), restore.
    virtual void OnSysCommand(UINT nID, long lParam);
    // Where a point (screen coordinates) of the dialog's own surface lies. HTCLIENT by default.
    virtual LRESULT OnNcHitTest(QPoint screenPoint);
    // Paints the dialog's surface; the default fills it with the window colour.
    virtual BOOL OnEraseBkgnd(QImage &dc);
    // SWP_FRAMECHANGED when the frame changes: a style change with that flag or a theme change.
    virtual void OnWindowPosChanging(UINT flags);

    [[nodiscard]] QWidget *GetDlgItem(int id) const;
    template <class Widget> [[nodiscard]] Widget *GetDlgItemAs(int id) const
    {
        return qobject_cast<Widget *>(GetDlgItem(id));
    }
    [[nodiscard]] QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString &text);

    void SetWindowText(const QString &text) { setWindowTitle(text); }
    [[nodiscard]] QString GetWindowText() const { return windowTitle(); }
    void SetIcon(const QIcon &icon, BOOL bBigIcon);
    void ShowWindow(int nCmdShow);
    [[nodiscard]] std::uint32_t GetStyle() const { return m_style; }
    // Changes the window style; with nFlags (SWP_FRAMECHANGED) the frame is refreshed too.
    void ModifyStyle(std::uint32_t remove, std::uint32_t add, UINT nFlags = 0);

    [[nodiscard]] QRect GetClientRect() const { return {QPoint(0, 0), size()}; }
    [[nodiscard]] QRect GetWindowRect() const { return frameGeometry(); }
    [[nodiscard]] QRect ScreenToClient(const QRect &rect) const;
    // The window rectangle an empty client rectangle needs: all zero for a dialog without frame.
    [[nodiscard]] QRect CalcWindowRect(const QRect &client) const;

    // Null when the style has no WS_SYSMENU.
    CMenu *GetSystemMenu(BOOL bRevert);
    // What SendMessage(WM_SYSCOMMAND, nID, lParam) does.
    void SendSysCommand(UINT nID, long lParam);
    // What a click on the button `id` does (BN_CLICKED).
    void SendCommand(int id);
    void SendNotify(int id, int code, int item);

    // The dialog's own box: OK or Yes/No (Yes the default), caption as given.
    int MessageBox(const QString &text, const QString &caption = {}, UINT nType = MB_OK);

    [[nodiscard]] const DialogTemplate &Template() const { return m_template; }
    [[nodiscard]] const char *ResourceModule() const { return m_template.module; }
    [[nodiscard]] const QImage &Surface() const { return m_surface; }
    [[nodiscard]] int ModalResult() const { return m_modalResult; }

protected:
    virtual void DoDataExchange(CDataExchange *pDX);

    // The message map: one handler per command number, one per notification of a control.
    void MapCommand(int id, std::function<void()> handler);
    void MapNotify(int id, int code, std::function<void(int item)> handler);
    template <class Derived> void OnCommandId(int id, void (Derived::*handler)())
    {
        MapCommand(id, [this, handler] { (static_cast<Derived *>(this)->*handler)(); });
    }
    template <class Derived> void OnNotifyId(int id, int code, void (Derived::*handler)(int))
    {
        MapNotify(id, code, [this, handler](int item) { (static_cast<Derived *>(this)->*handler)(item); });
    }

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    bool BuildControls();
    void ApplyWindowFlags();
    [[nodiscard]] bool HasCaption() const;
    void BuildSystemMenu();
    void DispatchCommand(int id);
    int DefaultButtonId() const;

    const DialogTemplate &m_template;
    std::uint32_t m_style;
    std::map<int, QWidget *> m_controls;
    std::map<int, std::function<void()>> m_commands;
    std::map<std::pair<int, int>, std::function<void(int)>> m_notifications;
    std::unique_ptr<QMenu> m_systemMenu;
    std::unique_ptr<CMenu> m_systemMenuHandle;
    std::unique_ptr<QShortcut> m_systemMenuShortcut;
    QImage m_surface;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_built = false;
    bool m_ended = false;
    bool m_mainWindow = false;
    int m_modalResult = -1;
};

// The extended dialog class adds nothing the system uses.
using CDialogEx = CDialog;
