#include "intake/zip_archive.h"

#include "xlsx/zip_handles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/native_file.h"
#include "common/sha256.h"
#include "common/text.h"

namespace corvane {

namespace {

// PDF readers take a file for a PDF when "%PDF-" stands within its first 1024 bytes.
constexpr qsizetype PDF_HEADER_WINDOW = 1024;
constexpr qint64 BLOCK = 1 << 20;

// What the PDF reader says of a file that is none: a member gets the same without being written out.
const char* const NOT_A_PDF = "not a PDF document";
const char* const EMPTY_FILE = "the file is empty";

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

struct BadZip {};

// One member being inflated, its bytes counted against the limits as they come rather than believed
// from the sizes its headers declare.
class MemberStream {
  public:
    MemberStream(zip_t* archive, zip_uint64_t index, const QString& display, const ZipLimits& limits,
                 qint64& archive_used)
        : member_(zip_fopen_index(archive, index, 0)),
          display_(display),
          limits_(limits),
          archive_used_(archive_used) {
        if (!member_) fail(zip_error_code_zip(zip_get_error(archive)));
    }

    // Fills `into` with up to `size` bytes, fewer only at the member's end. Past a limit the archive
    // counts as damaged; no more than one byte past it is ever asked for.
    qint64 read(char* into, qint64 size) {
        qint64 got = 0;
        while (got < size) {
            const qint64 room =
                std::min(limits_.member_bytes - member_used_, limits_.archive_bytes - archive_used_);
            const qint64 want = std::min(size - got, room + 1);
            const zip_int64_t n = zip_fread(member_.get(), into + got, static_cast<zip_uint64_t>(want));
            if (n < 0) fail(zip_error_code_zip(zip_file_get_error(member_.get())));
            if (n == 0) break;
            got += n;
            member_used_ += n;
            archive_used_ += n;
            if (member_used_ > limits_.member_bytes || archive_used_ > limits_.archive_bytes) throw BadZip{};
        }
        return got;
    }

  private:
    [[noreturn]] void fail(int code) const {
        if (is_damage(code)) throw BadZip{};
        throw Error(QStringLiteral("cannot extract ") + display_ + ": " + zip_error_text(code));
    }

    ZipMember member_;
    QString display_;
    const ZipLimits& limits_;
    qint64& archive_used_;
    qint64 member_used_ = 0;
};

// Where an entry's local header and stored data lie in the archive file.
struct Span {
    quint64 begin = 0;
    quint64 end = 0;
};

quint16 le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint64 le64(const char* p) {
    return qFromLittleEndian<quint64>(p);
}

QByteArray read_at(QFile& f, quint64 at, qint64 size) {
    if (!f.seek(static_cast<qint64>(at))) return {};
    return f.read(size);
}

// The spans of the archive's entries in directory order, read from its own records. The archive reader
// checks each entry alone, not that two of them share bytes, which is how an overlap bomb makes a small
// file inflate many times over and be read many times. Empty when the records are not as expected: the
// archive reader then decides alone.
std::vector<Span> entry_spans(const std::filesystem::path& file) {
    constexpr qint64 END_RECORD = 22, MAX_COMMENT = 0xffff, LOCATOR = 20, END64_RECORD = 56;
    constexpr quint64 ENTRY = 46, LOCAL = 30, ALL_ONES = 0xffffffff;
    QFile f;  // opened by the name's own bytes, which a QString cannot always hold
    bool special = false;
    const int fd = open_regular(file, &special);
    if (fd < 0) return {};
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close_fd(fd);
        return {};
    }
    const quint64 size = static_cast<quint64>(f.size());
    const qint64 tail_at = std::max<qint64>(0, f.size() - END_RECORD - MAX_COMMENT);
    const QByteArray tail = read_at(f, tail_at, f.size() - tail_at);
    // The last end record whose comment reaches the end of the file.
    qsizetype end = tail.lastIndexOf("PK\x05\x06");
    while (end >= 0 && (end + END_RECORD > tail.size() ||
                        end + END_RECORD + le16(tail.constData() + end + 20) != tail.size()))
        end = end > 0 ? tail.lastIndexOf("PK\x05\x06", end - 1) : -1;
    if (end < 0) return {};
    const char* e = tail.constData() + end;
    quint64 count = le16(e + 10), dir_size = le32(e + 12), dir_at = le32(e + 16);
    if (count == 0xffff || dir_size == ALL_ONES || dir_at == ALL_ONES) {
        // ZIP64: a locator just before the end record points at the larger end record.
        if (tail_at + end < LOCATOR) return {};
        const QByteArray locator = read_at(f, static_cast<quint64>(tail_at + end - LOCATOR), LOCATOR);
        if (locator.size() != LOCATOR || !locator.startsWith("PK\x06\x07")) return {};
        const QByteArray record = read_at(f, le64(locator.constData() + 8), END64_RECORD);
        if (record.size() != END64_RECORD || !record.startsWith("PK\x06\x06")) return {};
        count = le64(record.constData() + 32);
        dir_size = le64(record.constData() + 40);
        dir_at = le64(record.constData() + 48);
    }
    if (dir_at > size || dir_size > size - dir_at || count > dir_size / ENTRY) return {};
    const QByteArray dir = read_at(f, dir_at, static_cast<qint64>(dir_size));
    if (static_cast<quint64>(dir.size()) != dir_size) return {};

    std::vector<Span> spans;
    spans.reserve(static_cast<size_t>(count));
    qsizetype at = 0;
    for (quint64 i = 0; i < count; ++i) {
        const char* d = dir.constData() + at;
        if (at + qsizetype(ENTRY) > dir.size() || le32(d) != 0x02014b50) return {};
        quint64 inflated = le32(d + 24), stored = le32(d + 20), offset = le32(d + 42);
        const qsizetype name = le16(d + 28), extra = le16(d + 30), comment = le16(d + 32);
        const qsizetype next = at + qsizetype(ENTRY) + name + extra + comment;
        if (next > dir.size()) return {};
        // The ZIP64 field holds the 64-bit values of the fields that hold all ones, in this order.
        for (const char *x = d + ENTRY + name, *x_end = x + extra; x + 4 <= x_end;) {
            const char* v = x + 4;
            const char* v_end = v + le16(x + 2);
            if (v_end > x_end) break;
            if (le16(x) == 1) {
                for (quint64* field : {&inflated, &stored, &offset}) {
                    if (*field != ALL_ONES || v + 8 > v_end) continue;
                    *field = le64(v);
                    v += 8;
                }
            }
            x = v_end;
        }
        if (offset > size) return {};
        const QByteArray local = read_at(f, offset, LOCAL);
        if (static_cast<quint64>(local.size()) != LOCAL || le32(local.constData()) != 0x04034b50) return {};
        const quint64 data = offset + LOCAL + le16(local.constData() + 26) + le16(local.constData() + 28);
        if (data > size || stored > size - data) return {};
        spans.push_back({offset, data + stored});
        at = next;
    }
    return spans;
}

// True when `span` shares bytes with one of `taken`, which share none among themselves.
bool overlaps(const std::map<quint64, quint64>& taken, const Span& span) {
    auto after = taken.upper_bound(span.begin);
    if (after != taken.end() && after->first < span.end) return true;
    return after != taken.begin() && std::prev(after)->second > span.begin;
}

// Writes what is left of the member into `target` after its first bytes `head`, hashing the bytes as they
// are written; returns the digest. A member may inflate to hundreds of MiB: a stop is looked at per block.
// `block` is the archive's one buffer, made on first use: an archive of thousands of small PDFs would
// otherwise clear a megabyte for each.
QString extract(MemberStream& member, const QByteArray& head, const QString& target, const QString& display,
                std::vector<char>& block, const std::stop_token& stop) {
    QFile out(target);
    const auto failed = [&] {
        return Error(QStringLiteral("cannot write a temporary file for ") + display + ": " +
                     out.errorString());
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw failed();
    Sha256 sha;
    const auto put = [&](const char* data, qint64 n) {
        sha.update(data, static_cast<size_t>(n));
        if (out.write(data, n) != n) throw failed();
    };
    put(head.constData(), head.size());
    if (block.empty()) block.resize(BLOCK);
    while (const qint64 n = member.read(block.data(), BLOCK)) {
        if (stop.stop_requested()) throw ReadStopped();
        put(block.data(), n);
    }
    if (!out.flush()) throw failed();
    out.close();
    return sha.hex();
}

}  // namespace

void read_zip(const ListedFile& file, const PdfReader& read_pdf, IngestResult& out, const ZipLimits& limits,
              std::stop_token stop) {
    const QString& path = file.shown;
    const Skipped bad_zip{path, {SkipCode::unreadable, QStringLiteral("bad zip")}, {}};
    std::error_code size_error;  // the archive reader takes an empty file for an empty archive
    if (std::filesystem::file_size(file.native, size_error) == 0) {
        out.skipped.push_back(bad_zip);
        return;
    }
    int open_error = 0;
    ZipArchive archive(zip_open_native(file.native, ZIP_RDONLY, &open_error));
    if (!archive) {
        out.skipped.push_back(bad_zip);
        return;
    }
    QTemporaryDir temp;
    if (!temp.isValid())
        throw Error(QStringLiteral("cannot create a temporary folder: ") + temp.errorString());

    const QString month = folder_month(path);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    const std::vector<Span> spans = entry_spans(file.native);
    const bool know_spans = count >= 0 && spans.size() == static_cast<size_t>(count);
    std::map<quint64, quint64> taken;  // the spans of the entries met so far
    qint64 inflated = 0;               // by every member of the archive so far
    std::vector<char> block;
    try {
        for (zip_int64_t i = 0; i < count; ++i) {
            if (stop.stop_requested()) throw ReadStopped();
            const auto index = static_cast<zip_uint64_t>(i);
            // An entry that shares bytes with an earlier one is no entry of a sound archive.
            if (know_spans) {
                if (overlaps(taken, spans[index])) throw BadZip{};
                taken.emplace(spans[index].begin, spans[index].end);
            }
            const char* raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
            if (!raw) throw BadZip{};
            const QString name = QString::fromUtf8(raw);
            const QString lower = name.toLower();
            const QString display = path + QStringLiteral("::") + name;
            if (lower.endsWith(QStringLiteral(".pdf"))) {
                QString digest;
                // Members are written under a name of our own: the archive's folders and names never
                // decide where a file lands.
                const QString target = temp.filePath(QStringLiteral("member-%1.pdf").arg(i));
                {
                    MemberStream member(archive.get(), index, display, limits, inflated);
                    QByteArray head(PDF_HEADER_WINDOW, Qt::Uninitialized);
                    head.truncate(member.read(head.data(), head.size()));
                    if (!head.contains("%PDF-")) {
                        out.skipped.push_back({display,
                                               {SkipCode::unreadable,
                                                QString::fromLatin1(head.isEmpty() ? EMPTY_FILE : NOT_A_PDF)},
                                               {}});
                        continue;
                    }
                    digest = extract(member, head, target, display, block, stop);
                }
                append_pdf_result(cached(digest, display,
                                         [&] {
                                             return read_pdf({native_path(target), nullptr, stop}, display);
                                         }),
                                  display, month, out);
                QFile::remove(target);
            } else if (lower.endsWith(QStringLiteral(".xlsx")) || lower.endsWith(QStringLiteral(".xls"))) {
                out.skipped.push_back({display, {SkipCode::orders}, {}});
            }
        }
    } catch (const BadZip&) {
        out.skipped.push_back(bad_zip);
    }
}

}  // namespace corvane
