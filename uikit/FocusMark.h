#pragma once
// The mark of the keyboard focus on a control that paints itself: a dotted rectangle a few
// pixels inside the control's edge, every other pixel of it inverted so that it shows on any
// picture, dark or light.
//
// It shows only while the focus came from the keyboard (Tab, Backtab, a shortcut), as the
// classic desktop look does: a click or the dialog's first focus leave it hidden, so a window
// used with the pointer alone looks as it always did; the next Tab brings it.
//
//   uikit::FocusCue cue;                 // one per control
//   cue.Note(event);                     // from the control's FocusIn events
//   if (cue.Shown(widget)) uikit::DrawFocusMark(image, image.rect());
//
// A control drawn by Qt that shows no focus of its own gets a FocusMarkOverlay instead.

#include <QImage>
#include <QRect>
#include <QWidget>

class QEvent;

namespace uikit {

// How far inside the control's edge the mark runs, in pixels.
inline constexpr int kFocusMarkInset = 3;

// The rectangle the mark runs along inside a control's client rectangle.
[[nodiscard]] QRect FocusMarkRect(const QRect &client);

// Inverts every other pixel on the edge of FocusMarkRect(client), alpha kept; a pixel (x, y) of
// the rectangle's edge is a dot when x + y is even.
void DrawFocusMark(QImage &image, const QRect &client);

// Whether a control's focus came from the keyboard.
class FocusCue {
public:
    // Takes a control's FocusIn event; any other event is ignored.
    void Note(const QEvent *event);
    [[nodiscard]] bool Shown(const QWidget *control) const;

private:
    bool m_byKeyboard = false;
};

// A see-through child laid over a control, painting the mark while the control has a keyboard
// focus; it follows the control's size and takes neither the pointer nor the focus.
class FocusMarkOverlay : public QWidget {
    Q_OBJECT
public:
    explicit FocusMarkOverlay(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_control;
    FocusCue m_cue;
};

} // namespace uikit
