#include "FirmwareDownloadTask.h"

#include "FirmwareDownloadDlg.h"

#include <QFile>
#include <QFileDialog>

ModuleContext RunFirmwareDownload(const ModuleContext &received)
{
    CFirmwareDownloadDlg dlg(received.iniPath.GetString(), [](QWidget *parent) {
        const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a firmware file"), QString(),
                                                          QStringLiteral("Firmware files (*.fw *.bin);;All files (*)"));
        return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
    });
    dlg.DoModal();
    return received;
}
