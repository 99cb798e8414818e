/*
 * Covers the way from a document to a PdfResult, which holds either statements or the reason the
 * document was skipped. detect_app() picks a reader from the text, parse_rows() starts from rows
 * already extracted, and parse_pdf() and parse_pdf_input() start from a file or from bytes in
 * memory. The tests check that these entries agree, that a refusal carries the right reason and
 * app, and that a requested stop leaves as an exception instead of a result.
 */
#include "parsers/dispatch.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <stop_token>

#include "common/error.h"
#include "common/native_file.h"
#include "support/print.h"
#include "support/rows.h"

using namespace corvane;

namespace {
const QString FIXTURES = CORVANE_FIXTURES;
}

// A document read from memory gives what the same file gives, read or refused: every PDF of the tests and
// the samples, and damaged ones.
TEST(Dispatch, ADocumentInMemoryReadsAsItsFile) {
    QTemporaryDir dir;
    QStringList paths;
    // Both trees are searched with their subfolders, so a PDF added to either one is covered
    // without touching this test.
    for (const QString& root : {FIXTURES, FIXTURES + "/../../samples"}) {
        QDirIterator it(root, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
    }
    QFile jahez(FIXTURES + "/jahez/jahez-invoice.pdf");
    ASSERT_TRUE(jahez.open(QIODevice::ReadOnly));
    const QByteArray whole = jahez.readAll();
    const std::pair<const char*, QByteArray> damaged[] = {
        {"first-half.pdf", whole.left(whole.size() / 2)},
        {"no-table.pdf", whole.left(whole.lastIndexOf("xref"))},
        {"text.pdf", "just text named as a PDF"},
        {"header-only.pdf", "%PDF-1.7\n"},
    };
    for (const auto& [name, bytes] : damaged) {
        // The file object ends with each pass of the loop, which flushes and closes it before the
        // comparison below opens the same path again.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        paths << f.fileName();
    }
    // Guards against passing on nothing: with a wrong fixture folder the loop would see just the
    // four damaged files. At least thirty PDFs must have come from the two trees.
    ASSERT_GE(paths.size(), 34);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::filesystem::path file = native_path(path);
        // The bytes are handed over by address and have to outlive the call. Both calls report the
        // same name, so a difference in the results comes from the reading alone.
        EXPECT_EQ(parse_pdf_input({file, &bytes}, "/in/2025-03/x.pdf"), parse_pdf(file, "/in/2025-03/x.pdf"));
    }
}

TEST(Dispatch, DetectsTheFirstAppWhoseMarkIsFound) {
    // The order in which apps are tried decides, not the position in the text: "keeta" wins
    // although the other mark is printed before it. Case matters for that mark, as "a keeta
    // invoice" matches nothing, and an invoice number with the year 1999 is no mark either.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"Jahez International\nHungerStation", "jahez"},
        {"MRSOOL\nKeeta Technologies", "keeta"},
        {"Mrsool | by Keeta", "keeta"},
        {"a keeta invoice", std::nullopt},
        {"HS-2025/000123", "hungerstation"},
        {"HS-1999/000123", std::nullopt},
        {"HS-ADS-77", "hungerstation"},
        {"Mada processing fees", "nuqta"},
        {"Free Imagination Information", "ninja"},
        {"The Chefz Co", "chefz"},
        {"", std::nullopt},
    };
    for (const auto& [text, app] : cases) EXPECT_EQ(detect_app(QString::fromUtf8(text)), app) << text;
}

TEST(Dispatch, ReadsAJahezInvoiceEndToEnd) {
    const QString pdf = FIXTURES + "/jahez/jahez-invoice.pdf";
    // The reported name may point inside an archive. It is kept word for word in st.file, and the
    // month is still taken from its folder.
    const PdfResult r = parse_pdf(pdf, "/in/2025-03/archive.zip::jahez.pdf");
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    const Statement& st = r.statements[0];
    EXPECT_EQ(st.app, "jahez");
    EXPECT_EQ(st.file, "/in/2025-03/archive.zip::jahez.pdf");
    EXPECT_EQ(st.month, "2025-03");
    EXPECT_EQ(st.invoice_no, "2503001234");
    EXPECT_EQ(st.issued, QDate(2025, 4, 2));
    EXPECT_EQ(st.period_from, QDate(2025, 3, 1));
    EXPECT_EQ(st.period_to, QDate(2025, 3, 31));
    EXPECT_EQ(st.branch, "حفر الباطن");
    // The penalty is a deduction and keeps its sign: 1,000 + 200 + 150 - 20 is 1,330, of which 15
    // % is the 199.5 VAT expected below.
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Commission", "commission", 1000.0},
                                               {"Payment", "payment_fees", 200.0},
                                               {"Marketing", "ads", 150.0},
                                               {"Penalties", "other", -20.0}}));
    EXPECT_EQ(st.vat, 199.5);
    EXPECT_EQ(st.total_inc, 1529.5);
    EXPECT_TRUE(st.warnings.empty());
}

TEST(Dispatch, SetsAsideWhatItCannotRead) {
    QTemporaryDir dir;
    // Returns the full path so that a case can create its file in place. The file is closed when
    // the lambda returns, before parse_pdf() opens it.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    struct Case {
        QString path;
        QString reason_start;
    };
    // Only the start of the reason is compared, as the text after "unreadable: " depends on what
    // went wrong. The last sample has readable text but no app's mark.
    const Case cases[] = {
        {write("text.pdf", "just text named as a PDF"), "unreadable: "},
        {write("empty.pdf", ""), "unreadable: "},
        {FIXTURES + "/../../samples/scanned-invoice.pdf", "unreadable: no text layer (scanned PDF)"},
        {FIXTURES + "/../../samples/office-supplies.pdf", "unknown"},
    };
    for (const auto& c : cases) {
        const PdfResult r = parse_pdf(c.path);
        EXPECT_TRUE(r.statements.empty());
        ASSERT_TRUE(r.skipped.has_value());
        EXPECT_EQ(r.skipped->file, c.path);
        EXPECT_TRUE(r.skipped->reason.text().startsWith(c.reason_start))
            << r.skipped->reason.text().toStdString();
        // No reader was chosen for these documents, so no app may be named.
        EXPECT_EQ(r.skipped->app, "");
    }
}

// A read asked to stop is no fault of the document: it ends the read instead of setting the document aside
// as unreadable, which the parse cache would keep.
TEST(Dispatch, AStopEndsTheReadRatherThanSettingTheDocumentAside) {
    const QString path = FIXTURES + "/jahez/jahez-invoice.pdf";
    const std::filesystem::path file = native_path(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    std::stop_source stop;
    // The stop is requested before the reads begin, which keeps the outcome independent of timing.
    stop.request_stop();
    // A null pointer for the bytes makes this read go to the file; the next line takes the route
    // through memory. Both have to notice the stop.
    EXPECT_THROW(parse_pdf_input({file, nullptr, stop.get_token()}, path), ReadStopped);
    EXPECT_THROW(parse_pdf_input({file, &bytes, stop.get_token()}, path), ReadStopped);
}

// The copies of a refused document carry the app whose reader refused it; nothing else names an app.
TEST(Dispatch, ARefusalNamesTheAppWhoseReaderRefusedIt) {
    // A mark in the text is not enough to name an app: the invoice summary carries one, but it is
    // set aside before a reader refuses it, so its app stays empty.
    const std::pair<QStringList, const char*> cases[] = {
        {{"Jahez International", "no fee table"}, "jahez"},
        {{"Keeta Technologies", "Account statement"}, "keeta"},
        {{"HungerStation", "no invoice number"}, "hungerstation"},
        {{"Nugttah", "Nugttah fees: | 10.00"}, "nuqta"},  // a payout report without its period
        {{"an office supplies receipt"}, ""},
        {{"Ninja Food Company", "Invoice summary"}, ""},
        {{" "}, ""},
    };
    for (const auto& [texts, app] : cases) {
        const PdfResult r = parse_rows(test::make_rows(texts), "/in/x.pdf");
        ASSERT_TRUE(r.skipped.has_value()) << texts.join(" / ").toStdString();
        EXPECT_EQ(r.skipped->reason.app.toStdString(), app) << r.skipped->reason.text().toStdString();
    }
}

// An app's marks and the texts that set its documents aside are found whatever blanks or ligatures printed
// them.
TEST(Dispatch, FindsMarksInEveryPrintersCopy) {
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"Ninja\tFood\tCompany", "ninja"},   {"Jahez  International", "jahez"},
        {"The\tChefz\u00A0Co", "chefz"},     {"Free\tImagination  Information", "ninja"},
        {"a\tkeeta\tinvoice", std::nullopt},
    };
    for (const auto& [text, app] : cases) EXPECT_EQ(detect_app(QString::fromUtf8(text)), app) << text;

    // The tab stands inside "Invoice summary" too, so the text that sets a summary aside gets the
    // same treatment as the marks.
    const PdfResult r =
        parse_rows(test::make_rows({"Ninja\tFood\tCompany", "Invoice\tsummary"}), "/in/x.pdf");
    ASSERT_TRUE(r.skipped.has_value());
    EXPECT_EQ(r.skipped->reason.code, SkipCode::summary);
}
