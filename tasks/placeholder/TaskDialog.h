#pragma once
// The dialog every task library shows: which task it is and the record it was given
// (the settings-file path and `ready`). Port set-up and network configuration also ask whether
// the printer is ready and return the record with `ready` set from the answer.

#include "Dialog.h"
#include "TaskModule.h"

struct TaskDescription {
    const char *library; // "libHarnel.so"
    const char *title;   // "Port set-up"
    bool asksReady;
};

class CTaskDlg : public CDialog {
    Q_OBJECT
public:
    CTaskDlg(const TaskDescription &task, const ModuleContext &received);

    BOOL OnInitDialog() override;

    // 1 checked, 0 not; read back by OK.
    int m_nReady = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    const TaskDescription &m_task;
    const ModuleContext &m_received;
};

// Runs the dialog modally; the record to return: the received one, with `ready` set from the
// answer when the task asks and the user pressed OK.
ModuleContext RunTaskDialog(const TaskDescription &task, const ModuleContext &received);

inline constexpr int IDC_TASK_TITLE = 3001;
inline constexpr int IDC_TASK_NOTE = 3002;
inline constexpr int IDC_TASK_PATH = 3003;
inline constexpr int IDC_TASK_READY_RECEIVED = 3004;
inline constexpr int IDC_TASK_READY = 3005;
