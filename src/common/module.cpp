/*
 * Finds a module from the running program's own location, not the working directory, and looks up
 * one symbol in it. The program's path yields an ordered list of candidate files, and the first
 * that loads and has the symbol wins. A candidate that fails leaves its reason and the search goes
 * on.
 */
#include "common/module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane {

namespace {

// The running program's own file, without the application object that Qt would ask for.
QString program_path() {
#ifdef _WIN32
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // A result equal to the buffer's size means the path was cut short, so it counts as unknown.
    if (n > 0 && n < std::size(buffer)) return QString::fromWCharArray(buffer, static_cast<int>(n));
    return {};
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QString() : QFile::decodeName(QByteArray::fromStdString(self.native()));
#endif
}

}  // namespace

QStringList module_candidates(const QString& program_path, const QString& module_file) {
    const QDir dir = QFileInfo(program_path).absoluteDir();
    // For /usr/bin/corvane, cleanPath turns /usr/bin/../lib/corvane/ into /usr/lib/corvane/.
    return {dir.filePath(module_file),
            QDir::cleanPath(dir.filePath(QStringLiteral("../lib/corvane/") + module_file))};
}

void* load_module_symbol(const QString& module_file, const char* symbol, QString* why) {
    const QString self = program_path();
    QString reason;
    if (!self.isEmpty()) {
        for (const QString& candidate : module_candidates(self, module_file)) {
            // A missing file sets no reason, so an earlier candidate's load error is kept for the
            // caller.
            if (!QFileInfo::exists(candidate)) continue;
            QLibrary module(candidate);  // never unloaded: what it made lives until the process ends
            // Unresolved symbols make load() fail here, with a reason, rather than at a later
            // call.
            module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            if (!module.load()) {
                reason = module.errorString();
                continue;
            }
            if (void* address = reinterpret_cast<void*>(module.resolve(symbol))) return address;
            reason = module.errorString();
        }
    }
    if (reason.isEmpty())
        reason = QStringLiteral("%1 is neither beside the program nor in ../lib/corvane").arg(module_file);
    if (why) *why = reason;
    return nullptr;
}

}  // namespace corvane
