// Reading a small file of our own (settings, a cache entry) that someone may have replaced with something
// else: a named pipe would block the read until a writer came, a link to /dev/zero would never end.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace corvane {

#ifndef _WIN32
// Opens a file for reading without waiting (a named pipe would wait for a writer) and checks its type on the
// open handle, so that nothing swapped in between a check and the open is read. Returns the descriptor of a
// regular file. Otherwise -1: `errno` says why the open failed, or `*special` is set when something other
// than a regular file (a pipe, a device such as /dev/zero, which never ends) stands there.
int open_regular(const char* path, bool* special);
#endif

// The bytes of the regular file at `path`, or nothing when it is missing, unreadable, not a regular file or
// larger than `max_bytes`. Memory follows the file's real size, not the cap.
std::optional<QByteArray> read_small_file(const QString& path, qint64 max_bytes);

}  // namespace corvane
