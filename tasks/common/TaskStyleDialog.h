#pragma once
// The launcher's look for a task's dialog: a black frame, the launcher's background and title
// bar with the task's name on it, the close caption button, and a light panel under the
// controls so that their texts read as well as in any dialog. The title bar drags the window.
//
// A template for it has, beside its own controls, IDC_CAPTION_CLOSE (a push button at the
// title bar's right end) and IDC_TASK_CAPTION (the title's static text), and the module name
// kTaskModule, whose pictures are the launcher's own.

#include "Style.h"
#include "StyleDialog.h"

inline constexpr const char *kTaskModule = "tasks";
inline constexpr int IDC_TASK_CAPTION = 3090;

// The title bar's height in dialog units, as in the launcher.
inline constexpr int kTaskTitleHeight = 26;

class TaskStyleDialog : public StyleDialog {
    Q_OBJECT
public:
    explicit TaskStyleDialog(const DialogTemplate &dialogTemplate);

    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(QImage &dc) override;
    LRESULT OnNcHitTest(QPoint screenPoint) override;

protected:
    Style m_bgStyle;

private:
    void BuildSkin();
    int m_titleBottom = 0; // pixels
};
