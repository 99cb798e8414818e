#include "common.h"

#include <zip.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace corvane::fuzz {

namespace {

// Adds only what still fits: with limit 10 and 8 bytes present, a 5-byte text gives its first 2.
void append_bounded(QByteArray& out, std::string_view text, qsizetype limit) {
    const qsizetype room = limit - out.size();
    if (room > 0) out.append(text.data(), std::min<qsizetype>(room, static_cast<qsizetype>(text.size())));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// One pass from left to right; what is written is not scanned again, so markers do not nest. In
// "{{R2:{{R3:a}}}}" the text ends at the first "}}", which gives "{{R3:a" twice and then a literal
// "}}".
QByteArray expand(const uint8_t* data, size_t size, qsizetype limit) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    QByteArray out;
    size_t at = 0;
    while (at < in.size() && out.size() < limit) {
        const size_t open = in.find("{{R", at);
        if (open == std::string_view::npos) {
            append_bounded(out, in.substr(at), limit);
            break;
        }
        append_bounded(out, in.substr(at, open - at), limit);
        size_t p = open + 3;
        long long count = 0;
        int digits = 0;
        // Nine digits keep the count below a billion; a tenth is not the expected ':' and makes
        // the marker plain text.
        while (p < in.size() && is_digit(in[p]) && digits < 9) {
            count = count * 10 + (in[p] - '0');
            ++p;
            ++digits;
        }
        const size_t close =
            digits > 0 && p < in.size() && in[p] == ':' ? in.find("}}", p + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {  // not a repetition: the text stands for itself
            // Only the three opening bytes are copied, so a marker right behind them is still
            // found: "{{R{{R2:a}}" becomes "{{Raa".
            append_bounded(out, in.substr(open, 3), limit);
            at = open + 3;
            continue;
        }
        const std::string_view text = in.substr(p + 1, close - p - 1);
        const QByteArray one(text.data(), static_cast<qsizetype>(text.size()));
        // Numbered copies differ in length, so they are made one at a time until the limit is
        // reached; the last may overshoot and is cut below.
        if (one.contains("$i")) {
            for (long long i = 0; i < count && out.size() < limit; ++i) {
                QByteArray copy = one;
                out += copy.replace("$i", QByteArray::number(i));
            }
        } else if (!one.isEmpty() && count > 0) {
            // Rounded up to the copies that fill the remaining room, so a huge count cannot
            // allocate far beyond the limit. With limit 10, 4 bytes present and a 4-byte text, (6
            // + 3) / 4 = 2 copies make 12 bytes, cut to 10.
            const qsizetype needed = (limit - out.size() + one.size() - 1) / one.size();
            out += one.repeated(static_cast<qsizetype>(std::min<long long>(count, needed)));
        }
        if (out.size() > limit) out.truncate(limit);
        at = close + 2;
    }
    return out;
}

std::vector<Member> members_of(const QByteArray& text) {
    std::vector<Member> out;
    qsizetype at = text.startsWith("@@ ") ? 0 : text.indexOf("\n@@ ");
    if (at < 0) return out;
    if (at > 0) ++at;  // past the newline
    while (at >= 0 && out.size() < MAX_MEMBERS) {
        const qsizetype header_end = text.indexOf('\n', at);
        const QByteArray header = text.mid(at + 3, header_end < 0 ? -1 : header_end - at - 3);
        // The search starts on the header's own newline, so that the header after an empty member
        // is seen.
        qsizetype next = header_end < 0 ? -1 : text.indexOf("\n@@ ", header_end);
        Member m;
        // "d a.pdf" gives method 'd' and name "a.pdf"; an empty header counts as stored, without a
        // name.
        m.method = header.isEmpty() ? 's' : header[0];
        m.name = header.mid(2);
        // A member without content is followed at once by the next one's line.
        if (header_end >= 0 && next != header_end)
            m.content = text.mid(header_end + 1, next < 0 ? -1 : next - header_end - 1);
        out.push_back(std::move(m));
        at = next < 0 ? -1 : next + 1;
    }
    return out;
}

QByteArray describe_archive(const QString& path) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return {};
    QByteArray out;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        const QByteArray name(st.name);
        // This newline is the separator members_of leaves out of the content, so content ending in
        // a newline of its own keeps it.
        if (!out.isEmpty()) out += '\n';
        if (name.endsWith('/')) {
            out += "@@ / " + name;
            continue;
        }
        // Any compression other than stored is described as deflated, and encryption is not
        // recorded. A member that cannot be opened keeps its header with empty content.
        out += QByteArray("@@ ") + (st.comp_method == ZIP_CM_STORE ? 's' : 'd') + ' ' + name + '\n';
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        char block[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, block, sizeof block)) > 0) out.append(block, static_cast<qsizetype>(n));
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

namespace {

// Members smaller than this are deflated as stored blocks: valid deflate data that costs no compressor (whose
// state, a quarter of a megabyte set up and cleared for every member, was most of the harness's time).
constexpr qsizetype COMPRESSED_FROM = 64 << 10;
constexpr int PACKED_MEMBERS = 8;

void put16(QByteArray& out, quint32 v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

QByteArray stored_blocks(const QByteArray& content) {
    QByteArray out;
    qsizetype at = 0;
    do {
        const qsizetype n = std::min<qsizetype>(content.size() - at, 0xFFFF);
        out += static_cast<char>(at + n == content.size() ? 1 : 0);  // the last block, or not; type 0
        put16(out, static_cast<quint32>(n));
        put16(out, static_cast<quint32>(~n & 0xFFFF));
        out.append(content.constData() + at, n);
        at += n;
    } while (at < content.size());
    return out;
}

QByteArray deflated(const QByteArray& content) {
    if (content.size() < COMPRESSED_FROM) return stored_blocks(content);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return stored_blocks(content);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(content.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : stored_blocks(content);
}

// libzip's own guess of a name's encoding: UTF-8 when it holds a multi-byte sequence and no byte that is
// neither one nor printable ASCII (a tab or line break counts as printable). A name marked UTF-8 that fails
// this guess makes libzip refuse the whole archive.
bool guessed_utf8(const QByteArray& name) {
    bool beyond_ascii = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t') continue;
        qsizetype more = 0;
        if ((c & 0xE0) == 0xC0)
            more = 1;
        else if ((c & 0xF0) == 0xE0)
            more = 2;
        else if ((c & 0xF8) == 0xF0)
            more = 3;
        else
            return false;
        if (i + more >= name.size()) return false;
        for (qsizetype j = 1; j <= more; ++j)
            if ((static_cast<unsigned char>(name[i + j]) & 0xC0) != 0x80) return false;
        i += more;
        beyond_ascii = true;
    }
    return beyond_ascii;
}

// The archive written as libzip writes it (names marked UTF-8 where they are, folders with a closing slash),
// without its compressor. Members of other methods are written empty and listed in `others` by their index.
QByteArray plain_archive(const std::vector<Member>& members,
                         std::vector<std::pair<zip_uint64_t, const Member*>>& others) {
    QByteArray out, directory;
    QSet<QByteArray> names;
    quint32 count = 0;
    int packed_left = PACKED_MEMBERS;
    for (const Member& m : members) {
        // libzip takes names as C strings: a name ends at its first NUL.
        QByteArray name = m.name;
        if (const qsizetype nul = name.indexOf('\0'); nul >= 0) name.truncate(nul);
        if (m.method == '/' && !name.endsWith('/')) name += '/';
        if (names.contains(name)) continue;
        names.insert(name);
        const bool folder = m.method == '/';
        const bool encrypted = m.method == 'e' || m.method == 'p';
        // A compressor of bzip2 or xz costs a megabyte or more to set up: an archive's first few members of
        // those methods are so, and the rest deflated, as a method libzip cannot write is.
        bool packed = m.method == 'b' || m.method == 'x';
        if (packed && (packed_left == 0 ||
                       !zip_compression_method_supported(m.method == 'b' ? ZIP_CM_BZIP2 : ZIP_CM_XZ, 1)))
            packed = false;
        if (packed) --packed_left;
        if (encrypted || packed) others.emplace_back(count, &m);
        const QByteArray content = folder || encrypted || packed ? QByteArray() : m.content;
        const bool deflate = !folder && !encrypted && !packed && m.method != 's';
        const QByteArray data = deflate ? deflated(content) : content;
        const quint32 crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(content.constData()), static_cast<uInt>(content.size())));
        const quint32 flags = guessed_utf8(name) ? 0x0800 : 0;
        const quint32 offset = static_cast<quint32>(out.size());
        QByteArray common;
        put16(common, 20);  // version needed: 2.0
        put16(common, flags);
        put16(common, deflate ? 8 : 0);
        put16(common, 0);       // time 00:00
        put16(common, 0x5A61);  // date 2025-03-01
        put32(common, crc);
        put32(common, static_cast<quint32>(data.size()));
        put32(common, static_cast<quint32>(content.size()));
        put16(common, static_cast<quint32>(name.size()));
        put16(common, 0);  // no extra field
        put32(out, 0x04034B50);
        out += common + name + data;
        put32(directory, 0x02014B50);
        put16(directory, 0x031E);  // made by Unix, 3.0
        directory += common;
        put16(directory, 0);  // no comment
        put16(directory, 0);  // disk 0
        put16(directory, 0);  // internal attributes
        put32(directory, folder ? 0x41ED0010 : 0x81A40000);
        put32(directory, offset);
        directory += name;
        ++count;
    }
    const quint32 directory_at = static_cast<quint32>(out.size());
    out += directory;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, static_cast<quint32>(directory.size()));
    put32(out, directory_at);
    put16(out, 0);
    return out;
}

}  // namespace

bool write_input_archive(const QString& path, const QByteArray& input) {
    if (input.startsWith("PK")) {
        write_file(path, input);
        return true;
    }
    std::vector<Member> members = members_of(input);
    if (members.empty()) {  // libzip writes no file for an archive without members; this is its record
        write_file(path, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
        return true;
    }
    // Stored, deflated and folder members are written here; the others stand there empty, for libzip to
    // replace in place. A name given twice keeps its first member.
    std::vector<std::pair<zip_uint64_t, const Member*>> others;
    write_file(path, plain_archive(members, others));
    if (others.empty()) return true;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!z) return false;
    bool aes_used = false;
    for (const auto& [i, m] : others) {
        zip_source_t* source = zip_source_buffer(z, m->content.constData(), m->content.size(), 0);
        if (!source) continue;
        if (zip_file_replace(z, i, source, 0) != 0) {
            zip_source_free(source);
            continue;
        }
        // Without the password no reader gets past an encrypted member's header: its data stays stored.
        zip_int32_t method = ZIP_CM_STORE;
        if (m->method == 'b') method = ZIP_CM_BZIP2;
        if (m->method == 'x') method = ZIP_CM_XZ;
        zip_set_file_compression(z, i, method, 1);
        // An AES key costs a thousand rounds of PBKDF2, which made an archive of many encrypted members
        // take seconds to write; without the password the reader meets every encrypted member alike, so
        // only an archive's first is AES and the rest use PKWARE's cheap cipher.
        char cipher = m->method;
        if (cipher == 'e' && aes_used) cipher = 'p';
        if (cipher == 'e' && zip_encryption_method_supported(ZIP_EM_AES_128, 1)) {
            zip_file_set_encryption(z, i, ZIP_EM_AES_128, "secret");
            aes_used = true;
        }
        if (cipher == 'p' && zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1))
            zip_file_set_encryption(z, i, ZIP_EM_TRAD_PKWARE, "secret");
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return QFile::exists(path);
}

const QString& scratch() {
    // Being static, the folder lasts until exit, when its destructor removes it.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    static const QString path = [] {
        if (!dir.isValid()) {
            std::fprintf(stderr, "no scratch folder: %s\n", qPrintable(dir.errorString()));
            std::abort();
        }
        return dir.path();
    }();
    return path;
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// An unreadable file gives the same empty result as an empty one.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace corvane::fuzz
