/*
 * Collects a document's fees into running totals per category, then tests the printed VAT and
 * total against them. A failed test is kept as a code with its figures and turned into words only
 * on request. The check reads the fields as they stand and appends its findings, so it belongs
 * after the last added line, and a second run would repeat the warnings.
 */
#include "model/statement.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace corvane {

namespace {

// The sum test forgives `tol` or 0.05% of the total, whichever is more: printed lines are rounded one by
// one. The VAT test forgives 10 halalas or 0.2% of the base.
constexpr double SUM_SHARE = 0.0005;
constexpr double VAT_ABSOLUTE = 0.1;
// This share overtakes the fixed 0.1 once the base passes 50.
constexpr double VAT_SHARE = 0.002;
// A category's running sum keeps four decimals; the fees' total two.
constexpr int LINE_DECIMALS = 4;

}  // namespace

QString code_text(SkipCode code) {
    switch (code) {
        case SkipCode::unreadable:
            return QStringLiteral("unreadable");
        case SkipCode::duplicate:
            return QStringLiteral("duplicate");
        case SkipCode::orders:
            return QStringLiteral("orders");
        case SkipCode::unknown:
            return QStringLiteral("unknown");
        case SkipCode::summary:
            return QStringLiteral("summary");
        case SkipCode::statement:
            return QStringLiteral("statement");
    }
    // Reached only by a value that is none of the listed codes.
    return QStringLiteral("unknown");
}

QString Reason::text() const {
    return detail ? code_text(code) + QStringLiteral(": ") + *detail : code_text(code);
}

QString Warning::text() const {
    // A warning holding fewer figures than its text needs shows "?" in their place.
    const auto figure = [&](size_t i) {
        return i < figures.size() ? num_text(figures[i]) : QStringLiteral("?");
    };
    switch (code) {
        case WarningCode::sum_mismatch:
            return QStringLiteral("sum mismatch: lines ") + figure(0) + QStringLiteral(" + vat ") +
                   figure(1) + QStringLiteral(" != total ") + figure(2);
        case WarningCode::vat_mismatch:
            return QStringLiteral("vat is not 15% of the lines (") + figure(0) + QStringLiteral(" -> ") +
                   figure(1) + u')';
        case WarningCode::deductions_mismatch:
            return QStringLiteral("deductions ") + figure(0) + QStringLiteral(" != parts ") + figure(1);
        case WarningCode::branches_mismatch:
            return QStringLiteral("branch pages do not add up to the brand total");
    }
    return QStringLiteral("warning");
}

void Statement::add(const QString& label, const QString& category, double amount_ex) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& p) { return p.first == category; });
    if (it == lines.end()) {
        // Adding to 0.0 turns a first amount of -0.0 into plain zero.
        lines.emplace_back(category, round_to(0.0 + amount_ex, LINE_DECIMALS));
    } else {
        // Rounding at each step differs from rounding once: 0.00004 added three times stays 0,
        // though the exact sum would round to 0.0001.
        it->second = round_to(it->second + amount_ex, LINE_DECIMALS);
    }
    detail.push_back({label, category, round_to(amount_ex, LINE_DECIMALS)});
}

// A category whose amounts cancel out gives 0.0, not an absent value.
std::optional<double> Statement::line(const QString& category) const {
    for (const auto& [cat, amount] : lines)
        if (cat == category) return amount;
    return std::nullopt;
}

double Statement::total_ex() const {
    double sum = 0.0;
    for (const auto& entry : lines) sum += entry.second;
    // Rounded only after summing: 1.004 and 1.004 give 2.01, not 2.00.
    return round_to(sum, 2);
}

void Statement::check(double tol) {
    const double lines_ex = total_ex();
    if (total_inc && vat) {
        double diff = lines_ex + *vat - *total_inc;
        if (std::abs(diff) > std::max(tol, SUM_SHARE * std::abs(*total_inc))) {
            warnings.push_back({WarningCode::sum_mismatch, {lines_ex, *vat, *total_inc}});
        }
    }
    if (vat && lines_ex != 0) {
        // Exempt lines carry no VAT: lines of 100 with 20 exempt leave a base of 80, so 12 is
        // expected, give or take 0.16.
        double base = lines_ex - exempt;
        if (std::abs(base * VAT_RATE - *vat) > std::max(VAT_ABSOLUTE, VAT_SHARE * std::abs(base))) {
            warnings.push_back({WarningCode::vat_mismatch, {base, *vat}});
        }
    }
}

}  // namespace corvane
