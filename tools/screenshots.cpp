// Renders the window after reading a folder, maximised on a 1366×768 screen (the commonest laptop screen), in
// each look the README shows, to PNG files: the summary in Arabic and in English, the monthly tab with each
// app's trend in Arabic and in French, the window before anything is read, the notes tab in both looks with
// an agreed Ninja rate of 5%, which the samples exceed, the settings dialog, and the PDF report of the same
// read (report-ar.pdf; scripts/screenshots turns its first page into PNG):
//   corvane-screenshots <folder> <out-dir>
// Each picture is the real MainWindow, read through the worker as a user's drop would. It renders offscreen,
// on a screen of its own size whatever the machine's. With --on-screen it shows the Arabic dark summary
// maximised on the system's own screen, through the system's own window platform (Windows under Wine in a
// virtual X server, say), and saves the whole screen, frame and title bar included:
//   corvane-screenshots --on-screen <folder> <out.png>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "intake/ingest.h"
#include "reports/report.h"
#include "shell/i18n.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

using namespace corvane;

namespace {

// The screen the pictures are taken on: the commonest laptop screen.
constexpr QSize SCREEN{1366, 768};

// Shows the Arabic dark summary of `folder` on the system's screen and saves the screen to `file`.
int on_screen(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QTemporaryDir home;
    Settings settings(home.filePath(QStringLiteral("settings.json")));
    set_lang(settings.text(QStringLiteral("language")));
    MainWindow window(&app, settings);
    set_cache_dir({});
    window.apply_look();
    window.build();
    window.showMaximized();
    window.read({args[2]});
    QElapsedTimer timer;
    timer.start();
    // Reading, then a few seconds for the window manager to place and paint the window.
    while ((window.reading() || timer.elapsed() < 4000) && timer.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(args[3])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    std::printf("%s\n", qPrintable(args[3]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--on-screen")) return on_screen(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: corvane-screenshots <folder> <out-dir>\n"
                     "       corvane-screenshots --on-screen <folder> <out.png>\n");
        return 2;
    }
    // The offscreen platform's screen, described in a file it reads at start.
    QTemporaryDir home;
    const QString screen_file = home.filePath(QStringLiteral("screen.json"));
    {
        QFile screen(screen_file);
        if (!screen.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(screen_file));
            return 1;
        }
        screen.write(
            R"({"windowFrameMargins": false, "screens": [{"name": "laptop", "x": 0, "y": 0, "width": )" +
            QByteArray::number(SCREEN.width()) + R"(, "height": )" + QByteArray::number(SCREEN.height()) +
            R"(, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen_file));
    int app_argc = 1;
    QApplication app(app_argc, argv);
    const QString folder = QFile::decodeName(argv[1]);
    const QDir out(QFile::decodeName(argv[2]));
    QDir().mkpath(out.path());

    struct Shot {
        const char* lang;
        const char* theme;
        int tab;  // -1: nothing read
        const char* file;
        bool ninja_agreement = false;  // Ninja at 5%, so that its months show the contract alert's marks
    };
    const Shot shots[] = {
        {"ar", "dark", 0, "window-ar-dark.png"},
        {"en", "light", 0, "window-en-light.png"},
        // The monthly tab with each app's trend: months left to right in Arabic too.
        {"ar", "dark", 1, "monthly-ar-dark.png"},
        {"fr", "dark", 1, "monthly-fr-dark.png"},
        {"ar", "dark", -1, "empty-ar-dark.png"},
        // The notes tab with a contract alert, marked in either look.
        {"ar", "dark", 4, "notes-ar-dark.png", true},
        {"en", "light", 4, "notes-en-light.png", true},
    };
    for (const Shot& shot : shots) {
        Settings settings(home.filePath(QStringLiteral("settings.json")));
        settings.set(QStringLiteral("language"), QString::fromLatin1(shot.lang));
        settings.set(QStringLiteral("theme"), QString::fromLatin1(shot.theme));
        if (shot.ninja_agreement) {
            auto rates = settings.contract_rates();
            rates.emplace_back(QStringLiteral("ninja"), 5.0);
            settings.set_contract_rates(rates);
        }
        set_lang(settings.text(QStringLiteral("language")));
        MainWindow window(&app, settings);
        set_cache_dir({});
        window.apply_look();
        window.build();
        window.showMaximized();
        if (shot.tab >= 0) window.read({folder});
        QElapsedTimer timer;
        timer.start();
        while (window.reading() && timer.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        window.tabs->setCurrentIndex(std::max(shot.tab, 0));
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));

        if (shot.tab == 0 && QLatin1String(shot.lang) == QLatin1String("ar")) {
            const QString report = out.filePath(QStringLiteral("report-ar.pdf"));
            to_pdf(report, window.statements, window.contract());
            std::printf("%s\n", qPrintable(report));
        }
        if (shot.tab == 0 && QLatin1String(shot.lang) == QLatin1String("en")) {
            SettingsDialog dialog(&window, {{QStringLiteral("keeta"), 22.0}, {QStringLiteral("ninja"), 18.0}},
                                  QStringLiteral("munsiyah|king fahd = Riyadh\nhafar = Hafar Al-Batin"));
            dialog.show();
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            const QString dialog_path = out.filePath(QStringLiteral("settings-en-light.png"));
            if (!dialog.grab().save(dialog_path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(dialog_path));
                return 1;
            }
            std::printf("%s\n", qPrintable(dialog_path));
        }
    }
    return 0;
}
