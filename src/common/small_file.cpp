#include "common/small_file.h"

#include <QFile>
#include <cerrno>

#ifdef _WIN32
#include <QFileInfo>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

#ifndef _WIN32
int open_regular(const char* path, bool* special) {
    *special = false;
    // O_NONBLOCK changes nothing for a regular file.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
#endif

std::optional<QByteArray> read_small_file(const QString& path, qint64 max_bytes) {
    QFile f;
#ifdef _WIN32
    if (!QFileInfo(path).isFile()) return std::nullopt;
    f.setFileName(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
#else
    bool special = false;
    const int fd = open_regular(QFile::encodeName(path).constData(), &special);
    if (fd < 0) return std::nullopt;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
#endif
    if (f.size() > max_bytes) return std::nullopt;
    // In pieces, so that a file of a few hundred bytes costs a few hundred bytes, and one that grows while
    // it is read still stops past the cap.
    QByteArray bytes;
    char piece[16384];
    for (;;) {
        const qint64 n = f.read(piece, sizeof piece);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(piece, n);
        if (bytes.size() > max_bytes) return std::nullopt;
    }
    return bytes;
}

}  // namespace corvane
