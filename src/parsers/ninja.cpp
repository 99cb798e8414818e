// A Ninja tax invoice has one row per charge: an English label, then at least six figures, of which the
// first is the charge's base, the second-to-last its amount excluding VAT and the third-to-last its VAT
// rate (0 for a charge without VAT). The Total Sales row's base is the sales, the Fixed Fees row's base the
// order count. Below the table each total stands on the row above its label.
#include "parsers/ninja.h"

#include "common/text.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

// Compensations and customer charges are told apart before the advertising words they may hold.
const CategoryRules& charge_rules() {
    static const CategoryRules rules = {
        category_rule("commission", "^(total sales|sales commission|fixed fees)"),
        category_rule("payment_fees", "bank fee"),
        category_rule("other", "compensation|missing|^customer"),
        category_rule("ads", "ncr|booking|advert|marketing"),
    };
    return rules;
}

// A charge row's figures: base, rate, quantity, VAT rate, amount excluding VAT and VAT. They are the row's
// figures (see row_figures): a date is none, so a line such as "Billing period: 2025-03-01 to 2025-03-31"
// never reads as six figures and a charge of 3.0.
constexpr size_t CHARGE_FIGURES = 6;
constexpr size_t BASE = 0;

bool latin_letter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

std::vector<Statement> parse_ninja(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"((SINV\d+))"));
    static const QRegularExpression issued_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d) \| SINV)"));

    const QString text = rows_text(rows);
    if (!folded(text).contains(QLatin1String("Total Amount Excl. VAT")))
        throw Unrecognised(QStringLiteral("Ninja: not a tax invoice"));

    Statement st = new_statement(QStringLiteral("ninja"), QStringLiteral("invoice"), path);
    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);
    if (auto m = issued_re.match(text); m.hasMatch())
        st.issued = parse_date(m.captured(1), QStringLiteral("%Y-%m-%d"));

    for (const TextRow& row : rows) {
        if (row.cells.empty()) continue;
        const QString first = folded(row.cells.front().second);
        if (first.isEmpty() || !latin_letter(first.front())) continue;
        const std::vector<double> nums = row_figures(row);
        if (nums.size() < CHARGE_FIGURES) continue;
        const double base = *figure_at(nums, BASE, CHARGE_FIGURES);
        const QString label = first.trimmed();
        const double amount = nums[nums.size() - 2];
        st.add(label, category_of(charge_rules(), label), amount);
        if (nums[nums.size() - 3] == 0) st.exempt += amount;
        const QString l = label.toLower();
        if (l.startsWith(QLatin1String("total sales"))) st.sales_inc = base;
        if (l.startsWith(QLatin1String("fixed fees"))) st.orders = whole_number(base);
    }

    const int vat_row = find_row(rows, QStringLiteral("Total VAT Amount"));
    const int total_row = find_row(rows, QStringLiteral(R"(Total Amount Incl\. VAT)"));
    if (vat_row <= 0 || total_row <= 0 || st.detail.empty())
        throw Unrecognised(QStringLiteral("Ninja: totals or lines not found"));
    st.vat = last_number_in(rows, vat_row - 1);
    st.total_inc = last_number_in(rows, total_row - 1);
    return {finish(std::move(st), path)};
}

}  // namespace corvane
