// Whole statements in tests: a readable dump of a statement and its children, for comparing trees.
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <sstream>
#include <string>

#include "common/numbers.h"
#include "model/statement.h"

namespace corvane::test {

inline std::string describe(const Statement& st, int depth = 0) {
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    const auto date = [](const std::optional<QDate>& d) {
        return d ? d->toString(Qt::ISODate).toStdString() : std::string("-");
    };
    const auto num = [](const std::optional<double>& x) {
        return x ? num_text(*x).toStdString() : std::string("-");
    };
    std::ostringstream out;
    out << pad << st.app.toStdString() << "/" << st.kind.toStdString() << " file=" << st.file.toStdString()
        << " no=" << st.invoice_no.toStdString() << " branch=" << st.branch.toStdString()
        << " month=" << st.month.toStdString() << "\n"
        << pad << "  issued=" << date(st.issued) << " period=" << date(st.period_from) << ".."
        << date(st.period_to) << " sales_inc=" << num(st.sales_inc) << " sales_ex=" << num(st.sales_ex)
        << " orders=" << (st.orders ? std::to_string(*st.orders) : std::string("-")) << " vat=" << num(st.vat)
        << " total_inc=" << num(st.total_inc) << " net=" << num(st.net_payout)
        << " exempt=" << num_text(st.exempt).toStdString() << "\n";
    for (const auto& [category, amount] : st.lines)
        out << pad << "  line " << category.toStdString() << " " << num_text(amount).toStdString() << "\n";
    for (const FeeLine& f : st.detail)
        out << pad << "  detail " << f.label.toStdString() << " | " << f.category.toStdString() << " | "
            << num_text(f.amount_ex).toStdString() << "\n";
    for (const QString& w : st.warnings) out << pad << "  warning " << w.toStdString() << "\n";
    for (const Statement& child : st.children) out << describe(child, depth + 1);
    return out.str();
}

}  // namespace corvane::test
