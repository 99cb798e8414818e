// What the fuzz targets share: large inputs written in a few bytes, archives built with valid checksums so
// that mutations reach the readers behind them, and a scratch folder for the readers that take a path.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::fuzz {

// The throughput build (fuzz/run --fast) explores the readers' logic on inputs of at most a megabyte (64 KiB
// of rows) and a thousand archive members, many times more of them a second; the full build goes on reaching
// the readers' own caps, where an input takes seconds.
#ifdef CORVANE_FUZZ_THROUGHPUT
inline constexpr bool THROUGHPUT = true;
inline constexpr size_t MAX_MEMBERS = 1000;
#else
inline constexpr bool THROUGHPUT = false;
// Writing and reading back a ZIP of more members than this takes longer than the fuzzer's ten-second
// time-out under the sanitizers (about 0.13 ms a member here).
inline constexpr size_t MAX_MEMBERS = 50000;
#endif

// A target's largest input: `full`, or in the throughput build at most `throughput`.
constexpr qsizetype input_cap(qsizetype full, qsizetype throughput = 1 << 20) {
    if (!THROUGHPUT) return full;
    return full < throughput ? full : throughput;
}

// The input with every "{{R<count>:<text>}}" replaced by text repeated count times (count up to nine digits,
// text without "}}"; "$i" in it becomes the repetition's number from 0), so that deep nesting, huge counts,
// many members and wide sheets cost the mutator a few bytes. The result stops at `limit` bytes.
QByteArray expand(const uint8_t* data, size_t size, qsizetype limit);

// One member of an archive described in text.
struct Member {
    // s stored, d deflated (so is any other letter), b bzip2 and x xz (an archive's first eight; later ones
    // deflated), e AES encrypted (an archive's first; later ones PKWARE), p PKWARE encrypted, / folder
    char method = 's';
    QByteArray name;
    QByteArray content;
};

// The members an archive description lists: each starts with a line "@@ <method> <name>" and holds the
// bytes up to the next such line (the newline before it is not content). Text before the first is ignored.
std::vector<Member> members_of(const QByteArray& text);

// The description of an archive's members, for seeds. Empty when libzip cannot read the archive.
QByteArray describe_archive(const QString& path);

// Writes the archive an input stands for at `path`: bytes beginning "PK" as they are, anything else as the
// members it describes with every CRC right: stored, deflated and folder members by our own writer, archives
// with other methods or encryption by libzip. False when nothing could be written.
bool write_input_archive(const QString& path, const QByteArray& input);

// A folder of this process's own under TMPDIR, made on the first call and removed at exit.
const QString& scratch();

// Replaces the file's content; aborts when it cannot (the harness would test nothing).
void write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);

}  // namespace corvane::fuzz
