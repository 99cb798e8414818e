// Files by the name the system gives them: bytes on Linux (a QString cannot hold every name), UTF-16 on
// Windows. Every open of a document or of a file of ours goes through a std::filesystem::path made here;
// a QString form is only for showing.
#pragma once

#include <QString>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

// The native name of a path given as text (a path the user typed or chose, a file of ours).
std::filesystem::path native_path(const QString& path);

// The program's arguments after its name, as the system gave them: on Windows from the wide command line,
// since `argv` holds them in the ANSI code page, where an Arabic name does not fit.
std::vector<std::filesystem::path> native_arguments(int argc, char** argv);

// A native name for showing: on Linux bytes that are no UTF-8 read as U+FFFD; Windows names as they are.
QString shown_path(const std::filesystem::path& native);

// The name as the C libraries that take a char* name expect it: the bytes on Linux; UTF-8 on Windows, which
// libxlsxwriter and libzip turn back into the wide name.
std::string library_path(const std::filesystem::path& native);

// Opens a file for reading without waiting (a named pipe would wait for a writer) and checks its type on the
// open handle, so that nothing swapped in between a check and the open is read. Returns the descriptor of a
// regular file. Otherwise -1: `errno` says why the open failed, or `*special` is set when something other
// than a regular file stands there (a pipe; a device such as /dev/zero or CON, which never ends).
int open_regular(const std::filesystem::path& path, bool* special);

// Reads up to `size` bytes (a short count only at the end); -1 with `errno` on failure.
long long read_fd(int fd, char* into, std::size_t size);

// The size of the open file, when the system tells it.
std::optional<long long> fd_size(int fd);

void close_fd(int fd);

// Standard output as bytes: Windows' C runtime would write every line feed as CR LF, so that a tool's output
// would differ from one system to the other.
void binary_stdout();

// Puts `from` in the place of `to`, replacing a file there, in one step of the file system (a reader sees
// the old file or the new one, never a part).
void replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// Opens a file for writing, made or emptied (binary on Windows), by its native name.
std::FILE* open_for_writing(const std::filesystem::path& path);

}  // namespace corvane
