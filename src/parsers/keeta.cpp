// A Keeta invoice is told from Keeta's account statement by its commission breakdown. Its fields stand
// under their labels: the issue date in the row after "Invoice Date", the branch in the row after
// "Customer Address". Each fee of the breakdown has a fixed label at the start of its row, and the
// promotion service fee has a small table of its own below its label.
#include "parsers/keeta.h"

#include <algorithm>

#include "common/text.h"
#include "model/branches.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

struct FixedFee {
    QLatin1StringView label;
    QLatin1StringView category;
};

constexpr FixedFee FIXED_FEES[] = {
    {QLatin1StringView("Order commission"), QLatin1StringView("commission")},
    {QLatin1StringView("Bank commission"), QLatin1StringView("payment_fees")},
    {QLatin1StringView("Other commission"), QLatin1StringView("delivery_offer")},
    {QLatin1StringView("Photography service fees"), QLatin1StringView("other")},
    {QLatin1StringView("Subscription fee"), QLatin1StringView("other")},
    {QLatin1StringView("Commission adjustment"), QLatin1StringView("other")},
};

// The text of the row after rows[label], or absent when there is no such label or no row after it.
std::optional<QString> row_after(const std::vector<TextRow>& rows, int label) {
    if (label < 0 || label + 1 >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[label + 1].text();
}

}  // namespace

std::vector<Statement> parse_keeta(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"(\b(\d{20,24})\b)"));
    static const QRegularExpression period_re =
        urx(QStringLiteral(R"(From (20\d\d-\d\d-\d\d) To (20\d\d-\d\d-\d\d))"));
    const QString iso = QStringLiteral("%Y-%m-%d");

    const QString text = rows_text(rows);
    if (!text.contains(QLatin1String("Order commission")))
        throw Unrecognised(QStringLiteral("Keeta: commission breakdown not found"));

    Statement st;
    st.app = QStringLiteral("keeta");
    st.kind = QStringLiteral("invoice");
    st.file = path;

    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);
    if (auto m = period_re.match(text); m.hasMatch()) {
        st.period_from = parse_date(m.captured(1), iso);
        st.period_to = parse_date(m.captured(2), iso);
    }
    if (auto below = row_after(rows, find_row(rows, QStringLiteral("Invoice Date")))) {
        const std::vector<QDate> dates = iso_dates(*below);
        if (!dates.empty()) st.issued = dates.front();
    }
    if (auto below = row_after(rows, find_row(rows, QStringLiteral("Customer Address"))))
        st.branch = normalise_branch(*below);

    // Only the first row of each label counts, with or without a figure.
    for (const FixedFee& fee : FIXED_FEES) {
        for (const TextRow& row : rows) {
            if (!row.text().startsWith(fee.label)) continue;
            const std::vector<double> nums = cell_numbers(row);
            if (!nums.empty()) st.add(fee.label, fee.category, nums.front());
            break;
        }
    }

    // Keeta prints the promotion figures in a row of their own, one or two rows below the label.
    if (const int promo = find_row(rows, QStringLiteral("^Promotion service fee")); promo >= 0) {
        const int last = std::min(promo + 2, static_cast<int>(rows.size()) - 1);
        for (int i = promo + 1; i <= last; ++i) {
            const std::vector<double> nums = cell_numbers(rows[i]);
            if (nums.size() < 5) continue;
            st.add(QStringLiteral("Promotion service fee"), QStringLiteral("ads"), nums[2]);
            break;
        }
    }

    st.vat = number_near(rows, QStringLiteral("^Total VAT Amount"));
    st.total_inc = number_near(rows, QStringLiteral(R"(^Total\(Including VAT\))"));
    st.sales_inc = number_near(rows, QStringLiteral("Total credit sales"));
    st.net_payout = number_near(rows, QStringLiteral("Net due invoice"), 0, 0);
    return {finish(std::move(st), path)};
}

}  // namespace corvane
