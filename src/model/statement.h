// The record every recognised document becomes, the fixed tables of apps and fee categories, and the
// record of a file set aside.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

inline constexpr double VAT_RATE = 0.15;

inline const std::array<QString, 7> APPS = {"jahez", "chefz", "keeta",        "mrsool",
                                            "nuqta", "ninja", "hungerstation"};

// Display names per app: Arabic, English, French.
struct AppName {
    QString key;
    std::array<QString, 3> names;
};
extern const std::array<AppName, 7> APP_NAMES;

inline const std::array<QString, 5> CATEGORIES = {"commission", "delivery_offer", "payment_fees", "ads",
                                                  "other"};

struct FeeLine {
    QString label;
    QString category;
    double amount_ex = 0.0;
    bool operator==(const FeeLine&) const = default;
};

struct Statement {
    QString app;
    QString kind;  // invoice, ads_invoice, payout or orders
    QString file;
    QString invoice_no;
    std::optional<QDate> issued;
    std::optional<QDate> period_from;
    std::optional<QDate> period_to;
    QString branch;
    std::optional<double> sales_inc;
    std::optional<double> sales_ex;
    std::optional<long long> orders;
    // Fee total per category, excluding VAT, in order of first addition.
    std::vector<std::pair<QString, double>> lines;
    std::vector<FeeLine> detail;
    std::optional<double> vat;
    std::optional<double> total_inc;
    std::optional<double> net_payout;
    std::vector<Statement> children;
    std::vector<QString> warnings;
    double exempt = 0.0;
    QString month;

    // Adds one fee line; the category's running sum is rounded to 4 decimals at every addition.
    void add(const QString& label, const QString& category, double amount_ex);
    // The category total, absent when nothing was filed under it.
    std::optional<double> line(const QString& category) const;
    double total_ex() const;
    // Appends the warnings of the sum and VAT tests.
    void check(double tol = 0.06);

    bool operator==(const Statement&) const = default;
};

// A file set aside: the reason code, optionally ": " and a detail; `app` only for exact copies.
struct Skipped {
    QString file;
    QString reason;
    QString app;

    QString code() const { return reason.section(u':', 0, 0); }
    bool operator==(const Skipped&) const = default;
};

}  // namespace corvane
