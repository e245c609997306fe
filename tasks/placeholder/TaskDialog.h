#pragma once
// The dialog of a task that does not do its job yet: which task it is and the record it was given
// (the settings-file path and `ready`). OK and Cancel both return the record as it came.

#include "Dialog.h"
#include "TaskModule.h"

struct TaskDescription {
    const char *library; // "libCorvain.so"
    const char *title;   // "Logo set-up"
};

class CTaskDlg : public CDialog {
    Q_OBJECT
public:
    CTaskDlg(const TaskDescription &task, const ModuleContext &received);

    BOOL OnInitDialog() override;

private:
    const TaskDescription &m_task;
    const ModuleContext &m_received;
};

// Runs the dialog modally; the task hands the record back unchanged.
ModuleContext RunTaskDialog(const TaskDescription &task, const ModuleContext &received);

inline constexpr int IDC_TASK_TITLE = 3001;
inline constexpr int IDC_TASK_NOTE = 3002;
inline constexpr int IDC_TASK_PATH = 3003;
inline constexpr int IDC_TASK_READY_RECEIVED = 3004;
