/*
 * Takes over the painting of a bound button through an event filter. The setters turn layer stacks
 * into Styles and request a repaint; on a paint event Render copies the dialog's surface under the
 * button, lays the background look and then the current look over it, and adds the focus mark.
 * Enter, leave and focus events update state and schedule a repaint. A Style can keep pixels
 * blended with the surface, so MarkLooksForRedraw has to follow a change of that surface.
 */
#include "StyleButton.h"

#include "Dialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
Style styleOf(const uikit::LayerStack &stack)
{
    Style style;
    style.AddStack(stack);
    return style;
}

uikit::LayerStack withPass(const uikit::LayerStack &stack, uikit::Effect effect)
{
    uikit::LayerStack passed = stack;
    passed.AddEffectPass(effect);
    return passed;
}
} // namespace

void StyleButton::SetNormalLook(const uikit::LayerStack &stack)
{
    // Replaces all five looks, so the setters for single looks have to be called after this one.
    m_normal = styleOf(stack);
    // A stack 39 wide at column 0 of a button 40 wide moves to columns 1 to 39 and still fits.
    m_pressed = styleOf(stack.MovedTo(QPoint(1, 1)));
    m_hot = styleOf(withPass(stack, uikit::Effect::Brighten));
    m_disabled = styleOf(withPass(stack, uikit::Effect::Greyscale));
    const QRect client = GetSafeHwnd() ? GetClientRect() : stack.Rect();
    m_background = styleOf(uikit::LayerStack::ButtonBase(client, 0x00000000));
    Invalidate();
}

void StyleButton::SetPressedLook(const uikit::LayerStack &stack)
{
    m_pressed = styleOf(stack);
    Invalidate();
}

void StyleButton::SetHotLook(const uikit::LayerStack &stack)
{
    m_hot = styleOf(stack);
    Invalidate();
}

void StyleButton::SetDisabledLook(const uikit::LayerStack &stack)
{
    m_disabled = styleOf(stack);
    Invalidate();
}

void StyleButton::SetBackgroundLook(const uikit::LayerStack &stack)
{
    m_background = styleOf(stack);
    Invalidate();
}

void StyleButton::SetDisabledLookFlag(BOOL set)
{
    m_disabledLook = set != FALSE;
    Invalidate();
}

void StyleButton::MarkLooksForRedraw()
{
    // Pointers, so that the members are marked and not copies; unlike the setters, this requests
    // no repaint.
    for (Style *style : {&m_background, &m_normal, &m_pressed, &m_hot, &m_disabled})
        style->MarkForRedraw();
}

StyleButton::Look StyleButton::CurrentLook() const
{
    if (m_disabledLook)
        return Look::Disabled;
    // Null when the widget is no QAbstractButton; the pressed look is then never chosen.
    const auto *button = qobject_cast<QAbstractButton *>(GetSafeHwnd());
    if (button && button->isDown())
        return Look::Pressed;
    if (m_pointerOver)
        return Look::Hot;
    return Look::Normal;
}

const Style &StyleButton::LookStyle(Look look) const
{
    return const_cast<StyleButton *>(this)->LookStyleRef(look);
}

Style &StyleButton::LookStyleRef(Look look)
{
    switch (look) {
    case Look::Pressed:
        return m_pressed;
    case Look::Hot:
        return m_hot;
    case Look::Disabled:
        return m_disabled;
    case Look::Normal:
        break;
    }
    return m_normal;
}

QImage StyleButton::SurfaceUnderButton() const
{
    QWidget *widget = GetSafeHwnd();
    // Without a widget the size is invalid and the image null, which Render checks for.
    QImage image(widget ? widget->size() : QSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const auto *dialog = widget ? qobject_cast<const CDialog *>(widget->window()) : nullptr;
    if (dialog && !dialog->Surface().isNull()) {
        const QRect under(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), dialog->Surface(), under);
    }
    return image;
}

QImage StyleButton::Render()
{
    QImage image = SurfaceUnderButton();
    if (image.isNull())
        return image;
    m_background.Paint(image, image.rect());
    // An effect pass in this look also recolours the surface and background already in the image,
    // within the look's rectangle.
    LookStyleRef(CurrentLook()).Paint(image, image.rect());
    // Drawn last and outside the Styles, so no kept rendering contains the mark.
    if (m_focusCue.Shown(GetSafeHwnd()))
        uikit::DrawFocusMark(image, image.rect());
    return image;
}

void StyleButton::OnAttached()
{
    QWidget *widget = GetSafeHwnd();
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    // From here on this object sees the widget's events before the widget does, which lets it
    // replace the painting.
    widget->installEventFilter(this);
    widget->update();
}

bool StyleButton::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *widget = GetSafeHwnd();
    if (watched != widget || !widget)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        const QImage image = Render();
        QPainter painter(widget);
        painter.drawImage(0, 0, image);
        return true; // owner-drawn: the button's own painting never runs
    }
    case QEvent::Enter:
    case QEvent::Leave: {
        const bool over = event->type() == QEvent::Enter;
        if (over != m_pointerOver) {
            m_pointerOver = over;
            widget->update();
        }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Note ignores FocusOut; the mark goes because Shown also asks hasFocus() at the repaint.
        m_focusCue.Note(event);
        widget->update();
        return false;
    case QEvent::MouseButtonDblClick: {
        // The second click of a double click is a click like the first.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                          mouse->button(), mouse->buttons(), mouse->modifiers());
        // sendEvent delivers before it returns, so a local event is enough. The press comes
        // through this filter too and passes by the default case.
        QCoreApplication::sendEvent(widget, &press);
        return true;
    }
    default:
        return false;
    }
}
