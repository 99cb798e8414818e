/*
 * Turns the error left by a failed write into a cause and a readable message. A caller clears the
 * error state before the call that may fail, then reads the code straight after it, before another
 * call can overwrite it. WriteError passes that code through write_cause, which picks a table by
 * the code's category, and joins the path and description into the message.
 */
#include "common/write_error.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane {

namespace {

WriteCause errno_cause(int value) {
    switch (value) {
        case ENOSPC:
            return WriteCause::disk_full;
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteCause::no_permission;
        case EBUSY:
        case ETXTBSY:
            return WriteCause::in_use;
        // Creating a file gives ENOENT when a folder on its path is missing, and ENOTDIR when a
        // part of that path is a file.
        case ENOENT:
        case ENOTDIR:
            return WriteCause::no_folder;
        default:
            return WriteCause::other;
    }
}

#ifdef _WIN32
WriteCause windows_cause(DWORD value) {
    switch (value) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return WriteCause::disk_full;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return WriteCause::no_permission;
        // Another program (a spreadsheet that has the workbook open) holds the file.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return WriteCause::in_use;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_DIRECTORY:
            return WriteCause::no_folder;
        default:
            return WriteCause::other;
    }
}
#endif

QString message_of(const QString& path, const QString& description) {
    return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + description;
}

}  // namespace

WriteCause write_cause(const std::error_code& code) {
    if (!code) return WriteCause::other;
    // The category decides before the number does, since the numbers overlap: 5 is EIO as an errno
    // value (`other`) but ERROR_ACCESS_DENIED on Windows (`no_permission`).
    if (code.category() == std::generic_category()) return errno_cause(code.value());
    if (code.category() == std::system_category()) {
#ifdef _WIN32
        return windows_cause(static_cast<DWORD>(code.value()));
#else
        return errno_cause(code.value());
#endif
    }
    return WriteCause::other;
}

std::error_code last_system_error() {
#ifdef _WIN32
    // The C library's file calls set both; the system's code tells a file held by another program from
    // one that may not be written, which errno (EACCES for both) does not.
    if (const DWORD last = GetLastError()) return {static_cast<int>(last), std::system_category()};
#endif
    if (errno) return {errno, std::generic_category()};
    return {};
}

// Successful calls need not reset errno, so an old ENOSPC would otherwise pass for the next
// failure's cause.
void clear_system_error() {
    errno = 0;
#ifdef _WIN32
    // last_system_error prefers this value to errno, so a stale one would hide a fresh errno.
    SetLastError(0);
#endif
}

QString system_text(const std::error_code& code) {
    return QString::fromLocal8Bit(code.message());
}

// With ENOSPC, the cause is `disk_full` and `otherwise` goes unused.
WriteError::WriteError(const QString& path, const std::error_code& code, const QString& otherwise)
    : Error(message_of(path, code ? system_text(code) : otherwise)),
      path_(path),
      cause_(write_cause(code)),
      description_(code ? system_text(code) : otherwise) {}

WriteError::WriteError(const QString& path, const QString& description)
    : Error(message_of(path, description)),
      path_(path),
      cause_(WriteCause::other),
      description_(description) {}

}  // namespace corvane
