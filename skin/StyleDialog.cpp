/*
 * Gives a dialog up to three picture buttons for close, minimise and help, each present when its
 * bit is set in m_captionFlags. The data exchange ties the controls to their button members, and
 * OnInitDialog then builds their looks from the controls' sizes, so both must see the same flags.
 * A frame change is only noted in m_bRefresh; the next background erase acts on it and marks the
 * buttons for redraw.
 */
#include "StyleDialog.h"

#include <QWidget>

namespace {
// What a skinned button does, for the pointer and for a screen reader: its picture alone says
// nothing to either.
void Describe(CWnd &button, const QString &what)
{
    if (QWidget *widget = button.GetSafeHwnd()) {
        widget->setAccessibleName(what);
        widget->setToolTip(what);
    }
}
} // namespace

StyleDialog::StyleDialog(const DialogTemplate &dialogTemplate, QWidget *pParent) : CDialog(dialogTemplate, pParent)
{
    // Mapped whatever the flags say: m_captionFlags is not read here, so it can still be set after
    // construction, before the data exchange.
    MapCommand(IDC_CAPTION_CLOSE, [this] { OnCancel(); });
    MapCommand(IDC_CAPTION_MINIMIZE, [this] { ShowWindow(SW_MINIMIZE); });
    MapCommand(IDC_CAPTION_HELP, [this] { SendSysCommand(SC_CAPTION_HELP, 0); });
}

void StyleDialog::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_captionFlags & CAPTION_CLOSE)
        DDX_Control(pDX, IDC_CAPTION_CLOSE, m_btnClose);
    if (m_captionFlags & CAPTION_MINIMIZE)
        DDX_Control(pDX, IDC_CAPTION_MINIMIZE, m_btnMinimize);
    if (m_captionFlags & CAPTION_HELP)
        DDX_Control(pDX, IDC_CAPTION_HELP, m_btnHelp);
}

BOOL StyleDialog::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The frame around an empty client area: its left and top are negative by the border and title
    // sizes. With -3 and -20 the offset is (3, 20), which moves the window's corner from (-3, -20)
    // in client coordinates to (0, 0).
    const QRect frame = CalcWindowRect(QRect());
    const QPoint frameOffset(-frame.left(), -frame.top());
    m_rcWindow = ScreenToClient(GetWindowRect()).translated(frameOffset);
    m_rcClient = GetClientRect();

    // An empty m_strTitle keeps the title the window already has.
    if (!m_strTitle.isEmpty())
        SetWindowText(m_strTitle);
    ModifyStyle(WS_MAXIMIZEBOX, 0);

    if (m_captionFlags & CAPTION_CLOSE) {
        SetImageButtonLooks(m_btnClose, IDB_CAPTION_CLOSE);
        Describe(m_btnClose, QStringLiteral("Close"));
    }
    if (m_captionFlags & CAPTION_MINIMIZE) {
        SetImageButtonLooks(m_btnMinimize, IDB_CAPTION_MINIMIZE);
        Describe(m_btnMinimize, QStringLiteral("Minimise"));
    }
    if (m_captionFlags & CAPTION_HELP) {
        SetImageButtonLooks(m_btnHelp, IDB_CAPTION_HELP);
        Describe(m_btnHelp, QStringLiteral("About"));
    }
    return TRUE;
}

void StyleDialog::SetImageButtonLooks(StyleButton &button, int imageId)
{
    const QRect client = button.GetClientRect();
    const char *module = ResourceModule();

    uikit::LayerStack normal(client);
    normal.AddImage(module, imageId);
    uikit::LayerStack pressed(client);
    // One pixel right and down, so the picture seems to sink while the button is held.
    pressed.AddImage(module, imageId, QPoint(1, 1));
    uikit::LayerStack hot(client);
    hot.AddImage(module, imageId, QPoint(0, 0), uikit::Effect::Brighten);
    uikit::LayerStack disabled(client);
    disabled.AddImage(module, imageId, QPoint(0, 0), uikit::Effect::Greyscale);

    button.SetNormalLook(normal);
    button.SetPressedLook(pressed);
    button.SetHotLook(hot);
    button.SetDisabledLook(disabled);
    button.SetBackgroundLook(uikit::LayerStack::ButtonBase(client, 0x00000000));
}

// For a button whose face is a picture. Sets just the normal and hot looks; pressed and disabled
// stay as they were.
void StyleDialog::SetFaceLooks(StyleButton &button, const char *module, int imageId)
{
    const QRect window = button.GetWindowRect();
    // Starts at (0, 0) because the window rectangle is in screen coordinates and the layers are
    // placed within the button.
    const QRect face(0, 0, window.width() - 1, window.height() - 1);
    uikit::LayerStack image(face);
    image.AddImage(module, imageId);
    const uikit::LayerStack look = uikit::LayerStack::Merge(uikit::LayerStack::ButtonBase(face, 0x00000000), image);
    button.SetNormalLook(look);
    button.SetHotLook(look); // hovering changes nothing that can be seen
}

uikit::LayerStack StyleDialog::BlackFrame(const QRect &rect)
{
    constexpr QRgb kOpaqueBlack = 0xFF000000;
    uikit::LayerStack frame(rect);
    frame.AddFill(kOpaqueBlack);
    frame.SetOutline(1, kOpaqueBlack, kOpaqueBlack);
    return frame;
}

void StyleDialog::OnWindowPosChanging(UINT flags)
{
    // Noted before the base call, so that an erase during that call would already find it.
    if (flags & SWP_FRAMECHANGED)
        m_bRefresh = 1;
    CDialog::OnWindowPosChanging(flags);
}

BOOL StyleDialog::OnEraseBkgnd(QImage &dc)
{
    if (m_bRefresh) {
        if (m_captionFlags & CAPTION_CLOSE)
            m_btnClose.MarkLooksForRedraw();
        if (m_captionFlags & CAPTION_MINIMIZE)
            m_btnMinimize.MarkLooksForRedraw();
        if (m_captionFlags & CAPTION_HELP)
            m_btnHelp.MarkLooksForRedraw();
        // Cleared once the buttons are marked, so later erases leave them alone until the frame
        // changes again.
        m_bRefresh = 0;
    }
    Q_UNUSED(dc); // the derived dialog paints its background after this
    return TRUE;
}
