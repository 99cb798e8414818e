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

QString category_of(const QString& label) {
    const QString l = label.toLower();
    const auto starts = [&](const char* word) { return l.startsWith(QLatin1String(word)); };
    const auto has = [&](const char* word) { return l.contains(QLatin1String(word)); };
    if (starts("total sales") || starts("sales commission") || starts("fixed fees"))
        return QStringLiteral("commission");
    if (has("bank fee")) return QStringLiteral("payment_fees");
    if (has("compensation") || has("missing") || starts("customer")) return QStringLiteral("other");
    if (has("ncr") || has("booking") || has("advert") || has("marketing")) return QStringLiteral("ads");
    return QStringLiteral("other");
}

// The figures of a row, dates left out: a date is no amount, and a line such as "Billing period:
// 2025-03-01 to 2025-03-31" would otherwise read as six figures and become a charge of 3.0.
std::vector<double> figures_of(const TextRow& row) {
    static const QRegularExpression date_re = urx(QStringLiteral(R"((?<![\w.])20\d\d-\d\d-\d\d(?!\w))"));
    std::vector<double> out;
    for (const auto& cell : row.cells) {
        QString text = cell.second;
        text.replace(date_re, QStringLiteral(" "));
        const std::vector<double> nums = numbers(text);
        out.insert(out.end(), nums.begin(), nums.end());
    }
    return out;
}

bool latin_letter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

std::vector<Statement> parse_ninja(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"((SINV\d+))"));
    static const QRegularExpression issued_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d) \| SINV)"));

    const QString text = rows_text(rows);
    if (!text.contains(QLatin1String("Total Amount Excl. VAT")))
        throw Unrecognised(QStringLiteral("Ninja: not a tax invoice"));

    Statement st;
    st.app = QStringLiteral("ninja");
    st.kind = QStringLiteral("invoice");
    st.file = path;
    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);
    if (auto m = issued_re.match(text); m.hasMatch())
        st.issued = parse_date(m.captured(1), QStringLiteral("%Y-%m-%d"));

    for (const TextRow& row : rows) {
        if (row.cells.empty()) continue;
        const QString& first = row.cells.front().second;
        if (first.isEmpty() || !latin_letter(first.front())) continue;
        const std::vector<double> nums = figures_of(row);
        if (nums.size() < 6) continue;
        const QString label = first.trimmed();
        const double amount = nums[nums.size() - 2];
        st.add(label, category_of(label), amount);
        if (nums[nums.size() - 3] == 0) st.exempt += amount;
        const QString l = label.toLower();
        if (l.startsWith(QLatin1String("total sales"))) st.sales_inc = nums.front();
        if (l.startsWith(QLatin1String("fixed fees"))) st.orders = whole_number(nums.front());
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
