#include "StandardTranslations.h"

#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {
// Marks the translator in the application, so that a second module of the process (each links
// its own copy of this layer) does not install it twice.
constexpr auto kTranslatorName = "platformStandardTranslations";
} // namespace

void InstallStandardTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || GetSystemDefaultLangID() != LANG_ID_KOREAN)
        return;
    if (app->findChild<QTranslator *>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly))
        return;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QLatin1String(kTranslatorName));
    if (!translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
    }
}

} // namespace platform
