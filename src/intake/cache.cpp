// The parse cache: one entry per PDF digest, holding the result together with the display path and
// branch rules it was made under and the fingerprint of the reading code that made it, and a digest of
// its own bytes, so that a torn, foreign or outdated entry is recomputed rather than believed.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <filesystem>
#include <type_traits>

#include "common/error.h"
#include "common/sha256.h"
#include "common/small_file.h"
#include "intake/ingest.h"
#include "model/branches.h"
#include "model/statement_fields.h"
#include "reader_fingerprint.h"

namespace corvane {

namespace {

QString& cache_folder() {
    static QString folder;
    return folder;
}

constexpr char MAGIC[8] = {'C', 'R', 'V', 'C', 'A', 'C', 'H', 'E'};
// 2: a set-aside file's reason is stored as its code, detail and app rather than as one text.
// 3: a statement no longer stores sales excluding VAT, which no reader ever found.
// 4: a warning is stored as its code and figures rather than as one text.
constexpr quint32 FORMAT = 4;
constexpr qint64 MAX_ENTRY = 64 << 20;
constexpr int DIGEST_SIZE = 32;

QByteArray sha256_raw(const QByteArray& data) {
    Sha256 sha;
    sha.update(data.constData(), data.size());
    return QByteArray::fromHex(sha.hex().toLatin1());
}

// Writes a value in the shape its type gives it: a flag before an optional value, a count before a
// list, a date as its Julian day, a code as its number, a record as its fields in the order of its list.
void put(QDataStream& s, const auto& v) {
    using T = std::remove_cvref_t<decltype(v)>;
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, double>) {
        s << v;
    } else if constexpr (std::is_same_v<T, long long>) {
        s << static_cast<qint64>(v);
    } else if constexpr (std::is_same_v<T, QDate>) {
        s << static_cast<qint64>(v.toJulianDay());
    } else if constexpr (Code<T>) {
        s << static_cast<quint8>(v);
    } else if constexpr (is_optional_v<T>) {
        s << v.has_value();
        if (v) put(s, *v);
    } else if constexpr (is_vector_v<T>) {
        s << static_cast<quint32>(v.size());
        for (const auto& element : v) put(s, element);
    } else if constexpr (is_pair_v<T>) {
        put(s, v.first);
        put(s, v.second);
    } else if constexpr (FieldRecord<T>) {
        for_each_field(v, [&](const char*, const auto& f) { put(s, f); });
    } else {
        static_assert(unhandled_field_v<T>, "the cache has no stored form for this type");
    }
}

// The fewest bytes a stored value of type T takes: a text at least its length, a number eight bytes, an
// optional its flag, a list its count, a record the sum of its fields.
template <class T>
qint64 least_bytes() {
    if constexpr (std::is_same_v<T, QString> || is_vector_v<T>) {
        return 4;
    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, long long> ||
                         std::is_same_v<T, QDate>) {
        return 8;
    } else if constexpr (is_optional_v<T> || Code<T>) {
        return 1;
    } else if constexpr (is_pair_v<T>) {
        return least_bytes<typename T::first_type>() + least_bytes<typename T::second_type>();
    } else if constexpr (FieldRecord<T>) {
        static const qint64 bytes = [] {
            T probe{};
            qint64 sum = 0;
            for_each_field(probe, [&](const char*, const auto& f) {
                sum += least_bytes<std::remove_cvref_t<decltype(f)>>();
            });
            return sum;
        }();
        return bytes;
    } else {
        static_assert(unhandled_field_v<T>, "the cache has no stored form for this type");
    }
}

// Readers nest statements one level deep (a brand's statement holds one per branch); an entry nested deeper
// than this is refused before its nesting costs stack.
constexpr int MAX_DEPTH = 8;

// Reading side: every count must fit the bytes left at the fewest bytes an element takes, and reading
// stops at the first failure, so that an entry costs a small multiple of its size whatever it claims.
struct Reader {
    QDataStream& s;
    qint64 size;

    bool ok() const { return s.status() == QDataStream::Ok; }
    bool count(quint32& n, qint64 element_bytes) {
        s >> n;
        return ok() && n <= (size - s.device()->pos()) / element_bytes;
    }
    // `depth` counts the statements that enclose the value.
    template <class T>
    bool get(T& v, int depth) {
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, double>) {
            s >> v;
        } else if constexpr (std::is_same_v<T, long long>) {
            qint64 x = 0;
            s >> x;
            v = x;
        } else if constexpr (std::is_same_v<T, QDate>) {
            qint64 jd = 0;
            s >> jd;
            v = QDate::fromJulianDay(jd);
            if (!v.isValid()) return false;
        } else if constexpr (Code<T>) {
            quint8 n = 0;
            s >> n;
            if (!ok() || n > static_cast<quint8>(last_code(T{}))) return false;
            v = static_cast<T>(n);
        } else if constexpr (is_optional_v<T>) {
            bool has = false;
            s >> has;
            if (!ok()) return false;
            if (has) {
                typename T::value_type x{};
                if (!get(x, depth)) return false;
                v = std::move(x);
            }
        } else if constexpr (is_vector_v<T>) {
            using E = typename T::value_type;
            quint32 n = 0;
            if (!count(n, least_bytes<E>())) return false;
            for (quint32 i = 0; i < n; ++i) {
                E element{};
                if (!get(element, depth)) return false;
                v.push_back(std::move(element));
            }
        } else if constexpr (is_pair_v<T>) {
            if (!get(v.first, depth) || !get(v.second, depth)) return false;
        } else if constexpr (FieldRecord<T>) {
            if constexpr (std::is_same_v<T, Statement>)
                if (depth > MAX_DEPTH) return false;
            const int inner = std::is_same_v<T, Statement> ? depth + 1 : depth;
            bool good = true;
            for_each_field(v, [&](const char*, auto& f) { good = good && get(f, inner); });
            return good;
        } else {
            static_assert(unhandled_field_v<T>, "the cache has no stored form for this type");
        }
        return ok();
    }
};

QString entry_path(const QString& digest) {
    return cache_folder() + QStringLiteral("/%1-%2.bin").arg(PARSER_VERSION).arg(digest.left(32));
}

// Writes the entry beside its place and renames it there, so that no reader ever sees half of one. The rename
// replaces whatever stood in the entry's place itself: a link is not followed (a link to /dev/zero would
// otherwise have the entry replace the device, as root), a named pipe is not opened. The entry is not synced
// to disk, which costs milliseconds a file: one torn by a crash fails its digest and is made again. A
// failure leaves the old entry or none; either is read afresh next time.
void store_entry(const QString& path, const QByteArray& bytes) {
    QString written;
    {
        QTemporaryFile tmp(path + QStringLiteral(".XXXXXX"));
        if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush()) return;
        tmp.setAutoRemove(false);
        written = tmp.fileName();
    }  // a temporary file's close() keeps it open, and Windows moves no open file: closed here
    std::error_code ec;
    replace_file(native_path(written), native_path(path), ec);
    if (ec) QFile::remove(written);
}

}  // namespace

QString reader_fingerprint() {
    return QStringLiteral(CORVANE_READER_FINGERPRINT);
}

QByteArray encode_entry(const QString& display, const QString& rules, const PdfResult& result,
                        const QString& reader) {
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << FORMAT << reader << display << rules;
        put(s, result.statements);
        s << result.skipped.has_value();
        if (result.skipped) {
            const Reason& why = result.skipped->reason;
            s << result.skipped->file << static_cast<quint8>(why.code);
            put(s, why.detail);
            s << why.app << result.skipped->app;
        }
    }
    QByteArray out(MAGIC, sizeof MAGIC);
    out += body;
    out += sha256_raw(out);
    return out;
}

std::optional<PdfResult> decode_entry(const QByteArray& bytes, const QString& display, const QString& rules) {
    const qsizetype head = sizeof MAGIC;
    if (bytes.size() < head + DIGEST_SIZE || !bytes.startsWith(QByteArray(MAGIC, head))) return std::nullopt;
    // Read in place: the entry is not copied.
    const QByteArray signed_part = QByteArray::fromRawData(bytes.constData(), bytes.size() - DIGEST_SIZE);
    if (sha256_raw(signed_part) != bytes.right(DIGEST_SIZE)) return std::nullopt;

    const QByteArray body =
        QByteArray::fromRawData(signed_part.constData() + head, signed_part.size() - head);
    QDataStream s(body);
    s.setVersion(QDataStream::Qt_6_4);
    Reader r{s, body.size()};
    quint32 format = 0;
    QString stored_reader, stored_display, stored_rules;
    s >> format;
    if (!r.ok() || format != FORMAT) return std::nullopt;
    s >> stored_reader >> stored_display >> stored_rules;
    if (!r.ok() || stored_reader != reader_fingerprint()) return std::nullopt;
    if (!r.ok() || stored_display != display || stored_rules != rules) return std::nullopt;

    PdfResult result;
    if (!r.get(result.statements, 0)) return std::nullopt;
    bool has_skip = false;
    s >> has_skip;
    if (has_skip) {
        Skipped sk;
        quint8 code = 0;
        s >> sk.file >> code;
        if (code > static_cast<quint8>(LAST_SKIP_CODE) || !r.get(sk.reason.detail, 0)) return std::nullopt;
        s >> sk.reason.app >> sk.app;
        sk.reason.code = static_cast<SkipCode>(code);
        result.skipped = sk;
    }
    if (!r.ok() || !s.atEnd()) return std::nullopt;
    return result;
}

void set_cache_dir(const QString& path) {
    if (!path.isEmpty() && !QDir().mkpath(path))
        throw Error(QStringLiteral("cannot create the cache folder: ") + path);
    cache_folder() = path;
}

QString cache_dir() {
    return cache_folder();
}

PdfResult cached(const QString& digest, const QString& display, const std::function<PdfResult()>& compute) {
    if (cache_folder().isEmpty()) return compute();
    const QString path = entry_path(digest);
    const QString rules = custom_rules_key();
    // Whatever stands in the entry's place (a named pipe, a link to a device) is no entry: it is read
    // afresh, and the entry written over it.
    if (const auto bytes = read_small_file(path, MAX_ENTRY)) {
        if (auto hit = decode_entry(*bytes, display, rules)) return *hit;
    }
    PdfResult result = compute();
    store_entry(path, encode_entry(display, rules, result));
    return result;
}

}  // namespace corvane
