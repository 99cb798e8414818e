// The record every recognised document becomes, the fixed table of fee categories, and the record of a
// file set aside with its reason.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

inline constexpr double VAT_RATE = 0.15;

inline const std::array<QString, 5> CATEGORIES = {"commission", "delivery_offer", "payment_fees", "ads",
                                                  "other"};

struct FeeLine {
    QString label;
    QString category;
    double amount_ex = 0.0;
    bool operator==(const FeeLine&) const = default;
};

// What a document's figures show when they do not add up. Each code has its text in the catalogue
// ("warning_" and the code), which names its figures in order. The cache stores the code as its number:
// new codes go last.
enum class WarningCode {
    sum_mismatch,         // lines, VAT, total: the lines and their VAT do not make the total
    vat_mismatch,         // base, VAT: the VAT is not 15% of the lines that carry it
    deductions_mismatch,  // printed deductions, their parts: a payout's deductions are not its parts
    branches_mismatch,    // no figures: a brand's branch pages do not add up to its total
};
inline constexpr WarningCode LAST_WARNING_CODE = WarningCode::branches_mismatch;

struct Warning {
    WarningCode code = WarningCode::sum_mismatch;
    std::vector<double> figures = {};
    // The warning in the program's own terms, for the command line and the tests ("sum mismatch: lines
    // 100.0 + vat 15.0 != total 116.0"); people read the catalogue's text.
    QString text() const;
    bool operator==(const Warning&) const = default;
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
    std::optional<long long> orders;
    // Fee total per category, excluding VAT, in order of first addition.
    std::vector<std::pair<QString, double>> lines;
    std::vector<FeeLine> detail;
    std::optional<double> vat;
    std::optional<double> total_inc;
    std::optional<double> net_payout;
    std::vector<Statement> children;
    std::vector<Warning> warnings;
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

// Why a file was set aside. Each code has its text in the catalogue ("reason_" and the code).
// The cache stores the code as its number: new codes go last.
enum class SkipCode { unreadable, duplicate, orders, unknown, summary, statement };
inline constexpr SkipCode LAST_SKIP_CODE = SkipCode::statement;

// The code as written at the start of a reason's text: "unreadable", "duplicate" …
QString code_text(SkipCode code);

// A reason as data: the code, what follows it, and the app whose reader refused the document.
struct Reason {
    SkipCode code = SkipCode::unknown;
    // The text after "code: ", absent when the code says it all.
    std::optional<QString> detail = std::nullopt;
    // The key of the app whose reader refused the document, else empty.
    QString app = {};
    // The reason as people read it: the code alone, or the code, ": " and the detail.
    QString text() const;
    bool operator==(const Reason&) const = default;
};

// A file set aside; `app` only for exact copies: the app of the first copy.
struct Skipped {
    QString file;
    Reason reason;
    QString app;

    bool operator==(const Skipped&) const = default;
};

}  // namespace corvane
