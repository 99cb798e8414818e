/*
 * Checks parse_keeta on made-up rows, and parse_pdf on two PDF fixtures to cover the route from a
 * file to a statement or a skipped entry. invoice() joins a header, a fee breakdown and totals,
 * each replaceable, so a test can change one part and leave the others valid. parse() expects
 * exactly one statement, while refusal() turns the Unrecognised error into text to compare. The
 * default parts agree with one another, so a change to one amount in them must be carried through
 * to the totals and the expected values.
 */
#include "parsers/keeta.h"

#include <gtest/gtest.h>

#include "support/print.h"

#include "common/error.h"
#include "parsers/dispatch.h"
#include "support/rows.h"
#include "support/statements.h"

using namespace corvane;
using corvane::test::describe;
using corvane::test::make_rows;

namespace {

// The fixture directory is supplied by the build as a macro; the PDF tests append their paths to
// it.
const QString FIXTURES = CORVANE_FIXTURES;

const QStringList HEAD = {"Invoice No. | Invoice Date | Billing Period",
                          "3025033100004417250016 | 2025-04-05 | From 2025-03-01 To 2025-03-31",
                          "Customer Address", "Al Majmaah, Industrial Area"};

// The net amounts add up to 1,300.00 (1,000 + 40 + 60 + 50 + 99 - 49 + 100) and the VAT to 195.00,
// which gives the 1,495.00 in TOTALS. The promotion fee has a table of its own: its figures stand
// two rows below the label, and the fee is the third of five columns, after the order count and
// the sales.
const QStringList BREAKDOWN = {
    "Item | Amount (excl. VAT) | VAT | Amount (incl. VAT)",
    "Order commission | 1,000.00 | 150.00 | 1,150.00",
    "Bank commission | 40.00 | 6.00 | 46.00",
    "Other commission | 60.00 | 9.00 | 69.00",
    "Photography service fees | 50.00 | 7.50 | 57.50",
    "Subscription fees | 99.00 | 14.85 | 113.85",
    "Commission adjustment | -49.00 | -7.35 | -56.35",
    "Promotion service fee",
    "Promoted orders | Promotion sales | Fee (excl. VAT) | VAT | Fee (incl. VAT)",
    "20 | 800.00 | 100.00 | 15.00 | 115.00",
};

// The net due is the sales less the invoice total: 12,000.00 - 1,495.00 = 10,505.00.
const QStringList TOTALS = {"Total VAT Amount | 195.00", "Total(Including VAT) | 1,495.00",
                            "Total credit sales | 12,000.00", "Net due invoice | 10,505.00"};

// Defaults apply only to arguments left out: an explicit {} for head or tail really removes that
// part.
QStringList invoice(const QStringList& body = BREAKDOWN, const QStringList& head = HEAD,
                    const QStringList& tail = TOTALS) {
    return QStringList{"Keeta Technologies Co.", "Tax Invoice"} + head + body + tail;
}

Statement parse(const QStringList& rows) {
    auto out = parse_keeta(make_rows(rows), "/in/2025-03/keeta.pdf");
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

std::string refusal(const QStringList& rows) {
    try {
        parse_keeta(make_rows(rows), "x.pdf");
    } catch (const Unrecognised& e) {
        return e.message().toStdString();
    }
    // Reached only when nothing was thrown; the text matches no expected message, so a missing
    // refusal fails the comparison.
    return "no refusal";
}

}  // namespace

TEST(Keeta, ReadsAWholeInvoice) {
    const Statement st = parse(invoice());
    EXPECT_EQ(st.app, "keeta");
    EXPECT_EQ(st.kind, "invoice");
    EXPECT_EQ(st.file, "/in/2025-03/keeta.pdf");
    EXPECT_EQ(st.invoice_no, "3025033100004417250016");
    EXPECT_EQ(st.issued, QDate(2025, 4, 5));
    EXPECT_EQ(st.period_from, QDate(2025, 3, 1));
    EXPECT_EQ(st.period_to, QDate(2025, 3, 31));
    EXPECT_EQ(st.branch, "المجمعة");
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Order commission", "commission", 1000.0},
                                               {"Bank commission", "payment_fees", 40.0},
                                               {"Other commission", "delivery_offer", 60.0},
                                               {"Photography service fees", "other", 50.0},
                                               {"Subscription fee", "other", 99.0},
                                               {"Commission adjustment", "other", -49.0},
                                               {"Promotion service fee", "ads", 100.0}}));
    // Three fees share this key: 50.00 + 99.00 - 49.00.
    EXPECT_EQ(st.line("other"), 100.0);
    EXPECT_EQ(st.vat, 195.0);
    EXPECT_EQ(st.total_inc, 1495.0);
    EXPECT_EQ(st.sales_inc, 12000.0);
    EXPECT_EQ(st.net_payout, 10505.0);
    EXPECT_FALSE(st.orders);
    EXPECT_TRUE(st.children.empty());
    EXPECT_TRUE(st.warnings.empty());
    // parse_keeta leaves the month empty; a statement obtained through parse_pdf has it set, as
    // the end-to-end test shows.
    EXPECT_EQ(st.month, "");
}

TEST(Keeta, OnlyACommissionBreakdownMakesAnInvoice) {
    // The mark is matched in its exact case, so neither the lower-case nor the upper-case spelling
    // opens the guard, even with an amount beside it.
    EXPECT_EQ(refusal({"Keeta Technologies", "Statement of Account", "order commission | 5.00"}),
              "Keeta: commission breakdown not found");
    EXPECT_EQ(refusal({"Keeta", "ORDER COMMISSION | 5.00"}), "Keeta: commission breakdown not found");

    // The mark in the middle of a row passes the guard, but no fee row begins with it.
    const Statement st = parse({"Keeta", "Monthly Order commission | 5.00", "Total VAT Amount | 0.75"});
    EXPECT_TRUE(st.detail.empty());
    EXPECT_EQ(st.vat, 0.75);
}

TEST(Keeta, HeaderFieldsFromTheirLabels) {
    struct Case {
        QStringList head;
        QString invoice_no;
        std::optional<QDate> issued, from, to;
        QString branch;
    };
    // A number glued to letters or an underscore is no word, and 25 or 19 digits are out of range.
    // "Invoice Date" looks at the next row only: a date on its own row, or two rows down, is not
    // taken. The period must stand on one row with single blanks, so the double blank before "To"
    // and the split over two rows both fail. With "From 2025-02-30" the impossible start stays
    // absent and the valid end is kept.
    const Case cases[] = {
        // The number is a word of 20 to 24 digits; the dates stand in the row below their labels.
        {{"INV3025033100004417250016 | 3025033100004417250016123 | 12345678901234567890", "Invoice Date",
          "2025-04-05"},
         "12345678901234567890",
         QDate(2025, 4, 5),
         std::nullopt,
         std::nullopt,
         ""},
        {{"No. 123456789012345678901234 | 1234567890123456789", "Invoice Date: 2025-04-05"},
         "123456789012345678901234",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         ""},
        {{"302503310000441725001_ | 3025033100004417250016x", "From 2025-03-01  To 2025-03-31"},
         "",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         ""},
        {{"From 2025-03-01 To", "2025-03-31", "From 2025-02-30 To 2025-03-31"},
         "",
         std::nullopt,
         std::nullopt,
         QDate(2025, 3, 31),
         ""},
        // The branch comes from the row below the label, never from the label's own row.
        {{"Customer Address: Rafha", "Street 12, Al Majmaah"},
         "",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         "المجمعة"},
        {{"Invoice Date | 2025-04-01", "Customer Address", "Hafr Al-Batin | 2025-04-02"},
         "",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         "حفر الباطن"},
    };
    for (const auto& c : cases) {
        // The default breakdown follows the head, so a label ending the head has the column titles
        // below it, which hold no date or branch.
        const Statement st = parse(invoice(BREAKDOWN, c.head));
        const std::string what = c.head.join(" / ").toStdString();
        EXPECT_EQ(st.invoice_no, c.invoice_no) << what;
        EXPECT_EQ(st.issued, c.issued) << what;
        EXPECT_EQ(st.period_from, c.from) << what;
        EXPECT_EQ(st.period_to, c.to) << what;
        EXPECT_EQ(st.branch, c.branch) << what;
    }
    // A label on the last row has nothing below it.
    EXPECT_FALSE(parse({"Keeta", "Order commission", "Customer Address", "Invoice Date"}).issued.has_value());
    // Here the branch label is the last row, so looking one row down has to stop at the end of the
    // input.
    EXPECT_EQ(parse({"Keeta", "Order commission", "Invoice Date", "2025-04-05", "Customer Address"}).branch,
              "");
}

TEST(Keeta, EachFixedLabelReadsTheFirstRowThatBeginsWithIt) {
    struct Case {
        QStringList body;
        std::vector<FeeLine> want;
    };
    // Matching is by prefix, so "Subscription fees and renewals" counts as "Subscription fee" and
    // is stored under that shorter name. The results follow the parser's own label order, not the
    // printed one: "Other commission" comes before the subscription although its row is later. The
    // first figure after the label is the net amount, whether one, two or three are printed.
    const Case cases[] = {
        // The first row of a label has no figure: no later row is tried.
        {{"Order commission", "Order commission | 900.00"}, {}},
        // The label must begin the row, in its own case; elsewhere it counts for nothing.
        {{"Order commission", "Total Bank commission | 40.00", "bank commission | 40.00",
          "Order commission | 9.00"},
         {}},
        {{"Order commission | 900.00 | 135.00 | 1,035.00", "Subscription fees and renewals | 99.00 | 14.85",
          "Other commission fees | 10.00"},
         {{"Order commission", "commission", 900.0},
          {"Other commission", "delivery_offer", 10.0},
          {"Subscription fee", "other", 99.0}}},
    };
    // The empty head and tail leave only the body under test, and each body contains "Order
    // commission", without which the parser would refuse it.
    for (const auto& c : cases)
        EXPECT_EQ(parse(invoice(c.body, {}, {})).detail, c.want) << c.body.join('/').toStdString();
}

TEST(Keeta, PromotionFeeFromOneOfTheTwoRowsBelowItsLabel) {
    struct Case {
        QStringList body;
        std::optional<double> fee;
    };
    // Figures on the label's own row are ignored, and a row below needs at least five of them: "1
    // | 2 | 3 | 4" is passed over and the next row gives its third figure, 100.00. A sixth figure
    // does no harm, but a row three below the label is too far away. Unlike the fixed labels, this
    // one matches in any case, though it too must begin its row.
    const Case cases[] = {
        {{"Promotion service fee | 1 | 2 | 3 | 4 | 5", "1 | 2 | 3 | 4",
          "10 | 800.00 | 100.00 | 15.00 | 115.00"},
         100.0},
        {{"PROMOTION SERVICE FEE", "10 | 800.00 | 100.00 | 15.00 | 115.00 | 9"}, 100.0},
        {{"Promotion service fee", "header", "text", "10 | 800.00 | 100.00 | 15.00 | 115.00"}, std::nullopt},
        {{"Total Promotion service fee", "10 | 800.00 | 100.00 | 15.00 | 115.00"}, std::nullopt},
        {{"Promotion service fee"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The bare "Order commission" satisfies the guard and, having no figure, adds no fee.
        const Statement st = parse(QStringList{"Keeta", "Order commission"} + c.body);
        // With no promotion fee the result must be absent, not 0.0.
        EXPECT_EQ(st.line("ads"), c.fee) << c.body.join('/').toStdString();
        if (c.fee) {
            // The promotion fee is appended after the fixed labels, and its stored name does not
            // follow the printed case.
            EXPECT_EQ(st.detail.back(), (FeeLine{"Promotion service fee", "ads", *c.fee}));
        }
    }
}

TEST(Keeta, TotalsFromTheirLabels) {
    // The net amount due is read on its own row only; the other totals may stand on the rows below.
    const Statement below =
        parse(invoice(BREAKDOWN, HEAD,
                      {"Total VAT Amount", "195.00", "Total(Including VAT)", "SAR", "1,495.00",
                       "Total credit sales", "12,000.00", "Net due invoice", "10,505.00"}));
    EXPECT_EQ(below.vat, 195.0);
    // The amount is two rows below its label here: the "SAR" row has no figure and is passed over.
    EXPECT_EQ(below.total_inc, 1495.0);
    EXPECT_EQ(below.sales_inc, 12000.0);
    EXPECT_EQ(below.net_payout, std::nullopt);

    // Totals must begin their rows, and "Total(" has no blank; a missing total stays absent, not zero.
    const Statement odd = parse(invoice(
        BREAKDOWN, HEAD,
        {"Sum of Total VAT Amount | 1.00", "Total (Including VAT) | 1,495.00", "total vat amount | 195.00"}));
    // The "Sum of" row does not begin with the label, so its 1.00 is skipped; the lower-case row
    // is accepted, since this label ignores case.
    EXPECT_EQ(odd.vat, 195.0);
    EXPECT_EQ(odd.total_inc, std::nullopt);
    EXPECT_EQ(odd.sales_inc, std::nullopt);
    EXPECT_EQ(odd.net_payout, std::nullopt);
}

TEST(Keeta, ReadsAPrintedInvoiceEndToEnd) {
    // The first path is the file to open; the second is the name recorded in the statement.
    const PdfResult r =
        parse_pdf(FIXTURES + "/keeta/keeta-invoice.pdf", "/in/2025-03/keeta-3025033100004417250016.pdf");
    // Stops here if the PDF was set aside, because the checks below index the first statement. The
    // reason is read only on failure, when skipped holds a value.
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);

    Statement want;
    want.app = "keeta";
    want.kind = "invoice";
    want.file = "/in/2025-03/keeta-3025033100004417250016.pdf";
    want.invoice_no = "3025033100004417250016";
    want.issued = QDate(2025, 4, 5);
    want.period_from = QDate(2025, 3, 1);
    want.period_to = QDate(2025, 3, 31);
    want.branch = "المجمعة";
    want.sales_inc = 61240.0;
    // The fees are added in the parser's order, promotion last, because detail is an ordered list.
    // They add up to 5,075.40; with 761.31 VAT that is 5,836.71, and 61,240.00 less this gives the
    // payout of 55,403.29.
    want.add("Order commission", "commission", 3850.0);
    want.add("Bank commission", "payment_fees", 412.4);
    want.add("Other commission", "delivery_offer", 260.0);
    want.add("Photography service fees", "other", 150.0);
    want.add("Subscription fee", "other", 99.0);
    want.add("Commission adjustment", "other", -40.0);
    want.add("Promotion service fee", "ads", 344.0);
    want.vat = 761.31;
    want.total_inc = 5836.71;
    want.net_payout = 55403.29;
    want.month = "2025-03";
    // The text forms are compared first so that a mismatch is readable; the next line compares the
    // statements themselves.
    EXPECT_EQ(describe(r.statements[0]), describe(want));
    EXPECT_EQ(r.statements[0], want);
}

TEST(Keeta, SetsAsideAnAccountStatement) {
    // parse_pdf does not let the parser's refusal escape: it returns no statements and a skipped
    // entry whose reason is the parser's message after "statement: ".
    const PdfResult r = parse_pdf(FIXTURES + "/keeta/keeta-statement.pdf", "/in/2025-03/keeta-statement.pdf");
    EXPECT_TRUE(r.statements.empty());
    ASSERT_TRUE(r.skipped.has_value());
    EXPECT_EQ(r.skipped->reason.text(), "statement: Keeta: commission breakdown not found");
    EXPECT_EQ(r.skipped->file, "/in/2025-03/keeta-statement.pdf");
}

// An order number in a fee's label is not its amount: the figures stand in their columns at the right.
TEST(Keeta, ANumberInAFeesLabelIsNotItsAmount) {
    // Both edits add a number to the left of the figures and change no amount, so the totals still
    // agree and no warning may appear. In the promotion row "Ref 3" is text, not a figure;
    // counting it would shift the columns and make 800.00 the fee.
    QStringList body = BREAKDOWN;
    body.replaceInStrings("Commission adjustment | -49.00", "Commission adjustment - order 7731245 | -49.00");
    body.replaceInStrings("20 | 800.00 | 100.00", "Ref 3 | 20 | 800.00 | 100.00");
    const Statement st = parse(invoice(body));
    EXPECT_EQ(st.detail[5], (FeeLine{"Commission adjustment", "other", -49.0}));
    EXPECT_EQ(st.line("ads"), 100.0);
    EXPECT_TRUE(st.warnings.empty());
}
