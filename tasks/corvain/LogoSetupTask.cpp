/*
 * Runs the logo dialog modally on the record's settings path and hands it a Qt file picker for
 * choosing a picture.
 */
#include "LogoSetupTask.h"

#include "LogoSetupDlg.h"

#include <QFile>
#include <QFileDialog>

#include <QCoreApplication>

ModuleContext RunLogoSetup(const ModuleContext &received)
{
    CLogoSetupDlg dlg(received.iniPath.GetString(), [](QWidget *parent) {
        const QString file = QFileDialog::getOpenFileName(
            parent, QCoreApplication::translate("LogoSetup", "Choose a picture"), QString(),
            QCoreApplication::translate("LogoSetup", "Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
        // The path leaves Qt in the file system's own byte encoding; a cancelled picker gives an
        // empty string.
        return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
    });
    dlg.DoModal();
    return received;
}
