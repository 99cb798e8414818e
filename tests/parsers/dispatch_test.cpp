#include "parsers/dispatch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/print.h"

using namespace corvane;

namespace {
const QString FIXTURES = CORVANE_FIXTURES;
}

TEST(Dispatch, DetectsTheFirstAppWhoseMarkIsFound) {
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
    const PdfResult r = parse_pdf(pdf, "/in/2025-03/archive.zip::jahez.pdf");
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.toStdString();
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
        EXPECT_TRUE(r.skipped->reason.startsWith(c.reason_start)) << r.skipped->reason.toStdString();
        EXPECT_EQ(r.skipped->app, "");
    }
}
