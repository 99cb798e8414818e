/*
 * Checks how parse_ninja turns the rows of a tax invoice into one Statement. An invoice is put
 * together from a fixed head, a list of charges and a list of totals, and most tests swap just one
 * of these. The order of the rows carries meaning, because a total is read from the row above its
 * label. One expected statement serves both the invoice built here and the PDF fixture, so a
 * change to the sample figures has to be made in all three places.
 */
#include "parsers/ninja.h"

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

// After the label come base, rate, quantity, VAT rate, amount without VAT and VAT. The base of
// Total Sales becomes the sales and that of Fixed Fees the number of orders. The amounts add up to
// 11,009.30 and the VAT to 1,638.65, which the totals below repeat.
const QStringList CHARGES = {
    "Total Sales | 52,340.00 | 18% | 1 | 15% | 9,421.20 | 1,413.18",
    "Fixed Fees | 312 | 1.50 | 312 | 15% | 468.00 | 70.20",
    "Bank Fees | 52,340.00 | 1.5% | 1 | 15% | 785.10 | 117.77",
    "NCR Booking | 1 | 250.00 | 1 | 15% | 250.00 | 37.50",
    "Customer Compensation | 85.00 | 100% | 1 | 0% | 85.00 | 0.00",
};

// Each figure comes before the label it belongs to. Turning a pair round would give a label the
// wrong figure.
const QStringList TOTALS = {"11,009.30", "Total Amount Excl. VAT", "1,638.65", "Total VAT Amount",
                            "12,647.95", "Total Amount Incl. VAT"};

QStringList document(const QStringList& charges = CHARGES, const QStringList& totals = TOTALS) {
    QStringList rows = {"Ninja Food Company",
                        "VAT No. 311000000000003 | CR 1010654321",
                        "Tax Invoice",
                        "Invoice Date | Invoice No. | Due Date",
                        "2025-04-01 | SINV0004512 | 2025-04-15",
                        "Description | Base | Rate | Qty | VAT rate | Amount Excl. VAT | VAT"};
    // Charges come before totals, so a test that passes its own totals still has the last charge
    // in the row above them.
    return rows << charges << totals;
}

Statement parse(const QStringList& rows) {
    auto out = parse_ninja(make_rows(rows), "/in/2025-03/ninja.pdf");
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

Statement expected_invoice(const QString& file) {
    Statement st;
    st.app = "ninja";
    st.kind = "invoice";
    st.file = file;
    st.invoice_no = "SINV0004512";
    st.issued = QDate(2025, 4, 1);
    // The charges are added in the order of their rows, with the amount without VAT. The
    // compensation is also the exempt amount, because its VAT rate is 0%.
    st.add("Total Sales", "commission", 9421.2);
    st.add("Fixed Fees", "commission", 468.0);
    st.add("Bank Fees", "payment_fees", 785.1);
    st.add("NCR Booking", "ads", 250.0);
    st.add("Customer Compensation", "other", 85.0);
    st.exempt = 85.0;
    st.sales_inc = 52340.0;
    st.orders = 312;
    st.vat = 1638.65;
    st.total_inc = 12647.95;
    return st;
}

}  // namespace

TEST(Ninja, ReadsAWholeInvoice) {
    expect_statement(parse(document()), expected_invoice("/in/2025-03/ninja.pdf"));
}

TEST(Ninja, ChargesAreFiledByTheirLabels) {
    // The order of the rules shows where a label fits several: "Bank" wins over "compensation",
    // and "refund" over "advert". "Sales" alone does not make a commission, so "Sales Booking"
    // goes to ads, while "Total Sales" does in any letter case. "Delivery Fee" matches no rule and
    // becomes "other".
    const std::pair<const char*, const char*> cases[] = {
        {"Total Sales", "commission"},
        {"Sales Commission", "commission"},
        {"Fixed Fees", "commission"},
        {"Bank Fees", "payment_fees"},
        {"Bank fee compensation", "payment_fees"},
        {"Customer Refund", "other"},
        {"Missing Items", "other"},
        {"NCR Booking", "ads"},
        {"Advertising", "ads"},
        {"Marketing push", "ads"},
        {"Delivery Fee", "other"},
        {"Customer advert refund", "other"},
        {"Sales Booking", "ads"},
        {"TOTAL SALES adjustment", "commission"},
    };
    for (const auto& [label, category] : cases) {
        const Statement st = parse(document({QString(label) + " | 100.00 | 10% | 1 | 15% | 10.00 | 1.50"}));
        ASSERT_EQ(st.detail.size(), 1u) << label;
        EXPECT_EQ(st.detail[0], (FeeLine{label, category, 10.0}));
    }
}

TEST(Ninja, OnlyRowsOfALatinLabelAndSixNumbersAreCharges) {
    const QString valid = "Advertising | 1 | 200.00 | 1 | 15% | 200.00 | 30.00";
    const QStringList others = {
        "2025 Campaign | 1 | 200.00 | 1 | 15% | 200.00 | 30.00",  // a digit first
        "إعلانات | 1 | 200.00 | 1 | 15% | 200.00 | 30.00",        // an Arabic letter first
        "(Refund) | 1 | 200.00 | 1 | 15% | 200.00 | 30.00",       // a parenthesis first
        "Delivery Fee | 200.00 | 1 | 15% | 200.00 | 30.00",       // five numbers
        "Éclair promo | 1 | 200.00 | 1 | 15% | 200.00 | 30.00",   // a letter beyond A to Z
        "Billing period: 2025-03-01 to 2025-03-31",               // dates are no figures
    };
    // Each rejected row travels with a valid charge, since an invoice without charges is refused.
    // Finding only "Advertising" in detail proves that the other row was passed over, not misread.
    for (const QString& other : others) {
        const Statement st = parse(document({other, valid}));
        EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Advertising", "ads", 200.0}})) << other.toStdString();
    }
}

TEST(Ninja, SalesOrdersAndExemptCharges) {
    const Statement st = parse(document({
        "Total Sales | 1,000.00 | 10% | 1 | 15% | 100.00 | 15.00",
        "Fixed Fees | 312.0 | 1.00 | 312 | 15% | 312.00 | 46.80",
        "Total Sales (late orders) | 400.00 | 10% | 1 | 15% | 40.00 | 6.00",
        "Missing Items | 20.00 | 100% | 1 | 0 | 20.00 | 0.00",
        "Customer Refund | 30.00 | 100% | 1 | 0.00 | 30.00 | 0.00",
    }));
    EXPECT_EQ(st.sales_inc, 400.0);  // the later Total Sales row replaces the earlier
    EXPECT_EQ(st.orders, 312);
    // A VAT rate of 0 or 0.00 makes a charge exempt just as 0% does: 20 + 30 = 50.
    EXPECT_EQ(st.exempt, 50.0);
    // Only the sales figure is replaced by the later row. Both Total Sales charges still count as
    // fees: 100 + 312 + 40 = 452.
    EXPECT_EQ(st.line("commission"), 452.0);
    EXPECT_EQ(st.line("other"), 50.0);

    // A date in a charge's label is no figure of it.
    const Statement dated =
        parse(document({"Total Sales 2025-03-01 to 2025-03-31 | 1,000.00 | 10% | 1 | 15% | 100.00 | 15.00"}));
    // If the digits of the dates counted as figures, the base would no longer be the first of six
    // numbers. The dates do stay in the label.
    EXPECT_EQ(dated.sales_inc, 1000.0);
    EXPECT_EQ(dated.detail,
              (std::vector<FeeLine>{{"Total Sales 2025-03-01 to 2025-03-31", "commission", 100.0}}));

    // Without a Total Sales or Fixed Fees row, sales and orders stay unknown.
    const Statement plain = parse(document({"Advertising | 1 | 200.00 | 1 | 15% | 200.00 | 30.00"}));
    EXPECT_EQ(plain.sales_inc, std::nullopt);
    EXPECT_EQ(plain.orders, std::nullopt);
    // Unlike sales and orders, the exempt amount is a plain 0 when no charge is exempt.
    EXPECT_EQ(plain.exempt, 0.0);
}

TEST(Ninja, TotalsComeFromTheRowAboveTheirLabels) {
    // A label that carries its own number is not read; the exempt charge keeps the VAT test quiet.
    Statement st = parse(document(CHARGES, {"1,638.65", "Total VAT Amount | 999.00", "12,647.95",
                                            "Total Amount Incl. VAT | 1.00", "Total Amount Excl. VAT"}));
    // The figures come from the rows above, not the 999.00 and 1.00 beside the labels.
    EXPECT_EQ(st.vat, 1638.65);
    EXPECT_EQ(st.total_inc, 12647.95);
    EXPECT_TRUE(st.warnings.empty());

    // A row above without a number leaves the total absent.
    st = parse(document(CHARGES, {"Total Amount Excl. VAT", "ضريبة القيمة المضافة", "Total VAT Amount",
                                  "12,647.95", "Total Amount Incl. VAT"}));
    // The row above holds only the Arabic label, and the search goes no further up. With the VAT
    // unknown the sums cannot be checked, so no warning follows.
    EXPECT_EQ(st.vat, std::nullopt);
    EXPECT_EQ(st.total_inc, 12647.95);
    EXPECT_TRUE(st.warnings.empty());

    // Figures that do not add up are returned with the self-check's warning.
    st = parse(document(CHARGES, {"Total Amount Excl. VAT", "1,638.65", "Total VAT Amount", "12,700.00",
                                  "Total Amount Incl. VAT"}));
    // 11009.3 + 1638.65 is 12647.95, which is 52.05 short of the stated 12,700.00. The statement
    // is still returned, with the warning attached.
    EXPECT_EQ(test::warning_texts(st),
              std::vector<QString>{"sum mismatch: lines 11009.3 + vat 1638.65 != total 12700.0"});
}

TEST(Ninja, NumberAndIssueDate) {
    struct Case {
        QString head;
        QString invoice_no;
        std::optional<QDate> issued;
    };
    // The number is found anywhere in a row but must be in capitals. The date is taken only where
    // a valid one opens the row and the number opens the next cell; "Ref" or "Issued" in between
    // or in front is enough to lose it. Without a number there is no date either.
    const Case cases[] = {
        {"2025-04-01 | SINV0004512", "SINV0004512", QDate(2025, 4, 1)},
        {"2025-04-01 | Ref SINV0004512", "SINV0004512", std::nullopt},
        {"Issued 2025-04-01 SINV0004512", "SINV0004512", std::nullopt},
        {"2025-02-30 | SINV0004512", "SINV0004512", std::nullopt},
        {"2025-04-01 | sinv0004512", "", std::nullopt},
    };
    for (const auto& c : cases) {
        QStringList rows = document();
        // The replacement looks for the exact text in the sample head. If that row of document()
        // changes, this string must change with it, or each case would silently test the unchanged
        // invoice.
        rows.replaceInStrings("2025-04-01 | SINV0004512 | 2025-04-15", c.head);
        const Statement st = parse(rows);
        EXPECT_EQ(st.invoice_no, c.invoice_no) << c.head.toStdString();
        EXPECT_EQ(st.issued, c.issued) << c.head.toStdString();
    }
}

TEST(Ninja, RefusesWhatIsNoTaxInvoiceOrLacksItsTotalsOrCharges) {
    struct Case {
        QStringList rows;
        const char* message;
    };
    QStringList first_row = document();
    // The label now stands first, with no row above to read from. The proper pair further down
    // does not make up for it, so the invoice is refused.
    first_row.prepend("Total VAT Amount");
    // "Total Amount Excl. VAT" in exactly this spelling marks a tax invoice; in capitals the
    // document is not recognised, although "Tax Invoice" is still there. Once it is recognised, a
    // missing VAT label, a missing final total and a lack of charges share one message.
    const Case cases[] = {
        {{"Ninja Food Company", "Total Sales | 1 | 2 | 3 | 4 | 5 | 6"}, "Ninja: not a tax invoice"},
        {document(CHARGES, {"1.00", "TOTAL AMOUNT EXCL. VAT", "1,638.65", "Total VAT Amount", "12,647.95",
                            "Total Amount Incl. VAT"}),
         "Ninja: not a tax invoice"},
        {document(CHARGES, {"Total Amount Excl. VAT", "12,647.95", "Total Amount Incl. VAT"}),
         "Ninja: totals or lines not found"},
        {document(CHARGES, {"Total Amount Excl. VAT", "1,638.65", "Total VAT Amount"}),
         "Ninja: totals or lines not found"},
        {first_row, "Ninja: totals or lines not found"},
        {document({"Sales | 1 | 2 | 3 | 4 | 5"}), "Ninja: totals or lines not found"},
    };
    for (const auto& c : cases) {
        try {
            parse_ninja(make_rows(c.rows), "x.pdf");
            // The loop goes on after a missing refusal, so one run reports each case that fails.
            ADD_FAILURE() << "no refusal for " << c.rows.join('/').toStdString();
        } catch (const Unrecognised& e) {
            EXPECT_EQ(e.message().toStdString(), c.message) << c.rows.join('/').toStdString();
        }
    }
}

TEST(NinjaFixtures, ATaxInvoiceEndToEnd) {
    const QString display = "/in/2025-03/ninja-SINV0004512.pdf";
    const PdfResult r = parse_pdf(FIXTURES + "/ninja/ninja-invoice.pdf", display);
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    Statement want = expected_invoice(display);
    // The row parser is not expected to set the month; it is there only after parse_pdf, and all
    // else must equal the invoice built by hand.
    want.month = "2025-03";
    expect_statement(r.statements[0], want);
}

TEST(NinjaFixtures, AnInvoiceSummaryIsSetAside) {
    const PdfResult r = parse_pdf(FIXTURES + "/ninja/ninja-summary.pdf", "/in/2025-03/summary.pdf");
    // A summary is neither an error nor an empty statement: it comes back as skipped, with a
    // reason and the display path, so a caller can tell the user which file was left out.
    EXPECT_TRUE(r.statements.empty());
    ASSERT_TRUE(r.skipped.has_value());
    EXPECT_EQ(r.skipped->reason.text(), "summary");
    EXPECT_EQ(r.skipped->file, "/in/2025-03/summary.pdf");
}
