// Reading a small file of our own (settings, a cache entry) that someone may have replaced with something
// else: a named pipe would block the read until a writer came, a link to /dev/zero would never end.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvane {

// The bytes of the regular file at `path`, or nothing when it is missing, unreadable, not a regular file or
// larger than `max_bytes`. Memory follows the file's real size, not the cap.
std::optional<QByteArray> read_small_file(const QString& path, qint64 max_bytes);

}  // namespace corvane
