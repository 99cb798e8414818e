/*
 * Pins the arithmetic of Statement: how add() folds fee lines into category sums and rounded
 * details, and which warnings check() draws from them together with vat, total_inc and exempt. A
 * statement is filled first and checked last, because check() works on what is already set and
 * leaves its findings in warnings.
 */
#include "model/statement.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(Statement, AddRoundsTheRunningSumAtEveryStep) {
    Statement st{.app = "jahez", .kind = "invoice"};
    st.add("a", "commission", 0.00004);
    st.add("b", "commission", 0.00004);
    st.add("c", "ads", 10.123456);
    st.add("d", "commission", -5.5);
    ASSERT_EQ(st.lines.size(), 2u);
    EXPECT_EQ(st.lines[0], std::make_pair(QString("commission"), -5.5));
    EXPECT_EQ(st.lines[1], std::make_pair(QString("ads"), 10.1235));
    EXPECT_EQ(st.detail[0].amount_ex, 0.0);
    EXPECT_EQ(st.detail[1].amount_ex, 0.0);
    EXPECT_EQ(st.detail[2], (FeeLine{"c", "ads", 10.1235}));
    // -5.5 + 10.1235 is 4.6235, which total_ex() gives to two decimals.
    EXPECT_EQ(st.total_ex(), 4.62);
    EXPECT_EQ(st.line("other"), std::nullopt);
}

TEST(Statement, CheckWarnsWhenTheDocumentDoesNotAddUp) {
    struct Case {
        double lines;
        std::optional<double> vat;
        std::optional<double> total;
        double exempt;
        std::vector<std::string> want;
    };
    // The allowance grows with the total: 200099 is 99 off with 100.05 allowed, while 200101 is
    // 101 off. VAT has its own slack around 15 %: for 1000.0 a VAT of 151.9 passes and 152.5 does
    // not.
    const Case cases[] = {
        {100.0, 15.0, 115.05, 0.0, {}},
        {100.0, 15.0, 116.0, 0.0, {"sum mismatch: lines 100.0 + vat 15.0 != total 116.0"}},
        {173913.04, 26086.96, 200099.0, 0.0, {}},  // 0.05 % of the total is allowed
        {173913.04,
         26086.96,
         200101.0,
         0.0,
         {"sum mismatch: lines 173913.04 + vat 26086.96 != total 200101.0"}},
        {1000.0, 152.5, std::nullopt, 0.0, {"vat is not 15% of the lines (1000.0 -> 152.5)"}},
        {1000.0, 151.9, std::nullopt, 0.0, {}},
        {100.0, 0.0, std::nullopt, 0.0, {"vat is not 15% of the lines (100.0 -> 0.0)"}},
        {0.0, 3.0, std::nullopt, 0.0, {}},      // no lines: no VAT test
        {100.0, std::nullopt, 500.0, 0.0, {}},  // no VAT: neither test
        {120.0, 15.0, std::nullopt, 20.0, {}},  // the exempt part carries no VAT
        {100.0,
         0.0,
         115.0,
         0.0,
         {"sum mismatch: lines 100.0 + vat 0.0 != total 115.0",
          "vat is not 15% of the lines (100.0 -> 0.0)"}},
    };
    for (const auto& c : cases) {
        Statement st{.app = "jahez", .kind = "invoice"};
        if (c.lines != 0.0) st.add("fee", "commission", c.lines);
        st.vat = c.vat;
        st.total_inc = c.total;
        st.exempt = c.exempt;
        st.check();
        std::vector<std::string> got;
        for (const auto& w : st.warnings) got.push_back(w.text().toStdString());
        EXPECT_EQ(got, c.want) << "lines " << c.lines;
    }
}
