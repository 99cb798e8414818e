// The one entry of the reading core: paths in; statements and the files set aside, with reasons, out.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "common/native_file.h"
#include "common/threads.h"
#include "model/statement.h"
#include "parsers/dispatch.h"

namespace corvane {

// The generation of the parsers' output; part of every cache entry's name.
inline constexpr int PARSER_VERSION = 4;

struct IngestResult {
    std::vector<Statement> statements;
    std::vector<Skipped> skipped;
};

// A file as the walk found it. Every open takes `native`, the bytes the system names it by; people see
// `shown`, where bytes that are no UTF-8 (names from archives made on other systems) read as U+FFFD. A
// QString cannot hold such bytes, so no Qt call may open a file by its shown name.
struct ListedFile {
    std::filesystem::path native;
    QString shown;
};

// A path as the system names it (the bytes of a command-line argument), shown with U+FFFD for bytes that
// are no UTF-8.
ListedFile listed_native(const std::filesystem::path& native);

// Paths given as text, each with its native name (native_path).
std::vector<ListedFile> listed_paths(const QStringList& paths);

// Called as each listed file's examination starts, in the listing's order: its 1-based number, the number of
// files, its base name.
using Progress = std::function<void(int index, int total, const QString& name)>;

// Reads every file below `paths`. Throws Error only for the failures that end a read (a parser
// failure other than a refusal, an encrypted or unsupported ZIP member, a failed temporary file).
// Once `stop` is asked, throws ReadStopped before the next file, archive member or PDF page: the read
// gives no result, and the parse cache keeps nothing of the document it was reading.
IngestResult ingest(const QStringList& paths, const Progress& progress = {}, std::stop_token stop = {});
IngestResult ingest(const std::vector<ListedFile>& paths, const Progress& progress = {},
                    std::stop_token stop = {});

// The same read with another PDF reader in place of parse_pdf (tests give a reader of their own). It
// reads `pdf` (its bytes when given, else the file) and shows the document as `display`.
using PdfReader = std::function<PdfResult(const PdfInput& pdf, const QString& display)>;
// `threads` workers examine the files (0: one per core); whatever their number, the result, the order of
// every list in it and the progress reports (in the listing's order) are those of a read one file after
// the other. With more than one, `read_pdf` and `progress` are called on the workers, `read_pdf` from
// several at once. Workers are started by `start`; when the system gives fewer, the read goes on with
// those it gave, and with none on the calling thread alone.
IngestResult ingest_with(const QStringList& paths, const Progress& progress, const PdfReader& read_pdf,
                         int threads = 0, std::stop_token stop = {}, const StartThread& start = start_thread);
IngestResult ingest_with(const std::vector<ListedFile>& paths, const Progress& progress,
                         const PdfReader& read_pdf, int threads = 0, std::stop_token stop = {},
                         const StartThread& start = start_thread);

// What the walk found below the paths: every file in reading order (per folder its files sorted by code
// point, then its sub-folders depth first, also in code-point order), and the folders that could not be
// listed, or stopped part-way, each set aside with "unreadable: " and the system's reason.
struct Listing {
    std::vector<ListedFile> files;
    std::vector<Skipped> unlisted;
};
Listing iter_files(const QStringList& paths);
Listing iter_files(const std::vector<ListedFile>& paths);

// SHA-256 of the file's bytes, read in blocks. Throws Error with the system's description, or with
// "not a regular file" for a named pipe or a device, which are never read: a pipe waits for a writer and
// a device may never end (a socket does not open at all). The readers that open a file after it was
// hashed rely on this.
// With `keep`, a file of at most `keep_max` bytes is also left there whole, so that it need not be read
// again (else `keep` is left empty).
QString file_hash(const std::filesystem::path& file, QByteArray* keep = nullptr, qint64 keep_max = 0);

// Keeps the first statement of each (app, kind, invoice number), and of statements without a number the
// first of those that say the same (every field but their file and month, children included: a payout
// report downloaded twice); returns the kept ones and the records of the dropped ones.
std::pair<std::vector<Statement>, std::vector<Skipped>> dedupe_statements(std::vector<Statement> statements);

// Points the parse cache at a folder, created when missing (failure throws Error); empty switches it off.
void set_cache_dir(const QString& path);
QString cache_dir();

// The stored result for a PDF's digest when one was made under the same display path and branch
// rules; otherwise computes it, stores it and returns it.
PdfResult cached(const QString& digest, const QString& display, const std::function<PdfResult()>& compute);

// The fingerprint of the code that reads documents in this build.
QString reader_fingerprint();

// The cache entry encoding, exposed for its tests. An entry made by other reading code is refused.
QByteArray encode_entry(const QString& display, const QString& rules, const PdfResult& result,
                        const QString& reader = reader_fingerprint());
std::optional<PdfResult> decode_entry(const QByteArray& bytes, const QString& display, const QString& rules);

}  // namespace corvane
