#include "model/statement.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace corvane {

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
    return QStringLiteral("unknown");
}

QString Reason::text() const {
    return detail ? code_text(code) + QStringLiteral(": ") + *detail : code_text(code);
}

void Statement::add(const QString& label, const QString& category, double amount_ex) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& p) { return p.first == category; });
    if (it == lines.end()) {
        lines.emplace_back(category, round_to(0.0 + amount_ex, 4));
    } else {
        it->second = round_to(it->second + amount_ex, 4);
    }
    detail.push_back({label, category, round_to(amount_ex, 4)});
}

std::optional<double> Statement::line(const QString& category) const {
    for (const auto& [cat, amount] : lines)
        if (cat == category) return amount;
    return std::nullopt;
}

double Statement::total_ex() const {
    double sum = 0.0;
    for (const auto& entry : lines) sum += entry.second;
    return round_to(sum, 2);
}

void Statement::check(double tol) {
    const double lines_ex = total_ex();
    if (total_inc && vat) {
        double diff = lines_ex + *vat - *total_inc;
        if (std::abs(diff) > std::max(tol, 0.0005 * std::abs(*total_inc))) {
            warnings.push_back(QStringLiteral("sum mismatch: lines ") + num_text(lines_ex) + " + vat " +
                               num_text(*vat) + " != total " + num_text(*total_inc));
        }
    }
    if (vat && lines_ex != 0) {
        double base = lines_ex - exempt;
        if (std::abs(base * VAT_RATE - *vat) > std::max(0.1, 0.002 * std::abs(base))) {
            warnings.push_back(QStringLiteral("vat is not 15% of the lines (") + num_text(base) + " -> " +
                               num_text(*vat) + ")");
        }
    }
}

}  // namespace corvane
