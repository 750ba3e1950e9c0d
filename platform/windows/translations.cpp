// Qt's own texts (the file dialog's labels, its overwrite question, the
// standard buttons) in the program's language, which is always Japanese.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::application_internal {

bool LoadToolkitTranslations(QApplication &app) {
    auto *translator = new QTranslator(&app);
    // qtbase_ja.qm from the toolkit's translations folder (qt6-translations-l10n).
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without the file the dialogs stay in English; everything else works.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace platform::application_internal
