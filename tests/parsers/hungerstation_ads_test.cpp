/*
 * Checks parse_hs_ads(), which turns an advertising invoice into one parent statement with a child
 * for each booking row. The parent holds the invoice number, dates and totals plus one "ads" line
 * per booking; a child holds its branch, amount and VAT and shares the parent's period. Expected
 * statements are built with ads() and compared whole, except where a test looks at single fields.
 * The last test reads a PDF through the dispatcher.
 */
#include "parsers/hungerstation_ads.h"

#include <gtest/gtest.h>

#include "support/print.h"

#include "parsers/dispatch.h"
#include "support/rows.h"
#include "support/statements.h"

using namespace corvane;
using corvane::test::describe;
using corvane::test::make_rows;

namespace {

const QString FIXTURES = CORVANE_FIXTURES;

// These dates are day first, so 02-10-2025 is 2 October. The later due date must not be taken for
// the issue date.
const QStringList HEAD = {"HungerStation LLC | Tax Invoice", "Invoice Number | HS-ADS-2025/7731-2",
                          "Invoice Date | 02-10-2025 | Due Date | 16-10-2025",
                          "Description | VAT | Amount excl. VAT | Total"};
// The figures match the two bookings of the first test: 300.00 + 200.00 is 500.00, and 15 % of
// that is 75.00.
const QStringList TAIL = {"Subtotal | SAR 500.00", "VAT Value | SAR 75.00",
                          "Total Invoice Value After VAT | SAR 575.00"};

// Builds parents and children alike. Without an amount no fee line is added, which differs from a
// line of 0.0; the parent starts that way and gets its lines from the children.
Statement ads(const QString& branch, std::optional<double> amount, std::optional<double> vat) {
    Statement st;
    st.app = "hungerstation";
    st.kind = "ads_invoice";
    st.file = "/in/ads.pdf";
    st.branch = branch;
    if (amount) st.add("Promoted places", "ads", *amount);
    st.vat = vat;
    return st;
}

Statement parse(const QStringList& rows) {
    return parse_hs_ads(make_rows(rows), "/in/ads.pdf");
}

}  // namespace

TEST(HungerStationAds, ReadsBookingsIntoBranchChildren) {
    const QStringList rows =
        HEAD +
        QStringList{
            "Booking for promoted places for branch Zirirev Vevi - Hafar Al-Batin | 45.00 | 300.00 | 345.00",
            "حجز أماكن مميزة | 2025-09-01 - 2025-09-15",
            "Booking for promoted places for branch Zirirev Vevi - Rafha | 30.00 | 200.00 | 230.00",
            "حجز أماكن مميزة | 2025-09-16 - 2025-09-30",
        } +
        TAIL;
    const Statement st = parse(rows);

    Statement want = ads("", std::nullopt, 75.0);
    want.invoice_no = "HS-ADS-2025/7731-2";
    want.issued = QDate(2025, 10, 2);
    want.period_from = QDate(2025, 9, 1);
    want.period_to = QDate(2025, 9, 30);
    want.total_inc = 575.0;
    Statement hafar = ads(QString::fromUtf8("حفر الباطن"), 300.0, 45.0);
    Statement rafha = ads(QString::fromUtf8("رفحاء"), 200.0, 30.0);
    // Children carry the period of the whole invoice, not the days of their own booking. This has
    // to run before want.children is filled, because the vector takes copies.
    for (Statement* child : {&hafar, &rafha}) {
        child->period_from = want.period_from;
        child->period_to = want.period_to;
        // line() gives an optional; it can be dereferenced here since both children were built
        // with an amount.
        want.add("Promoted places", "ads", *child->line("ads"));
    }
    want.children = {hafar, rafha};
    EXPECT_TRUE(st == want) << "got\n" << describe(st) << "want\n" << describe(want);
}

TEST(HungerStationAds, IssueDateIsTheEarliestDayFirstDateAndThePeriodEndsOnTheLastBookedDay) {
    // Day-first dates give the issue date and year-first dates the booked days; impossible dates
    // such as 31-02-2025 are skipped. The period starts on the first of the month in which the
    // last booked day falls: 2025-08-25 and 2025-09-03 give 1 to 3 September.
    const struct {
        QStringList rows;
        std::optional<QDate> issued, from, to;
    } cases[] = {
        {{"05-10-2025 | 01-10-2025"}, QDate(2025, 10, 1), std::nullopt, std::nullopt},
        {{"10-31-2025 | 31-02-2025"}, std::nullopt, std::nullopt, std::nullopt},
        {{"31-02-2025 | 15-10-2025", "2025-08-25 | 2025-09-03"},
         QDate(2025, 10, 15),
         QDate(2025, 9, 1),
         QDate(2025, 9, 3)},
        {{"2025-09-03", "2025-02-30", "2025-08-25"}, std::nullopt, QDate(2025, 9, 1), QDate(2025, 9, 3)},
        {{"HS-ADS-2025/1-1"}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Statement st = parse(c.rows);
        const std::string why = c.rows.join(" / ").toStdString();
        EXPECT_EQ(st.issued, c.issued) << why;
        EXPECT_EQ(st.period_from, c.from) << why;
        EXPECT_EQ(st.period_to, c.to) << why;
    }
}

TEST(HungerStationAds, BranchNamesAndFiguresFromTheBookingRows) {
    const QString riyadh = QString::fromUtf8("الرياض"), hafar = QString::fromUtf8("حفر الباطن");
    // The first figure is the VAT and the second the amount, so a row with a single number yields
    // neither. Known towns become their Arabic names; a district or street can be enough, as
    // "King" and "Fahd Road" together give Riyadh. The wording is matched with its capital B and
    // in full.
    const struct {
        QStringList rows;
        std::vector<Statement> children;
    } cases[] = {
        {{"Booking for promoted places for branch Zirirev Vevi - Hafar Al-Batin | 15.00 | 100.00", "فرع ٢"},
         {ads(hafar, 100.0, 15.0)}},
        // A name wrapped onto the next row.
        {{"Booking for promoted places for branch Tolvaran - King | 15.00 | 100.00", "Fahd Road"},
         {ads(riyadh, 100.0, 15.0)}},
        // The next booking is no part of this one's name.
        {{"Booking for promoted places for branch Zirirev Vevi - Riyadh | 15.00 | 100.00",
          "Booking for promoted places for branch Zirirev Vevi - Hafar | 7.50 | 50.00"},
         {ads(riyadh, 100.0, 15.0), ads(hafar, 50.0, 7.5)}},
        {{"Booking for promoted places for branch Pemsidor Jeddah | 100.00"},
         {ads("Jeddah", std::nullopt, std::nullopt)}},
        {{"booking for promoted places for branch Riyadh | 15.00 | 100.00", "Booking for Riyadh | 1 | 2"},
         {}},
        // Children carry no self-check.
        {{"Booking for promoted places for branch Rafha | 99.00 | 100.00"},
         {ads(QString::fromUtf8("رفحاء"), 100.0, 99.0)}},
    };
    for (const auto& c : cases) {
        const Statement st = parse(c.rows);
        const std::string why = describe(st);
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(st.children.size(), c.children.size()) << why;
        std::vector<FeeLine> parent_lines;
        for (size_t i = 0; i < c.children.size(); ++i) {
            EXPECT_TRUE(st.children[i] == c.children[i]) << why << "want\n" << describe(c.children[i]);
            // A booking without a readable amount still gives the parent a line of 0.0, while its
            // child has no line at all.
            parent_lines.push_back({"Promoted places", "ads", c.children[i].line("ads").value_or(0.0)});
        }
        EXPECT_EQ(st.detail, parent_lines) << why;
    }
}

TEST(HungerStationAds, TotalsAfterSar) {
    // The label of the total is found in lower case too. No invoice number or booking is needed
    // for the reader to return a statement.
    Statement st = parse({"VAT Value | SAR 45.00", "total invoice value after vat | SAR 345.00"});
    EXPECT_EQ(st.vat, 45.0);
    EXPECT_EQ(st.total_inc, 345.0);
    // No bookings: the self-check compares the totals with no lines.
    EXPECT_EQ(test::warning_texts(st),
              std::vector<QString>{"sum mismatch: lines 0.0 + vat 45.0 != total 345.0"});

    // None of these counts: "SAR" has to follow the label on the same row and come before the
    // number, and "VAT Value" must begin its row.
    st = parse({"VAT Value", "SAR 45.00", "Total VAT Value | SAR 1.00",
                "Total Invoice Value After VAT | 345.00 SAR"});
    EXPECT_EQ(st.vat, std::nullopt);
    EXPECT_EQ(st.total_inc, std::nullopt);
    // With VAT and total both absent the self-check has nothing to compare.
    EXPECT_TRUE(st.warnings.empty());
}

TEST(HungerStationAds, ReadsAGeneratedInvoiceEndToEnd) {
    const PdfResult r = parse_pdf(FIXTURES + "/hungerstation/hs-ads-invoice.pdf", "/in/2025-09/hs-ads.pdf");
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);

    Statement want = ads("", std::nullopt, 75.0);
    want.file = "/in/2025-09/hs-ads.pdf";
    want.month = "2025-09";
    want.invoice_no = "HS-ADS-2025/7731-2";
    want.issued = QDate(2025, 10, 2);
    want.period_from = QDate(2025, 9, 1);
    want.period_to = QDate(2025, 9, 30);
    want.total_inc = 575.0;
    Statement hafar = ads(QString::fromUtf8("حفر الباطن"), 300.0, 45.0);
    Statement riyadh = ads(QString::fromUtf8("الرياض"), 200.0, 30.0);
    for (Statement* child : {&hafar, &riyadh}) {
        // ads() fills in the path used by the row-level tests, so each child needs the name passed
        // to parse_pdf().
        child->file = want.file;
        child->period_from = want.period_from;
        child->period_to = want.period_to;
        want.add("Promoted places", "ads", *child->line("ads"));
    }
    want.children = {hafar, riyadh};
    // The comparison sits in EXPECT_TRUE with both descriptions attached, so a failure lists the
    // statements in full, children included.
    EXPECT_TRUE(r.statements[0] == want) << "got\n"
                                         << describe(r.statements[0]) << "want\n"
                                         << describe(want);
}
