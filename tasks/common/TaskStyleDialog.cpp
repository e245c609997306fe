#include "TaskStyleDialog.h"

#include "DialogUnits.h"

#include <QLabel>

namespace {
// The launcher's pictures, compiled into this module under the same numbers.
constexpr int IDB_BACKGROUND = 139;
constexpr int IDB_TITLE_BAR = 149;

// Light enough for black text, warm enough to sit on the launcher's background.
constexpr QRgb kPanelFill = 0xFFF3F0E8;
constexpr QRgb kPanelEdge = 0xFF8C8578;
} // namespace

TaskStyleDialog::TaskStyleDialog(const DialogTemplate &dialogTemplate) : StyleDialog(dialogTemplate) {}

BOOL TaskStyleDialog::OnInitDialog()
{
    m_captionFlags = CAPTION_CLOSE;
    StyleDialog::OnInitDialog();
    m_titleBottom =
        platform::DialogUnitsToPixelsY(kTaskTitleHeight, platform::BaseUnitsForPointSize(Template().pointSize));
    if (auto *title = GetDlgItemAs<QLabel>(IDC_TASK_CAPTION)) {
        title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        title->setText(GetWindowText());
    }
    BuildSkin();
    return TRUE;
}

void TaskStyleDialog::BuildSkin()
{
    const int W = m_rcClient.width();
    const int H = m_rcClient.height();
    m_bgStyle.AddStack(BlackFrame(m_rcClient));

    uikit::LayerStack background(QRect(QPoint(2, 1), QPoint(W - 2, H - 2)));
    background.AddImage(kTaskModule, IDB_BACKGROUND);
    m_bgStyle.AddStack(background);

    uikit::LayerStack titleBar(QRect(1, 1, W - 2, m_titleBottom - 1));
    titleBar.AddImage(kTaskModule, IDB_TITLE_BAR);
    m_bgStyle.AddStack(titleBar);

    uikit::LayerStack panel(QRect(QPoint(8, m_titleBottom + 6), QPoint(W - 9, H - 9)));
    panel.AddFill(kPanelFill);
    panel.SetOutline(1, kPanelEdge, kPanelEdge);
    m_bgStyle.AddStack(panel);
}

BOOL TaskStyleDialog::OnEraseBkgnd(QImage &dc)
{
    StyleDialog::OnEraseBkgnd(dc);
    m_bgStyle.Paint(dc, m_rcWindow);
    return TRUE;
}

LRESULT TaskStyleDialog::OnNcHitTest(QPoint screenPoint)
{
    return mapFromGlobal(screenPoint).y() < m_titleBottom ? HTCAPTION : HTCLIENT;
}
