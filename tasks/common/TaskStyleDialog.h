#pragma once
// The launcher's look for a task's dialog: a black frame, the launcher's background and title
// bar with the task's name on it, the close caption button, and a light panel under the
// controls so that their texts read as well as in any dialog. The title bar drags the window.
//
// A template for it has, beside its own controls, IDC_CAPTION_CLOSE (a push button at the
// title bar's right end) and IDC_TASK_CAPTION (the title's static text), and the module name
// kTaskModule, whose pictures are the launcher's own.

#include "PrinterWork.h"
#include "Style.h"
#include "StyleDialog.h"

#include <QPointer>

#include <map>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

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
    // While printer work runs, OK waits; closing cancels the work and closes once it has ended.
    void OnOK() override;
    void OnCancel() override;

    // Whether printer work runs now (tests wait for it to end).
    [[nodiscard]] bool IsWorking() const { return m_work.Running(); }
    // Whether the last work was cancelled.
    [[nodiscard]] bool WorkCancelled() const { return m_work.Cancelled(); }
    // Whether the last work's upload went out in part only.
    [[nodiscard]] bool WorkSentPart() const { return m_work.Sent() > 0 && m_work.Sent() < m_work.Total(); }

    // Runs `job` beside the window, `what` ("Storing the logo") shown over a bar that fills with an
    // upload's bytes (or moves while the size is not known) beside Cancel; the dialog's other
    // controls wait meanwhile. `done` runs on the window's thread afterwards, unless the dialog
    // was closed meanwhile. False when work already runs.
    bool RunBeside(const QString &what, PrinterWork::Job job, PrinterWork::Done done);

protected:
    Style m_bgStyle;

private:
    void BuildSkin();
    void BuildWorkStrip();
    void ShowWork(bool working);
    void UpdateProgress();

    int m_titleBottom = 0; // pixels
    PrinterWork m_work;
    QWidget *m_strip = nullptr;
    QLabel *m_stripText = nullptr;
    QProgressBar *m_stripBar = nullptr;
    QPushButton *m_stripCancel = nullptr;
    QTimer *m_progressTimer = nullptr;
    std::map<QWidget *, bool> m_enabledBefore; // the controls' state while work runs
    QPointer<QWidget> m_focusBefore;
    QString m_what;
    bool m_closeWhenDone = false;
};
