#include "FocusMark.h"

#include <QFocusEvent>
#include <QPainter>

namespace uikit {

namespace {
QRgb Inverted(QRgb pixel)
{
    // Premultiplied: a colour channel never exceeds alpha, so alpha minus it stays valid.
    const int alpha = qAlpha(pixel);
    return qRgba(alpha - qRed(pixel), alpha - qGreen(pixel), alpha - qBlue(pixel), alpha);
}

template <class Dot> void ForEachDot(const QRect &mark, Dot &&dot)
{
    if (mark.width() < 2 || mark.height() < 2)
        return;
    for (int x = mark.left(); x <= mark.right(); ++x)
        for (const int y : {mark.top(), mark.bottom()})
            if ((x + y) % 2 == 0)
                dot(x, y);
    for (int y = mark.top() + 1; y < mark.bottom(); ++y)
        for (const int x : {mark.left(), mark.right()})
            if ((x + y) % 2 == 0)
                dot(x, y);
}
} // namespace

QRect FocusMarkRect(const QRect &client)
{
    return client.adjusted(kFocusMarkInset, kFocusMarkInset, -kFocusMarkInset, -kFocusMarkInset);
}

void DrawFocusMark(QImage &image, const QRect &client)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QRect mark = FocusMarkRect(client) & image.rect();
    ForEachDot(mark, [&image](int x, int y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        line[x] = Inverted(line[x]);
    });
}

void FocusCue::Note(const QEvent *event)
{
    if (!event || event->type() != QEvent::FocusIn)
        return;
    switch (static_cast<const QFocusEvent *>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_byKeyboard = true;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // The focus comes back to where it was: so does the mark.
        break;
    default:
        m_byKeyboard = false;
        break;
    }
}

bool FocusCue::Shown(const QWidget *control) const
{
    return m_byKeyboard && control && control->hasFocus();
}

FocusMarkOverlay::FocusMarkOverlay(QWidget *control) : QWidget(control), m_control(control)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
    raise();
    show();
}

bool FocusMarkOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_control->rect());
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            m_cue.Note(event);
            raise(); // above children the control made since
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMarkOverlay::paintEvent(QPaintEvent *)
{
    if (!m_cue.Shown(m_control))
        return;
    // What lies under the overlay is the control's own painting, out of reach here: the dots
    // take the text colour, which stands out on the list's base colour.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    ForEachDot(FocusMarkRect(rect()), [&painter](int x, int y) { painter.drawPoint(x, y); });
}

} // namespace uikit
