/*
 * Shows which task was started and the record it received, then returns that record unchanged.
 * RunTaskDialog builds the dialog on its stack and runs it modally, and OnInitDialog fills the
 * four text lines from the task description and the record. Nothing is read back from the
 * controls.
 */
#include "TaskDialog.h"

namespace {
// The note is 18 units high from 20, so it ends at 38, just above the path line at 42; a longer
// note needs the rows below moved down.
constexpr DialogControl kTaskControls[] = {
    {IDC_TASK_TITLE, ControlKind::StaticText, "", {8, 8, 244, 10}, WS_VISIBLE | SS_NOPREFIX},
    // Two lines: the note is a sentence that breaks between words.
    {IDC_TASK_NOTE, ControlKind::StaticText, "", {8, 20, 244, 18}, WS_VISIBLE | SS_NOPREFIX},
    {IDC_TASK_PATH, ControlKind::StaticText, "", {8, 42, 244, 10}, WS_VISIBLE | SS_NOPREFIX},
    {IDC_TASK_READY_RECEIVED, ControlKind::StaticText, "", {8, 54, 244, 10}, WS_VISIBLE | SS_NOPREFIX},
    {IDOK, ControlKind::PushButton, "OK", {146, 72, 50, 16}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDCANCEL, ControlKind::PushButton, "Cancel", {202, 72, 50, 16}, WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTaskTemplate{3000, {260, 96},     "MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       0,    kTaskControls, "tasks"};
} // namespace

// Both arguments are kept as references, not copies, so they must outlive the dialog.
CTaskDlg::CTaskDlg(const TaskDescription &task, const ModuleContext &received)
    : CDialog(kTaskTemplate), m_task(task), m_received(received)
{
}

BOOL CTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(QString::fromUtf8(m_task.title));
    // The two-argument arg() fills both places in one pass, so a percent sign in the title is not
    // taken for a place marker.
    SetDlgItemText(IDC_TASK_TITLE,
                   QStringLiteral("%1 (%2)").arg(QString::fromUtf8(m_task.title), QString::fromUtf8(m_task.library)));
    SetDlgItemText(IDC_TASK_NOTE, QStringLiteral("The launcher handed this task the record below: the settings file "
                                                 "and the printer's state."));
    SetDlgItemText(IDC_TASK_PATH,
                   QStringLiteral("Settings file: %1").arg(QString::fromUtf8(m_received.iniPath.GetString())));
    SetDlgItemText(IDC_TASK_READY_RECEIVED, QStringLiteral("Printer ready: %1").arg(m_received.ready));
    return TRUE;
}

ModuleContext RunTaskDialog(const TaskDescription &task, const ModuleContext &received)
{
    // The modal run ends before this function returns, so the references held by the dialog stay
    // valid throughout.
    CTaskDlg dlg(task, received);
    dlg.DoModal();
    return received;
}
