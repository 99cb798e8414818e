/*
 * Checks the commission rate of a row and the alerts that a contract draws from it. Each alert
 * case compares the whole list, so an extra alert fails as well as a missing one. An alert over
 * the cap carries the rate and the cap, while one for missing sales carries neither.
 */
#include "analysis/contract.h"

#include <gtest/gtest.h>

#include "support/print.h"

using namespace corvane;

namespace {
Row row(const QString& app, double commission, std::optional<double> sales) {
    Row r(app, "2025-03", "");
    r.line_ref("commission") = commission;
    r.sales_inc = sales;
    return r;
}
}  // namespace

// 100 with 15 percent VAT is 115, and 1150 without it is 1000, so the rate is 11.5.
TEST(Contract, CommissionRateRelatesCommissionWithVatToSalesWithout) {
    EXPECT_EQ(commission_rate(row("jahez", 100.0, 1150.0)), 11.5);
    EXPECT_EQ(commission_rate(row("jahez", 100.0, 0.0)), std::nullopt);
    EXPECT_EQ(commission_rate(row("jahez", 100.0, std::nullopt)), std::nullopt);
}

TEST(Contract, Alerts) {
    Contract capped = DEFAULT_CONTRACT;
    capped["keeta"].commission_rate = 20.5;
    // An entry that sets no rate means no cap; it does not fall back to the default contract's 22.
    Contract empty_entry = {{"keeta", {}}};
    Contract jahez = {{"jahez", {5.0, ""}}};
    const auto over = [](const QString& app, double rate, double cap) {
        return Alert{AlertKind::over_contract, app, "2025-03", rate, cap};
    };
    const auto no_sales = [](const QString& app) { return Alert{AlertKind::no_sales, app, "2025-03"}; };
    struct Case {
        Row row;
        const Contract* contract;
        std::vector<Alert> want;
    };
    // The tolerance of one point is inclusive: 200 gives 230 / 1000 = 23.0 and passes a cap of 22,
    // while 200.08 gives 23.0092, reported as 23.01.
    const Case cases[] = {
        {row("keeta", 230.0, 1150.0), &DEFAULT_CONTRACT, {over("keeta", 26.45, 22.0)}},
        {row("keeta", 230.0, 1150.0), &capped, {over("keeta", 26.45, 20.5)}},
        {row("keeta", 230.0, 1150.0), &empty_entry, {}},
        {row("keeta", 200.0, 1150.0), &DEFAULT_CONTRACT, {}},  // exactly 23.0
        {row("keeta", 200.08, 1150.0), &DEFAULT_CONTRACT, {over("keeta", 23.01, 22.0)}},
        {row("jahez", 900.0, 1150.0), &DEFAULT_CONTRACT, {}},  // no agreement
        {row("jahez", 60.0, 1150.0), &jahez, {over("jahez", 6.9, 5.0)}},
        {row("jahez", 52.0, 1150.0), &jahez, {}},          // 5.98: within the point of tolerance
        {row("keeta", 50.0, 0.0), &DEFAULT_CONTRACT, {}},  // zero sales: no rate, no alert
        {row("keeta", 50.0, std::nullopt), &DEFAULT_CONTRACT, {no_sales("keeta")}},
        {row("jahez", 0.0, std::nullopt), &DEFAULT_CONTRACT, {}},
        {row("jahez", -5.0, std::nullopt), &DEFAULT_CONTRACT, {}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(alerts(c.row, *c.contract) == c.want)
            << c.row.app.toStdString() << " " << c.row.line("commission");
}
