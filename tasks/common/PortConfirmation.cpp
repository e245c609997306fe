/*
 * Turns a finished printer check into the value a dialog ends with, saving the port on the way. An
 * unanswered check returns before WritePort, so the file is not touched. Either failure is told in
 * a box before the function returns.
 */
#include "PortConfirmation.h"

#include "TaskSettings.h"

#include <QCoreApplication>

std::optional<int> ConfirmPort(CDialog &dialog, const QString &caption, const std::string &iniPath,
                               const printer::PortSpec &port, const printer::PrinterCheck &check)
{
    if (!check.answered) {
        dialog.MessageBox(QCoreApplication::translate("TaskWork",
                                                      "The printer did not answer: %1\n\nThe port is not saved, "
                                                      "and the tasks that need the printer stay locked.")
                              .arg(QString::fromStdString(check.status)),
                          caption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    // Only a check that was answered gets this far, so the 1 below means both an answer and a
    // written file.
    if (!tasksettings::WritePort(iniPath, port)) {
        dialog.MessageBox(QCoreApplication::translate("TaskWork",
                                                      "The port could not be saved in %1. Check that the folder "
                                                      "exists and can be written to, then press OK again.")
                              .arg(QString::fromStdString(iniPath)),
                          caption, MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    return 1;
}
