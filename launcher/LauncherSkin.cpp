// The launcher's skin: which picture is drawn where, built once from the controls' positions.

#include "LauncherResources.h"
#include "ORVIK100SetDlg.h"

void CORVIK100SetDlg::BuildSkin()
{
    const int W = m_rcClient.width();
    const int H = m_rcClient.height();

    m_bgStyle.AddStack(BlackFrame(m_rcClient));

    // The top edge is where the screen's origin lies in client coordinates, plus one; the skin is
    // built while the window still sits at the screen's corner, which makes it 1.
    constexpr int top = 1;
    uikit::LayerStack background(QRect(QPoint(2, top), QPoint(W - 2, H - 2)));
    background.AddImage(kLauncherModule, IDB_BACKGROUND);
    m_bgStyle.AddStack(background);

    const int T = ScreenToClient(m_stcMarks[0].GetWindowRect()).top();
    uikit::LayerStack titleBar(QRect(1, 1, W - 2, T - 1));
    titleBar.AddImage(kLauncherModule, IDB_TITLE_BAR);
    titleBar.AddImage(kLauncherModule, m_nTitleImage, QPoint(15, 15));
    m_bgStyle.AddStack(titleBar);

    const std::pair<StyleButton *, int> tiles[] = {
        {&m_btnPortSetup, IDB_TILE_PORT_SETUP}, {&m_btnCorvain, IDB_TILE_CORVAIN}, {&m_btnGrivel, IDB_TILE_GRIVEL},
        {&m_btnTasmer, IDB_TILE_TASMER},        {&m_btnWicken, IDB_TILE_WICKEN},   {&m_btnExit, IDB_TILE_EXIT},
        {&m_btnDeltor, IDB_TILE_DELTOR},
    };
    for (const auto &[button, image] : tiles)
        SetFaceLooks(*button, kLauncherModule, image);
    SetLockedTilesAvailable(false);

    const std::pair<CStatic *, int> labels[] = {
        {&m_stcMarks[1], IDB_LABEL_PORT_SETUP}, {&m_stcMarks[2], IDB_LABEL_CORVAIN}, {&m_stcMarks[3], IDB_LABEL_GRIVEL},
        {&m_stcMarks[4], IDB_LABEL_TASMER},     {&m_stcMarks[5], IDB_LABEL_WICKEN},  {&m_stcMarks[6], IDB_LABEL_EXIT},
        {&m_stcDeltorMark, IDB_LABEL_DELTOR},
    };
    for (const auto &[label, image] : labels) {
        const QPoint corner = ScreenToClient(label->GetWindowRect()).topLeft() + QPoint(1, 1);
        uikit::LayerStack stack(QRect(corner, QPoint(W - 2, H - 2)));
        stack.AddImage(kLauncherModule, image);
        m_bgStyle.AddStack(stack);
    }
}
