/*
 * Checks how statements become rows: select leaves out documents that others replace, build_rows
 * groups by app and month, or by branch as well, and totals_by_app sums rows into one per app. The
 * helpers below build the statements, and some tests fill rows by hand to reach the arithmetic
 * directly. VAT is 15 percent, so sales of 1150 are 1000 without it.
 */
#include "analysis/rows.h"

#include <gtest/gtest.h>

#include <limits>

#include "analysis/contract.h"
#include "support/print.h"

using namespace corvane;

namespace {

Statement doc(QString app, QString month, std::vector<std::pair<QString, double>> fees = {},
              std::optional<double> sales = std::nullopt, QString kind = "invoice") {
    Statement st;
    st.app = app;
    st.kind = kind;
    st.month = month;
    st.file = "/in/" + app + "-" + month + ".pdf";
    for (const auto& [cat, amount] : fees) st.add(cat, cat, amount);
    st.sales_inc = sales;
    return st;
}

// The child's own app is "x" and its month is empty, so a branch row dated 2025-03 can only have
// its month from the parent.
Statement branch(QString name, std::vector<std::pair<QString, double>> fees, std::optional<double> sales = {},
                 std::optional<long long> orders = {}) {
    Statement st = doc("x", "", fees, sales);
    st.branch = name;
    st.orders = orders;
    return st;
}

}  // namespace

// Fees of 120 over sales of 1000 without VAT are 12 percent, which leaves 88 of every 100.
TEST(Rows, WorkedExample) {
    Row row("jahez", "2025-03", "");
    row.line_ref("commission") = 100.0;
    row.line_ref("payment_fees") = 20.0;
    row.vat = 18.0;
    row.sales_inc = 1150.0;
    EXPECT_EQ(row.total_ex(), 120.0);
    EXPECT_EQ(row.total_inc(), 138.0);
    EXPECT_EQ(row.sales_ex(), 1000.0);
    EXPECT_EQ(row.deduct_pct(), 12.0);
    EXPECT_EQ(row.net_per_100(), 88.0);
    EXPECT_EQ(row.commission_pct(), 10.0);

    row.sales_inc = 0.0;  // zero sales are no sales for every share
    // An optional is true when it holds any value, even 0.0, so a share that came out as zero
    // would fail here.
    EXPECT_FALSE(row.sales_ex() || row.deduct_pct() || row.net_per_100() || row.commission_pct());
}

// The statement gains its dates step by step: period_from decides only while month and period_to
// are unset, and the April issue date must not win over a period ending in March.
TEST(Rows, MonthOfPrefersTheFolderThenPeriodEnd) {
    Statement st = doc("jahez", "");
    EXPECT_EQ(month_of(st), "؟");
    st.period_from = QDate(2025, 1, 20);
    EXPECT_EQ(month_of(st), "2025-01");
    st.issued = QDate(2025, 4, 2);
    st.period_to = QDate(2025, 3, 31);
    EXPECT_EQ(month_of(st), "2025-03");
    st.month = "2025-06";
    EXPECT_EQ(month_of(st), "2025-06");
}

// A payout displaces invoices of its own app and month: index 2 goes, while the March invoice and
// the jahez one stay. The undated pair is matched like a month, so index 5 goes too.
TEST(Rows, NuqtaPayoutsReplaceTheirMonthsInvoices) {
    const std::vector<Statement> all = {
        doc("nuqta", "2025-03", {}, {}, "invoice"), doc("nuqta", "2025-02", {}, {}, "payout"),
        doc("nuqta", "2025-02", {}, {}, "invoice"), doc("jahez", "2025-02", {}, {}, "invoice"),
        doc("nuqta", "", {}, {}, "payout"),         doc("nuqta", "", {}, {}, "invoice"),
    };
    // Pointers are compared, so select must return addresses inside the given vector, in input
    // order.
    std::vector<const Statement*> want = {&all[0], &all[1], &all[3], &all[4]};
    EXPECT_EQ(select(all), want);
}

TEST(Rows, AggregatesPerAppAndMonth) {
    Statement no_vat = doc("jahez", "2025-03", {{"commission", 60.0}, {"payment_fees", 40.0}}, 1000.0);
    Statement second = doc("jahez", "2025-03", {{"commission", 10.0}});
    second.vat = 1.5;
    Statement undated = doc("chefz", "", {{"ads", 5.0}});
    Statement other_month = doc("jahez", "2025-02", {{"commission", 1.0}});
    other_month.vat = 0.15;
    const auto rows = build_rows({no_vat, second, undated, other_month});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].month, "2025-02");
    EXPECT_EQ(rows[1].month, "2025-03");
    EXPECT_EQ(rows[2].month, "؟");  // sorts after every dated month
    const Row& march = rows[1];
    EXPECT_EQ(march.line("commission"), 70.0);
    EXPECT_EQ(march.line("payment_fees"), 40.0);
    EXPECT_EQ(march.vat, 16.5);  // 15.0 worked out for the document without VAT, 1.5 printed
    EXPECT_EQ(march.sales_inc, 1000.0);
    EXPECT_EQ(march.docs, 2);
    // doc() builds the path from app and month, so both strings are equal here: the list keeps one
    // entry per document and removes no duplicates.
    EXPECT_EQ(march.sources, (std::vector<QString>{no_vat.file, second.file}));
    EXPECT_EQ(rows[2].sales_inc, std::nullopt);
    EXPECT_EQ(rows[2].deduct_pct(), std::nullopt);
}

TEST(Rows, OrdersWorkbookMergesPerAppAndPerBranch) {
    Statement invoice = doc("mrsool", "2025-03", {{"commission", 100.0}});
    Statement workbook = doc("mrsool", "2025-03", {}, 5000.0, "orders");
    workbook.orders = 120;
    workbook.children = {branch("A", {}, 3000.0, 70), branch("B", {}, 2000.0, 50)};
    Statement lonely = doc("mrsool", "2025-04", {}, 900.0, "orders");
    lonely.children = {branch("A", {}, 900.0, 9)};
    Statement with_sales = doc("mrsool", "2025-03", {{"ads", 1.0}}, 500.0);
    with_sales.branch = "A";
    const std::vector<Statement> all = {invoice, workbook, lonely, with_sales};

    // By month, the workbook supplies the 120 orders that neither invoice states, but it is not
    // counted in docs, which is 2 for the invoices.
    const auto monthly = build_rows(all);
    ASSERT_EQ(monthly.size(), 1u);           // the April workbook alone makes no row
    EXPECT_EQ(monthly[0].sales_inc, 500.0);  // the invoice's own sales win over the workbook's
    EXPECT_EQ(monthly[0].orders, 120);
    EXPECT_EQ(monthly[0].docs, 2);

    // With true, rows split by branch and the workbook's children make rows even without an
    // invoice, so April appears now. Their docs stay 0.
    const auto branches = build_rows(all, true);
    ASSERT_EQ(branches.size(), 4u);
    struct Want {
        const char* month;
        const char* branch;
        std::optional<double> sales;
        std::optional<long long> orders;
        int docs;
        double fees;
    };
    // Rows come by month, then branch, the empty one first. The invoice without a branch keeps its
    // 100.0 there; nothing is shared out to A and B.
    const Want want[] = {
        {"2025-03", "", std::nullopt, std::nullopt, 1, 100.0},
        {"2025-03", "A", 3000.0, 70, 1, 1.0},  // the workbook's figures replace the invoice's
        {"2025-03", "B", 2000.0, 50, 0, 0.0},
        {"2025-04", "A", 900.0, 9, 0, 0.0},
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(branches[i].month, want[i].month) << i;
        EXPECT_EQ(branches[i].branch, want[i].branch) << i;
        EXPECT_EQ(branches[i].sales_inc, want[i].sales) << i;
        EXPECT_EQ(branches[i].orders, want[i].orders) << i;
        EXPECT_EQ(branches[i].docs, want[i].docs) << i;
        EXPECT_EQ(branches[i].total_ex(), want[i].fees) << i;
    }
}

// The two children named A merge into one row, 10.0 + 5.0, but count as two documents. The parent
// must not open a row with an empty branch, or its commission of 30.0 would stand beside the same
// 30.0 from the children.
TEST(Rows, ChildrenCountOncePerChildInTheBranchView) {
    Statement parent = doc("hungerstation", "2025-03", {{"commission", 30.0}, {"other", 7.0}});
    parent.children = {branch("A", {{"commission", 10.0}}), branch("A", {{"commission", 5.0}}),
                       branch("B", {{"commission", 15.0}})};
    const auto branches = build_rows({parent}, true);
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0].docs, 2);
    EXPECT_EQ(branches[0].line("commission"), 15.0);
    // The children carry a different path of their own, yet each records the parent's file.
    EXPECT_EQ(branches[0].sources, (std::vector<QString>{parent.file, parent.file}));
    EXPECT_EQ(branches[1].docs, 1);
    const auto monthly = build_rows({parent});
    ASSERT_EQ(monthly.size(), 1u);
    EXPECT_EQ(monthly[0].docs, 1);
    EXPECT_EQ(monthly[0].total_ex(), 37.0);  // the parent's own amounts, children ignored
}

// Keeta comes before ninja in the input but ranks below it, 16.0 against 17.25 with VAT, so first
// appearance only breaks ties.
TEST(Rows, TotalsPerAppHighestFirst) {
    Row a1("keeta", "2025-01", ""), a2("keeta", "2025-02", ""), b("chefz", "2025-01", ""),
        c("ninja", "2025-01", "");
    a1.orders = 40;
    a1.line_ref("commission") = 10.0;
    a2.sales_inc = 900.0;
    a2.line_ref("commission") = 5.0;
    a2.vat = 1.0;
    b.line_ref("ads") = 17.25;
    c.line_ref("ads") = 17.25;
    const auto totals = totals_by_app({b, a1, c, a2});
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0].app, "chefz");  // equal totals keep their first appearance
    EXPECT_EQ(totals[1].app, "ninja");
    const Row& keeta = totals[2];
    EXPECT_EQ(keeta.month, "الكل");
    EXPECT_EQ(keeta.sales_inc, 900.0);
    // The count must be present and zero, since an absent one does not equal 0.
    EXPECT_EQ(keeta.orders, 0);  // the orders of a row without sales are not added
    EXPECT_EQ(keeta.sources, std::vector<QString>{"no-sales"});
    EXPECT_EQ(keeta.total_inc(), 16.0);
}

TEST(Rows, TotalPercentagesStandOnTheMonthsWithSales) {
    // Keeta: March has sales, April only fees. The total keeps every amount, but its shares are March's; a
    // Nuqta month whose sales are exactly zero does not count either.
    const std::vector<Statement> docs = {
        doc("keeta", "2025-03", {{"commission", 100.0}, {"delivery_offer", 20.0}}, 1150.0),
        doc("keeta", "2025-04", {{"commission", 130.0}}),
        doc("nuqta", "2025-03", {{"commission", 50.0}}, 0.0),
        doc("nuqta", "2025-04", {{"commission", 10.0}}, 230.0),
    };
    // The indexes below rely on the order by month, then app: keeta and nuqta for March, then both
    // for April.
    const auto monthly = build_rows(docs);
    const auto totals = totals_by_app(monthly);
    ASSERT_EQ(totals.size(), 2u);
    const Row& keeta = totals[0];
    const Row& march = monthly[0];
    ASSERT_EQ(march.app, "keeta");
    EXPECT_EQ(keeta.line("commission"), 230.0);
    EXPECT_EQ(keeta.total_inc(), 287.5);
    EXPECT_EQ(keeta.sales_inc, 1150.0);
    EXPECT_EQ(keeta.docs, 2);
    // Both months have a source file, but the total lists only this marker, because one of them
    // lacks sales.
    EXPECT_EQ(keeta.sources, std::vector<QString>{"no-sales"});
    // Over both months the share would be 250 / 1000, or 25 percent; March's 120 / 1000 gives 12.
    // The fees behind the shares must therefore be summed apart from the full amounts.
    EXPECT_EQ(keeta.deduct_pct(), march.deduct_pct());
    EXPECT_EQ(keeta.deduct_pct(), 12.0);
    EXPECT_EQ(keeta.net_per_100(), 88.0);
    EXPECT_EQ(keeta.commission_pct(), 10.0);
    EXPECT_EQ(commission_rate(keeta), commission_rate(march));
    EXPECT_NEAR(keeta.category_share("commission").value(), 10.0, 1e-9);
    EXPECT_NEAR(keeta.category_share("delivery_offer").value(), 2.0, 1e-9);
    // April raises the no-sales alert, which names it.
    const Row& april = monthly[2];
    ASSERT_EQ(april.month, "2025-04");
    ASSERT_EQ(april.app, "keeta");
    const std::vector<Alert> no_sales = {{AlertKind::no_sales, "keeta", "2025-04"}};
    EXPECT_TRUE(alerts(april, DEFAULT_CONTRACT) == no_sales);

    // The fees are 60, or 69.0 with VAT, but the shares use April alone: 10 / 200 is 5 percent.
    // Including the 50 of the zero month would give 30.
    const Row& nuqta = totals[1];
    EXPECT_EQ(nuqta.total_inc(), 69.0);
    EXPECT_EQ(nuqta.deduct_pct(), 5.0);  // 11.50 of 230.00, the zero month left out
    EXPECT_NEAR(nuqta.category_share("commission").value(), 5.0, 1e-9);
}

// Counts add with a check: a sum no integer holds leaves the count absent, and a later document does not
// start it afresh.
TEST(Rows, OrderCountsThatOverflowStayAbsent) {
    constexpr long long MAX = std::numeric_limits<long long>::max(),
                        MIN = std::numeric_limits<long long>::min();
    struct Case {
        const char* why;
        std::vector<std::optional<long long>> counts;
        std::optional<long long> want;
    };
    // MAX is 2^63 - 1, so MAX / 2 + 1 is 2^62, and two of them make 2^63, one past the largest. An
    // absent input and a lost sum must be told apart: the first is skipped, the second is final.
    const Case cases[] = {
        {"small counts add", {3, 4}, 7},
        {"the largest sum still fits", {MAX - 1, 1}, MAX},
        {"one past the largest", {MAX, 1}, std::nullopt},
        {"two huge counts", {MAX / 2 + 1, MAX / 2 + 1}, std::nullopt},
        {"below the smallest", {MIN, -1}, std::nullopt},
        {"a lost count is not started afresh", {MAX, MAX, 5}, std::nullopt},
        {"an absent count adds nothing", {MAX, std::nullopt}, MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<Statement> docs;
        std::vector<Row> months;
        // Each count goes in twice: as a document of one shared month for build_rows, and as a row
        // with its own month for totals_by_app.
        for (size_t i = 0; i < c.counts.size(); ++i) {
            Statement st = doc("hungerstation", "2025-03", {{"commission", 1.0}}, 100.0);
            st.orders = c.counts[i];
            docs.push_back(st);
            Row month("hungerstation", QStringLiteral("2025-%1").arg(i + 1, 2, 10, QChar(u'0')), "");
            // totals_by_app leaves out the orders of rows without sales, so without this line the
            // counts would not be added.
            month.sales_inc = 100.0;
            month.orders = c.counts[i];
            months.push_back(month);
        }
        const auto rows = build_rows(docs);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].orders, c.want) << "per month";
        const auto totals = totals_by_app(months);
        ASSERT_EQ(totals.size(), 1u);
        EXPECT_EQ(totals[0].orders, c.want) << "per app";
    }
}
