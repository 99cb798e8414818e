// The PDF report as a module of its own: the command line loads it, with QtGui, only when it writes a report.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <exception>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

#include "reports/report.h"
#include "reports/report_api.h"
#include "shell/i18n.h"

namespace corvane {
namespace {

// The report lays its text out with the fonts of a GUI application, which the command line does not make.
// The module makes one on Qt's offscreen platform, so that no display is needed; it lives until the process
// ends, as Qt wants its application to.
std::optional<QString> gui_application() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    if (QCoreApplication::instance())
        return QStringLiteral("the report needs a GUI application, and the program runs without one");
    // The command line prints one summary line: Qt's notes on its environment (no XDG_RUNTIME_DIR under
    // cron or in a container) are not the owner's business. Failures still reach the error stream.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, message);
    });
#ifdef _WIN32
    // Offscreen, Qt takes its fonts from one folder (QT_QPA_FONTDIR), by default one beside its libraries
    // that a Windows program does not have: every glyph would be a box. Windows keeps its fonts in one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) {
        wchar_t windows[MAX_PATH];
        const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            qputenv(
                "QT_QPA_FONTDIR",
                (QString::fromWCharArray(windows, static_cast<int>(n)) + QStringLiteral("\\Fonts")).toUtf8());
    }
#endif
    static char program[] = "corvane";
    static char platform_option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platform_option, platform, nullptr};
    static int argc = 3;
    new QGuiApplication(argc, argv);
    return std::nullopt;
}

bool write_pdf(const QString& path, const std::vector<Statement>& statements, const Contract& contract,
               const QString& language, QString* error) {
    try {
        if (const auto why = gui_application()) {
            *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + *why;
            return false;
        }
        set_lang(language);
        to_pdf(path, statements, contract);
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    } catch (...) {
        *error = QStringLiteral("cannot write ") + path + QStringLiteral(": an unknown failure");
        return false;
    }
}

const ReportApi API{REPORT_API_VERSION, write_pdf};

}  // namespace
}  // namespace corvane

extern "C" Q_DECL_EXPORT const corvane::ReportApi* corvane_report() {
    return &corvane::API;
}
