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

bool is_arabic(const std::vector<QString>& group) {
    for (const QString& word : group) {
        for (QChar c : word) {
            const char16_t u = c.unicode();
            if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0xFB50 && u <= 0xFEFF)) return true;
        }
    }
    return false;
}

bool group_matches(const std::vector<QString>& group, const QString& band, const QString& band_lower) {
    if (is_arabic(group)) {
        // Each word on its own: two words may be found in different letter orders.
        return std::all_of(group.begin(), group.end(), [&](const QString& w) { return has_ar(band, {w}); });
    }
    return std::all_of(group.begin(), group.end(), [&](const QString& w) { return band_lower.contains(w); });
}

QString category_of(const QString& band) {
    const QString lower = band.toLower();
    for (const MrsoolRule& rule : MRSOOL_RULES()) {
        for (const auto& group : rule.groups)
            if (group_matches(group, band, lower)) return rule.category;
    }
    return QStringLiteral("other");
}

// The first `n` characters, counted as code points so that no character is cut in half.
QString first_chars(const QString& text, int n) {
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < n; ++count)
        end += (text[end].isHighSurrogate() && end + 1 < text.size()) ? 2 : 1;
    return text.left(end);
}

}  // namespace

const std::vector<MrsoolRule>& MRSOOL_RULES() {
    static const std::vector<MrsoolRule> rules = {
        {QStringLiteral("commission"), {{QStringLiteral("تسويق")}, {QStringLiteral("marketing")}}},
        {QStringLiteral("payment_fees"), {{QStringLiteral("المدفوعات")}, {QStringLiteral("processing")}}},
        {QStringLiteral("other"), {{QStringLiteral("تعويض")}, {QStringLiteral("compensation")}}},
        {QStringLiteral("delivery_offer"),
         {{QStringLiteral("خصم"), QStringLiteral("توصيل")}, {QStringLiteral("discount")}}},
    };
    return rules;
}

std::vector<Statement> parse_mrsool(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"((SA-B2B-INV-\d+))"));
    static const QRegularExpression period_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d) to)"));
    static const QRegularExpression lone_date_re = urx(QStringLiteral(R"(^20\d\d-\d\d-\d\d$)"));

    Statement st;
    st.app = QStringLiteral("mrsool");
    st.kind = QStringLiteral("invoice");
    st.file = path;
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
        counts.push_back(cell_numbers(rows[i]).size());
        if (texts[i].contains(QLatin1String("SAR")) && counts[i] == 6 &&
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
            const bool amount_row = texts[i].contains(QLatin1String("SAR")) && counts[i] >= 3;
            if (!amount_row) parts << texts[i];
        }
        const QString band = parts.join(u' ');
        const QString label = band.isEmpty() ? QStringLiteral("fee") : first_chars(band, LABEL_LENGTH);
        const auto amounts = cell_numbers(fee);
        st.add(label, category_of(band), amounts.front());
    }

    const int head = find_row(rows, QStringLiteral(R"(^Total Taxable Amount \(Excluding VAT\))"));
    const int totals = find_row(rows, QStringLiteral("SAR.*SAR.*SAR"), std::max(head, 0));
    if (totals >= 0) {
        const auto nums = cell_numbers(rows[totals]);
        if (nums.size() >= 3) {
            st.vat = nums[1];
            st.total_inc = nums[2];
        }
    }
    return {finish(std::move(st), path)};
}

}  // namespace corvane
