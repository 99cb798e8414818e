// A Mrsool invoice prints each fee as one row of six SAR amounts (the 15.00 VAT rate among them), with
// the fee's description in Arabic or English on the rows just above and below it. Each fee row therefore
// owns the band of text rows halfway to its neighbours, and the words in that band file the fee.
#include "parsers/mrsool.h"

#include <algorithm>

#include "common/text.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

// How far above and below a fee row its description may stand when no other fee row bounds it.
constexpr double BAND_REACH = 40.0;
constexpr int LABEL_LENGTH = 60;
// A fee row's six SAR amounts; a row of three or more amounts is figures, no description. The totals
// row below the table holds the taxable amount, the VAT and the total.
constexpr size_t FEE_AMOUNTS = 6;
constexpr size_t AMOUNTS_MIN = 3;

// The words of a description in Arabic or English file its fee. "خصم" and "توصيل" must both be there,
// in any place: the look-aheads from the start of the text find each on its own.
const CategoryRules& fee_rules() {
    static const CategoryRules rules = {
        category_rule("commission", "تسويق|marketing"),
        category_rule("payment_fees", "المدفوعات|processing"),
        category_rule("other", "تعويض|compensation"),
        category_rule("delivery_offer", R"(\A(?=[\s\S]*خصم)(?=[\s\S]*توصيل)|discount)"),
    };
    return rules;
}

// A description with both letter orders of its Arabic (the NFKC form and that form reversed), on lines of
// their own so that no word is found across two of them: Arabic words may stand in either order, and two
// words in different ones.
QString searchable(const QString& band) {
    const auto variants = ar_variants(band);
    return band + u'\n' + variants[0] + u'\n' + variants[1];
}

// The first `n` characters, counted as code points so that no character is cut in half.
QString first_chars(const QString& text, int n) {
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < n; ++count)
        end += (text[end].isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    return text.left(end);
}

}  // namespace

std::vector<Statement> parse_mrsool(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"((SA-B2B-INV-\d+))"));
    static const QRegularExpression period_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d) to)"));
    static const QRegularExpression lone_date_re = urx(QStringLiteral(R"(^20\d\d-\d\d-\d\d$)"));

    Statement st = new_statement(QStringLiteral("mrsool"), QStringLiteral("invoice"), path);
    const QString text = rows_text(rows);

    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);

    if (const auto dates = iso_dates(text); !dates.empty()) st.issued = dates.front();

    // The period prints as "<start> to" with its end date wrapped onto a row of its own.
    if (auto m = period_re.match(text); m.hasMatch()) {
        st.period_from = parse_date(m.captured(1), QStringLiteral("%Y-%m-%d"));
        std::optional<QDate> end;
        for (const TextRow& row : rows) {
            const QString t = row.text().trimmed();
            if (!lone_date_re.match(t).hasMatch()) continue;
            for (const QDate& d : iso_dates(t)) {
                // A period never ends before it starts: an earlier lone date is some other date.
                if (st.period_from && d < *st.period_from) continue;
                if (!end || d > *end) end = d;
            }
        }
        st.period_to = end ? end : st.period_from;
    }

    std::vector<QString> texts;
    std::vector<size_t> counts;
    texts.reserve(rows.size());
    counts.reserve(rows.size());
    std::vector<int> fees;
    for (size_t i = 0; i < rows.size(); ++i) {
        texts.push_back(rows[i].text());
        counts.push_back(row_figures(rows[i]).size());
        if (texts[i].contains(QLatin1String("SAR")) && counts[i] == FEE_AMOUNTS &&
            texts[i].contains(QLatin1String("15.00")))
            fees.push_back(static_cast<int>(i));
    }
    if (fees.empty()) throw Unrecognised(QStringLiteral("Mrsool: no fee rows"));

    for (size_t n = 0; n < fees.size(); ++n) {
        const TextRow& fee = rows[fees[n]];
        const double y = fee.y;
        // A fee row on another page says nothing about where this one's description ends.
        const TextRow* prev = n > 0 ? &rows[fees[n - 1]] : nullptr;
        const TextRow* next = n + 1 < fees.size() ? &rows[fees[n + 1]] : nullptr;
        const double upper = prev && prev->page == fee.page ? (prev->y + y) / 2 : y + BAND_REACH;
        const double lower = next && next->page == fee.page ? (y + next->y) / 2 : y - BAND_REACH;

        QStringList parts;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].page != fee.page || rows[i].y <= lower || rows[i].y > upper) continue;
            const bool amount_row = texts[i].contains(QLatin1String("SAR")) && counts[i] >= AMOUNTS_MIN;
            if (!amount_row) parts << texts[i];
        }
        const QString band = parts.join(u' ');
        const QString label = band.isEmpty() ? QStringLiteral("fee") : first_chars(band, LABEL_LENGTH);
        const auto amounts = row_figures(fee);
        st.add(label, category_of(fee_rules(), searchable(band)), *figure_at(amounts, 0, FEE_AMOUNTS));
    }

    const int head = find_row(rows, QStringLiteral(R"(^Total Taxable Amount \(Excluding VAT\))"));
    const int totals = find_row(rows, QStringLiteral("SAR.*SAR.*SAR"), std::max(head, 0));
    if (totals >= 0) {
        const auto nums = row_figures(rows[totals]);
        if (nums.size() >= AMOUNTS_MIN) {
            st.vat = figure_at(nums, 1, AMOUNTS_MIN);
            st.total_inc = figure_at(nums, 2, AMOUNTS_MIN);
        }
    }
    return {finish(std::move(st), path)};
}

}  // namespace corvane
