#include "Dialog.h"

#include "BandedDrawing.h"
#include "CommonControls.h"
#include "ControlFactory.h"
#include "DialogUnits.h"
#include "MessageBox.h"
#include "StandardTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

#include <set>

BOOL CMenu::AppendMenu(UINT flags, UINT command, const QString &text)
{
    if (!m_menu)
        return FALSE;
    if (flags & MF_SEPARATOR) {
        m_menu->addSeparator();
        return TRUE;
    }
    QAction *action = m_menu->addAction(text);
    action->setData(command);
    return TRUE;
}

CDialog::CDialog(const DialogTemplate &dialogTemplate, QWidget *pParent)
    : QDialog(pParent), m_template(dialogTemplate), m_style(dialogTemplate.style)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CDialog::~CDialog() = default;

bool CDialog::BuildControls()
{
    if (m_template.size.cx <= 0 || m_template.size.cy <= 0)
        return false;
    std::set<int> ids;
    for (const DialogControl &control : m_template.controls) {
        if (control.id != IDC_STATIC && !ids.insert(control.id).second)
            return false; // two controls with one number could never be told apart
    }
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_controls.clear();
    // Before any caption is made: the captions and the texts OnInitDialog sets are translated.
    platform::InstallStandardTranslations();

    const platform::BaseUnits base = platform::BaseUnitsForPointSize(m_template.pointSize);
    setFont(QFont(QString::fromUtf8(m_template.fontName ? m_template.fontName : ""), m_template.pointSize));
    setFixedSize(platform::DialogUnitsToPixelsX(m_template.size.cx, base),
                 platform::DialogUnitsToPixelsY(m_template.size.cy, base));

    QWidget *previous = nullptr;
    for (const DialogControl &control : m_template.controls) {
        QWidget *widget = platform::CreateTemplateControl(control, base, m_template.module, this, m_template.context);
        if (!widget)
            return false;
        if (control.id != IDC_STATIC)
            m_controls.emplace(control.id, widget);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;

        const int id = control.id;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            connect(button, &QAbstractButton::clicked, this, [this, id] { DispatchCommand(id); });
        else if (auto *list = qobject_cast<ListViewControl *>(widget))
            connect(list, &ListViewControl::itemClicked, this, [this, id](int row) { SendNotify(id, NM_CLICK, row); });
        else if (auto *link = qobject_cast<LinkControl *>(widget))
            connect(link, &LinkControl::clicked, this, [this, id] { SendNotify(id, NM_CLICK, -1); });
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            connect(combo, &QComboBox::activated, this,
                    [this, id](int index) { SendNotify(id, CBN_SELCHANGE, index); });
    }
    ApplyWindowFlags();
    BuildSystemMenu();
    m_built = true;
    return true;
}

void CDialog::ApplyWindowFlags()
{
    // An application window is a top-level window of its own, with a taskbar entry.
    Qt::WindowFlags flags = (m_template.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    if (!HasCaption()) {
        // No frame of the window manager's at all: a window without a caption draws everything
        // itself, a thin border included. No button hint goes with it, since Qt answers any of
        // them with a frame; the system menu is the dialog's own (right click, Alt+Space).
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (m_style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

bool CDialog::HasCaption() const
{
    return (m_style & WS_CAPTION) == WS_CAPTION; // WS_BORDER alone is a thin border, no caption
}

void CDialog::BuildSystemMenu()
{
    m_systemMenuShortcut.reset();
    m_systemMenuHandle.reset();
    m_systemMenu.reset();
    if (!(m_style & WS_SYSMENU))
        return;
    m_systemMenu = std::make_unique<QMenu>();
    m_systemMenuHandle = std::make_unique<CMenu>(m_systemMenu.get());
    struct Item {
        UINT command;
        const char *text;
    };
    // No "Move": a window manager moves a window only with the pointer held down, so the item
    // could not do what it says; the dialogs move by dragging their surface.
    for (const Item &item : {Item{SC_RESTORE, "&Restore"}, Item{SC_SIZE, "&Size"}, Item{SC_MINIMIZE, "Mi&nimize"},
                             Item{SC_MAXIMIZE, "Ma&ximize"}}) {
        m_systemMenuHandle->AppendMenu(MF_STRING, item.command, QString::fromUtf8(item.text));
    }
    m_systemMenuHandle->AppendMenu(MF_SEPARATOR);
    m_systemMenuHandle->AppendMenu(MF_STRING, SC_CLOSE, QStringLiteral("&Close\tAlt+F4"));
    connect(m_systemMenu.get(), &QMenu::aboutToShow, this, [this] {
        for (QAction *action : m_systemMenu->actions()) {
            const UINT command = action->data().toUInt();
            if (command == SC_RESTORE)
                action->setEnabled(isMinimized() || isMaximized());
            else if (command == SC_SIZE)
                action->setEnabled(false); // the dialogs have a fixed size
            else if (command == SC_MAXIMIZE)
                action->setEnabled((m_style & WS_MAXIMIZEBOX) != 0);
        }
    });
    connect(m_systemMenu.get(), &QMenu::triggered, this,
            [this](QAction *action) { SendSysCommand(action->data().toUInt(), 0); });
    m_systemMenuShortcut = std::make_unique<QShortcut>(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(m_systemMenuShortcut.get(), &QShortcut::activated, this,
            [this] { m_systemMenu->popup(mapToGlobal(QPoint(0, 0))); });
}

BOOL CDialog::Create()
{
    if (!BuildControls())
        return FALSE;
    m_ended = false;
    m_modalResult = -1;
    OnInitDialog();
    if (!m_ended && (m_style & WS_VISIBLE))
        show();
    return TRUE;
}

int CDialog::DoModal()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !BuildControls())
        return -1;
    // Without an owner of its own, the dialog belongs to the window the user is in (a task's
    // dialog to the launcher, a box to its dialog): the window manager then keeps it above that
    // window, which it blocks. Qt would otherwise make it transient for a hidden window of its own.
    if (parentWidget() == nullptr && !m_mainWindow) {
        QWidget *owner = QApplication::activeModalWidget();
        if (owner == nullptr)
            owner = QApplication::activeWindow();
        if (owner != nullptr && owner->window() != this)
            setParent(owner->window(), windowFlags());
    }
    m_ended = false;
    m_modalResult = -1;
    if (!m_mainWindow)
        setModal(true);
    OnInitDialog();
    if (m_ended)
        return m_modalResult;
    if (!m_mainWindow) {
        exec();
        return m_modalResult;
    }
    // The program's main window blocks no other window: marked modal, it would be kept above its
    // own dialogs by some window managers.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    if (!m_ended)
        loop.exec();
    return m_modalResult;
}

void CDialog::EndDialog(int nResult)
{
    m_ended = true;
    m_modalResult = nResult;
    done(nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure &) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange *) {}

void CDialog::OnSysCommand(UINT nID, long)
{
    switch (nID & 0xFFF0) {
    case SC_CLOSE:
        OnCancel();
        break;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        if (m_style & WS_MAXIMIZEBOX)
            showMaximized();
        break;
    case SC_RESTORE:
        ShowWindow(SW_RESTORE);
        break;
    default:
        break; // moving and sizing by keyboard have no meaning here
    }
}

LRESULT CDialog::OnNcHitTest(QPoint)
{
    return HTCLIENT;
}

BOOL CDialog::OnEraseBkgnd(QImage &dc)
{
    dc.fill(palette().color(QPalette::Window));
    return TRUE;
}

void CDialog::OnWindowPosChanging(UINT) {}

QWidget *CDialog::GetDlgItem(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

QString CDialog::GetDlgItemText(int id) const
{
    return platform::ControlText(GetDlgItem(id));
}

void CDialog::SetDlgItemText(int id, const QString &text)
{
    platform::SetControlText(GetDlgItem(id), text);
}

void CDialog::SetIcon(const QIcon &icon, BOOL)
{
    setWindowIcon(icon); // Qt keeps one icon and picks the size it needs
}

void CDialog::ShowWindow(int nCmdShow)
{
    switch (nCmdShow) {
    case SW_HIDE:
        hide();
        break;
    case SW_MINIMIZE:
        // Minimising works on request even without a minimise box.
        setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
        if (!isVisible())
            show();
        break;
    case SW_RESTORE:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        show();
        break;
    default:
        show();
        break;
    }
}

void CDialog::ModifyStyle(std::uint32_t remove, std::uint32_t add, UINT nFlags)
{
    const std::uint32_t style = (m_style & ~remove) | add;
    if (style != m_style) {
        m_style = style;
        if (m_built) {
            ApplyWindowFlags();
            BuildSystemMenu();
        }
    }
    if (nFlags & SWP_FRAMECHANGED) {
        OnWindowPosChanging(nFlags);
        update();
    }
}

QRect CDialog::ScreenToClient(const QRect &rect) const
{
    return rect.translated(-mapToGlobal(QPoint(0, 0)));
}

QRect CDialog::CalcWindowRect(const QRect &client) const
{
    const QMargins frame = HasCaption() && windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return client.marginsAdded(frame);
}

CMenu *CDialog::GetSystemMenu(BOOL)
{
    return m_systemMenuHandle.get();
}

void CDialog::SendSysCommand(UINT nID, long lParam)
{
    OnSysCommand(nID, lParam);
}

void CDialog::SendCommand(int id)
{
    DispatchCommand(id);
}

void CDialog::SendNotify(int id, int code, int item)
{
    const auto found = m_notifications.find({id, code});
    if (found != m_notifications.end())
        found->second(item);
}

void CDialog::DispatchCommand(int id)
{
    const auto found = m_commands.find(id);
    if (found != m_commands.end())
        found->second();
    else if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

int CDialog::MessageBox(const QString &text, const QString &caption, UINT nType)
{
    return ShowMessageBox({MessageBoxKind::Dialog, text, caption, nType}, this);
}

void CDialog::MapCommand(int id, std::function<void()> handler)
{
    m_commands[id] = std::move(handler);
}

void CDialog::MapNotify(int id, int code, std::function<void(int item)> handler)
{
    m_notifications[{id, code}] = std::move(handler);
}

int CDialog::DefaultButtonId() const
{
    for (const DialogControl &control : m_template.controls) {
        if ((control.kind == ControlKind::PushButton || control.kind == ControlKind::OwnerDrawButton) &&
            (control.style & BS_DEFPUSHBUTTON))
            return control.id;
    }
    return IDOK;
}

void CDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        OnCancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused push button takes Enter for itself; otherwise the default button does.
        int id = DefaultButtonId();
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget()); focused && platform::ControlIdOf(focused) != 0)
            id = platform::ControlIdOf(focused);
        QWidget *button = GetDlgItem(id);
        if (!button || button->isEnabled())
            DispatchCommand(id);
        break;
    }
    default:
        QWidget::keyPressEvent(event); // not QDialog's: it would handle Escape and Enter its own way
        return;
    }
    event->accept();
}

void CDialog::mousePressEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (OnNcHitTest(global) != HTCAPTION) {
        QDialog::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // The dialog moves itself. Only where a window cannot place itself (Wayland) is the
        // compositor asked to; Qt 6.4's request on X11 names the pointer's place wrongly (it maps
        // an already global point again), so the window would jump by its own position.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() &&
            windowHandle()->startSystemMove())
            return;
        m_dragging = true;
        m_dragOffset = global - frameGeometry().topLeft();
    }
    event->accept();
}

void CDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CDialog::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton && m_systemMenu && OnNcHitTest(global) == HTCAPTION) {
        m_systemMenu->popup(global);
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void CDialog::paintEvent(QPaintEvent *)
{
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_surface.fill(palette().color(QPalette::Window));
    }
    OnEraseBkgnd(m_surface);
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    platform::DrawImageInBands(painter, QRectF(m_surface.rect()), m_surface);
    if ((m_style & WS_BORDER) && !HasCaption()) {
        // The thin border is the dialog's own, as the window manager draws no frame.
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ThemeChange) {
        OnWindowPosChanging(SWP_FRAMECHANGED);
        update();
    }
    QDialog::changeEvent(event);
}

void CDialog::reject()
{
    // The window manager's close button and Alt+F4 arrive here: the system menu's Close.
    OnSysCommand(SC_CLOSE, 0);
}
