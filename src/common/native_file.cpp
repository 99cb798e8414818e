#include "common/native_file.h"

#include <QFile>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

#ifdef _WIN32

namespace {

// Qt keeps a regular-expression JIT stack for each thread in a thread_local whose destructor MinGW's runtime
// runs after the thread's storage is gone, so that every reading thread would crash as it ends. Without the
// JIT there is no such stack. Qt reads the setting once, at the first match, after this file's start-up.
[[maybe_unused]] const bool NO_REGEX_JIT = [] {
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
    return true;
}();

}  // namespace

std::filesystem::path native_path(const QString& path) {
    return std::filesystem::path(path.toStdWString());
}

QString shown_path(const std::filesystem::path& native) {
    return QString::fromStdWString(native.native());
}

std::vector<std::filesystem::path> native_arguments(int, char**) {
    std::vector<std::filesystem::path> out;
    int n = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!args) return out;
    for (int i = 1; i < n; ++i) out.emplace_back(args[i]);
    LocalFree(args);
    return out;
}

std::string library_path(const std::filesystem::path& native) {
    return shown_path(native).toUtf8().toStdString();
}

int open_regular(const std::filesystem::path& path, bool* special) {
    *special = false;
    const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return -1;
    // A console, a printer port or a pipe is no document; only a file on a disk is read.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        ::_close(fd);
        *special = true;
        return -1;
    }
    return fd;
}

long long read_fd(int fd, char* into, std::size_t size) {
    // The C runtime reads at most INT_MAX bytes a call.
    const unsigned int want = size > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(size);
    return ::_read(fd, into, want);
}

std::optional<long long> fd_size(int fd) {
    const long long size = ::_filelengthi64(fd);
    if (size < 0) return std::nullopt;
    return size;
}

void close_fd(int fd) {
    ::_close(fd);
}

void binary_stdout() {
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

std::FILE* open_for_writing(const std::filesystem::path& path) {
    return ::_wfopen(path.c_str(), L"wb");
}

void replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    // The C runtime's rename refuses an existing target.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ec.clear();
    } else {
        ec.assign(static_cast<int>(GetLastError()), std::system_category());
    }
}

#else

std::filesystem::path native_path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString shown_path(const std::filesystem::path& native) {
    return QFile::decodeName(QByteArray::fromStdString(native.native()));
}

std::vector<std::filesystem::path> native_arguments(int argc, char** argv) {
    std::vector<std::filesystem::path> out;
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
}

std::string library_path(const std::filesystem::path& native) {
    return native.native();
}

int open_regular(const std::filesystem::path& path, bool* special) {
    *special = false;
    // O_NONBLOCK changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        *special = true;
        return -1;
    }
    return fd;
}

long long read_fd(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

std::optional<long long> fd_size(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<long long>(st.st_size);
}

void close_fd(int fd) {
    ::close(fd);
}

void binary_stdout() {}

std::FILE* open_for_writing(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "wb");
}

void replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    std::filesystem::rename(from, to, ec);
}

#endif

}  // namespace corvane
