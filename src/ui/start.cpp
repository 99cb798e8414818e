/*
 * Brings up the application, then the settings and language, then the window, and blocks in the
 * event loop until it ends; the locals then go in reverse order, the window before the
 * application.
 */
#include "ui/start.h"

#include <QApplication>
#include <QIcon>

#include "shell/build_info.h"
#include "shell/i18n.h"
#include "shell/settings.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/resource.h"

namespace corvane {

int run_window(const char* program) {
    // QApplication keeps references to both, so they are declared before it and outlive it.
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(APP_NAME));
    QApplication::setApplicationVersion(QString::fromUtf8(APP_VERSION));
    QApplication::setWindowIcon(QIcon(resource({QStringLiteral("assets"), QStringLiteral("icon.png")})));
    Settings settings;
    set_lang(settings.text(QStringLiteral("language")));
    use_qt_translations(lang());  // before the widgets: the keys named in their tooltips are Qt's texts
    // The window takes the settings over; the local object is not read after this.
    MainWindow window(&application, std::move(settings));
    window.apply_look();
    window.show();
    return QApplication::exec();
}

}  // namespace corvane
