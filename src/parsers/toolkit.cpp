#include "parsers/toolkit.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>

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

namespace {

// Rows as printed join within 3 units; the second reading joins within half the font size, which holds a
// Latin and an Arabic font on one line (3 to 5 units apart at 10 points) and never two lines of text.
constexpr double ROW_TOLERANCE = 3.0;
constexpr double JOIN_SHARE = 0.5;
// A label wrapped below its figures continues the label above them when their left edges meet.
constexpr int SAME_COLUMN = 2;

bool has_letter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// One cell of words and no figures.
bool label_row(const TextRow& row) {
    return row.cells.size() == 1 && has_letter(row.cells.front().second) && row_figures(row).empty();
}

// Figures and nothing else.
bool figure_row(const TextRow& row) {
    return !row_figures(row).empty() && std::none_of(row.cells.begin(), row.cells.end(),
                                                     [](const auto& c) { return has_letter(c.second); });
}

void sort_cells(TextRow& row) {
    std::sort(row.cells.begin(), row.cells.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : code_point_less(a.second, b.second);
    });
}

// Rows of one page closer than the tolerance join the first of them, which keeps its place.
std::vector<TextRow> join_close_rows(const std::vector<TextRow>& rows) {
    std::vector<TextRow> out;
    for (const TextRow& row : rows) {
        if (!out.empty()) {
            TextRow& open = out.back();
            const double tolerance = std::max(ROW_TOLERANCE, JOIN_SHARE * std::max(open.height, row.height));
            if (open.page == row.page && std::abs(open.y - row.y) <= tolerance) {
                open.cells.insert(open.cells.end(), row.cells.begin(), row.cells.end());
                open.height = std::max(open.height, row.height);
                continue;
            }
        }
        out.push_back(row);
    }
    return out;
}

// The labels wrapped away from their figures, joined to them. A label joins the figures alone right below
// it, else those right above it; a label right below a row that got its label here, in that label's column,
// is the rest of that label when it stands nearer to it than to any figures below.
std::vector<TextRow> join_labels(std::vector<TextRow> rows) {
    const size_t n = rows.size();
    std::vector<bool> labelled(n, false), gone(n, false);
    std::vector<int> label_x(n, 0);
    std::vector<size_t> label_cell(n, 0);
    std::vector<double> printed_y(n);  // a row that takes a label above it takes its place too
    for (size_t i = 0; i < n; ++i) printed_y[i] = rows[i].y;
    const auto free_figures = [&](size_t i) { return !gone[i] && !labelled[i] && figure_row(rows[i]); };
    for (size_t i = 0; i < n; ++i) {
        if (!label_row(rows[i])) continue;
        const TextRow& label = rows[i];
        const auto& cell = label.cells.front();
        const bool below = i + 1 < n && rows[i + 1].page == label.page && free_figures(i + 1);
        const bool above = i > 0 && rows[i - 1].page == label.page && !gone[i - 1];
        const bool rest = above && labelled[i - 1] &&
                          std::abs(static_cast<long long>(cell.first) - label_x[i - 1]) <= SAME_COLUMN &&
                          (!below || printed_y[i - 1] - label.y < label.y - printed_y[i + 1]);
        std::optional<size_t> target;
        if (rest)
            target = i - 1;
        else if (below)
            target = i + 1;
        else if (above && free_figures(i - 1))
            target = i - 1;
        if (!target) continue;

        TextRow& figures = rows[*target];
        if (labelled[*target]) {
            // The rest of the label the row already has: one cell, read top down.
            figures.cells[label_cell[*target]].second += u' ' + cell.second;
        } else {
            label_cell[*target] = figures.cells.size();
            figures.cells.push_back(cell);
            figures.y = std::max(figures.y, label.y);
            labelled[*target] = true;
            label_x[*target] = cell.first;
        }
        figures.height = std::max(figures.height, label.height);
        gone[i] = true;
    }
    std::vector<TextRow> out;
    for (size_t i = 0; i < n; ++i) {
        if (gone[i]) continue;
        sort_cells(rows[i]);
        out.push_back(std::move(rows[i]));
    }
    return out;
}

bool warns(const Statement& st) {
    return !st.warnings.empty() || std::any_of(st.children.begin(), st.children.end(), warns);
}

// Checked and found to add up: a VAT and a total that the self-check compared, and no warning.
bool adds_up(const Statement& st) {
    return st.vat && st.total_inc && !warns(st);
}

// Every figure, date, number, branch and fee category of `first` is in `second` too.
bool finds_all(const Statement& second, const Statement& first) {
    const auto kept = [](const auto& a, const auto& b) { return !b || a.has_value(); };
    if (!kept(second.issued, first.issued) || !kept(second.period_from, first.period_from) ||
        !kept(second.period_to, first.period_to) || !kept(second.sales_inc, first.sales_inc) ||
        !kept(second.orders, first.orders) || !kept(second.vat, first.vat) ||
        !kept(second.total_inc, first.total_inc) || !kept(second.net_payout, first.net_payout))
        return false;
    if ((!first.invoice_no.isEmpty() && second.invoice_no.isEmpty()) ||
        (!first.branch.isEmpty() && second.branch.isEmpty()) ||
        second.children.size() < first.children.size())
        return false;
    return std::all_of(first.lines.begin(), first.lines.end(),
                       [&](const auto& line) { return second.line(line.first).has_value(); });
}

// The same money: every figure, fee line and child's figures alike.
bool same_figures(const Statement& a, const Statement& b) {
    if (a.sales_inc != b.sales_inc || a.orders != b.orders || a.vat != b.vat || a.total_inc != b.total_inc ||
        a.net_payout != b.net_payout || a.exempt != b.exempt || a.lines != b.lines ||
        a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!same_figures(a.children[i], b.children[i])) return false;
    return true;
}

// What a sound reading leaves doubtful: no invoice number, or a branch that names no place (a figure that
// took the place of a name set in another font on its row).
int doubts(const Statement& st) {
    int n = st.invoice_no.isEmpty() ? 1 : 0;
    if (!st.branch.isEmpty() && !has_letter(st.branch)) ++n;
    for (const Statement& child : st.children) n += doubts(child);
    return n;
}

int doubts(const std::vector<Statement>& statements) {
    int n = 0;
    for (const Statement& st : statements) n += doubts(st);
    return n;
}

// Two rows of a page that only the wider tolerance joins: a line printed in two fonts whose baselines lie
// apart, so its label and its value may stand on different rows.
bool drifted(const std::vector<TextRow>& rows) {
    for (size_t i = 1; i < rows.size(); ++i) {
        const TextRow &a = rows[i - 1], &b = rows[i];
        const double gap = std::abs(a.y - b.y);
        if (a.page == b.page && gap > ROW_TOLERANCE && gap <= JOIN_SHARE * std::max(a.height, b.height))
            return true;
    }
    return false;
}

}  // namespace

std::vector<TextRow> joined_rows(const std::vector<TextRow>& rows) {
    std::vector<TextRow> out = join_close_rows(rows);
    for (TextRow& row : out)
        for (auto& cell : row.cells) cell.second = folded(cell.second);
    return join_labels(std::move(out));
}

std::vector<Statement> read_tolerantly(RowReader read, const std::vector<TextRow>& rows,
                                       const QString& path) {
    std::vector<Statement> first;
    std::exception_ptr refusal;
    try {
        first = read(rows, path);
    } catch (const Unrecognised&) {
        refusal = std::current_exception();
    }
    const bool sound = !refusal && std::none_of(first.begin(), first.end(), warns);
    // A sound reading is read again only when it leaves something in doubt or the page has lines in two
    // fonts apart; the second then must leave the money as it is and clear a doubt (or, on such a page,
    // add none).
    const bool two_fonts = sound && drifted(rows);
    if (sound && !two_fonts && doubts(first) == 0) return first;

    const std::vector<TextRow> joined = joined_rows(rows);
    if (joined != rows) {
        try {
            std::vector<Statement> second = read(joined, path);
            bool keep = !second.empty() && std::all_of(second.begin(), second.end(), adds_up);
            if (keep && !refusal) {
                keep = second.size() == first.size();
                for (size_t i = 0; keep && i < first.size(); ++i) keep = finds_all(second[i], first[i]);
            }
            if (keep && sound) {
                for (size_t i = 0; keep && i < first.size(); ++i) keep = same_figures(second[i], first[i]);
                keep = keep && (two_fonts ? doubts(second) <= doubts(first) : doubts(second) < doubts(first));
            }
            if (keep) return second;
        } catch (const Unrecognised&) {
        }
    }
    if (refusal) std::rethrow_exception(refusal);
    return first;
}

}  // namespace corvane
