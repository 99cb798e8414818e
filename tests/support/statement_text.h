// Every field of a statement as lines of text, children indented, so that a whole statement can be
// compared with an expected one and a difference reads as a diff of lines.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "common/numbers.h"
#include "model/statement.h"

namespace corvane::test {

inline std::string statement_text(const Statement& st, const QString& indent = {}) {
    const auto date = [](const std::optional<QDate>& d) {
        return d ? d->toString(Qt::ISODate) : QStringLiteral("absent");
    };
    const auto amount = [](const std::optional<double>& x) {
        return x ? num_text(*x) : QStringLiteral("absent");
    };
    QStringList out;
    out << "app " + st.app << "kind " + st.kind << "file " + st.file << "invoice_no " + st.invoice_no
        << "issued " + date(st.issued) << "period_from " + date(st.period_from)
        << "period_to " + date(st.period_to) << "branch " + st.branch << "sales_inc " + amount(st.sales_inc)
        << "sales_ex " + amount(st.sales_ex)
        << "orders " + (st.orders ? QString::number(*st.orders) : QStringLiteral("absent"));
    for (const auto& [category, total] : st.lines) out << "line " + category + " " + num_text(total);
    for (const FeeLine& f : st.detail)
        out << "detail " + f.label + " / " + f.category + " / " + num_text(f.amount_ex);
    out << "vat " + amount(st.vat) << "total_inc " + amount(st.total_inc)
        << "net_payout " + amount(st.net_payout);
    for (const QString& w : st.warnings) out << "warning " + w;
    out << "exempt " + num_text(st.exempt) << "month " + st.month;
    for (const Statement& child : st.children)
        out << "child\n" + QString::fromStdString(statement_text(child, indent + "  "));
    for (QString& line : out) line.prepend(indent);
    return out.join(u'\n').toStdString();
}

}  // namespace corvane::test
