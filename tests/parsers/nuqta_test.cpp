/*
 * Checks the readers of Nuqta payout reports and tax invoices, first on rows written out as text
 * and at the end on two PDF fixtures. The payout tests mostly start from one full report, then
 * replace, drop or move single rows and look at the fields that should change. The path handed to
 * a reader is input too: a payout takes its issue date from it, an invoice its period. The fixture
 * tests go through parse_pdf, which is not told the kind of document and also fills in the month.
 */
#include "parsers/nuqta.h"

#include <gtest/gtest.h>

#include "support/print.h"

#include "common/error.h"
#include "parsers/dispatch.h"
#include "support/rows.h"
#include "support/statements.h"

using namespace corvane;
using corvane::test::expect_statement;
using corvane::test::make_rows;

namespace {

const QString FIXTURES = CORVANE_FIXTURES;

// The amounts agree with one another: 1,022.08 + 204.42 + 5.00 + 12.50 = 1,244.00, 15% of that is
// 186.60, together 1,430.60, and 10,220.76 - 1,430.60 = 8,790.16. Keep this when changing a
// figure, because the reader compares the deductions and the VAT with the fee lines.
const QStringList FIGURES = {
    "Order count: | 245",
    "Total price: | 10,220.76",
    "Nugttah fees: | 1,022.08",
    "Transaction processing fees: | 204.42",
    "Bank fees: | 5.00",
    "Cancelation fees by brand: | 12.50",
    "Total Deductions: | 1,244.00",
    "Total deductions VAT: | 186.60",
    "Total deductions after VAT: | 1,430.60",
    "Total revenue: | 8,790.16",
};

const QStringList BRANCHES = {
    "Branch | orders count | Total price | Nugttah fees | Processing fees | VAT",
    "Rafha - Main Street | 120 | 5,000.00 | 500.00 | 100.00 | 90.00",
    "Hafar Al-Batin | 125 | 5,220.76 | 522.08 | 104.42 | 93.98",
    "Total | 245 | 10,220.76",
    "Report Details",
    "Order | Date | Branch | Price | Fees",
    "#88120 | 2025-03-01 | Rafha | 42.50 | 5.10",
};

// Either block can be swapped for a changed copy; the merchant and period rows stay on top, so the
// period is found whatever a test does to the rest.
QStringList report(const QStringList& figures = FIGURES, const QStringList& branches = BRANCHES) {
    QStringList rows = {"Nugttah | Merchant Payout Report", "Merchant: Example Restaurant Co.",
                        "Period: 2025-03-01 until 2025-03-15"};
    return rows << figures << branches;
}

// The figures with the row that starts with `label` replaced, or dropped when `row` is empty.
QStringList with(const QString& label, const QString& row) {
    QStringList out;
    for (const QString& r : FIGURES) {
        // The prefix is matched with its case, and each row that has it is replaced: "Total
        // deductions" would hit both VAT rows but not "Total Deductions:".
        if (!r.startsWith(label))
            out << r;
        else if (!row.isEmpty())
            out << row;
    }
    return out;
}

// The default file name ends in a date, which becomes the issue date 2025-03-16 that
// expected_report() wants.
Statement payout(const QStringList& rows, const QString& path = "/in/2025-03/payout-2025-03-16.pdf") {
    auto out = parse_nuqta_payout(make_rows(rows), path);
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

// The default path has a month folder but no half-month word, so the period is the whole of March
// 2025.
Statement invoice(const QStringList& rows, const QString& path = "/in/2025-03/nuqta.pdf") {
    auto out = parse_nuqta_invoice(make_rows(rows), path);
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

// A child repeats the report's file and period but has no issue date, VAT or total, although the
// table prints a VAT column. Its name is the Arabic one whatever the row prints: "Rafha - Main
// Street" becomes "رفحاء".
Statement branch(const QString& name, long long orders, double sales, double fees, double processing) {
    Statement child;
    child.app = "nuqta";
    child.kind = "payout";
    child.file = "/in/2025-03/payout-2025-03-16.pdf";
    child.branch = name;
    child.period_from = QDate(2025, 3, 1);
    child.period_to = QDate(2025, 3, 15);
    child.orders = orders;
    child.sales_inc = sales;
    child.add("Nuqta fees", "commission", fees);
    child.add("Transaction processing fees", "payment_fees", processing);
    return child;
}

// The order of the add() calls is the order of the fee lines, which another test relies on when it
// picks detail[2]. The month stays unset here because the readers are called directly; the fixture
// test sets it before comparing.
Statement expected_report() {
    Statement st;
    st.app = "nuqta";
    st.kind = "payout";
    st.file = "/in/2025-03/payout-2025-03-16.pdf";
    st.issued = QDate(2025, 3, 16);
    st.period_from = QDate(2025, 3, 1);
    st.period_to = QDate(2025, 3, 15);
    st.orders = 245;
    st.sales_inc = 10220.76;
    st.add("Nuqta fees", "commission", 1022.08);
    st.add("Transaction processing fees", "payment_fees", 204.42);
    st.add("Bank fees", "payment_fees", 5.0);
    // The report prints "Cancelation" with one l, while the recorded line spells it with two.
    st.add("Cancellation fees by brand", "other", 12.5);
    st.vat = 186.6;
    st.total_inc = 1430.6;
    st.net_payout = 8790.16;
    st.children = {branch("رفحاء", 120, 5000.0, 500.0, 100.0),
                   branch("حفر الباطن", 125, 5220.76, 522.08, 104.42)};
    return st;
}

}  // namespace

TEST(NuqtaPayout, ReadsAWholeReport) {
    expect_statement(payout(report()), expected_report());
}

// The date must be a real one and stand directly before a lower-case ".pdf", so ".PDF", a trailing
// " copy" and February 30 each give no issue date. The name of a file inside a zip counts just the
// same.
TEST(NuqtaPayout, IssueDateOnlyFromADateEndingTheFileName) {
    const std::pair<QString, std::optional<QDate>> cases[] = {
        {"/in/payout-2025-03-16.pdf", QDate(2025, 3, 16)},
        {"/in/a.zip::payout-2025-03-16.pdf", QDate(2025, 3, 16)},
        {"/in/payout.pdf", std::nullopt},
        {"/in/payout-2025-03-16.PDF", std::nullopt},
        {"/in/payout-2025-03-16 copy.pdf", std::nullopt},
        {"/in/payout-2025-02-30.pdf", std::nullopt},
    };
    for (const auto& [path, issued] : cases)
        EXPECT_EQ(payout(report(), path).issued, issued) << path.toStdString();
}

TEST(NuqtaPayout, AbsentFiguresAndTheFeesAlwaysRecorded) {
    // No total price: sales unknown. No order count: no orders.
    Statement st = payout(report(with("Total price:", "")));
    EXPECT_EQ(st.sales_inc, std::nullopt);
    EXPECT_EQ(payout(report(with("Order count:", ""))).orders, 0);
    // The fraction is cut off, not rounded: 245.9 gives 245. A missing row gives 0, whereas the
    // unreadable count below gives no value at all.
    EXPECT_EQ(payout(report(with("Order count:", "Order count: | 245.9"))).orders, 245);
    // A count no integer can hold is no count.
    EXPECT_EQ(payout(report(with("Order count:", "Order count: | " + QString(400, '9')))).orders,
              std::nullopt);

    // Missing bank fees still give their line, at 0.0; a cancellation fee of 0.00 gives none.
    st = payout(report(with("Bank fees:", "")));
    // Bank fees come third, after commission and processing, so index 2 also checks that the order
    // holds when their row is missing.
    EXPECT_EQ(st.detail[2], (FeeLine{"Bank fees", "payment_fees", 0.0}));
    st = payout(report(with("Cancelation", "Cancelation fees by brand: | 0.00")));
    EXPECT_EQ(st.line("other"), std::nullopt);
    EXPECT_EQ(st.detail.size(), 3u);

    // A report of nothing but its period.
    st = payout({"Nugttah", "Period:", "2025-03-01 until", "2025-03-15"});
    EXPECT_EQ(st.period_to, QDate(2025, 3, 15));
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Nuqta fees", "commission", 0.0},
                                               {"Transaction processing fees", "payment_fees", 0.0},
                                               {"Bank fees", "payment_fees", 0.0}}));
    EXPECT_EQ(st.orders, 0);
    // These are optionals, so the condition asks whether a value is present; a recorded 0.0 would
    // fail it.
    EXPECT_FALSE(st.sales_inc || st.vat || st.total_inc || st.net_payout);
    EXPECT_TRUE(st.children.empty());
    EXPECT_TRUE(st.warnings.empty());
}

TEST(NuqtaPayout, DeductionsAreCrossCheckedBeforeTheSelfCheck) {
    struct Case {
        QString processing, vat;
        std::vector<QString> warnings;
    };
    // The parts are 100.00 + processing + 5.00. With 15.05 they make 120.05, and the 0.05 off the
    // printed 120.00 is tolerated; with 14.90 they make 119.90, and 0.10 is reported. In the last
    // case 15% of 119.90 is about 17.99, far from 30.00, so the VAT warning follows the one on
    // deductions.
    const Case cases[] = {
        {"15.05", "", {}},
        {"14.90", "", {"deductions 120.0 != parts 119.9"}},
        {"14.90",
         "Total deductions VAT: | 30.00",
         {"deductions 120.0 != parts 119.9", "vat is not 15% of the lines (119.9 -> 30.0)"}},
    };
    for (const auto& c : cases) {
        QStringList rows = {"Period: 2025-03-01 until 2025-03-15", "Nugttah fees: | 100.00",
                            "Transaction processing fees: | " + c.processing, "Bank fees: | 5.00",
                            "Total Deductions: | 120.00"};
        if (!c.vat.isEmpty()) rows << c.vat;
        EXPECT_EQ(test::warning_texts(payout(rows)), c.warnings) << c.processing.toStdString();
    }
}

TEST(NuqtaPayout, BranchesAreTheFullRowsBetweenTheTwoHeadings) {
    // Rows before the head, the subtotal and the order lines after "Report Details" are no branches.
    QStringList branches = BRANCHES;
    // This row has six cells like a real branch, so only its place above the head can rule it out.
    branches.prepend("Majmaah | 1 | 2 | 3 | 4 | 5");
    const Statement st = payout(report(FIGURES, branches));
    ASSERT_EQ(st.children.size(), 2u);
    EXPECT_EQ(st.children[1].branch, "حفر الباطن");
    // The bank and cancellation fees belong to the report alone.
    EXPECT_EQ(st.children[0].detail.size() + st.children[1].detail.size(), 4u);

    // Without either heading, or with "Report Details" printed above the table, there are no branches.
    for (const QString drop : {"Branch | orders count", "Report Details"}) {
        QStringList rows = report();
        rows.removeIf([&](const QString& r) { return r.startsWith(drop); });
        EXPECT_TRUE(payout(rows).children.empty()) << drop.toStdString();
    }
    QStringList above = report();
    // Both headings are still present, but the closing one now comes before the table and cannot
    // end it.
    above.move(above.indexOf("Report Details"), 0);
    EXPECT_TRUE(payout(above).children.empty());

    // The head must open its row: a heading that only mentions it elsewhere is no head.
    QStringList moved = report();
    moved.replaceInStrings("Branch | orders count", "By Branch | orders count");
    EXPECT_TRUE(payout(moved).children.empty());
}

TEST(NuqtaPayout, RefusesAReportWithoutItsPeriod) {
    // The first variant has "to" in place of "until", the second a small "p": the wording is
    // matched exactly, case included.
    for (const QString period : {"Period: 2025-03-01 to 2025-03-15", "period: 2025-03-01 until 2025-03-15"}) {
        QStringList rows = report();
        rows.replaceInStrings("Period: 2025-03-01 until 2025-03-15", period);
        try {
            // The refusal must leave this call as an exception; the line after it is reached only
            // if none came. Catching it by hand, unlike EXPECT_THROW, allows the message to be
            // compared.
            payout(rows);
            ADD_FAILURE() << "no refusal for " << period.toStdString();
        } catch (const Unrecognised& e) {
            EXPECT_EQ(e.message(), "Nuqta payout: period not found");
        }
    }
    // A period date that is no calendar day is absent; the other stays.
    QStringList rows = report();
    // The wording still fits, so the report is accepted, and only the impossible February 30 is
    // left out.
    rows.replaceInStrings("2025-03-01 until", "2025-02-30 until");
    const Statement st = payout(rows);
    EXPECT_EQ(st.period_from, std::nullopt);
    EXPECT_EQ(st.period_to, QDate(2025, 3, 15));
}

TEST(NuqtaInvoice, PeriodFromTheMonthFolderAndTheHalfMonthWords) {
    const QString first = "الأول", second = "الثاني";
    // The first half's word as macOS writes file names: the hamza apart from its alef.
    const QString first_decomposed = first.normalized(QString::NormalizationForm_D);
    // Makes sure the two spellings really differ; if the literal above were already decomposed,
    // its case would repeat the plain one.
    ASSERT_NE(first_decomposed, first);
    struct Case {
        QString path;
        std::optional<QDate> from, to;
    };
    // The first half runs from day 1 to 15, the second from 16 to the month's last day, 29 in
    // February 2024. Without a half-month word the period is the whole month, and with both words
    // the first half wins. The word may stand in a folder name, but the month must be a folder of
    // its own: "nuqta-2025-03" in the file name gives no period.
    const Case cases[] = {
        {"/in/2025-02/نقطة " + second + ".pdf", QDate(2025, 2, 16), QDate(2025, 2, 28)},
        {"/in/2025-02/نقطة التاني.pdf", QDate(2025, 2, 16), QDate(2025, 2, 28)},
        {"/in/2025-02/نقطة " + first + ".pdf", QDate(2025, 2, 1), QDate(2025, 2, 15)},
        {"/in/2025-02/نقطة " + first_decomposed + ".pdf", QDate(2025, 2, 1), QDate(2025, 2, 15)},
        {"/in/2025-02/nuqta.pdf", QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {"/in/2024-02/" + second + ".pdf", QDate(2024, 2, 16), QDate(2024, 2, 29)},
        {"/in/2025-12/nuqta.pdf", QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {"/in/2025-02/" + first + " " + second + ".pdf", QDate(2025, 2, 1), QDate(2025, 2, 15)},
        {"/in/" + second + "/2025-03/a.zip::nuqta.pdf", QDate(2025, 3, 16), QDate(2025, 3, 31)},
        {"/in/2025-13/nuqta " + first + ".pdf", std::nullopt, std::nullopt},
        {"/in/2025-00/nuqta.pdf", std::nullopt, std::nullopt},
        {"/in/nuqta-2025-03 " + first + ".pdf", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The single row carries no figures, so the period can come from the path alone.
        const Statement st = invoice({"Mada processing fees"}, c.path);
        EXPECT_EQ(st.period_from, c.from) << c.path.toStdString();
        EXPECT_EQ(st.period_to, c.to) << c.path.toStdString();
    }
}

TEST(NuqtaInvoice, FeeRowsAndTheirLines) {
    // The cells after the label are quantity, price, net, VAT rate, VAT and gross: 15% of 1,022.08
    // is 153.31, together 1,175.39. The fee line takes the net amount.
    const QString nuqta = "Nuqta service fees | 1 | 1,022.08 | 1,022.08 | 15.00 | 153.31 | 1,175.39";
    const QString mada = "Mada processing fees | 1 | 204.42 | 204.42 | 15.00 | 30.66 | 235.08";
    const QString bank = "Bank transfer fees | 1 | 5.00 | 5.00 | 15.00 | 0.75 | 5.75";
    struct Case {
        QStringList rows;
        std::vector<FeeLine> detail;
    };
    // The rejected rows each miss one condition: the first prints "15%", the second 14.00, and the
    // total has its 15.00 but just three numbers.
    const Case cases[] = {
        {{nuqta, mada, bank},
         {{"Nuqta fees", "commission", 1022.08},
          {"Mada/Visa processing fees", "payment_fees", 204.42},
          {"Bank transfer fees", "payment_fees", 5.0}}},
        // Only the first fee row can be Nuqta's own fee.
        {{mada, nuqta},
         {{"Mada/Visa processing fees", "payment_fees", 204.42},
          {"Mada/Visa processing fees", "payment_fees", 1022.08}}},
        {{"Visa fees | 1 | 3.00 | 3.00 | 15.00 | 0.45"},
         {{"Mada/Visa processing fees", "payment_fees", 3.0}}},
        // A percentage sign, no "15.00", or fewer than four numbers: no fee row.
        {{"Nuqta service fees | 1 | 1,022.08 | 1,022.08 | 15% | 153.31 | 1,175.39",
          "Nuqta service fees | 1 | 1,022.08 | 1,022.08 | 14.00 | 143.09",
          "Total | 1,231.50 | 15.00 | 184.72", bank},
         {{"Bank transfer fees", "payment_fees", 5.0}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const Statement st = invoice(QStringList{"شركة نقطة", "Tax Invoice"} + c.rows);
        EXPECT_EQ(st.detail, c.detail) << c.rows.join('/').toStdString();
        EXPECT_TRUE(st.warnings.empty());
    }
}

TEST(NuqtaInvoice, NumberButNoTotalsSalesOrBranch) {
    // The first INV number is taken and the later reference ignored. The VAT and total rows are
    // there to show that they are not recorded.
    const Statement st = invoice({"Invoice No. | INV-2503117 | ref INV-99", "Total VAT (15%) | 184.72",
                                  "Total including VAT | 1,416.22",
                                  "Nuqta service fees | 1 | 100.00 | 100.00 | 15.00 | 15.00 | 115.00"});
    EXPECT_EQ(st.invoice_no, "INV-2503117");
    EXPECT_EQ(st.app, "nuqta");
    EXPECT_EQ(st.kind, "invoice");
    EXPECT_FALSE(st.vat || st.total_inc || st.sales_inc || st.orders || st.issued || st.net_payout);
    EXPECT_EQ(st.branch, "");
    EXPECT_TRUE(st.children.empty());
    // A lower-case prefix is not taken for an invoice number.
    EXPECT_EQ(invoice({"Invoice No. | inv-12"}).invoice_no, "");
}

TEST(NuqtaFixtures, APayoutReportEndToEnd) {
    // The first path is the file opened, the second the one the statement is recorded under, from
    // which the issue date and month follow.
    const PdfResult r = parse_pdf(FIXTURES + "/nuqta/nuqta-payout.pdf", "/in/2025-03/payout-2025-03-16.pdf");
    // The message is evaluated only when the assertion fails, that is when skipped holds a value,
    // so reading its reason here is valid.
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    Statement want = expected_report();
    want.month = "2025-03";
    expect_statement(r.statements[0], want);
}

TEST(NuqtaFixtures, ATaxInvoiceMarkedOnlyByItsMadaFeesEndToEnd) {
    // The folder and the word for "second" in this name give March 16 to 31; the fixture's own
    // file name has neither.
    const QString display = "/in/2025-03/نقطة النصف الثاني.pdf";
    const PdfResult r = parse_pdf(FIXTURES + "/nuqta/nuqta-invoice.pdf", display);
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    Statement want;
    want.app = "nuqta";
    want.kind = "invoice";
    want.file = display;
    want.invoice_no = "INV-2503117";
    want.period_from = QDate(2025, 3, 16);
    want.period_to = QDate(2025, 3, 31);
    want.add("Nuqta fees", "commission", 1022.08);
    want.add("Mada/Visa processing fees", "payment_fees", 204.42);
    want.add("Bank transfer fees", "payment_fees", 5.0);
    want.month = "2025-03";
    expect_statement(r.statements[0], want);
}
