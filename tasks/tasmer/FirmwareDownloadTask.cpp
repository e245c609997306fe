/*
 * Runs the firmware download dialog modally with the record's settings path and Qt's file picker,
 * then returns the record unchanged however the dialog ended.
 */
#include "FirmwareDownloadTask.h"

#include "FirmwareDownloadDlg.h"

#include <QFile>
#include <QFileDialog>

#include <QCoreApplication>

ModuleContext RunFirmwareDownload(const ModuleContext &received)
{
    CFirmwareDownloadDlg dlg(received.iniPath.GetString(), [](QWidget *parent) {
        const QString file = QFileDialog::getOpenFileName(
            parent, QCoreApplication::translate("FirmwareDownload", "Choose a firmware file"), QString(),
            QCoreApplication::translate("FirmwareDownload", "Firmware files (*.fw *.bin);;All files (*)"));
        // A cancelled picker gives an empty string, which the dialog takes as no choice.
        return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
    });
    dlg.DoModal();
    return received;
}
