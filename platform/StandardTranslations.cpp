#include "StandardTranslations.h"

#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace platform {

namespace {
struct Translation {
    // Marks the translator in the application, so that a second module of the process (each
    // links its own copy of this layer) does not install it twice.
    const char *marker;
    const char *file;
};
constexpr Translation kTranslations[] = {
    {"platformStandardTranslations", "qtbase_ko"},
    {"platformOwnTranslations", "printer-setup-tools_ko"},
};

// The installed folder first (Qt's own, where the package puts ours too), then the build tree's,
// so that a program run from the build reads the texts it was built with.
QStringList TranslationFolders()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
#ifdef PLATFORM_BUILD_TRANSLATIONS_DIR
    folders << QStringLiteral(PLATFORM_BUILD_TRANSLATIONS_DIR);
#endif
    return folders;
}

void Install(QCoreApplication *app, const Translation &translation, const QStringList &folders)
{
    const QString marker = QLatin1String(translation.marker);
    if (app->findChild<QTranslator *>(marker, Qt::FindDirectChildrenOnly))
        return;
    auto *translator = new QTranslator(app);
    translator->setObjectName(marker);
    for (const QString &folder : folders) {
        if (translator->load(QLatin1String(translation.file), folder) &&
            QCoreApplication::installTranslator(translator))
            return;
    }
    delete translator;
}
} // namespace

void InstallStandardTranslations()
{
    try {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || GetSystemDefaultLangID() != LANG_ID_KOREAN)
            return;
        const QStringList folders = TranslationFolders();
        for (const Translation &translation : kTranslations)
            Install(app, translation, folders);
    } catch (...) {
        // Untranslated texts are still readable: English is their source.
    }
}

} // namespace platform
