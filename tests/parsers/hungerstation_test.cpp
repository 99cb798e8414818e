/*
 * Checks parse_hs(), which reads a multi-page invoice into a brand statement with a child for each
 * branch page and one more child for charges the branch pages leave out. Page numbers steer the
 * reading, so documents are given as lists of pages and numbered by doc(). Branch pages count from
 * page five, and a branch's sales come from the page after it. hs_lines() and hs_category() are
 * also tested on their own, since the brand and its branches depend on them for fee lines. brand()
 * and hafar_branch() hold expected values shared by the row-level and the printed invoice.
 */
#include "parsers/hungerstation.h"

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
// The branch and label given to the remainder child; both have to equal the reader's own text
// exactly.
const QString UNALLOCATED = QString::fromUtf8("(غير موزع على فرع)");
const QString REST_LABEL = "Charges not split by branch";

// Each list is one page, numbered from 1.
std::vector<TextRow> doc(const std::vector<QStringList>& pages) {
    std::vector<TextRow> rows;
    for (size_t i = 0; i < pages.size(); ++i) {
        // The index starts at 0 and pages at 1. Being one off would move the branch pages across
        // the page-five limit.
        const auto page = make_rows(pages[i], static_cast<int>(i) + 1);
        rows.insert(rows.end(), page.begin(), page.end());
    }
    return rows;
}

// A wrong number of statements is reported and answered with an empty Statement, so the caller's
// checks fail in an orderly way. A refusal passes through as an exception.
Statement parse(const std::vector<QStringList>& pages, const QString& path = "/in/hs.pdf") {
    const auto out = parse_hs(doc(pages), path);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? Statement{} : out.front();
}

// Values may stand below their labels: the issue date is on its own row, and the period is split
// between two.
const QStringList COVER = {"HungerStation LLC | Tax Invoice",
                           "Invoice No. | HS-2025/48213-1",
                           "Invoice Issue Date",
                           "2025-04-05",
                           "Billing period | From 2025-03-01",
                           "To 2025-03-31"};
// The least the reader accepts: an invoice number, but neither issue date nor period.
const QStringList NO_PERIOD_COVER = {"HungerStation LLC", "Invoice No. | HS-2025/48213-1"};

// Labels stand above their figures, here once with an Arabic row in between. The sums hold:
// 8,208.00 + 1,600.00 + 450.00 + 25.00 is 10,283.00, 15 % of it is 1,542.45, and together they
// make 11,825.45.
const QStringList BRAND_PAGE = {"Invoice Summary",
                                "Description | Quantity | Rate | Amount",
                                "Commission on orders",
                                "عمولة الطلبات",
                                "45,600.00 | 18% | 8,208.00",
                                "Free Delivery Campaign",
                                "320 | 5.00 | 1,600.00",
                                "Online Payment Fee",
                                "30,000.00 | 1.5% | 450.00",
                                "Bank Fee",
                                "1 | 25.00 | 25.00",
                                "Total Commission | 8,208.00",
                                "Total Before VAT | 10,283.00",
                                "VAT 15% | 1,542.45",
                                "Total Invoice After VAT | 11,825.45"};

QStringList branch_page(const QString& name, const QString& commission, const QString& delivery,
                        const QString& payment, const QString& vat, const QString& total) {
    return {"Invoice Details",
            name,
            "Description | Quantity | Rate | Amount",
            "Commission on orders",
            commission,
            "Free Delivery Campaign",
            delivery,
            "Online Payment Fee",
            payment,
            "Total Commission | 0.00",
            "VAT 15% | " + vat,
            "Total Invoice After VAT | " + total};
}

// The figures stand on the row after the heading, in the order orders, sales without VAT, sales
// with VAT. The reader keeps the first and the last.
QStringList credit_page(const QString& figures) {
    return {"Credit Sales | Orders | Sales excl. VAT | Sales incl. VAT", "Card and online | " + figures};
}

// Pages 5 and 7 are the branches. Page 4 also has a "Total Commission" row but comes too early to
// be one. Commission, delivery and online payment of the two branches add up to the brand's
// figures, so the bank fee of 25.00 is what remains.
const std::vector<QStringList> INVOICE = {
    COVER,
    BRAND_PAGE,
    credit_page("520 | 45,600.00 | 52,440.00"),
    {"Summary by branch", "Total Commission | 8,208.00"},
    branch_page("Hafar Al-Batin Branch", "28,000.00 | 18% | 5,040.00", "200 | 5.00 | 1,000.00",
                "18,000.00 | 1.5% | 270.00", "946.50", "7,256.50"),
    credit_page("310 | 28,000.00 | 32,200.00"),
    branch_page("Jeddah Tahlia Branch", "17,600.00 | 18% | 3,168.00", "120 | 5.00 | 600.00",
                "12,000.00 | 1.5% | 180.00", "592.20", "4,540.20"),
    {"Notes", "Nothing further"},
};

// Adds the fees through Statement::add(), so category sums and rounding arise the same way as for
// any other statement.
Statement hs(const QString& branch, const std::vector<FeeLine>& detail) {
    Statement st;
    st.app = "hungerstation";
    st.kind = "invoice";
    st.file = "/in/hs.pdf";
    st.branch = branch;
    for (const FeeLine& f : detail) st.add(f.label, f.category, f.amount_ex);
    return st;
}

// The brand statement of the invoice that both the row-level and the printed document show, without
// its children.
Statement brand() {
    // The last two fees share a category, so lines holds payment_fees once with 475.0 while detail
    // keeps both rows.
    Statement want = hs("", {{"Commission on orders", "commission", 8208.0},
                             {"Free Delivery Campaign", "delivery_offer", 1600.0},
                             {"Online Payment Fee", "payment_fees", 450.0},
                             {"Bank Fee", "payment_fees", 25.0}});
    want.invoice_no = "HS-2025/48213-1";
    want.issued = QDate(2025, 4, 5);
    want.period_from = QDate(2025, 3, 1);
    want.period_to = QDate(2025, 3, 31);
    want.vat = 1542.45;
    want.total_inc = 11825.45;
    want.orders = 520;
    want.sales_inc = 52440.0;
    return want;
}

// Its Hafar Al-Batin branch page with the credit sales of the page after it.
Statement hafar_branch() {
    // 5,040.00 + 1,000.00 + 270.00 is 6,310.00, of which 15 % is the 946.50 VAT on the page.
    Statement hafar =
        hs(QString::fromUtf8("حفر الباطن"), {{"Commission on orders", "commission", 5040.0},
                                             {"Free Delivery Campaign", "delivery_offer", 1000.0},
                                             {"Online Payment Fee", "payment_fees", 270.0}});
    hafar.vat = 946.5;
    hafar.total_inc = 7256.5;
    hafar.orders = 310;
    hafar.sales_inc = 32200.0;
    return hafar;
}

}  // namespace

TEST(HungerStation, ReadsTheBrandItsBranchesAndWhatTheyLeaveOut) {
    const Statement st = parse(INVOICE);

    Statement want = brand();
    Statement hafar = hafar_branch();
    // The last branch's next page holds no credit sales: its sales stay unknown.
    Statement jeddah = hs("Jeddah Tahlia Branch", {{"Commission on orders", "commission", 3168.0},
                                                   {"Free Delivery Campaign", "delivery_offer", 600.0},
                                                   {"Online Payment Fee", "payment_fees", 180.0}});
    jeddah.vat = 592.2;
    jeddah.total_inc = 4540.2;
    // The remainder is worked out per category, not per fee: the brand's 475.0 of payment_fees
    // less 270.0 and 180.0 leaves 25.0. The other categories come out even and get no line.
    Statement rest = hs(UNALLOCATED, {{REST_LABEL, "payment_fees", 25.0}});
    // The period is copied into the children before they are copied into want; the other way round
    // the expected children would lack it.
    for (Statement* child : {&hafar, &jeddah, &rest}) {
        child->period_from = want.period_from;
        child->period_to = want.period_to;
    }
    want.children = {hafar, jeddah, rest};
    EXPECT_TRUE(st == want) << "got\n" << describe(st) << "want\n" << describe(want);
}

TEST(HungerStation, RefusesWithoutAnInvoiceNumber) {
    // The number needs capitals, a plausible year and the part after the dash. Each of these
    // misses one of them, or is empty.
    for (const QString number : {"", "HS-2025/48213", "HS-1999/1-1", "hs-2025/1-1"}) {
        try {
            // The brand page is complete, so the missing number is the sole ground for refusal.
            parse({{"HungerStation LLC", "Invoice No. | " + number}, BRAND_PAGE});
            ADD_FAILURE() << "no refusal for " << number.toStdString();
        } catch (const Unrecognised& e) {
            EXPECT_EQ(e.message(), "HungerStation: invoice number not found");
        }
    }
}

TEST(HungerStation, HandsAdvertisingInvoicesToTheirReader) {
    for (const QString marker : {"HS-ADS-2025/7731-2", "HS-CPC-2025/7731-2"}) {
        // The document also carries an ordinary invoice number. The advertising number has to win,
        // and it is the one the statement reports.
        const Statement st =
            parse({{"HungerStation", "Invoice | " + marker, "Ref | HS-2025/48213-1"}, BRAND_PAGE});
        EXPECT_EQ(st.kind, "ads_invoice") << marker.toStdString();
        EXPECT_EQ(st.invoice_no, marker);
    }
}

// An amount row has three numbers, the last being the amount, and its label is looked for in the
// rows above. Four rows up is out of reach, and without a usable label the line is called "line"
// and filed under "other".
TEST(HungerStation, FeeLinesTakeTheirLabelFromTheRowsAbove) {
    struct Case {
        QStringList rows;
        std::vector<FeeLine> want;
    };
    const Case cases[] = {
        // The look-back stops at the nearest fee row and never reaches the column heads.
        {{"Description | Qty | Rate | Amount", "Commission on orders", "1,234 | 20% | 246.80"},
         {{"Commission on orders", "commission", 246.8}}},
        // "Payment" joins the label without ending the look-back.
        {{"Bank Fee", "Payment", "100 | 1% | 1.00"}, {{"Bank Fee Payment", "payment_fees", 1.0}}},
        {{"Bank Fee | رسوم", "Payment", "100 | 1% | 1.00"}, {{"Bank Fee  Payment", "payment_fees", 1.0}}},
        {{"Online Payments Fee", "Credit card", "500 | 2.5% | 12.50"},
         {{"Online Payments Fee", "payment_fees", 12.5}}},
        // Bare figures need no percent sign.
        {{"Delivery Fee", "320 | 5.00 | 1,600.00"}, {{"Delivery Fee", "other", 1600.0}}},
        {{"10 | 5% | 0.50"}, {{"line", "other", 0.5}}},
        {{"Notes on this page", "10 | 5% | 0.50"}, {{"line", "other", 0.5}}},
        {{"Details of the commission", "10 | 5% | 0.50"}, {{"line", "other", 0.5}}},
        {{"Commission", "a", "b", "c", "10 | 5% | 0.50"}, {{"line", "other", 0.5}}},
        // Totals, amounts in parentheses and rows with other than three numbers are no fee lines.
        {{"Commission", "Total Commission | 1,000 | 20% | 200.00", "(Commission) | 1 | 20% | 2", "Commission",
          "1 | 2 | 20% | 3", "Commission", "20% | 3"},
         {}},
        // The "Total" rule keeps its capital.
        {{"Commission", "total commission | 1,000 | 20% | 200.00"}, {{"Commission", "commission", 200.0}}},
        // A second amount row without its own label takes the first one's.
        {{"Commission on orders", "100 | 20% | 20.00", "50 | 20% | 10.00"},
         {{"Commission on orders", "commission", 20.0}, {"Commission on orders", "commission", 10.0}}},
    };
    for (const auto& c : cases) {
        Statement st;
        // Works on an empty statement without pages or an invoice number, so these cases test the
        // row rules alone.
        hs_lines(make_rows(c.rows), st);
        EXPECT_EQ(st.detail, c.want) << c.rows.join(" / ").toStdString();
    }
}

TEST(HungerStation, CategoriesFollowTheRuleOrder) {
    // The first matching rule wins, so the order matters. "Free Delivery Commission" is an offer
    // and "Compensation Commission" is "other", although both contain the word that would make
    // them commission.
    const std::pair<const char*, const char*> cases[] = {
        {"Free Delivery Commission", "delivery_offer"},
        {"RDF Campaign", "delivery_offer"},
        {"Marketing campaign commission", "delivery_offer"},
        {"Compensation Commission", "other"},
        {"Bank Fee", "payment_fees"},
        {"ONLINE PAYMENT FEE", "payment_fees"},
        {"Payments fee", "payment_fees"},
        {"Commission on orders", "commission"},
        {"Subscription", "other"},
        {"", "other"},
    };
    for (const auto& [label, category] : cases) EXPECT_EQ(hs_category(label), category) << label;
}

TEST(HungerStation, BranchPagesStartAtPageFiveAndNeedTotalCommission) {
    // The fees are 200.00, 5.00 and 1.00, so total_ex() is 206.0. VAT of 30.90 is exactly 15 % of
    // that, which keeps the child free of warnings.
    const QStringList branch = branch_page("Al Munsiyah Branch", "1,000 | 20% | 200.00", "1 | 5.00 | 5.00",
                                           "100 | 1% | 1.00", "30.90", "236.90");
    // Page 4 holding "Total Commission" is no branch page; nor is page 5 without it.
    EXPECT_TRUE(parse({COVER, BRAND_PAGE, {"x"}, branch}).children.empty());
    // "Total Commission" has to begin its row; here another word stands before it on page 5.
    EXPECT_TRUE(
        parse({COVER, BRAND_PAGE, {"x"}, {"y"}, {"Invoice Details", "Rafha", "Branch Total Commission | 5"}})
            .children.empty());

    // The same branch page as in the first check, moved from page 4 to page 5 by one more filler
    // page.
    const Statement st = parse({COVER, BRAND_PAGE, {"x"}, {"y"}, branch});
    ASSERT_EQ(st.children.size(), 2u);  // the branch and the remainder
    EXPECT_EQ(st.children[0].branch, QString::fromUtf8("الرياض"));
    EXPECT_EQ(st.children[0].total_ex(), 206.0);
    EXPECT_TRUE(st.children[0].warnings.empty());
    // The brand page charges far more than this single branch, so the remainder child follows the
    // branch.
    EXPECT_EQ(st.children[1].branch, UNALLOCATED);
}

TEST(HungerStation, CreditSalesFromTheirRows) {
    const QStringList branch = branch_page("Rafha Branch", "1,000 | 20% | 200.00", "1 | 5.00 | 5.00",
                                           "100 | 1% | 1.00", "30.90", "236.90");
    // The brand takes the first "Credit Sales" anywhere, its figures even from the next page.
    Statement st = parse({COVER,
                          BRAND_PAGE,
                          {"x"},
                          {"y"},
                          branch,
                          {"Overview", "Credit Sales"},
                          {"12 | 1,000.00 | 1,150.00", "Credit Sales", "7 | 600.00 | 690.00"}});
    // The heading ends page 6 and its figures open page 7, which the brand accepts. The second
    // heading with 7 orders is ignored.
    EXPECT_EQ(st.orders, 12);
    EXPECT_EQ(st.sales_inc, 1150.0);
    // A branch reads only the page after its own, and only a row on that same page.
    ASSERT_FALSE(st.children.empty());
    // The branch is page 5, so it may look at page 6 alone. The heading is there, but no row
    // follows it on that page.
    EXPECT_EQ(st.children[0].orders, std::nullopt);
    EXPECT_EQ(st.children[0].sales_inc, std::nullopt);

    // The brand stops at the first heading, on page 3, even though its row is too short to use; it
    // does not move on to the complete one on page 6.
    st = parse({COVER,
                BRAND_PAGE,
                {"Credit Sales", "12 | 1,150.00"},
                {"y"},
                branch,
                {"Credit Sales", "99999999999999999999999 | 1,000.00 | 1,150.00"}});
    EXPECT_EQ(st.orders, std::nullopt);  // fewer than three numbers
    EXPECT_EQ(st.sales_inc, std::nullopt);
    ASSERT_FALSE(st.children.empty());
    EXPECT_EQ(st.children[0].orders, std::nullopt);  // no count fits such a number
    EXPECT_EQ(st.children[0].sales_inc, 1150.0);

    // Numbers on the heading row itself are skipped and the next row is read. A count with
    // decimals is cut, not rounded: 12.9 gives 12. Brand and branch both take page 6 here.
    st =
        parse({COVER, BRAND_PAGE, {"x"}, {"y"}, branch, {"Credit Sales | 3 | 4 | 5", "12.9 | 2 | 3,450.00"}});
    EXPECT_EQ(st.orders, 12);
    EXPECT_EQ(st.children[0].orders, 12);
    EXPECT_EQ(st.children[0].sales_inc, 3450.0);
}

TEST(HungerStation, HeadingsAreTheLatinWordsOfTheFirstTwoRows) {
    // The words "Invoice Details" are dropped from the heading, as are digits, dashes and full
    // stops, while an apostrophe stays. What is left is looked up as a town, so the first case
    // gives Riyadh. A heading in Arabic alone leaves an empty name.
    const struct {
        QStringList head;
        QString branch;
    } cases[] = {
        {{"Invoice Details", "Al Munsiyah Branch"}, QString::fromUtf8("الرياض")},
        {{"Invoice Details | تفاصيل الفاتورة", "Jeddah - Tahlia St. 2"}, "Jeddah Tahlia St"},
        {{"King's Road Branch", "Invoice Details"}, "King's Road Branch"},
        {{"Invoice Details", "فرع رفحاء"}, ""},
    };
    for (const auto& c : cases) {
        // The heading under test is put on page 5 with the least that makes a branch page: one fee
        // and a row beginning with "Total Commission".
        const Statement st =
            parse({COVER,
                   BRAND_PAGE,
                   {"x"},
                   {"y"},
                   c.head + QStringList{"Commission", "1 | 20% | 1.00", "Total Commission"}});
        ASSERT_FALSE(st.children.empty());
        EXPECT_EQ(st.children[0].branch, c.branch) << c.head.join(" / ").toStdString();
    }
}

TEST(HungerStation, WhatBranchPagesLeaveOutBecomesOneMoreChild) {
    using Lines = std::vector<std::pair<QString, double>>;
    // Writes each fee as a label row and a row of three numbers, with the amount fixed to two
    // decimals, and ends with the row that marks a branch page. The brand page gets that row as
    // well, which is harmless on page 2.
    const auto page = [](const QStringList& head, const Lines& lines) {
        QStringList rows = head;
        for (const auto& [label, amount] : lines)
            rows << label << "1 | 10% | " + QString::number(amount, 'f', 2);
        return rows << "Total Commission";
    };
    const Lines brand = {{"Commission", 1000.0}, {"Free Delivery Fee", 200.0}};
    // The fillers put the branches on pages 5 and 7, with the brand on page 2.
    const auto branches = [&](const Lines& a, const Lines& b) {
        return parse({COVER,
                      page({}, brand),
                      {"x"},
                      {"y"},
                      page({"Invoice Details", "Rafha"}, a),
                      {"z"},
                      page({"Invoice Details", "Hafar"}, b)});
    };
    const QString warning = "branch pages do not add up to the brand total";
    // rest is the brand less both branches, per category: 1,000.00 - 600.00 - 399.99 leaves 0.01,
    // and even that is shown as a line. Branches that charge more than the brand leave a negative
    // amount, -5.00 in the fourth case. The warning depends on size: 2 % of the brand's 1,200.00
    // is 24.00, and exactly 24.00 still passes.
    const struct {
        Lines a, b;
        std::vector<FeeLine> rest;
        bool warned;
    } cases[] = {
        {{{"Commission", 600.0}, {"Free Delivery Fee", 200.0}},
         {{"Commission", 399.99}},
         {{REST_LABEL, "commission", 0.01}},
         false},
        {{{"Commission", 500.0}, {"Free Delivery Fee", 150.0}},
         {{"Commission", 400.0}},
         {{REST_LABEL, "commission", 100.0}, {REST_LABEL, "delivery_offer", 50.0}},
         true},
        // Categories only branches carry are not compared.
        {{{"Commission", 600.0}, {"Free Delivery Fee", 200.0}},
         {{"Commission", 400.0}, {"Bank Fee", 10.0}},
         {},
         false},
        {{{"Commission", 605.0}, {"Free Delivery Fee", 200.0}},
         {{"Commission", 400.0}},
         {{REST_LABEL, "commission", -5.0}},
         false},
        // Just beyond 2 % of 1,200.00.
        {{{"Commission", 600.0}, {"Free Delivery Fee", 200.0}},
         {{"Commission", 375.99}},
         {{REST_LABEL, "commission", 24.01}},
         true},
        {{{"Commission", 600.0}, {"Free Delivery Fee", 200.0}},
         {{"Commission", 376.0}},
         {{REST_LABEL, "commission", 24.0}},
         false},
    };
    for (const auto& c : cases) {
        const Statement st = branches(c.a, c.b);
        const std::string why = describe(st);
        // Two branches, plus a third child only if something is left over. The assertion ends the
        // test before back() could be taken for the remainder by mistake.
        ASSERT_EQ(st.children.size(), c.rest.empty() ? 2u : 3u) << why;
        if (!c.rest.empty()) {
            const Statement& rest = st.children.back();
            EXPECT_EQ(rest.branch, UNALLOCATED);
            EXPECT_EQ(rest.detail, c.rest) << why;
            // The remainder has the cover's period but no totals, sales or orders of its own,
            // since the document prints none for it.
            EXPECT_EQ(rest.period_from, QDate(2025, 3, 1));
            EXPECT_FALSE(rest.vat || rest.total_inc || rest.sales_inc || rest.orders);
        }
        // The brand page here has no VAT or total, so Statement's own sum check adds nothing and
        // this warning can stand alone.
        EXPECT_EQ(test::warning_texts(st), c.warned ? std::vector<QString>{warning} : std::vector<QString>{})
            << why;
    }
    // Without branch pages nothing is split, so nothing is left over.
    EXPECT_TRUE(parse({COVER, page({}, brand)}).children.empty());
}

TEST(HungerStation, PeriodFromTheTextElseFromTheMonthFolder) {
    // A period in the text beats the folder, as 2024-07 loses to March 2025. Otherwise a month
    // folder gives its first and last day, so 2024-02 ends on the 29th, with either kind of slash.
    // Month 25 and a month in the file name do not count. Each end stands alone: 30 February drops
    // the start and keeps the end.
    const struct {
        QStringList cover;
        QString path;
        std::optional<QDate> from, to;
    } cases[] = {
        {COVER, "/in/2024-07/hs.pdf", QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {NO_PERIOD_COVER, "/in/2025-12/hs.pdf", QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {NO_PERIOD_COVER, "C:\\in\\2024-02\\hs.pdf", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {NO_PERIOD_COVER, "/in/2024-25/hs.pdf", std::nullopt, std::nullopt},
        {NO_PERIOD_COVER, "/in/2025-03.pdf", std::nullopt, std::nullopt},
        {NO_PERIOD_COVER + QStringList{"from 2025-03-01 to 2025-03-31"}, "/in/hs.pdf", std::nullopt,
         std::nullopt},
        {NO_PERIOD_COVER + QStringList{"From 2025-02-30 | To 2025-03-31"}, "/in/hs.pdf", std::nullopt,
         QDate(2025, 3, 31)},
    };
    for (const auto& c : cases) {
        const Statement st = parse({c.cover, BRAND_PAGE}, c.path);
        EXPECT_EQ(st.period_from, c.from) << c.path.toStdString() << " " << c.cover.join(" / ").toStdString();
        EXPECT_EQ(st.period_to, c.to) << c.path.toStdString() << " " << c.cover.join(" / ").toStdString();
    }

    // The children keep the period the document gave.
    const Statement st =
        parse({NO_PERIOD_COVER, BRAND_PAGE, {"x"}, {"y"}, {"Invoice Details", "Rafha", "Total Commission"}},
              "/in/2025-03/hs.pdf");
    // The month folder fills in the brand's period only. The branch and the remainder stay without
    // one, because the text named none.
    EXPECT_EQ(st.period_from, QDate(2025, 3, 1));
    ASSERT_FALSE(st.children.empty());
    EXPECT_EQ(st.children[0].period_from, std::nullopt);
    EXPECT_EQ(st.children.back().period_to, std::nullopt);
}

TEST(HungerStation, MissingFiguresStayAbsent) {
    // Only a cover: no lines, no totals, no sales, no issue date, no warnings.
    Statement st = parse({NO_PERIOD_COVER});
    EXPECT_TRUE(st.lines.empty());
    // The absent figures stay empty optionals rather than zeros, so a reader of the statement can
    // tell "not printed" from 0.00.
    EXPECT_FALSE(st.vat || st.total_inc || st.sales_inc || st.orders || st.issued || st.period_from);
    EXPECT_TRUE(st.warnings.empty());

    // VAT and credit sales are found only where their rows begin with their labels.
    st = parse({NO_PERIOD_COVER, {"Total VAT 15% | 150.00", "Net Credit Sales", "3 | 1,000.00 | 1,150.00"}});
    // "Total VAT" and "Net Credit Sales" contain the labels but begin with another word, so
    // neither their figures nor the row below them is used.
    EXPECT_FALSE(st.vat || st.sales_inc || st.orders);
}

TEST(HungerStation, ReadsAGeneratedInvoiceEndToEnd) {
    const PdfResult r =
        parse_pdf(FIXTURES + "/hungerstation/hs-invoice.pdf", "/in/2025-03/hungerstation-invoice.pdf");
    ASSERT_FALSE(r.skipped.has_value()) << r.skipped->reason.text().toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    const Statement& st = r.statements[0];

    // The printed invoice has the same brand figures as BRAND_PAGE; the file name and the month,
    // which the dispatcher adds, are what differ.
    Statement want = brand();
    want.file = "/in/2025-03/hungerstation-invoice.pdf";
    want.month = "2025-03";
    Statement hafar = hafar_branch();
    // The amounts are those of the second branch in the row-level test, but this heading leads to
    // a known town, hence the Arabic name.
    Statement riyadh = hs(QString::fromUtf8("الرياض"), {{"Commission on orders", "commission", 3168.0},
                                                        {"Free Delivery Campaign", "delivery_offer", 600.0},
                                                        {"Online Payment Fee", "payment_fees", 180.0}});
    riyadh.vat = 592.2;
    riyadh.total_inc = 4540.2;
    // In this document the second branch has its credit sales page as well. The two branches then
    // account for the brand: 310 + 210 is 520 orders, and 32,200.00 + 20,240.00 is 52,440.00.
    riyadh.orders = 210;
    riyadh.sales_inc = 20240.0;
    Statement rest = hs(UNALLOCATED, {{REST_LABEL, "payment_fees", 25.0}});
    // hs() sets the path of the row-level tests, so the name is replaced along with the period
    // before the children are copied into want. Their month is left empty; it is expected on the
    // brand statement alone.
    for (Statement* child : {&hafar, &riyadh, &rest}) {
        child->file = want.file;
        child->period_from = want.period_from;
        child->period_to = want.period_to;
    }
    want.children = {hafar, riyadh, rest};
    EXPECT_TRUE(st == want) << "got\n" << describe(st) << "want\n" << describe(want);
}
