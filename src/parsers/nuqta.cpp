// A Nuqta payout report prints each figure after its label ("Nugttah fees:", "Total revenue:" …) and
// splits orders, sales and the two main fees by branch in a table between its "Branch | orders count"
// head and the "Report Details" heading. Its issue date is only in the file name.
//
// A Nuqta tax invoice prints neither its period nor sales: the half month comes from the words of the
// path and the month from its month folder. Its fee rows are the rows of four or more numbers that
// carry the VAT rate as 15.00.
#include "parsers/nuqta.h"

#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "model/branches.h"
#include "parsers/numbers.h"
#include "parsers/toolkit.h"

namespace corvane {

namespace {

const QString ISO = QStringLiteral("%Y-%m-%d");

// The stated deductions may differ from their parts by rounding, a few halalas.
constexpr double DEDUCTIONS_TOLERANCE = 0.06;
// A branch row of the payout table: orders, sales, Nuqta's fee, processing fees and what is paid out;
// subtotal rows carry fewer figures.
constexpr size_t BRANCH_FIGURES = 5;
enum BranchColumn { ORDERS, SALES, NUQTA_FEE, PROCESSING_FEE };
// An invoice's fee row: quantity, unit price, fee excluding VAT, VAT rate, VAT and total; a row of four
// or more figures is a fee's row.
constexpr size_t FEE_COLUMNS = 6;
constexpr size_t FEE_FIGURES = 4;
constexpr size_t FEE_EX = 2;
// The second half of a month starts on its 16th.
constexpr int SECOND_HALF_OFFSET = 15;

const QString NUQTA = QStringLiteral("nuqta");

// 1 for the first half of the month, 2 for the second, 0 for the whole month.
int half_of(const QString& path) {
    // A path may come with its letters decomposed (hamza apart from its alef); compose them first.
    const QString p = path.normalized(QString::NormalizationForm_C);
    if (p.contains(QStringLiteral("الأول"))) return 1;
    if (p.contains(QStringLiteral("التاني")) || p.contains(QStringLiteral("الثاني"))) return 2;
    return 0;
}

}  // namespace

std::vector<Statement> parse_nuqta(const std::vector<TextRow>& rows, const QString& path) {
    const bool payout = folded(rows_text(rows)).contains(QLatin1String("Nugttah fees:"));
    return payout ? parse_nuqta_payout(rows, path) : parse_nuqta_invoice(rows, path);
}

std::vector<Statement> parse_nuqta_payout(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression period_re =
        urx(QStringLiteral(R"(Period:\s*(20\d\d-\d\d-\d\d)\s*until\s*(20\d\d-\d\d-\d\d))"));
    static const QRegularExpression issued_re = urx(QStringLiteral(R"((20\d\d-\d\d-\d\d)\.pdf$)"));

    Statement st = new_statement(NUQTA, QStringLiteral("payout"), path);
    const QString text = rows_text(rows);

    const auto period = period_re.match(text);
    if (!period.hasMatch()) throw Unrecognised(QStringLiteral("Nuqta payout: period not found"));
    st.period_from = parse_date(period.captured(1), ISO);
    st.period_to = parse_date(period.captured(2), ISO);
    if (auto m = issued_re.match(path); m.hasMatch()) st.issued = parse_date(m.captured(1), ISO);

    // The report always states its order count; a report without one counts no orders.
    if (auto count = number_near(rows, QStringLiteral("Order count:")))
        st.orders = whole_number(*count);
    else
        st.orders = 0;
    st.sales_inc = number_near(rows, QStringLiteral("Total price:"));

    // The three main fees are always recorded, so a month without them shows as 0.0 rather than unknown.
    st.add(QStringLiteral("Nuqta fees"), QStringLiteral("commission"),
           number_near(rows, QStringLiteral("Nugttah fees:")).value_or(0.0));
    st.add(QStringLiteral("Transaction processing fees"), QStringLiteral("payment_fees"),
           number_near(rows, QStringLiteral("Transaction processing fees:")).value_or(0.0));
    st.add(QStringLiteral("Bank fees"), QStringLiteral("payment_fees"),
           number_near(rows, QStringLiteral("Bank fees:")).value_or(0.0));
    // The report spells its label "Cancelation".
    if (auto fee = number_near(rows, QStringLiteral("Cancelation fees by brand:")); fee && *fee != 0.0)
        st.add(QStringLiteral("Cancellation fees by brand"), QStringLiteral("other"), *fee);

    const auto deductions = number_near(rows, QStringLiteral("Total Deductions:"));
    st.vat = number_near(rows, QStringLiteral("Total deductions VAT:"));
    st.total_inc = number_near(rows, QStringLiteral("Total deductions after VAT:"));
    st.net_payout = number_near(rows, QStringLiteral("Total revenue:"));
    if (deductions && std::abs(*deductions - st.total_ex()) > DEDUCTIONS_TOLERANCE) {
        st.warnings.push_back({WarningCode::deductions_mismatch, {*deductions, st.total_ex()}});
    }

    const int head = find_row(rows, QStringLiteral(R"(^Branch \| orders count)"));
    const int end = find_row(rows, QStringLiteral("^Report Details"));
    if (head >= 0 && end > head) {
        for (int i = head + 1; i < end; ++i) {
            const TextRow& row = rows[static_cast<size_t>(i)];
            const std::vector<double> figures = row_figures(row);
            if (figures.size() < BRANCH_FIGURES) continue;
            // The figure columns are fixed at the right: a number in the branch's name shifts none.
            const std::vector<double> nums(figures.end() - BRANCH_FIGURES, figures.end());
            Statement child = new_statement(NUQTA, QStringLiteral("payout"), path);
            child.branch = normalise_branch(row.cells.empty() ? QString() : row.cells.front().second);
            child.period_from = st.period_from;
            child.period_to = st.period_to;
            child.orders = whole_number(nums[ORDERS]);
            child.sales_inc = nums[SALES];
            child.add(QStringLiteral("Nuqta fees"), QStringLiteral("commission"), nums[NUQTA_FEE]);
            child.add(QStringLiteral("Transaction processing fees"), QStringLiteral("payment_fees"),
                      nums[PROCESSING_FEE]);
            st.children.push_back(std::move(child));
        }
    }
    return {finish(std::move(st), path)};
}

std::vector<Statement> parse_nuqta_invoice(const std::vector<TextRow>& rows, const QString& path) {
    static const QRegularExpression invoice_re = urx(QStringLiteral(R"((INV-\d+))"));

    Statement st = new_statement(NUQTA, QStringLiteral("invoice"), path);
    const QString text = rows_text(rows);
    if (auto m = invoice_re.match(text); m.hasMatch()) st.invoice_no = m.captured(1);

    if (const auto first = folder_month_start(path)) {
        const int half = half_of(path);
        st.period_from = half == 2 ? first->addDays(SECOND_HALF_OFFSET) : *first;
        st.period_to = half == 1 ? first->addDays(SECOND_HALF_OFFSET - 1) : first->addMonths(1).addDays(-1);
    }

    bool first_fee = true;
    for (const TextRow& row : rows) {
        const std::vector<double> nums = row_figures(row);
        const QString row_text = folded(row.text());
        if (nums.size() < FEE_FIGURES || !row_text.contains(QLatin1String("15.00")) ||
            row_text.contains(u'%'))
            continue;
        const bool payment = row_text.contains(QLatin1String("Mada")) ||
                             row_text.contains(QLatin1String("Bank")) ||
                             row_text.contains(QLatin1String("Visa"));
        // Only the first fee row can be Nuqta's own fee; the rows after it are what the payments cost.
        const double fee = *figure_at(nums, FEE_EX, FEE_COLUMNS);
        if (first_fee && !payment) {
            st.add(QStringLiteral("Nuqta fees"), QStringLiteral("commission"), fee);
        } else {
            const QString label = row_text.contains(QLatin1String("Bank"))
                                      ? QStringLiteral("Bank transfer fees")
                                      : QStringLiteral("Mada/Visa processing fees");
            st.add(label, QStringLiteral("payment_fees"), fee);
        }
        first_fee = false;
    }
    return {finish(std::move(st), path)};
}

}  // namespace corvane
