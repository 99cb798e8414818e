// A new delivery app is one reader and one registry row: this test adds a made-up app from here alone and
// reads its document the way the command line reads every folder, to the workbook's cells.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <sstream>

#include "app/cli.h"
#include "common/error.h"
#include "common/text.h"
#include "intake/ingest.h"
#include "parsers/apps.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"
#include "shell/i18n.h"
#include "support/files.h"
#include "support/pdf_writer.h"
#include "xlsx/xlsx_reader.h"

using namespace corvane;

namespace {

// Falafel Corner prints each figure after its label, one to a row.
std::vector<Statement> parse_falafel(const std::vector<TextRow>& rows, const QString& path) {
    Statement st = new_statement(QStringLiteral("falafel"), QStringLiteral("invoice"), path);
    const auto commission = number_near(rows, QStringLiteral("^Commission"));
    if (!commission) throw Unrecognised(QStringLiteral("Falafel Corner: commission not found"));
    st.invoice_no = QStringLiteral("FC-7");
    st.sales_inc = number_near(rows, QStringLiteral("^Sales"));
    st.add(QStringLiteral("Commission"), QStringLiteral("commission"), *commission);
    st.vat = number_near(rows, QStringLiteral("^VAT"));
    st.total_inc = number_near(rows, QStringLiteral("^Total"));
    return {finish(std::move(st), path)};
}

// The texts of the sheet's cells, row after row.
QStringList sheet_texts(const QString& book, const QString& title) {
    const XlsxReader reader(book);
    QStringList out;
    for (int i = 0; i < reader.titles().size(); ++i) {
        if (reader.titles()[i] != title) continue;
        for (const auto& row : reader.sheet(i).rows)
            for (const XlsxValue& value : row) out << xlsx_text(value);
    }
    return out;
}

}  // namespace

TEST(NewApp, AMadeUpAppIsReadFromItsRowAlone) {
    register_app({"falafel",
                  {"ركن الفلافل", "Falafel Corner", "Coin Falafel"},
                  urx("Falafel Corner Delivery Co"),
                  {{"Monthly digest", SkipCode::summary}},
                  parse_falafel});

    QTemporaryDir dir;
    const QString month = dir.filePath("2025-03");
    test::write_file(month + "/invoice.pdf",
                     test::tiny_pdf({"Falafel Corner Delivery Co", "Sales 2000.00", "Commission 100.00",
                                     "VAT 15.00", "Total 115.00"}));
    test::write_file(month + "/digest.pdf", test::tiny_pdf({"Falafel Corner Delivery Co", "Monthly digest"}));
    test::write_file(month + "/odd.pdf", test::tiny_pdf({"Falafel Corner Delivery Co", "Fees 12.00"}));

    const IngestResult read = ingest(QStringList{month});
    ASSERT_EQ(read.statements.size(), 1u);
    const Statement& st = read.statements[0];
    EXPECT_EQ(st.app, "falafel");
    EXPECT_EQ(st.month, "2025-03");
    EXPECT_EQ(st.sales_inc, 2000.0);
    EXPECT_EQ(st.line("commission"), 100.0);
    EXPECT_EQ(st.total_inc, 115.0);
    EXPECT_TRUE(st.warnings.empty());
    ASSERT_EQ(read.skipped.size(), 2u);
    EXPECT_EQ(read.skipped[0].reason.text(), "summary");
    EXPECT_EQ(read.skipped[1].reason.text(), "unknown: Falafel Corner: commission not found");
    EXPECT_EQ(read.skipped[1].reason.app, "falafel");

    const QString book = dir.filePath("out.xlsx");
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(month, book, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "statements=1 skipped=2 warnings=0\n");
    const QStringList summary = sheet_texts(book, tr("tab_summary"));
    // The command line writes its workbook in Arabic.
    EXPECT_TRUE(summary.contains("ركن الفلافل")) << summary.join(" | ").toStdString();
}
