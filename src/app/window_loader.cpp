#include "app/window_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <filesystem>
#include <ostream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane {

namespace {

using WindowMain = int (*)(const char*);

// The running program's own file, without the application object that Qt would ask for.
QString program_path(const char* argv0) {
#ifdef _WIN32
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    if (n > 0 && n < std::size(buffer)) return QString::fromWCharArray(buffer, static_cast<int>(n));
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return QFile::decodeName(QByteArray::fromStdString(self.native()));
#endif
    return QFileInfo(QFile::decodeName(argv0 ? argv0 : "")).absoluteFilePath();
}

}  // namespace

QStringList window_module_candidates(const QString& program_path) {
    const QDir dir = QFileInfo(program_path).absoluteDir();
    const QString name = QStringLiteral(CORVANE_WINDOW_MODULE);
    return {dir.filePath(name), QDir::cleanPath(dir.filePath(QStringLiteral("../lib/corvane/") + name))};
}

int open_window(const char* argv0, std::ostream& err) {
    QString why;
    for (const QString& candidate : window_module_candidates(program_path(argv0))) {
        if (!QFileInfo::exists(candidate)) continue;
        // Never unloaded: the window's objects live until the process ends.
        QLibrary module(candidate);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!module.load()) {
            why = module.errorString();
            continue;
        }
        if (const auto run = reinterpret_cast<WindowMain>(module.resolve("corvane_window_main")))
            return run(argv0 ? argv0 : "corvane");
        why = module.errorString();
    }
    if (why.isEmpty())
        why = QStringLiteral("%1 is neither beside the program nor in ../lib/corvane")
                  .arg(QStringLiteral(CORVANE_WINDOW_MODULE));
    err << "corvane: the window cannot open: " << why.toStdString() << std::endl;
    return 1;
}

}  // namespace corvane
