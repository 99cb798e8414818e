// The parse cache: one entry per PDF digest, holding the result together with the display path and
// branch rules it was made under and the fingerprint of the reading code that made it, and a digest of
// its own bytes, so that a torn, foreign or outdated entry is recomputed rather than believed.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <filesystem>

#include "common/error.h"
#include "common/sha256.h"
#include "common/small_file.h"
#include "intake/ingest.h"
#include "model/branches.h"
#include "reader_fingerprint.h"

namespace corvane {

namespace {

QString& cache_folder() {
    static QString folder;
    return folder;
}

constexpr char MAGIC[8] = {'C', 'R', 'V', 'C', 'A', 'C', 'H', 'E'};
// 2: a set-aside file's reason is stored as its code, detail and app rather than as one text.
constexpr quint32 FORMAT = 2;
constexpr qint64 MAX_ENTRY = 64 << 20;
constexpr int DIGEST_SIZE = 32;

QByteArray sha256_raw(const QByteArray& data) {
    Sha256 sha;
    sha.update(data.constData(), data.size());
    return QByteArray::fromHex(sha.hex().toLatin1());
}

template <typename T>
void put_opt(QDataStream& s, const std::optional<T>& v) {
    s << v.has_value();
    if (v) s << *v;
}

void put_date(QDataStream& s, const std::optional<QDate>& d) {
    s << d.has_value();
    if (d) s << static_cast<qint64>(d->toJulianDay());
}

void put_statement(QDataStream& s, const Statement& st) {
    s << st.app << st.kind << st.file << st.invoice_no;
    put_date(s, st.issued);
    put_date(s, st.period_from);
    put_date(s, st.period_to);
    s << st.branch;
    put_opt(s, st.sales_inc);
    put_opt(s, st.sales_ex);
    put_opt<qint64>(s, st.orders ? std::optional<qint64>(*st.orders) : std::nullopt);
    s << static_cast<quint32>(st.lines.size());
    for (const auto& [cat, amount] : st.lines) s << cat << amount;
    s << static_cast<quint32>(st.detail.size());
    for (const auto& d : st.detail) s << d.label << d.category << d.amount_ex;
    put_opt(s, st.vat);
    put_opt(s, st.total_inc);
    put_opt(s, st.net_payout);
    s << static_cast<quint32>(st.children.size());
    for (const auto& child : st.children) put_statement(s, child);
    s << static_cast<quint32>(st.warnings.size());
    for (const auto& w : st.warnings) s << w;
    s << st.exempt << st.month;
}

// The fewest bytes each stored element takes: a text at least its length, a number eight bytes.
constexpr qint64 TEXT_BYTES = 4;
constexpr qint64 LINE_BYTES = TEXT_BYTES + 8;
constexpr qint64 DETAIL_BYTES = 2 * TEXT_BYTES + 8;
// Six texts, nine flags of present values, four counts of empty lists and the exempt amount.
constexpr qint64 STATEMENT_BYTES = 6 * TEXT_BYTES + 9 + 4 * 4 + 8;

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
    template <typename T>
    bool opt(std::optional<T>& v) {
        bool has = false;
        s >> has;
        if (has) {
            T x{};
            s >> x;
            v = x;
        }
        return ok();
    }
    bool date(std::optional<QDate>& d) {
        bool has = false;
        s >> has;
        if (has) {
            qint64 jd = 0;
            s >> jd;
            QDate parsed = QDate::fromJulianDay(jd);
            if (!parsed.isValid()) return false;
            d = parsed;
        }
        return ok();
    }
    bool statement(Statement& st, int depth) {
        if (depth > 8) return false;
        s >> st.app >> st.kind >> st.file >> st.invoice_no;
        if (!date(st.issued) || !date(st.period_from) || !date(st.period_to)) return false;
        s >> st.branch;
        std::optional<qint64> orders;
        if (!opt(st.sales_inc) || !opt(st.sales_ex) || !opt(orders)) return false;
        if (orders) st.orders = *orders;
        quint32 n = 0;
        if (!count(n, LINE_BYTES)) return false;
        for (quint32 i = 0; i < n; ++i) {
            QString cat;
            double amount = 0;
            s >> cat >> amount;
            if (!ok()) return false;
            st.lines.emplace_back(cat, amount);
        }
        if (!count(n, DETAIL_BYTES)) return false;
        for (quint32 i = 0; i < n; ++i) {
            FeeLine d;
            s >> d.label >> d.category >> d.amount_ex;
            if (!ok()) return false;
            st.detail.push_back(d);
        }
        if (!opt(st.vat) || !opt(st.total_inc) || !opt(st.net_payout)) return false;
        if (!count(n, STATEMENT_BYTES)) return false;
        for (quint32 i = 0; i < n; ++i) {
            Statement child;
            if (!statement(child, depth + 1)) return false;
            st.children.push_back(std::move(child));
        }
        if (!count(n, TEXT_BYTES)) return false;
        for (quint32 i = 0; i < n; ++i) {
            QString w;
            s >> w;
            if (!ok()) return false;
            st.warnings.push_back(w);
        }
        s >> st.exempt >> st.month;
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
    QTemporaryFile tmp(path + QStringLiteral(".XXXXXX"));
    if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush()) return;
    tmp.close();
    std::error_code ec;
    std::filesystem::rename(native_path(tmp.fileName()), native_path(path), ec);
    if (!ec) tmp.setAutoRemove(false);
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
        s << static_cast<quint32>(result.statements.size());
        for (const auto& st : result.statements) put_statement(s, st);
        s << result.skipped.has_value();
        if (result.skipped) {
            const Reason& why = result.skipped->reason;
            s << result.skipped->file << static_cast<quint8>(why.code) << why.detail.has_value()
              << why.detail.value_or(QString()) << why.app << result.skipped->app;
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
    quint32 n = 0;
    if (!r.count(n, STATEMENT_BYTES)) return std::nullopt;
    for (quint32 i = 0; i < n; ++i) {
        Statement st;
        if (!r.statement(st, 0)) return std::nullopt;
        result.statements.push_back(std::move(st));
    }
    bool has_skip = false;
    s >> has_skip;
    if (has_skip) {
        Skipped sk;
        quint8 code = 0;
        bool has_detail = false;
        QString detail;
        s >> sk.file >> code >> has_detail >> detail >> sk.reason.app >> sk.app;
        if (code > static_cast<quint8>(LAST_SKIP_CODE)) return std::nullopt;
        sk.reason.code = static_cast<SkipCode>(code);
        if (has_detail) sk.reason.detail = detail;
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
