/*
 * Turns a fuzzer's small input into the larger bytes and files that readers take. Repetition
 * markers are grown up to a byte limit; an archive description is split into members, which libzip
 * packs, while raw ZIP bytes go to disk unchanged. The opposite direction, from archive to
 * description, puts a newline before each further header that the splitter drops again, so the two
 * must change together. A scratch folder or plain file that cannot be made aborts the process,
 * whereas a failed archive build is reported to the caller.
 */
#include "common.h"

#include <zip.h>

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

// Writing and reading back a ZIP of more members than this takes longer than the fuzzer's ten-second
// time-out under the sanitizers (about 0.13 ms a member here).
constexpr size_t MAX_MEMBERS = 50000;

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
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    // A name given twice keeps its first member: libzip loses the password of a replaced encrypted member.
    QSet<QByteArray> names;
    for (const Member& m : members) {
        if (names.contains(m.name)) continue;
        names.insert(m.name);
        if (m.method == '/') {
            zip_dir_add(z, m.name.constData(), ZIP_FL_ENC_GUESS);
            continue;
        }
        // The 0 leaves the buffer with the caller: libzip reads it only in zip_close, so members
        // must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(z, m.content.constData(), m.content.size(), 0);
        if (!source) continue;
        const zip_int64_t index = zip_file_add(z, m.name.constData(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // A successful zip_file_add takes over the source; after a failure it is still ours to
            // free.
            zip_source_free(source);
            continue;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // Letters without a method of their own, 'e' and 'p' among them, use deflate, as do bzip2
        // and xz where libzip was built without them.
        zip_int32_t method = ZIP_CM_DEFLATE;
        if (m.method == 's') method = ZIP_CM_STORE;
        if (m.method == 'b') method = ZIP_CM_BZIP2;
        if (m.method == 'x') method = ZIP_CM_XZ;
        if (!zip_compression_method_supported(method, 1)) method = ZIP_CM_DEFLATE;
        zip_set_file_compression(z, i, method, 1);
        if (m.method == 'e' && zip_encryption_method_supported(ZIP_EM_AES_128, 1))
            zip_file_set_encryption(z, i, ZIP_EM_AES_128, "secret");
        if (m.method == 'p' && zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1))
            zip_file_set_encryption(z, i, ZIP_EM_TRAD_PKWARE, "secret");
    }
    // The file is written here, and a failed close leaves the handle open, hence the discard.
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
