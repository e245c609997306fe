#include "MessageBox.h"

#include "StandardTranslations.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <utility>

namespace {
MessageBoxHook g_hook;
QString g_appName;

QMessageBox::Icon iconFor(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(g_hook, std::move(hook));
}

int ShowMessageBox(const MessageBoxRequest &request, QWidget *parent)
{
    if (g_hook)
        return g_hook(request);
    if (!QCoreApplication::instance())
        return (request.type & 0xF) == MB_YESNO ? IDNO : IDOK;
    platform::InstallStandardTranslations();

    QMessageBox box(iconFor(request.type), request.caption, request.text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    if ((request.type & 0xF) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

void AfxSetAppName(const QString &name)
{
    g_appName = name;
}

QString AfxGetAppName()
{
    if (!g_appName.isEmpty())
        return g_appName;
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

int AfxMessageBox(const QString &text, UINT type, UINT /*helpContext: no help system here*/)
{
    return ShowMessageBox({MessageBoxKind::Application, text, AfxGetAppName(), type}, nullptr);
}
