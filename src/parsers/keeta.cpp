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

// Each fee of the breakdown starts its row with its label, written exactly so.
const CategoryRules& fixed_fees() {
    static const auto fee = [](const char* category, const char* label) {
        const QString name = QString::fromLatin1(label);
        return CategoryRule{QString::fromLatin1(category), urx(u'^' + QRegularExpression::escape(name)),
                            name};
    };
    static const CategoryRules rules = {
        fee("commission", "Order commission"),     fee("payment_fees", "Bank commission"),
        fee("delivery_offer", "Other commission"), fee("other", "Photography service fees"),
        fee("other", "Subscription fee"),          fee("other", "Commission adjustment"),
    };
    return rules;
}

// A breakdown fee's figures: the amount excluding VAT, the VAT and the amount including it.
constexpr size_t FEE_COLUMNS = 3;
// The promotion figures: orders, sales, fee, VAT and total, read from the left (a note may follow them);
// the fee excludes VAT.
constexpr size_t PROMOTION_FIGURES = 5;
constexpr size_t PROMOTION_FEE = 2;
// How many rows below its label the promotion figures may stand.
constexpr int PROMOTION_REACH = 2;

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
    if (!folded(text).contains(QLatin1String("Order commission")))
        throw Unrecognised(QStringLiteral("Keeta: commission breakdown not found"));

    Statement st = new_statement(QStringLiteral("keeta"), QStringLiteral("invoice"), path);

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
    for (const CategoryRule& fee : fixed_fees()) {
        for (const TextRow& row : rows) {
            if (!fee.pattern.match(folded(row.text())).hasMatch()) continue;
            // An order number in the label ("Commission adjustment - order 7731245") is no figure.
            if (auto amount = figure_at(row_figures(row), 0, FEE_COLUMNS))
                st.add(fee.label, fee.category, *amount);
            break;
        }
    }

    // Keeta prints the promotion figures in a row of their own, one or two rows below the label.
    if (const int promo = find_row(rows, QStringLiteral("^Promotion service fee")); promo >= 0) {
        const int last = std::min(promo + PROMOTION_REACH, static_cast<int>(rows.size()) - 1);
        for (int i = promo + 1; i <= last; ++i) {
            const std::vector<double> nums = row_figures(rows[i]);
            if (nums.size() < PROMOTION_FIGURES) continue;
            st.add(QStringLiteral("Promotion service fee"), QStringLiteral("ads"), nums[PROMOTION_FEE]);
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
