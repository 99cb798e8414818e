/*
 * Checks parse_chefz() against invoices written as lists of text rows, with "|" between the cells
 * of a row. invoice() assembles a complete document from default parts, and a test replaces just
 * the head, the table or the tail, so that a changed result points at that part. parse() runs the
 * reader directly and unwraps its single statement. The last test goes through parse_pdf() with a
 * PDF from the fixtures, which also covers text extraction, choice of reader and the month.
 */
#include "parsers/chefz.h"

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

const QString FIXTURES = CORVANE_FIXTURES;

// Dates are month first: the issue date 04/03/2025 is expected as 3 April 2025, and 03/31/2025 is
// a date only when read that way.
const QStringList HEAD = {"Invoice No - رقم الفاتورة :: 884512", "issue date - تاريخ الإصدار :: 04/03/2025",
                          "Billing period: From 03/01/2025 To 03/31/2025"};

// The first number after the label is the rate, the third the fee without VAT, which is what a fee
// line keeps: 18% of 40,000.00 is 7,200.00, plus 1,080.00 VAT makes 8,280.00.
const QStringList TABLE = {
    "Delivery service commission | 18% | 40,000.00 | 7,200.00 | 15% | 1,080.00 | 8,280.00",
    "Online payment | 2.5% | 36,000.00 | 900.00 | 15% | 135.00 | 1,035.00",
};

// These agree with TABLE, so the self-check stays silent: 7,200.00 + 900.00 + 1,215.00 is
// 9,315.00, and 48,500.00 less 9,315.00 leaves 39,185.00.
const QStringList TOTALS = {"Total VAT | 1,215.00", "Total Amount Due | 9,315.00",
                            "Total Collection | 48,500.00", "Net Transfer Amount | 39,185.00"};

const QStringList ORDERS = {"Number Of Success Delivered Orders : 412",
                            "Number Of Success Pickup Orders : 38"};

// The order of the rows matters. The table lies between "Nature of service" and the "Total Amount
// |" row, and rows outside that stretch are not read as fees. The closing row keeps its default
// figures even when a test passes another table.
QStringList invoice(const QStringList& table = TABLE, const QStringList& head = HEAD,
                    const QStringList& tail = TOTALS + ORDERS) {
    QStringList rows = {"The Chefz Co. for Information Technology", "Tax Invoice"};
    rows << head << "Customer Address - عنوان العميل :: Rafha, Main Street";
    rows << "Nature of service | Rate | Collected amount | Amount (excl. VAT) | VAT rate | VAT | Total "
            "(incl. VAT)";
    rows << table << "Total Amount | 8,100.00 | 1,215.00 | 9,315.00";
    rows << tail;
    return rows;
}

// Calls the reader without the dispatcher, so the month stays empty here even though the path
// names a month folder.
Statement parse(const QStringList& rows) {
    auto out = parse_chefz(make_rows(rows), "/in/2025-03/chefz.pdf");
    EXPECT_EQ(out.size(), 1u);
    return out.front();
}

}  // namespace

TEST(Chefz, ReadsAWholeInvoice) {
    const Statement st = parse(invoice());
    EXPECT_EQ(st.app, "chefz");
    EXPECT_EQ(st.kind, "invoice");
    EXPECT_EQ(st.file, "/in/2025-03/chefz.pdf");
    EXPECT_EQ(st.invoice_no, "884512");
    EXPECT_EQ(st.issued, QDate(2025, 4, 3));
    EXPECT_EQ(st.period_from, QDate(2025, 3, 1));
    EXPECT_EQ(st.period_to, QDate(2025, 3, 31));
    // The address row names a town the reader knows, so the branch becomes that town's Arabic name
    // instead of the row's text.
    EXPECT_EQ(st.branch, "رفحاء");
    // Labels are normalised: "Online payment" in the table comes out as "Online payment
    // commissions".
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Delivery service commission", "commission", 7200.0},
                                               {"Online payment commissions", "payment_fees", 900.0}}));
    EXPECT_EQ(st.vat, 1215.0);
    EXPECT_EQ(st.total_inc, 9315.0);
    EXPECT_EQ(st.sales_inc, 48500.0);
    EXPECT_EQ(st.net_payout, 39185.0);
    EXPECT_EQ(st.orders, 450);
    EXPECT_TRUE(st.children.empty());
    EXPECT_TRUE(st.warnings.empty());
    EXPECT_EQ(st.month, "");
}

TEST(Chefz, HeaderFieldsFromTheirLabels) {
    struct Case {
        QStringList head;
        QString invoice_no;
        std::optional<QDate> issued, from, to;
    };
    const Case cases[] = {
        // The blanks after "::" and around the period may run onto the next row.
        {{"Invoice No - ::", "1234", "issue date - x | y | 4/3/2025", "From", "03/01/2025 To", "03/31/2025"},
         "1234",
         QDate(2025, 4, 3),
         QDate(2025, 3, 1),
         QDate(2025, 3, 31)},
        // Month first: 13/01 is no date, and the other end of the period stands on its own.
        {{"From 12/01/2024 To 13/01/2025"}, "", std::nullopt, QDate(2024, 12, 1), std::nullopt},
        // The labels are matched as written: a capital in "Issue date", no "::" before the number.
        {{"Invoice No - 884512", "Issue date - 04/03/2025", "From 03/01/2025 | To 03/31/2025"},
         "",
         std::nullopt,
         std::nullopt,
         std::nullopt},
        // The stretch up to "::" never leaves the row: a later row's "::" does not serve.
        {{"Invoice No - number", "Ref :: 77", "issue date - x", "04/03/2025"},
         "",
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The default table stays in place because a document without fee rows is refused before
        // any header field could be compared.
        const Statement st = parse(invoice(TABLE, c.head));
        const std::string what = c.head.join(" / ").toStdString();
        EXPECT_EQ(st.invoice_no, c.invoice_no) << what;
        EXPECT_EQ(st.issued, c.issued) << what;
        EXPECT_EQ(st.period_from, c.from) << what;
        EXPECT_EQ(st.period_to, c.to) << what;
    }
}

// The first words decide both label and category, whatever their case: "FREE DELIVERY offer" and
// "online wallet fees" get fixed labels. A row that matches no rule, such as "Marketing", keeps
// its own label and goes to "other".
TEST(Chefz, FeeRowsAreFiledByTheirFirstWords) {
    const Statement st = parse(invoice({
        "FREE DELIVERY offer | 50% | 2,500.00 | 1,250.00 | 15% | 187.50 | 1,437.50",
        "Delivery Service | 18% | 1,000.00 | 180.00 | 15% | 27.00 | 207.00",
        "Online Payment | 2.5% | 1,000.00 | 25.00 | 15% | 3.75 | 28.75",
        "online wallet fees | 1% | 1,000.00 | 10.00 | 15% | 1.50 | 11.50",
        "Marketing | 100% | 300.00 | 300.00 | 15% | 45.00 | 345.00",
    }));
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Free delivery", "delivery_offer", 1250.0},
                                               {"Delivery service commission", "commission", 180.0},
                                               {"Online payment commissions", "payment_fees", 25.0},
                                               {"Online payment commissions", "payment_fees", 10.0},
                                               {"Marketing", "other", 300.0}}));
    // detail keeps one entry per row, while lines adds up each category in order of first
    // appearance: the two payment rows of 25.00 and 10.00 become 35.0.
    EXPECT_EQ(
        st.lines,
        (std::vector<std::pair<QString, double>>{
            {"delivery_offer", 1250.0}, {"commission", 180.0}, {"payment_fees", 35.0}, {"other", 300.0}}));
}

// A fee row needs exactly six numbers, two of them percentages. Of the four rows here the first
// alone fits, so a loosened pattern would show up as an extra 180.0 or a shifted column.
TEST(Chefz, OnlyRowsOfTheFeeShapeInsideTheTableCount) {
    const Statement st = parse(invoice({
        "Delivery service commission | 18% | 1,000.00 | 180.00 | 15% | 27.00 | 207.00",
        "Delivery service commission | 18 | 1,000.00 | 180.00 | 15% | 27.00 | 207.00",       // one "%"
        "Delivery service commission | 18% | 1 | 1,000.00 | 180.00 | 15% | 27.00 | 207.00",  // seven numbers
        "Delivery service commission | 18% | 1,000.00 | 180.00 | 15% | 27.00",               // five numbers
    }));
    EXPECT_EQ(st.detail, (std::vector<FeeLine>{{"Delivery service commission", "commission", 180.0}}));

    // "Total Amount Due" is no table end: the fee row below it is still inside the table.
    QStringList rows = {"The Chefz Co",
                        "Nature of service",
                        "Total Amount Due | 1.00",
                        "Online | 2.5% | 1,000.00 | 25.00 | 15% | 3.75 | 28.75",
                        "Total Amount | 25.00",
                        "Delivery | 18% | 1,000.00 | 180.00 | 15% | 27.00 | 207.00"};
    // "Total Amount | 25.00" closes the table, so the well-formed delivery row below it is left
    // out.
    EXPECT_EQ(parse(rows).detail,
              (std::vector<FeeLine>{{"Online payment commissions", "payment_fees", 25.0}}));
}

TEST(Chefz, TotalsStayAbsentWhenNotPrinted) {
    // The tail is passed as an explicit empty list; leaving the argument out would bring back the
    // default totals and order counts.
    const Statement bare = parse(invoice(TABLE, HEAD, {}));
    EXPECT_FALSE(bare.vat || bare.total_inc || bare.sales_inc || bare.net_payout || bare.orders);
    EXPECT_TRUE(bare.warnings.empty());

    struct Case {
        QStringList tail;
        std::optional<double> net;
    };
    // The last number of the row counts, which also picks the result out of a printed sum. The
    // figure may stand up to four rows below its label; in the third case it is five rows down and
    // the payout stays absent.
    const Case cases[] = {
        {{"Net Transfer Amount | 1,150.00 | 1,000.00"}, 1000.0},
        {{"Net Transfer Amount", "note", "SAR", "text", "48,500.00 - 9,315.00 = 39,185.00"}, 39185.0},
        {{"Net Transfer Amount", "a", "b", "c", "d", "39,185.00"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(invoice(TABLE, HEAD, c.tail)).net_payout, c.net) << c.tail.join('/').toStdString();
}

TEST(Chefz, OrdersAreDeliveredPlusPickup) {
    struct Case {
        QStringList tail;
        std::optional<long long> orders;
    };
    // The delivered count is required and the pickup count is optional, so 15 pickups alone give
    // no total. Arabic-Indic digits are read like Latin ones, and the blank before the colon
    // belongs to the label.
    const Case cases[] = {
        {{"Number Of Success Delivered Orders : 120", "Number Of Success Pickup Orders : 15"}, 135},
        {{"Number Of Success Delivered Orders : 120"}, 120},
        {{"Number Of Success Pickup Orders : 15"}, std::nullopt},
        {{"Number Of Success Delivered Orders : ١٢٠"}, 120},
        {{"Number Of Success Delivered Orders: 120"}, std::nullopt},
        // A count too long to be one gives no total rather than a wrong one.
        {{"Number Of Success Delivered Orders : 120",
          "Number Of Success Pickup Orders : 99999999999999999999"},
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(invoice(TABLE, HEAD, c.tail)).orders, c.orders) << c.tail.join('/').toStdString();
}

TEST(Chefz, BranchIsTheWholeCustomerAddressRow) {
    QStringList rows = invoice();
    rows.replaceInStrings("Customer Address - عنوان العميل :: Rafha, Main Street",
                          "CUSTOMER ADDRESS :: Jeddah,  Tahlia -");
    // No known town is found, so the cleaned row itself is the branch, label included: the double
    // blank shrinks to one and the trailing dash goes.
    EXPECT_EQ(parse(rows).branch, "CUSTOMER ADDRESS :: Jeddah, Tahlia");
    // The search text must repeat the previous replacement exactly, double blank included, or the
    // row would stay unchanged.
    rows.replaceInStrings("CUSTOMER ADDRESS :: Jeddah,  Tahlia -", "Customer :: Jeddah");
    EXPECT_EQ(parse(rows).branch, "");
}

TEST(Chefz, RefusesATableItCannotFind) {
    struct Case {
        QStringList rows;
        const char* message;
    };
    // The end row counts only with a cell break after "Total Amount". When it stands above the
    // heading, the complaint is about missing fee rows rather than a missing table.
    const Case cases[] = {
        {{"The Chefz Co", "Delivery | 18% | 1 | 2 | 15% | 3 | 4", "Total Amount | 2"},
         "Chefz: table not found"},
        {{"The Chefz Co", "Nature of service", "Delivery | 18% | 1 | 2 | 15% | 3 | 4", "Total Amount 2"},
         "Chefz: table not found"},
        {{"The Chefz Co", "Nature of service", "Delivery | 18% | 1 | 2 | 3 | 4 | 5", "Total Amount | 2"},
         "Chefz: no fee rows"},
        {{"The Chefz Co", "Total Amount | 2", "Nature of service", "Delivery | 18% | 1 | 2 | 15% | 3 | 4"},
         "Chefz: no fee rows"},
    };
    for (const auto& c : cases) {
        try {
            parse_chefz(make_rows(c.rows), "x.pdf");
            // Reached only if the reader returns normally; an exception of another type leaves the
            // test body and fails the test as well.
            ADD_FAILURE() << "no refusal for " << c.message;
        } catch (const Unrecognised& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

TEST(Chefz, ReadsAPrintedInvoiceEndToEnd) {
    // The first path is the file to open, the second the name the statement reports. The month
    // 2025-03 comes from the folder in that name.
    const PdfResult r = parse_pdf(FIXTURES + "/chefz/chefz-invoice.pdf", "/in/2025-03/chefz-884512.pdf");
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);

    Statement want;
    want.app = "chefz";
    want.kind = "invoice";
    want.file = "/in/2025-03/chefz-884512.pdf";
    want.invoice_no = "884512";
    want.issued = QDate(2025, 4, 3);
    want.period_from = QDate(2025, 3, 1);
    want.period_to = QDate(2025, 3, 31);
    want.branch = "رفحاء";
    want.sales_inc = 48500.0;
    want.orders = 450;
    want.add("Delivery service commission", "commission", 7200.0);
    want.add("Online payment commissions", "payment_fees", 900.0);
    // The printed document has this third fee, so its totals differ from TOTALS: the fees sum to
    // 9,350.00, VAT is 1,402.50, and 48,500.00 less 10,752.50 leaves 37,747.50.
    want.add("Free delivery", "delivery_offer", 1250.0);
    want.vat = 1402.5;
    want.total_inc = 10752.5;
    want.net_payout = 37747.5;
    want.month = "2025-03";
    // The descriptions are compared first so that a failure prints both statements as text; the
    // next line compares the statements themselves.
    EXPECT_EQ(describe(r.statements[0]), describe(want));
    EXPECT_EQ(r.statements[0], want);
}
