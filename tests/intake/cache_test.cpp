#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/sha256.h"
#include "intake/ingest.h"
#include "model/branches.h"
#include "model/statement_fields.h"
#include "support/files.h"
#include "support/peak_memory.h"
#include "support/platform.h"
#include "support/statements.h"

using namespace corvane;
using corvane::test::write_file;

namespace {

bool same_bits(std::optional<double> a, std::optional<double> b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

PdfResult rich_result() {
    Statement st;
    st.app = "hungerstation";
    st.kind = "invoice";
    st.file = "/in/x.zip::a.pdf";
    st.invoice_no = "HS-1";
    st.issued = QDate(2025, 3, 31);
    st.period_to = QDate(2025, 3, 1);
    st.branch = "الرياض";
    st.sales_inc = 0.1 + 0.2;
    st.orders = 0;
    st.add("Commission", "commission", 1234.5678);
    st.add("Marketing", "ads", -0.0);
    st.vat = -0.0;
    st.total_inc = 1e300;
    st.warnings = {{WarningCode::sum_mismatch, {1.0, 2.0, 3.0}}, {WarningCode::branches_mismatch}};
    st.exempt = 12.5;
    Statement child = st;
    child.branch = "(غير موزع على فرع)";
    child.sales_inc.reset();
    child.children.push_back(
        Statement{.app = "hungerstation", .kind = "invoice", .invoice_no = "grandchild"});
    st.children.push_back(child);
    return {{st, Statement{.app = "jahez", .kind = "invoice"}},
            Skipped{"f", {SkipCode::unknown, "Jahez: table not found", "jahez"}, ""}};
}

// A figure no other field of the crafted entry holds.
constexpr double WARNING_MARKER = 12345.678;

// The entry's body followed by a checksum that fits it.
QByteArray signed_again(const QByteArray& body) {
    Sha256 sha;
    sha.update(body.constData(), static_cast<size_t>(body.size()));
    return body + QByteArray::fromHex(sha.hex().toLatin1());
}

// An entry that the decoder takes for sound up to a list whose count says `count`: a statement with one
// fee line, one detail line and one warning, the count of the list whose element starts with `marker`
// replaced, and `padding` zero bytes before a checksum that fits. The padding lets a huge count pass a
// check against the bytes left.
QByteArray crafted(const QByteArray& marker, quint32 count, qsizetype padding) {
    Statement st;
    st.app = "jahez";
    st.lines = {{"line-marker", 1.0}};
    st.detail = {{"detail-marker", "other", 1.0}};
    st.warnings = {{WarningCode::vat_mismatch, {WARNING_MARKER}}};
    QByteArray entry = encode_entry("/in/x.pdf", "", {{st}, std::nullopt});
    QByteArray list(4, '\0');  // a count of one, then the marked element
    qToBigEndian<quint32>(1, list.data());
    const qsizetype at = entry.indexOf(list + marker);
    if (at < 0) return {};
    qToBigEndian<quint32>(count, entry.data() + at);
    entry.chop(32);
    return signed_again(entry + QByteArray(padding, '\0'));
}

// A text as the entry stores it.
QByteArray stored_text(const QString& text) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(text.size() * 2), out.data());
    for (QChar c : text) out += QByteArray{'\0', char(c.unicode())};
    return out;
}

// A warning as the entry stores it: its code, and a list of one figure.
QByteArray stored_warning() {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << quint8(WarningCode::vat_mismatch) << quint32(1) << WARNING_MARKER;
    return out;
}

// An entry whose set-aside record ("f", refused as unknown) carries the code byte `code` instead.
QByteArray with_reason_code(quint8 code) {
    QByteArray entry = encode_entry("/in/x.pdf", "rules", rich_result());
    const QByteArray file_then_code("\0\0\0\2\0f\3", 7);  // the text "f", then the code of "unknown"
    const qsizetype at = entry.lastIndexOf(file_then_code);
    if (at < 0) return {};
    entry[at + file_then_code.size() - 1] = char(code);
    entry.chop(32);
    return signed_again(entry);
}

// Gives a value something other than its default: a list one element, a record every field. Only the
// outer statement gets a child, so that filling ends.
template <class T>
void set_non_default(T& v, int depth = 0) {
    if constexpr (std::is_same_v<T, QString>) {
        v = "ي-1";
    } else if constexpr (std::is_same_v<T, double>) {
        v = 0.1 + 0.2;
    } else if constexpr (std::is_same_v<T, long long>) {
        v = -(1LL << 40);
    } else if constexpr (std::is_same_v<T, QDate>) {
        v = QDate(2024, 2, 29);
    } else if constexpr (Code<T>) {
        v = last_code(T{});
    } else if constexpr (is_optional_v<T>) {
        v.emplace();
        set_non_default(*v, depth);
    } else if constexpr (is_vector_v<T>) {
        if (std::is_same_v<T, std::vector<Statement>> && depth > 1) return;
        v.emplace_back();
        set_non_default(v.back(), depth);
    } else if constexpr (is_pair_v<T>) {
        set_non_default(v.first, depth);
        set_non_default(v.second, depth);
    } else if constexpr (FieldRecord<T>) {
        for_each_field(v, [&](const char*, auto& f) { set_non_default(f, depth + 1); });
    } else {
        static_assert(unhandled_field_v<T>, "give this type a value other than its default");
    }
}

}  // namespace

TEST(CacheEntry, RoundTripsEveryFieldBitForBit) {
    const PdfResult original = rich_result();
    auto back = decode_entry(encode_entry("/in/x.pdf", "", original), "/in/x.pdf", "");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original);
    const Statement& st = back->statements[0];
    EXPECT_TRUE(same_bits(st.vat, -0.0));
    EXPECT_TRUE(same_bits(st.sales_inc, 0.1 + 0.2));
    EXPECT_TRUE(same_bits(st.children[0].sales_inc, std::nullopt));
    EXPECT_EQ(st.orders, 0);
    EXPECT_FALSE(st.period_from.has_value());
    EXPECT_EQ(st.children[0].children[0].invoice_no, "grandchild");
}

TEST(CacheEntry, RefusesForeignDamagedOrMismatchedEntries) {
    const QByteArray good = encode_entry("/in/x.pdf", "rules", rich_result());
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 1);
    const std::pair<const char*, QByteArray> bad[] = {
        {"truncated", good.left(good.size() - 10)},
        {"flipped byte", flipped},
        {"garbage", QByteArray(500, 'x')},
        {"empty", QByteArray()},
        {"another format", QByteArray("CRVCACHE") + good.mid(8, 10)},
        {"a reason code no build knows", with_reason_code(200)},
    };
    for (const auto& [what, bytes] : bad) EXPECT_FALSE(decode_entry(bytes, "/in/x.pdf", "rules")) << what;
    EXPECT_FALSE(decode_entry(good, "/in/y.pdf", "rules")) << "another display path";
    EXPECT_FALSE(decode_entry(good, "/in/x.pdf", "")) << "other branch rules";
    EXPECT_FALSE(decode_entry(encode_entry("/in/x.pdf", "rules", rich_result(), "an older reader"),
                              "/in/x.pdf", "rules"))
        << "another build's reader";
    EXPECT_TRUE(decode_entry(good, "/in/x.pdf", "rules"));
    const auto statement = decode_entry(with_reason_code(quint8(SkipCode::statement)), "/in/x.pdf", "rules");
    ASSERT_TRUE(statement && statement->skipped);
    EXPECT_EQ(statement->skipped->reason.text(), "statement: Jahez: table not found");
}

TEST(CacheEntry, KeepsEveryFieldOfAStatement) {
    // Each field alone, then all at once with a child that has every field too. The codec, operator==
    // and the tests' dumps must each see every field: a field set alone makes a statement that differs
    // from an empty one, in its dump too, and that comes back whole from an entry.
    std::vector<std::pair<std::string, Statement>> cases;
    for (std::size_t k = 0;; ++k) {
        Statement st;
        std::string name;
        std::size_t i = 0;
        for_each_field(st, [&](const char* field, auto& f) {
            if (i++ == k) {
                set_non_default(f);
                name = field;
            }
        });
        if (name.empty()) break;
        cases.emplace_back(name, st);
    }
    Statement every;
    set_non_default(every);
    cases.emplace_back("every field", every);
    for (const auto& [name, st] : cases) {
        SCOPED_TRACE(name);
        EXPECT_NE(st, Statement{});
        EXPECT_NE(test::describe(st), test::describe(Statement{}));
        const auto back = decode_entry(encode_entry("/in/x.pdf", "", {{st}, std::nullopt}), "/in/x.pdf", "");
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->statements.size(), 1u);
        test::expect_statement(back->statements[0], st);
        EXPECT_EQ(back->statements[0], st);
    }
}

TEST(CacheEntry, RefusesStatementsNestedDeeperThanNineLevels) {
    // Readers nest one level; an entry that nests without end must not cost the decoder its stack.
    const auto nested = [](int levels) {
        Statement st{.app = "jahez"};
        for (int i = 1; i < levels; ++i) {
            Statement parent{.app = "jahez"};
            parent.children.push_back(std::move(st));
            st = std::move(parent);
        }
        return PdfResult{{st}, std::nullopt};
    };
    EXPECT_TRUE(decode_entry(encode_entry("/in/x.pdf", "", nested(9)), "/in/x.pdf", ""));
    EXPECT_FALSE(decode_entry(encode_entry("/in/x.pdf", "", nested(10)), "/in/x.pdf", ""));
}

TEST(CacheEntry, AHugeCountCostsLittle) {
    // A count as large as the bytes left, with nothing but zeros behind it: an entry of 8 MiB that would
    // ask for hundreds of MB of empty elements.
    constexpr qsizetype SIZE = 8 << 20;
    const std::pair<const char*, QByteArray> markers[] = {{"lines", stored_text("line-marker")},
                                                          {"detail", stored_text("detail-marker")},
                                                          {"warnings", stored_warning()}};
    for (const auto& [list, marker] : markers) {
        SCOPED_TRACE(list);
        ASSERT_TRUE(decode_entry(crafted(marker, 1, 0), "/in/x.pdf", "")) << "the crafted entry is sound";
        const QByteArray entry = crafted(marker, SIZE, SIZE);
        test::PeakMemory memory;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(decode_entry(entry, "/in/x.pdf", ""));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_LT(memory.growth(), test::memory_bound(3 * SIZE));
    }
}

TEST(Cache, StoresComputesAgainWhenItMustAndCanBeSwitchedOff) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("deep/cache");
    set_cache_dir(folder);
    ASSERT_TRUE(QDir(folder).exists());
    const QString digest = QString(64, u'a');
    int computed = 0;
    auto compute = [&] {
        ++computed;
        return rich_result();
    };

    EXPECT_EQ(cached(digest, "/p.pdf", compute), rich_result());
    EXPECT_EQ(cached(digest, "/p.pdf", compute), rich_result());
    EXPECT_EQ(computed, 1);
    const QString entry = folder + "/4-" + QString(32, u'a') + ".bin";
    ASSERT_TRUE(QFile::exists(entry));

    write_file(entry, "damaged");  // recomputed and rewritten
    cached(digest, "/p.pdf", compute);
    cached(digest, "/p.pdf", compute);
    EXPECT_EQ(computed, 2);

    cached(digest, "/moved/p.pdf", compute);  // another display path
    EXPECT_EQ(computed, 3);

    set_custom_rules("olaya = Head Office");  // other branch rules
    cached(digest, "/moved/p.pdf", compute);
    set_custom_rules({});
    EXPECT_EQ(computed, 4);

    set_cache_dir({});
    cached(digest, "/p.pdf", compute);
    cached(digest, "/p.pdf", compute);
    EXPECT_EQ(computed, 6);
}

TEST(Cache, SomethingElseInAnEntrysPlaceIsReadAfreshAndReplacedItself) {
#ifdef _WIN32
    POSIX_ONLY("named pipes and links");
#else
    QTemporaryDir dir, elsewhere;
    set_cache_dir(dir.path());
    int computed = 0;
    auto compute = [&] {
        ++computed;
        return rich_result();
    };
    const auto entry = [&](char16_t c) { return dir.filePath("4-" + QString(32, c) + ".bin"); };
    // A named pipe would wait for a writer for ever; a link would lead the writer to replace its target.
    ASSERT_EQ(mkfifo(QFile::encodeName(entry(u'b')).constData(), 0600), 0);
    const QString target = elsewhere.filePath("mine.txt");
    write_file(target, "not the cache's");
    ASSERT_TRUE(QFile::link(target, entry(u'c')));
    std::vector<char16_t> digits = {u'b', u'c'};
    // As root, a writer that followed the link would replace the device itself: tried only where it cannot.
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::link("/dev/zero", entry(u'd')));
        digits.push_back(u'd');
    }
    for (char16_t c : digits) {
        SCOPED_TRACE(char(c));
        EXPECT_EQ(cached(QString(64, c), "/p.pdf", compute), rich_result());
        EXPECT_EQ(cached(QString(64, c), "/p.pdf", compute), rich_result());
        const QFileInfo now(entry(c));
        EXPECT_TRUE(now.isFile() && !now.isSymLink());
    }
    EXPECT_EQ(computed, int(digits.size()));
    // Nothing but the entries: no temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(),
              qsizetype(digits.size()));
    QFile mine(target);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "not the cache's");
    set_cache_dir({});
#endif
}
