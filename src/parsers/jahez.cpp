// A Jahez invoice is read by its landmarks: the number in a row of its own, the period as two midnight
// timestamps, the customer block between the e-mail row and "Nature of", and the fee table between
// "Unit price" and "Total (Excluding VAT)". The table's labels and figures may share a row or stand on
// rows of their own, so they are collected as two lists and paired in order.
#include "parsers/jahez.h"

#include "common/text.h"
#include "model/branches.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

// A fee's first word decides.
const CategoryRules& fee_rules() {
    static const CategoryRules rules = {
        category_rule("commission", "^commission"),
        category_rule("delivery_offer", "^delivery"),
        category_rule("payment_fees", "^payment"),
        category_rule("ads", "^(marketing|advert)"),
    };
    return rules;
}

// A fee's figures: unit price, quantity, amount excluding VAT, VAT rate, VAT and total. A row with five of
// them is a fee's row too.
constexpr size_t FEE_COLUMNS = 6;
constexpr size_t FEE_FIGURES_MIN = 5;
constexpr size_t AMOUNT_EX = 2;

}  // namespace

std::vector<Statement> parse_jahez(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re =
        urx(QStringLiteral(R"(^(\d{8,10})\s*\|)"), QRegularExpression::MultilineOption);
    static const QRegularExpression timestamp_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d) 00:00:00)"));
    static const QRegularExpression date_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d)(?! \d))"));
    static const QRegularExpression label_re =
        urx(QStringLiteral(
                R"(^(Commission|Delivery Offer|Payment|Penalt\w*|Marketing\w*|Subscription\w*|Advert\w*|)"
                R"(Refund\w*|Compensation\w*))"),
            QRegularExpression::CaseInsensitiveOption);
    const QString iso = QStringLiteral("%Y-%m-%d");

    Statement st = new_statement(QStringLiteral("jahez"), QStringLiteral("invoice"), path);
    const QString text = rows_text(rows);

    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);

    // The period ends at the midnight that starts the day after its last day.
    QStringList stamps;
    for (auto it = timestamp_re.globalMatch(text); it.hasNext() && stamps.size() < 2;)
        stamps << it.next().captured(1);
    if (stamps.size() == 2) {
        st.period_from = parse_date(stamps[0], iso);
        if (auto end = parse_date(stamps[1], iso)) st.period_to = end->addDays(-1);
    }

    if (auto m = date_re.match(text); m.hasMatch()) st.issued = parse_date(m.captured(1), iso);

    const int block_start = find_row(rows, QStringLiteral("@"));
    if (block_start >= 0) {
        const int block_end = find_row(rows, QStringLiteral("Nature of"), block_start);
        if (block_end > block_start) {
            QStringList parts;
            for (int i = block_start; i < block_end; ++i) parts << rows[i].text();
            st.branch = normalise_branch(parts.join(u' '));
        }
    }

    const int head = find_row(rows, QStringLiteral("Unit price"));
    const int end = find_row(rows, QStringLiteral(R"(Total \(Excluding VAT\))"));
    if (head < 0 || end < 0) throw Unrecognised(QStringLiteral("Jahez: table not found"));

    QStringList labels;
    std::vector<double> amounts;
    for (int i = head + 1; i < end; ++i) {
        // A label is read in its plain letters: "Delivery Oﬀer" printed with a ligature is "Delivery Offer".
        const QString row_text = folded(rows[i].text());
        if (auto m = label_re.match(row_text); m.hasMatch()) labels << m.captured(1);
        if (row_text.contains(u'%')) {
            const std::vector<double> figures = row_figures(rows[i]);
            if (figures.size() >= FEE_FIGURES_MIN)
                amounts.push_back(*figure_at(figures, AMOUNT_EX, FEE_COLUMNS));
        }
    }
    if (labels.size() != static_cast<qsizetype>(amounts.size())) {
        throw Unrecognised(
            QStringLiteral("Jahez: %1 labels vs %2 amount rows").arg(labels.size()).arg(amounts.size()));
    }
    for (qsizetype i = 0; i < labels.size(); ++i)
        st.add(labels[i], category_of(fee_rules(), labels[i]), amounts[static_cast<size_t>(i)]);

    st.vat = number_near(rows, QStringLiteral("Total VAT"));
    st.total_inc = number_near(rows, QStringLiteral("Total Due Amount"));
    return {finish(std::move(st), path)};
}

}  // namespace corvane
