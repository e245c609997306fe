#include "UserSetupTask.h"

#include "UserSetupDlg.h"

#include <QFile>
#include <QFileDialog>

ModuleContext RunUserSetup(const ModuleContext &received)
{
    CUserSetupDlg dlg(received.iniPath.GetString(), [](QWidget *parent, bool save) {
        const QString caption = save ? QStringLiteral("Save the settings") : QStringLiteral("Load settings");
        const QString filter = QStringLiteral("Printer settings (*.ini)");
        const QString file = save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                                  : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
    });
    dlg.DoModal();
    return received;
}
