// A Chefz invoice is read by its landmarks: header fields written "label :: value", a period written
// month first, the Customer Address row, and the services table from "Nature of" to its "Total Amount"
// row. A fee row of that table carries six figures (rate, base, fee, VAT rate, VAT, total) with two
// percentages; the fee excluding VAT is the third.
#include "parsers/chefz.h"

#include "common/text.h"
#include "model/branches.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

// Chefz words its services freely; the first words of the description decide, and give the fee its name.
const CategoryRules& fee_rules() {
    static const CategoryRules rules = {
        category_rule("delivery_offer", "^free delivery", "Free delivery"),
        category_rule("payment_fees", "^online", "Online payment commissions"),
        category_rule("commission", "^delivery", "Delivery service commission"),
    };
    return rules;
}

// A fee row: rate, base, fee, VAT rate, VAT and total.
constexpr size_t FEE_FIGURES = 6;
constexpr size_t FEE_EX = 2;

}  // namespace

std::vector<Statement> parse_chefz(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"(Invoice No - .*?::\s*(\d+))"));
    static const QRegularExpression period_re =
        urx(QStringLiteral(R"(From\s+(\d+/\d+/\d{4})\s+To\s+(\d+/\d+/\d{4}))"));
    static const QRegularExpression issued_re = urx(QStringLiteral(R"(issue date - .*?(\d+/\d+/\d{4}))"));
    static const QRegularExpression delivered_re =
        urx(QStringLiteral(R"(Number Of Success Delivered Orders : (\d+))"));
    static const QRegularExpression pickup_re =
        urx(QStringLiteral(R"(Number Of Success Pickup Orders : (\d+))"));
    const QString month_first = QStringLiteral("%m/%d/%Y");

    Statement st = new_statement(QStringLiteral("chefz"), QStringLiteral("invoice"), path);
    const QString text = rows_text(rows);

    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);
    if (auto m = period_re.match(text); m.hasMatch()) {
        st.period_from = parse_date(m.captured(1), month_first);
        st.period_to = parse_date(m.captured(2), month_first);
    }
    if (auto m = issued_re.match(text); m.hasMatch()) st.issued = parse_date(m.captured(1), month_first);

    if (const int address = find_row(rows, QStringLiteral("Customer Address")); address >= 0)
        st.branch = normalise_branch(rows[address].text());

    const int start = find_row(rows, QStringLiteral("Nature of"));
    const int end = find_row(rows, QStringLiteral(R"(Total Amount\s*\|)"));
    if (start < 0 || end < 0) throw Unrecognised(QStringLiteral("Chefz: table not found"));
    int fee_rows = 0;
    for (int i = start; i < end; ++i) {
        const TextRow& row = rows[i];
        if (row.text().count(u'%') < 2) continue;
        const std::vector<double> nums = row_figures(row);
        if (nums.size() != FEE_FIGURES) continue;
        const QString first_cell = row.cells.empty() ? QString() : folded(row.cells.front().second);
        const CategoryRule* fee = first_rule(fee_rules(), first_cell);
        st.add(fee ? fee->label : first_cell, fee ? fee->category : QStringLiteral("other"), nums[FEE_EX]);
        ++fee_rows;
    }
    if (fee_rows == 0) throw Unrecognised(QStringLiteral("Chefz: no fee rows"));

    st.vat = number_near(rows, QStringLiteral("Total VAT"));
    st.total_inc = number_near(rows, QStringLiteral("Total Amount Due"));
    st.sales_inc = number_near(rows, QStringLiteral("Total Collection"));
    // The net transfer may be printed after the figures it is worked out from: the last one counts.
    st.net_payout = number_near(rows, QStringLiteral("Net Transfer Amount"), 0, 4, -1);

    // Pickup orders count only beside the delivered ones; a count that cannot be read leaves no total
    // rather than a wrong one.
    if (auto delivered = delivered_re.match(text); delivered.hasMatch()) {
        const auto pickup = pickup_re.match(text);
        const std::optional<long long> d = count_of(delivered.captured(1));
        const std::optional<long long> p = pickup.hasMatch() ? count_of(pickup.captured(1)) : 0LL;
        if (d && p) st.orders = *d + *p;
    }
    return {finish(std::move(st), path)};
}

}  // namespace corvane
