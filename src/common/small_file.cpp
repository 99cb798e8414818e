#include "common/small_file.h"

#include <QFile>

#include "common/native_file.h"

namespace corvane {

std::optional<QByteArray> read_small_file(const QString& path, qint64 max_bytes) {
    QFile f;
    bool special = false;
    const int fd = open_regular(native_path(path), &special);
    if (fd < 0) return std::nullopt;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close_fd(fd);
        return std::nullopt;
    }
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
