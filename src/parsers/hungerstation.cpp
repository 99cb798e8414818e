// A HungerStation commission invoice runs over many pages: a cover with the number, dates and period,
// the brand's invoice on page 2, then from page 5 on one invoice page per branch (the pages that hold
// "Total Commission"), each followed by a page of that branch's credit sales. A fee's figures stand on a
// row of their own with its English label on the rows above. Whatever the branch pages leave out of the
// brand's charges becomes one more child, so that the branch view still adds up to the invoice.
#include "parsers/hungerstation.h"

#include <QStringList>
#include <cmath>
#include <map>

#include "common/numbers.h"
#include "common/text.h"
#include "model/branches.h"
#include "parsers/hungerstation_ads.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

const QString HUNGERSTATION = QStringLiteral("hungerstation");
const QString INVOICE = QStringLiteral("invoice");

// The brand's invoice stands on page 2; the branch pages start at page 5.
constexpr int BRAND_PAGE = 2;
constexpr int FIRST_BRANCH_PAGE = 5;
// A fee's label may stand on up to three rows above its figures.
constexpr size_t LABEL_ROWS = 3;
// What the branch pages leave of a category counts from half a halala, which rounds to one; the pages
// may leave up to 2% of the brand's fees unsplit before that is worth a warning.
constexpr double LEFT_OVER_MIN = 0.005;
constexpr double UNSPLIT_SHARE_MAX = 0.02;

// Free-delivery and campaign charges are often worded as commissions, so they are tried first.
const CategoryRules& fee_rules() {
    static const CategoryRules rules = {
        category_rule("delivery_offer", "free delivery|rdf|campaign"),
        category_rule("other", "compensation"),
        category_rule("payment_fees", "bank fee|payments? fee|online payments? fee"),
        category_rule("commission", "commission"),
    };
    return rules;
}

// The "Credit Sales" heading's next row holds the order count, the sales excluding VAT and the sales
// including VAT.
constexpr size_t SALES_COLUMNS = 3;
enum SalesColumn { SALES_ORDERS = 0, SALES_INC = 2 };

void read_credit_sales(const std::vector<TextRow>& rows, Statement& st) {
    const int at = find_row(rows, QStringLiteral("^Credit Sales"));
    if (at < 0 || static_cast<size_t>(at) + 1 >= rows.size()) return;
    const std::vector<double> nums = row_figures(rows[static_cast<size_t>(at) + 1]);
    if (nums.size() < SALES_COLUMNS) return;
    st.orders = whole_number(*figure_at(nums, SALES_ORDERS, SALES_COLUMNS));
    st.sales_inc = figure_at(nums, SALES_INC, SALES_COLUMNS);
}

void read_totals(const std::vector<TextRow>& rows, Statement& st) {
    st.vat = number_near(rows, QStringLiteral("^VAT 15%"));
    st.total_inc = number_near(rows, QStringLiteral("Total Invoice After VAT"));
}

// A branch page opens with "Invoice Details" and the branch's name, in either order.
QString heading_of(const std::vector<TextRow>& rows) {
    static const QRegularExpression word_re = urx(QStringLiteral("[A-Za-z']+"));
    QStringList texts;
    for (size_t i = 0; i < rows.size() && i < 2; ++i) texts << folded(rows[i].text());
    QString heading = matches_joined(texts.join(u' '), word_re);
    heading.remove(QStringLiteral("Invoice Details"));
    return heading.trimmed();
}

}  // namespace

QString hs_category(const QString& label) {
    return category_of(fee_rules(), label);
}

void hs_lines(const std::vector<TextRow>& rows, Statement& statement) {
    static const QRegularExpression bare_re =
        urx(QRegularExpression::anchoredPattern(QStringLiteral(R"([\d,.]+\s*\|\s*[\d.]+%?\s*\|\s*[\d,.]+)")));
    static const QRegularExpression blanks_re = urx(QStringLiteral(R"(\s+)"));
    static const QRegularExpression phrase_re = urx(QStringLiteral("[A-Za-z][A-Za-z /]+"));
    static const QRegularExpression fee_re =
        urx(QStringLiteral("commission|fee|campaign|compensation|rdf|payment"),
            QRegularExpression::CaseInsensitiveOption);
    // "Payment" may be the second line of a longer label such as "Bank Fee / Payment", so it does not
    // end the look-back.
    static const QRegularExpression stop_re = urx(QStringLiteral("commission|fee|campaign|compensation|rdf"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column_head_re = urx(QStringLiteral("^(Description|Details)"));

    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<double> nums = row_figures(rows[i]);
        if (nums.size() != 3) continue;
        const QString text = rows[i].text();
        const bool bare = bare_re.match(QString(text).remove(blanks_re)).hasMatch();
        const bool rated =
            text.contains(u'%') && !text.startsWith(u'(') && !text.startsWith(QLatin1String("Total"));
        if (!bare && !rated) continue;

        QString label;
        for (size_t back = 1; back <= LABEL_ROWS && back <= i; ++back) {
            const QString phrase = matches_joined(folded(rows[i - back].text()), phrase_re);
            if (!fee_re.match(phrase).hasMatch() || column_head_re.match(phrase).hasMatch()) continue;
            label = phrase + u' ' + label;
            if (stop_re.match(phrase).hasMatch()) break;
        }
        const QString category = hs_category(label);
        label = label.trimmed();
        statement.add(label.isEmpty() ? QStringLiteral("line") : label, category, nums[2]);
    }
}

std::vector<Statement> parse_hs(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression ads_re = urx(QStringLiteral("HS-(ADS|CPC)-"));
    static const QRegularExpression number_re = urx(QStringLiteral(R"(HS-20\d\d/\d+-\d+)"));
    static const QRegularExpression period_re =
        urx(QStringLiteral(R"(From (20\d\d-\d\d-\d\d).*?To (20\d\d-\d\d-\d\d))"),
            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression issued_re =
        urx(QStringLiteral(R"(Invoice Issue Date.*?(20\d\d-\d\d-\d\d))"),
            QRegularExpression::DotMatchesEverythingOption);
    const QString iso = QStringLiteral("%Y-%m-%d");

    const QString text = rows_text(rows);
    if (ads_re.match(text).hasMatch()) return {parse_hs_ads(rows, path)};

    const auto number = number_re.match(text);
    if (!number.hasMatch()) throw Unrecognised(QStringLiteral("HungerStation: invoice number not found"));
    Statement brand = new_statement(HUNGERSTATION, INVOICE, path);
    brand.invoice_no = number.captured(0);

    if (auto m = period_re.match(text); m.hasMatch()) {
        brand.period_from = parse_date(m.captured(1), iso);
        brand.period_to = parse_date(m.captured(2), iso);
    }
    if (auto m = issued_re.match(text); m.hasMatch()) brand.issued = parse_date(m.captured(1), iso);

    std::map<int, std::vector<TextRow>> pages;
    for (const TextRow& row : rows) pages[row.page].push_back(row);
    static const std::vector<TextRow> no_rows;
    const auto page = [&](int n) -> const std::vector<TextRow>& {
        const auto it = pages.find(n);
        return it == pages.end() ? no_rows : it->second;
    };

    hs_lines(page(BRAND_PAGE), brand);
    read_totals(page(BRAND_PAGE), brand);
    read_credit_sales(rows, brand);

    for (const auto& [number_of_page, page_rows] : pages) {
        if (number_of_page < FIRST_BRANCH_PAGE ||
            find_row(page_rows, QStringLiteral("^Total Commission")) < 0)
            continue;
        Statement child = new_statement(HUNGERSTATION, INVOICE, path);
        child.branch = normalise_branch(heading_of(page_rows));
        child.period_from = brand.period_from;
        child.period_to = brand.period_to;
        hs_lines(page_rows, child);
        read_totals(page_rows, child);
        read_credit_sales(page(number_of_page + 1), child);
        child.check();
        brand.children.push_back(std::move(child));
    }

    if (!brand.children.empty()) {
        std::vector<std::pair<QString, double>> remainders;
        for (const auto& [category, amount] : brand.lines) {
            double branches = 0.0;
            for (const Statement& child : brand.children) branches += child.line(category).value_or(0.0);
            const double rest = round_to(amount - branches, 2);
            if (std::abs(rest) >= LEFT_OVER_MIN) remainders.emplace_back(category, rest);
        }
        if (!remainders.empty()) {
            double sum = 0.0;
            for (const auto& entry : remainders) sum += entry.second;
            if (std::abs(sum) > UNSPLIT_SHARE_MAX * std::max(1.0, brand.total_ex()))
                brand.warnings.push_back({WarningCode::branches_mismatch});
            Statement rest = new_statement(HUNGERSTATION, INVOICE, path);
            rest.branch = UNALLOCATED_BRANCH;
            rest.period_from = brand.period_from;
            rest.period_to = brand.period_to;
            for (const auto& [category, amount] : remainders)
                rest.add(QStringLiteral("Charges not split by branch"), category, amount);
            brand.children.push_back(std::move(rest));
        }
    }

    // Some invoices print no period; the month folder they were filed in stands for it.
    if (!brand.period_from) {
        if (const auto first = folder_month_start(path)) {
            brand.period_from = first;
            brand.period_to = first->addMonths(1).addDays(-1);
        }
    }
    return {finish(std::move(brand), path)};
}

}  // namespace corvane
