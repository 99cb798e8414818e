// Aggregation of statements into rows per app and month, or per app, month and branch, with the
// shares of sales that the apps take; and one total row per app.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "model/statement.h"

namespace corvane {

// Month labels that rows carry as data, the same in every interface language: the label of a statement
// without month or dates (it sorts after every YYYY-MM), and the month of an app's total row.
inline const QString NO_MONTH = QStringLiteral("؟");
inline const QString ALL_MONTHS = QStringLiteral("الكل");
// The entry a total row's sources get for each of its rows without sales.
inline const QString NO_SALES_SOURCE = QStringLiteral("no-sales");

struct Row {
    Row(QString app, QString month, QString branch);

    QString app;
    QString month;
    QString branch;
    std::optional<double> sales_inc;
    std::optional<long long> orders;
    // Fees excluding VAT per category; the five categories always, in their fixed order.
    std::vector<std::pair<QString, double>> lines;
    double vat = 0.0;
    int docs = 0;
    // One entry per contribution: the contributing file, or NO_SALES_SOURCE on total rows.
    std::vector<QString> sources;

    // A total row's percentages divide fees by sales, so they stand on the fees and VAT of its months with
    // sales (present and not zero) alone: a month of fees without known sales would otherwise inflate every
    // share. Absent on rows per month or branch, whose percentages use the row's own amounts.
    struct RatioBasis {
        std::vector<std::pair<QString, double>> lines;
        double vat = 0.0;
    };
    std::optional<RatioBasis> ratio_basis;

    double line(const QString& category) const;
    double& line_ref(const QString& category);
    double total_ex() const;
    double total_inc() const;
    std::optional<double> sales_ex() const;
    std::optional<double> pct(double amount_inc) const;
    std::optional<double> deduct_pct() const;
    std::optional<double> commission_pct() const;
    std::optional<double> net_per_100() const;

    // The fee of a category and the deductions with VAT on which the percentages stand (see ratio_basis).
    double ratio_line(const QString& category) const;
    double ratio_total_inc() const;
    // A category's fee with VAT at 15% as a percentage of sales, unrounded; absent without sales. The chart's
    // segments.
    std::optional<double> category_share(const QString& category) const;
};

// The statement's month folder, else the month of period_to, issued or period_from, else NO_MONTH.
QString month_of(const Statement& st);

// The statements that count: Nuqta's payout reports of a month replace its tax invoices of that month.
std::vector<const Statement*> select(const std::vector<Statement>& statements);

// Rows per app and month, or per app, month and branch, sorted by month, app and branch.
std::vector<Row> build_rows(const std::vector<Statement>& statements, bool by_branch = false);

// One row per app, highest total first (ties keep their first appearance). Amounts add every row; the
// percentages stand on the rows with sales (ratio_basis).
std::vector<Row> totals_by_app(const std::vector<Row>& rows);

}  // namespace corvane
