/*
 * Turns the text of table rows into numbers and finds the rows and labels those numbers belong to.
 * amount_pattern() picks out the candidates, to_float() takes off signs, parentheses and commas,
 * and read_decimal() converts what is left. row_figures() builds on this but drops cells with
 * words, and figure_at() then picks a column from its result. find_row() and number_near() look
 * for labels in folded text, with patterns compiled once in a cache that all threads share under a
 * lock.
 */
#include "parsers/numbers.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "common/text.h"
#include "pdf/lines.h"

namespace corvane {

// The second look-behind keeps the digits of "INV-123" from reading as 123. A hyphen after a digit
// is no bar, so the date 2025-03-01 gives 2025, 3 and 1, which is why row_figures() removes dates
// first.
const QRegularExpression& amount_pattern() {
    static const QRegularExpression re =
        urx(QStringLiteral(R"((?<![\w.])(?<![A-Za-z]-)\(?-?\d[\d,]*(?:\.\d+)?\)?(?![\w]))"));
    return re;
}

namespace {

// Reads a decimal number as Python's float() does for the texts amounts leave behind: blanks around, an
// optional sign, digits of any script with an optional point, an optional exponent. No inf or nan.
std::optional<double> read_decimal(const QString& text) {
    std::string ascii;
    ascii.reserve(text.size());
    bool negative = false;
    // Code points rather than UTF-16 units, so that a digit outside the basic plane is one element
    // with one digit value.
    const QList<uint> ucs = strip_text(text).toUcs4();
    qsizetype i = 0;
    // std::from_chars() takes no leading plus, so the sign is read here and applied at the end.
    if (i < ucs.size() && (ucs[i] == '+' || ucs[i] == '-')) negative = ucs[i++] == '-';
    bool digits = false;
    for (; i < ucs.size(); ++i) {
        const char32_t c = ucs[i];
        // Points, exponents and their signs are passed on wherever they stand; std::from_chars()
        // decides whether they form a number.
        if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
            ascii += static_cast<char>(c);
        } else if (QChar::category(c) == QChar::Number_DecimalDigit) {
            ascii += static_cast<char>('0' + QChar::digitValue(c));
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    double value = 0;
    const char* end = ascii.data() + ascii.size();
    auto [ptr, ec] = std::from_chars(ascii.data(), end, value, std::chars_format::general);
    // A number that ends early is no number: "1.2.3" stops after 1.2 and is refused.
    if (ptr != end) return std::nullopt;
    // std::from_chars() leaves `value` untouched when out of range, so the exponent's sign
    // decides: "1e-400" becomes 0 and "1e400" infinity.
    if (ec == std::errc::result_out_of_range) {
        const auto e = ascii.find_first_of("eE");
        const bool tiny = e != std::string::npos && ascii.find('-', e) != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

QRegularExpression label_pattern(const QString& pattern) {
    // Parsers call with a few fixed patterns, compiled once for every reading thread; a copy shares the
    // compiled form. One cache behind a lock, not one per thread: a thread's own cache would be destroyed as
    // the thread ends, which MinGW's runtime on Windows does after the thread's storage is gone.
    static QMutex lock;
    static QHash<QString, QRegularExpression> cache;
    const QMutexLocker locked(&lock);
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd()) return *it;
    QRegularExpression re = urx(pattern, QRegularExpression::CaseInsensitiveOption);
    // Thrown before the insert, so an invalid pattern never enters the cache.
    if (!re.isValid()) throw Error(QStringLiteral("invalid pattern %1: %2").arg(pattern, re.errorString()));
    re.optimize();
    // Keeps the cache bounded. Callers hold copies, so clearing it takes no pattern away from
    // them.
    if (cache.size() >= 512) cache.clear();
    return *cache.insert(pattern, re);
}

}  // namespace

std::optional<double> to_float(const QString& token) {
    QString t = strip_text(token);
    // The sign must be read before the marks are stripped. "(1,234.50)" is noted as negative,
    // becomes 1234.50 and returns -1234.5; "(-5)" has both marks and still returns -5.
    const bool negative = (t.startsWith(u'(') && t.endsWith(u')')) || t.startsWith(u'-');
    const auto trimmed = [](QChar c) { return c == u'(' || c == u')' || c == u'-'; };
    qsizetype begin = 0, end = t.size();
    while (begin < end && trimmed(t[begin])) ++begin;
    while (end > begin && trimmed(t[end - 1])) --end;
    t = t.mid(begin, end - begin);
    t.remove(u',');
    const auto value = read_decimal(t);
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

std::vector<double> numbers(const QString& text) {
    std::vector<double> out;
    auto it = amount_pattern().globalMatch(text);
    while (it.hasNext()) {
        if (auto v = to_float(it.next().captured(0))) out.push_back(*v);
    }
    return out;
}

// Each cell is read on its own, so no amount can run across two cells. Unlike row_figures(), this
// keeps the numbers inside labels and dates.
std::vector<double> cell_numbers(const TextRow& row) {
    std::vector<double> out;
    for (const auto& cell : row.cells) {
        const auto n = numbers(cell.second);
        out.insert(out.end(), n.begin(), n.end());
    }
    return out;
}

std::vector<double> row_figures(const TextRow& row) {
    static const QRegularExpression date_re = urx(QStringLiteral(R"((?<![\w.])20\d\d-\d\d-\d\d(?!\w))"));
    static const QRegularExpression currency_re =
        urx(QStringLiteral(R"(\b(SAR|SR)\b|ر\.س|ريال)"), QRegularExpression::CaseInsensitiveOption);
    std::vector<double> out;
    for (const auto& cell : row.cells) {
        QString text = cell.second;
        // A blank takes the date's place so that the texts on either side of it do not join into
        // one number.
        text.replace(date_re, QStringLiteral(" "));
        const std::vector<double> nums = numbers(text);
        if (nums.empty()) continue;
        text.replace(amount_pattern(), QStringLiteral(" "));
        text.replace(currency_re, QStringLiteral(" "));
        // With amounts and currency gone, a letter left over marks the cell as a label and all its
        // numbers are dropped: "SAR 15.00" gives 15, "Order 77120" gives nothing. Percent signs
        // and punctuation are no letters and do not matter.
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); })) continue;
        out.insert(out.end(), nums.begin(), nums.end());
    }
    return out;
}

// With 6 columns and 8 figures, column 1 is at 8 - 6 + 1 = 3, past the two extra figures on the
// left. With only 4 figures, column 5 is absent.
std::optional<double> figure_at(const std::vector<double>& figures, size_t column, size_t columns) {
    const size_t at = figures.size() > columns ? figures.size() - columns + column : column;
    if (at >= figures.size()) return std::nullopt;
    return figures[at];
}

// A negative `start` searches from the first row, so the -1 of an earlier failed search may be
// passed in.
int find_row(const std::vector<TextRow>& rows, const QString& pattern, int start) {
    const QRegularExpression re = label_pattern(pattern);
    // A landmark reads the same in every printer's copy: ligatures folded, blanks and tabs alike.
    for (size_t i = static_cast<size_t>(std::max(start, 0)); i < rows.size(); ++i) {
        if (re.match(folded(rows[i].text())).hasMatch()) return static_cast<int>(i);
    }
    return -1;
}

std::optional<double> number_near(const std::vector<TextRow>& rows, const QString& pattern, int start,
                                  int look, int pick) {
    const int label = find_row(rows, pattern, start);
    if (label < 0) return std::nullopt;
    // Added as long long so that a large `look` cannot overflow, then held to the last row.
    const int last = static_cast<int>(
        std::min<long long>(static_cast<long long>(label) + look, static_cast<long long>(rows.size()) - 1));
    for (int i = label; i <= last; ++i) {
        QString text = rows[i].text();
        if (i == label) {
            // Folded just as in find_row(), so the same match is found again and its end fits this
            // text. Numbers before or inside the label are cut off with it.
            text = folded(text);
            text = text.mid(label_pattern(pattern).match(text).capturedEnd(0));
        }
        const std::vector<double> nums = numbers(text);
        if (nums.empty()) continue;
        const long long n = static_cast<long long>(nums.size());
        // With three amounts, `pick` -2 gives index 1 and `pick` 5 gives index 2. A negative
        // `pick` that reaches before the first amount is raised to 0 below.
        long long at = pick < 0 ? n + pick : std::min<long long>(pick, n - 1);
        return nums[static_cast<size_t>(std::max<long long>(at, 0))];
    }
    return std::nullopt;
}

}  // namespace corvane
