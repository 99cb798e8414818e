// Whole statements in tests: a readable dump of a statement and its children, and a field-by-field
// comparison that names the field (and the child) that differs.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "support/print.h"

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

inline void expect_statement(const Statement& got, const Statement& want,
                             const std::string& where = "statement") {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.app, want.app);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.invoice_no, want.invoice_no);
    EXPECT_EQ(got.issued, want.issued);
    EXPECT_EQ(got.period_from, want.period_from);
    EXPECT_EQ(got.period_to, want.period_to);
    EXPECT_EQ(got.branch, want.branch);
    EXPECT_EQ(got.sales_inc, want.sales_inc);
    EXPECT_EQ(got.sales_ex, want.sales_ex);
    EXPECT_EQ(got.orders, want.orders);
    EXPECT_EQ(got.lines, want.lines);
    EXPECT_EQ(got.detail, want.detail);
    EXPECT_EQ(got.vat, want.vat);
    EXPECT_EQ(got.total_inc, want.total_inc);
    EXPECT_EQ(got.net_payout, want.net_payout);
    EXPECT_EQ(got.warnings, want.warnings);
    EXPECT_EQ(got.exempt, want.exempt);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.children.size(), want.children.size());
    for (size_t i = 0; i < std::min(got.children.size(), want.children.size()); ++i)
        expect_statement(got.children[i], want.children[i], where + ".children[" + std::to_string(i) + "]");
}

}  // namespace corvane::test
