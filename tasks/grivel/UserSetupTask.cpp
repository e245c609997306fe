/*
 * Opens user set-up as a modal dialog on the record's settings file and gives it the file chooser
 * to use for saving and loading. The dialog's result is not looked at, so the record returns
 * unchanged however it was closed.
 */
#include "UserSetupTask.h"

#include "UserSetupDlg.h"

#include <QFile>
#include <QFileDialog>

#include <QCoreApplication>

ModuleContext RunUserSetup(const ModuleContext &received)
{
    CUserSetupDlg dlg(received.iniPath.GetString(), [](QWidget *parent, bool save) {
        const QString caption = save ? QCoreApplication::translate("UserSetup", "Save the settings")
                                     : QCoreApplication::translate("UserSetup", "Load settings");
        const QString filter = QCoreApplication::translate("UserSetup", "Printer settings (*.ini)");
        const QString file = save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                                  : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        // A cancelled box gives an empty name, which the dialog takes as no choice. encodeName
        // turns the name into the bytes the file system uses.
        return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
    });
    dlg.DoModal();
    return received;
}
