#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace corvane {

QStringList qt_translation_dirs() {
    QStringList dirs;
    if (QCoreApplication::instance())
        dirs << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    dirs << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return dirs;
}

bool use_qt_translations(const QString& language) {
    // One translator for the process, replaced at each switch; Qt keeps a pointer to the installed one. It
    // is never destroyed at exit, when the application it was installed in may be gone before it.
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (language == QLatin1String("en")) return true;
    auto translator = std::make_unique<QTranslator>();
    // qtbase holds the texts of Core, Gui and Widgets.
    for (const QString& dir : qt_translation_dirs()) {
        if (translator->load(QStringLiteral("qtbase_") + language, dir)) {
            installed = translator.release();
            QCoreApplication::installTranslator(installed);
            return true;
        }
    }
    return false;
}

}  // namespace corvane
