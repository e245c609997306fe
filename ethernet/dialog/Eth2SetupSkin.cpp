// The look of the Ethernet settings dialog: a black frame, the woven background, the light
// panel behind the controls, the four image buttons and the six field labels, all pictures
// from this module's own resource tree, and the focus mark on the printer list.
#include "Eth2_SetUp.h"

#include "FocusMark.h"

#include <array>

namespace {

struct LabelImage {
    CStatic CEth2_SetUp::*label;
    int imageId;
};

constexpr std::array kLabelImages = {
    LabelImage{&CEth2_SetUp::m_stNetwork, IDB_LABEL_NETWORK}, LabelImage{&CEth2_SetUp::m_stIp, IDB_LABEL_IP},
    LabelImage{&CEth2_SetUp::m_stSubnet, IDB_LABEL_SUBNET},   LabelImage{&CEth2_SetUp::m_stGateway, IDB_LABEL_GATEWAY},
    LabelImage{&CEth2_SetUp::m_stPort, IDB_LABEL_PORT},       LabelImage{&CEth2_SetUp::m_stDhcp, IDB_LABEL_DHCP},
};

// A rectangle given by its corners the way the skin measures it: right and bottom exclusive.
QRect FromCorners(int left, int top, int right, int bottom)
{
    return {QPoint(left, top), QSize(right - left, bottom - top)};
}

} // namespace

void CEth2_SetUp::BuildSkin()
{
    const char *module = ResourceModule();
    const QRect client = m_rcClient;
    const int clientRight = client.left() + client.width();
    const int clientBottom = client.top() + client.height();

    m_bgStyle.AddStack(BlackFrame(client));

    // The client rectangle with its left edge one pixel further right, less one pixel all round.
    const QRect inner = FromCorners(client.left() + 2, client.top() + 1, clientRight - 1, clientBottom - 1);
    const int innerRight = inner.left() + inner.width();
    const int innerBottom = inner.top() + inner.height();
    uikit::LayerStack background(inner);
    background.AddImage(module, IDB_ETH2_BACKGROUND);
    m_bgStyle.AddStack(background);
    uikit::LayerStack panel(FromCorners(inner.left() + 5, inner.top() + 10, innerRight - 5, innerBottom - 10));
    panel.AddImage(module, IDB_PANEL);
    m_bgStyle.AddStack(panel);

    const std::array<std::pair<StyleButton *, int>, 4> buttons{{{&m_btnSearch, IDB_FACE_SEARCH},
                                                                {&m_btnChange, IDB_FACE_SET_VALUE},
                                                                {&m_btnExit, IDB_FACE_EXIT},
                                                                {&m_btnBrowser, IDB_FACE_LAUNCH_BROWSER}}};
    for (const auto &[button, faceId] : buttons) {
        SetFaceLooks(*button, module, faceId);
    }
    m_btnBrowser.EnableWindow(FALSE);
    m_btnBrowser.SetDisabledLookFlag(TRUE);
    // The list draws no focus of its own while it has no current row; the list owns the overlay.
    if (QWidget *list = m_listPrinters.GetSafeHwnd()) {
        new uikit::FocusMarkOverlay(list);
    }

    for (const LabelImage &entry : kLabelImages) {
        const QPoint corner = ScreenToClient((this->*entry.label).GetWindowRect()).topLeft();
        uikit::LayerStack label(FromCorners(corner.x() + 1, corner.y() + 1, clientRight - 1, clientBottom - 1));
        label.AddImage(module, entry.imageId);
        m_bgStyle.AddStack(label);
    }
}
