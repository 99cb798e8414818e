/*
 * Walks an archive's entries in directory order and appends what each one gives straight to the
 * caller's result, so earlier members keep their place when a later one fails. A PDF member is
 * written to a temporary folder and hashed in the same pass; the digest then goes to the cache
 * with a callback that reads the file. Damage travels as BadZip and ends as one skipped record for
 * the archive, while Error passes through to the caller.
 */
#include "intake/zip_road.h"

#include "parsers/zip_handles.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/sha256.h"
#include "common/text.h"

namespace corvane {

namespace {


// The archive reader's way of saying that stored data or headers are damaged, as opposed to a
// member we are not able to open at all.
bool is_damage(int code) {
    switch (code) {
        case ZIP_ER_CRC:
        case ZIP_ER_INCONS:
        case ZIP_ER_ZLIB:
        case ZIP_ER_EOF:
        case ZIP_ER_NOZIP:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_COMPRESSED_DATA:
            return true;
        default:
            return false;
    }
}

// Thrown for damage inside the archive and caught in read_zip, where it also ends the walk over
// the remaining members.
struct BadZip {};


// Streams one member into `target`, hashing the bytes as they are written; returns the digest.
QString extract(zip_t* archive, zip_uint64_t index, const QString& target, const QString& display) {
    ZipMember member(zip_fopen_index(archive, index, 0));
    if (!member) {
        int code = zip_error_code_zip(zip_get_error(archive));
        if (is_damage(code)) throw BadZip{};
        throw Error(QStringLiteral("cannot extract ") + display + ": " + zip_error_text(code));
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("cannot write a temporary file for ") + display + ": " + out.errorString());
    Sha256 sha;
    std::vector<char> block(1 << 20);
    for (;;) {
        // Zero marks the end and a negative count an error. A checksum failure can surface only
        // once the data has run out, so the digest is returned only after a read that gives zero.
        zip_int64_t n = zip_fread(member.get(), block.data(), block.size());
        if (n < 0) {
            int code = zip_error_code_zip(zip_file_get_error(member.get()));
            if (is_damage(code)) throw BadZip{};
            throw Error(QStringLiteral("cannot extract ") + display + ": " + zip_error_text(code));
        }
        if (n == 0) break;
        sha.update(block.data(), static_cast<size_t>(n));
        if (out.write(block.data(), n) != n)
            throw Error(QStringLiteral("cannot write a temporary file for ") + display + ": " + out.errorString());
    }
    // QFile buffers its writes, so a full disk may show only here, and the PDF reader opens the
    // file by name afterwards.
    if (!out.flush())
        throw Error(QStringLiteral("cannot write a temporary file for ") + display + ": " + out.errorString());
    out.close();
    return sha.hex();
}

}  // namespace

void read_zip(const QString& path, const PdfReader& read_pdf, IngestResult& out) {
    const Skipped bad_zip{path, QStringLiteral("unreadable: bad zip"), {}};
    // A path that does not exist also has size 0 and ends here.
    if (QFile(path).size() == 0) {  // the archive reader takes an empty file for an empty archive
        out.skipped.push_back(bad_zip);
        return;
    }
    int open_error = 0;
    ZipArchive archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &open_error));
    if (!archive) {
        out.skipped.push_back(bad_zip);
        return;
    }
    QTemporaryDir temp;
    if (!temp.isValid()) throw Error(QStringLiteral("cannot create a temporary folder: ") + temp.errorString());

    // Taken once from the archive's own path, so its PDF members share one month whatever folders
    // they sit in.
    const QString month = folder_month(path);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    try {
        for (zip_int64_t i = 0; i < count; ++i) {
            // With this flag the library returns the name as UTF-8, which the conversion below
            // relies on.
            const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            if (!raw) throw BadZip{};
            const QString name = QString::fromUtf8(raw);
            const QString lower = name.toLower();
            const QString display = path + QStringLiteral("::") + name;
            if (lower.endsWith(QStringLiteral(".pdf"))) {
                // Members are written under a name of our own: the archive's folders and names never
                // decide where a file lands.
                const QString target = temp.filePath(QStringLiteral("member-%1.pdf").arg(i));
                const QString digest = extract(archive.get(), static_cast<zip_uint64_t>(i), target, display);
                append_pdf_result(cached(digest, display, [&] { return read_pdf(target, display); }), display, month,
                                  out);
                // Must follow the cache call, whose callback reads this file. When an exception
                // skips it, the temporary folder's destructor clears the file.
                QFile::remove(target);
            } else if (lower.endsWith(QStringLiteral(".xlsx")) || lower.endsWith(QStringLiteral(".xls"))) {
                // Judged by name alone and never opened, so an encrypted workbook raises no Error.
                out.skipped.push_back({display, QStringLiteral("orders"), {}});
            }
        }
    } catch (const BadZip&) {
        out.skipped.push_back(bad_zip);
    }
}

}  // namespace corvane
