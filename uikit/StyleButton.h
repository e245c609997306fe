#pragma once
// An image button painted from five looks, each a Style: background, normal, pressed, hot and
// disabled. Binding it to a template button (DDX_Control) makes that button owner-drawn.
//
//   m_btnExit.SetNormalLook(stack);  // also derives pressed, hot, disabled and background
//   m_btnExit.SetHotLook(stack);     // replaces the derived hot look
//   m_btnExit.SetDisabledLookFlag(TRUE);
//   m_btnExit.EnableWindow(FALSE);
//
// Each paint draws the background look, then the disabled look while the disabled-look flag is
// set (whatever the window's enabled state), else the pressed look while pressed, the hot look
// while the pointer is over the button, the normal look otherwise. Painting starts from the
// dialog's surface under the button, so transparent parts show the dialog's background.
// The button never erases its background, and a double click counts as a click. While it has a
// focus that came from the keyboard, the focus mark (FocusMark.h) lies over whatever look shows.

#include "FocusMark.h"
#include "Style.h"

#include "Controls.h"

#include <QObject>

class StyleButton : public QObject, public CWnd {
    Q_OBJECT
public:
    enum class Look { Normal, Pressed, Hot, Disabled };

    StyleButton() = default;

    // pressed: the stack moved to start at (1, 1); hot: plus a brighten pass; disabled: plus a
    // greyscale pass; background: a transparent fill over the button's client area.
    void SetNormalLook(const uikit::LayerStack &stack);
    void SetPressedLook(const uikit::LayerStack &stack);
    void SetHotLook(const uikit::LayerStack &stack);
    void SetDisabledLook(const uikit::LayerStack &stack);
    void SetBackgroundLook(const uikit::LayerStack &stack);

    void SetDisabledLookFlag(BOOL set);
    [[nodiscard]] BOOL GetDisabledLookFlag() const { return m_disabledLook ? TRUE : FALSE; }

    // Every look is rendered again at the next paint.
    void MarkLooksForRedraw();

    [[nodiscard]] Look CurrentLook() const;
    [[nodiscard]] const Style &LookStyle(Look look) const;
    [[nodiscard]] const Style &BackgroundLook() const { return m_background; }

    // What the button shows now: its rectangle of the dialog's surface with the two looks over it,
    // and the focus mark while it shows.
    [[nodiscard]] QImage Render();

protected:
    void OnAttached() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Style &LookStyleRef(Look look);
    [[nodiscard]] QImage SurfaceUnderButton() const;

    Style m_background;
    Style m_normal;
    Style m_pressed;
    Style m_hot;
    Style m_disabled;
    bool m_disabledLook = false;
    bool m_pointerOver = false;
    uikit::FocusCue m_focusCue;
};
