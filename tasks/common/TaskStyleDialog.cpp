#include "TaskStyleDialog.h"

#include "DialogUnits.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
// The launcher's pictures, compiled into this module under the same numbers.
constexpr int IDB_BACKGROUND = 139;
constexpr int IDB_TITLE_BAR = 149;

// Light enough for black text, warm enough to sit on the launcher's background.
constexpr QRgb kPanelFill = 0xFFF3F0E8;
constexpr QRgb kPanelEdge = 0xFF8C8578;

// The strip that shows printer work covers the panel's bottom band, where the buttons are.
constexpr int kStripHeight = 30;
// Often enough for the bar to look alive, seldom enough to cost nothing.
constexpr int kProgressIntervalMs = 100;
} // namespace

TaskStyleDialog::TaskStyleDialog(const DialogTemplate &dialogTemplate) : StyleDialog(dialogTemplate) {}

BOOL TaskStyleDialog::OnInitDialog()
{
    m_captionFlags = CAPTION_CLOSE;
    StyleDialog::OnInitDialog();
    m_titleBottom =
        platform::DialogUnitsToPixelsY(kTaskTitleHeight, platform::BaseUnitsForPointSize(Template().pointSize));
    if (auto *title = GetDlgItemAs<QLabel>(IDC_TASK_CAPTION)) {
        // Black, as the launcher's own title: white on the light grey bar could hardly be read.
        title->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
        title->setText(GetWindowText());
    }
    BuildSkin();
    BuildWorkStrip();
    return TRUE;
}

void TaskStyleDialog::BuildWorkStrip()
{
    const int W = m_rcClient.width();
    const int H = m_rcClient.height();
    m_strip = new QWidget(this);
    m_strip->setGeometry(10, H - 11 - kStripHeight, W - 21, kStripHeight);
    m_strip->setAutoFillBackground(true);
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kPanelFill));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_strip->setPalette(palette);
    auto *row = new QHBoxLayout(m_strip);
    row->setContentsMargins(4, 2, 4, 2);
    m_stripText = new QLabel(m_strip);
    m_stripBar = new QProgressBar(m_strip);
    m_stripBar->setTextVisible(false);
    m_stripCancel = new QPushButton(QCoreApplication::translate("TaskWork", "Cancel"), m_strip);
    m_stripCancel->setAutoDefault(false); // Enter is not Cancel: Space or a click is
    row->addWidget(m_stripText);
    row->addWidget(m_stripBar, 1);
    row->addWidget(m_stripCancel);
    connect(m_stripCancel, &QPushButton::clicked, this, [this] { m_work.Cancel(); });
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, &TaskStyleDialog::UpdateProgress);
    m_strip->hide();
}

bool TaskStyleDialog::RunBeside(const QString &what, PrinterWork::Job job, PrinterWork::Done done)
{
    if (m_work.Running())
        return false;
    const bool started = m_work.Start(std::move(job), [this, done = std::move(done)](std::exception_ptr failure) {
        ShowWork(false);
        if (m_closeWhenDone) {
            m_closeWhenDone = false;
            TaskStyleDialog::OnCancel();
            return;
        }
        if (done)
            done(failure);
    });
    if (started) {
        m_what = what;
        m_stripText->setText(what);
        ShowWork(true);
    }
    return started;
}

void TaskStyleDialog::ShowWork(bool working)
{
    if (!m_strip)
        return;
    if (working) {
        // Every other control waits: a second click must not start a second job. The focus waits
        // on Cancel (which Enter does not press), not on whatever control Qt would pick next.
        m_focusBefore = focusWidget();
        m_enabledBefore.clear();
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == m_strip)
                continue;
            m_enabledBefore[child] = child->isEnabled();
            child->setEnabled(false);
        }
        if (QWidget *close = GetDlgItem(IDC_CAPTION_CLOSE))
            close->setEnabled(true); // closing cancels first
        m_stripBar->setRange(0, 0);
        m_stripCancel->setEnabled(true);
        m_strip->show();
        m_strip->raise();
        m_stripCancel->setFocus();
        m_progressTimer->start();
        return;
    }
    m_progressTimer->stop();
    m_strip->hide();
    for (const auto &[child, enabled] : m_enabledBefore)
        child->setEnabled(enabled);
    m_enabledBefore.clear();
    if (m_focusBefore && m_focusBefore->isEnabled() && m_focusBefore != m_stripCancel) {
        m_focusBefore->setFocus();
        return;
    }
    // Work started as the dialog opened: the focus goes where the dialog opens with it, the
    // first control that takes it.
    for (const DialogControl &control : Template().controls) {
        QWidget *widget = GetDlgItem(control.id);
        if (widget && widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus();
            return;
        }
    }
}

void TaskStyleDialog::UpdateProgress()
{
    const std::size_t total = m_work.Total();
    if (total == 0)
        return; // the size is not known: the bar keeps moving
    // In thousandths: the bar's range is an int, an upload may be larger.
    m_stripBar->setRange(0, 1000);
    m_stripBar->setValue(static_cast<int>(m_work.Sent() * 1000 / total));
    m_stripText->setText(
        QCoreApplication::translate("TaskWork", "%1: %2 of %3 bytes").arg(m_what).arg(m_work.Sent()).arg(total));
}

void TaskStyleDialog::OnOK()
{
    // Enter while work runs is not a choice yet: the work decides what OK would act on.
    if (m_work.Running())
        return;
    StyleDialog::OnOK();
}

void TaskStyleDialog::OnCancel()
{
    if (m_work.Running()) {
        m_closeWhenDone = true;
        m_stripCancel->setEnabled(false);
        m_stripText->setText(QCoreApplication::translate("TaskWork", "Cancelling..."));
        m_work.Cancel();
        return;
    }
    StyleDialog::OnCancel();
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
