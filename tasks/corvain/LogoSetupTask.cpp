#include "LogoSetupTask.h"

#include "LogoSetupDlg.h"

#include <QFile>
#include <QFileDialog>

ModuleContext RunLogoSetup(const ModuleContext &received)
{
    CLogoSetupDlg dlg(received.iniPath.GetString(), [](QWidget *parent) {
        const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Choose a picture"), QString(),
                                                          QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
        return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
    });
    dlg.DoModal();
    return received;
}
