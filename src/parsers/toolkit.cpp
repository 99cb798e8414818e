#include "parsers/toolkit.h"

#include <QStringList>

#include "common/text.h"
#include "parsers/numbers.h"

namespace corvane {

Statement new_statement(const QString& app, const QString& kind, const QString& path) {
    Statement st;
    st.app = app;
    st.kind = kind;
    st.file = path;
    return st;
}

QString rows_text(const std::vector<TextRow>& rows) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const TextRow& row : rows) texts << row.text();
    return texts.join(u'\n');
}

std::optional<QDate> parse_date(const QString& text, const QString& format) {
    // "\z", not "$": "$" also matches before a final line break, and the whole text must be the date.
    static const QRegularExpression iso = urx(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})\z)"));
    static const QRegularExpression us = urx(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})\z)"));
    int y = 0, m = 0, d = 0;
    if (format == QLatin1String("%Y-%m-%d")) {
        auto match = iso.match(text);
        if (!match.hasMatch()) return std::nullopt;
        y = static_cast<int>(count_of(match.captured(1)).value_or(0));
        m = static_cast<int>(count_of(match.captured(2)).value_or(0));
        d = static_cast<int>(count_of(match.captured(3)).value_or(0));
    } else if (format == QLatin1String("%m/%d/%Y")) {
        auto match = us.match(text);
        if (!match.hasMatch()) return std::nullopt;
        m = static_cast<int>(count_of(match.captured(1)).value_or(0));
        d = static_cast<int>(count_of(match.captured(2)).value_or(0));
        y = static_cast<int>(count_of(match.captured(3)).value_or(0));
    } else {
        return std::nullopt;
    }
    if (y < 1) return std::nullopt;  // year 0 is no calendar year
    QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::vector<QDate> iso_dates(const QString& text) {
    static const QRegularExpression re = urx(QStringLiteral(R"(20\d\d-\d\d-\d\d)"));
    std::vector<QDate> out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        if (auto d = parse_date(it.next().captured(0), QStringLiteral("%Y-%m-%d"))) out.push_back(*d);
    }
    return out;
}

std::array<QString, 2> ar_variants(const QString& text) {
    QString nfkc = folded(text);
    return {nfkc, reversed(nfkc)};
}

bool has_ar(const QString& text, std::initializer_list<QString> words) {
    const auto variants = ar_variants(text);
    for (const QString& word : words) {
        if (!variants[0].contains(word) && !variants[1].contains(word)) return false;
    }
    return true;
}

std::optional<double> last_number_in(const std::vector<TextRow>& rows, int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
    const auto nums = cell_numbers(rows[index]);
    if (nums.empty()) return std::nullopt;
    return nums.back();
}

std::optional<double> sar_after(const std::vector<TextRow>& rows, const QString& pattern) {
    static const QRegularExpression re = urx(QStringLiteral(R"(SAR\s*([\d,]+\.?\d*))"));
    const int at = find_row(rows, pattern);
    if (at < 0) return std::nullopt;
    const auto m = re.match(rows[at].text());
    if (!m.hasMatch()) return std::nullopt;
    QString digits = m.captured(1);
    digits.remove(u',');
    if (digits.isEmpty()) return std::nullopt;
    return to_float(digits);
}

QString matches_joined(const QString& text, const QRegularExpression& pattern) {
    QStringList runs;
    for (auto it = pattern.globalMatch(text); it.hasNext();) runs << it.next().captured(0);
    return runs.join(u' ');
}

std::optional<QDate> folder_month_start(const QString& path) {
    const QString month = folder_month(path);
    if (month.isEmpty()) return std::nullopt;
    return parse_date(month + QStringLiteral("-01"), QStringLiteral("%Y-%m-%d"));
}

std::optional<long long> whole_number(double x) {
    // 2^63 is the first double beyond long long; NaN fails both comparisons.
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) return std::nullopt;
    return static_cast<long long>(x);
}

std::optional<long long> count_of(const QString& digits) {
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    long long value = 0;
    for (QChar c : digits) {
        const int d = c.digitValue();
        if (d < 0 || !c.isDigit()) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

CategoryRule category_rule(const QString& category, const QString& pattern, const QString& label) {
    return {category, urx(pattern, QRegularExpression::CaseInsensitiveOption), label};
}

const CategoryRule* first_rule(const CategoryRules& rules, const QString& text) {
    const QString label = folded(text);
    for (const CategoryRule& rule : rules)
        if (rule.pattern.match(label).hasMatch()) return &rule;
    return nullptr;
}

QString category_of(const CategoryRules& rules, const QString& text) {
    const CategoryRule* rule = first_rule(rules, text);
    return rule ? rule->category : QStringLiteral("other");
}

Statement finish(Statement statement, const QString& path) {
    statement.file = path;
    statement.check();
    return statement;
}

}  // namespace corvane
