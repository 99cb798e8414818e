/*
 * Turns statements into rows of fees, VAT, sales and orders, and rows into one total per app.
 * build_rows takes what select lets through, adds the fee documents into a RowMap with add_into,
 * and only then lays the sales of the orders workbooks over the rows, because whether a workbook's
 * figure is used can depend on what the documents gave. totals_by_app works on finished rows and
 * fills ratio_basis, which the percentage methods of Row read in place of the row's own amounts
 * when it is present.
 */
#include "analysis/rows.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

#include "common/numbers.h"
#include "common/text.h"

namespace corvane {

namespace {

// Sums of fees and VAT keep 4 decimals while documents are added up, as a statement's own fee lines do: each
// addition's binary noise is cut off, and the fractions of a halala stay until the shown 2 decimals round.
constexpr int SUM_DECIMALS = 4;

bool empty_or_zero(const std::optional<double>& v) {
    return !v || *v == 0.0;
}
bool empty_or_zero(const std::optional<long long>& v) {
    return !v || *v == 0;
}

// Two order counts added; absent when no integer holds the sum. A damaged or hostile document can print
// any count, and a wrapped sum would show a negative number of orders.
std::optional<long long> add_counts(long long a, long long b) {
    long long sum;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

// The null characters keep the parts apart: without them app "ab" with month "c" and app "a" with
// month "bc" would share one key.
QString row_key(const QString& app, const QString& month, const QString& branch) {
    return app + QChar(0) + month + QChar(0) + branch;
}

// A row being summed, and whether its order count was lost to a sum no integer holds: the count then stays
// absent, and a later document does not start it afresh.
struct RowSum {
    Row row;
    bool orders_lost = false;
};

class RowMap {
  public:
    Row* find(const QString& app, const QString& month, const QString& branch) {
        auto it = index_.constFind(row_key(app, month, branch));
        return it == index_.constEnd() ? nullptr : &rows_[*it].row;
    }
    // Makes the row on first use. The reference, like the pointer from find, holds only until the
    // next get that adds a row, since the vector may then move its elements.
    RowSum& get(const QString& app, const QString& month, const QString& branch) {
        auto it = index_.constFind(row_key(app, month, branch));
        if (it != index_.constEnd()) return rows_[*it];
        // The size before the append is the position that the new row is about to take, so this
        // must come before emplace_back.
        index_.insert(row_key(app, month, branch), rows_.size());
        return rows_.emplace_back(RowSum{Row(app, month, branch)});
    }
    // Hands the rows over in the order they were first asked for and leaves moved-from rows
    // behind, so it is the last call on the map.
    std::vector<Row> take() {
        std::vector<Row> out;
        out.reserve(rows_.size());
        for (RowSum& sum : rows_) out.push_back(std::move(sum.row));
        return out;
    }

  private:
    std::vector<RowSum> rows_;
    QHash<QString, size_t> index_;
};

void add_into(RowSum& sum, const Statement& target, const QString& file) {
    Row& row = sum.row;
    for (const auto& [category, amount] : target.lines) {
        double& slot = row.line_ref(category);
        slot = round_to(slot + amount, SUM_DECIMALS);
    }
    // VAT that a document does not state is worked out and rounded per document, not on the row's
    // sum: two documents of 10.03 give 1.50 each, 3.00 together, where 15% of 20.06 would round to
    // 3.01.
    const double vat = target.vat ? *target.vat : round_to(target.total_ex() * VAT_RATE, 2);
    row.vat = round_to(row.vat + vat, SUM_DECIMALS);
    // A document without sales leaves the row's sales as they are, so a row stays without sales,
    // as opposed to zero sales, until some document states them.
    if (target.sales_inc)
        row.sales_inc =
            round_to((empty_or_zero(row.sales_inc) ? 0.0 : *row.sales_inc) + *target.sales_inc, 2);
    if (target.orders && !sum.orders_lost) {
        row.orders = add_counts(empty_or_zero(row.orders) ? 0 : *row.orders, *target.orders);
        sum.orders_lost = !row.orders;
    }
    row.docs += 1;
    row.sources.push_back(file);
}

}  // namespace

Row::Row(QString app_, QString month_, QString branch_)
    : app(std::move(app_)), month(std::move(month_)), branch(std::move(branch_)) {
    for (const QString& c : CATEGORIES) lines.emplace_back(c, 0.0);
}

double Row::line(const QString& category) const {
    for (const auto& [c, amount] : lines)
        if (c == category) return amount;
    return 0.0;
}

// A category not yet in the row is appended with 0, which may move the others: use the reference
// before the next call.
double& Row::line_ref(const QString& category) {
    for (auto& [c, amount] : lines)
        if (c == category) return amount;
    return lines.emplace_back(category, 0.0).second;
}

// Sums the known categories only; a fee that line_ref appended under another name stays in lines
// but does not enter the totals.
double Row::total_ex() const {
    double sum = 0.0;
    for (const QString& c : CATEGORIES) sum += line(c);
    return round_to(sum, 2);
}

double Row::total_inc() const {
    return round_to(total_ex() + vat, 2);
}

std::optional<double> Row::sales_ex() const {
    if (empty_or_zero(sales_inc)) return std::nullopt;
    return round_to(*sales_inc / (1 + VAT_RATE), 2);
}

// Both the amount and the sales include VAT here, unlike in commission_rate: a commission of 20 on
// sales of 115 is 23 of 115, so 20.0 percent, where commission_rate gives 23.0.
std::optional<double> Row::pct(double amount_inc) const {
    if (empty_or_zero(sales_inc)) return std::nullopt;
    return round_to(amount_inc * 100 / *sales_inc, 2);
}

std::optional<double> Row::deduct_pct() const {
    return pct(ratio_total_inc());
}

std::optional<double> Row::commission_pct() const {
    return pct(ratio_line(QStringLiteral("commission")) * (1 + VAT_RATE));
}

double Row::ratio_line(const QString& category) const {
    if (!ratio_basis) return line(category);
    for (const auto& [c, amount] : ratio_basis->lines)
        if (c == category) return amount;
    return 0.0;
}

double Row::ratio_total_inc() const {
    if (!ratio_basis) return total_inc();
    double sum = 0.0;
    for (const QString& c : CATEGORIES) sum += ratio_line(c);
    // Rounds in the same two steps as total_ex and total_inc, so that a basis covering every month
    // gives the same figure as the row itself.
    return round_to(round_to(sum, 2) + ratio_basis->vat, 2);
}

std::optional<double> Row::category_share(const QString& category) const {
    if (empty_or_zero(sales_inc)) return std::nullopt;
    return ratio_line(category) * (1 + VAT_RATE) * 100 / *sales_inc;
}

// Goes below zero when the deductions exceed the sales.
std::optional<double> Row::net_per_100() const {
    auto d = deduct_pct();
    if (!d) return std::nullopt;
    return round_to(100 - *d, 2);
}

QString month_of(const Statement& st) {
    if (!st.month.isEmpty()) return st.month;
    // The first date present wins. Zero padding (2025 and 3 give "2025-03") matters because months
    // are sorted and matched as text.
    for (const auto& d : {st.period_to, st.issued, st.period_from})
        if (d)
            return QStringLiteral("%1-%2")
                .arg(d->year(), 4, 10, QChar(u'0'))
                .arg(d->month(), 2, 10, QChar(u'0'));
    return NO_MONTH;
}

// Two passes, since a payout may come after the invoice it replaces. Statements without any month
// share NO_MONTH, so an undated payout also displaces the undated invoices. The pointers refer
// into the given vector, which must outlive them.
std::vector<const Statement*> select(const std::vector<Statement>& statements) {
    QSet<QString> payout_months;
    for (const Statement& st : statements)
        if (st.app == QLatin1String("nuqta") && st.kind == QLatin1String("payout"))
            payout_months.insert(month_of(st));
    std::vector<const Statement*> out;
    for (const Statement& st : statements) {
        if (st.app == QLatin1String("nuqta") && st.kind == QLatin1String("invoice") &&
            payout_months.contains(month_of(st)))
            continue;
        out.push_back(&st);
    }
    return out;
}

std::vector<Row> build_rows(const std::vector<Statement>& statements, bool by_branch) {
    struct SalesRecord {
        QString app, month, branch;
        std::optional<double> sales;
        std::optional<long long> orders;
    };
    const auto chosen = select(statements);
    RowMap rows;

    // The orders workbooks' sales, per app and month and per branch; a later workbook replaces an earlier.
    std::vector<SalesRecord> records;
    // Replaces sales and orders together, even with absent values, so figures of two workbooks are
    // never mixed. Later means later in the order of the statements.
    auto record = [&](const QString& app, const QString& month, const QString& branch,
                      const Statement& from) {
        for (auto& r : records) {
            if (r.app == app && r.month == month && r.branch == branch) {
                r.sales = from.sales_inc;
                r.orders = from.orders;
                return;
            }
        }
        records.push_back({app, month, branch, from.sales_inc, from.orders});
    };
    for (const Statement* st : chosen) {
        if (st->kind != QLatin1String("orders")) continue;
        const QString m = month_of(*st);
        record(st->app, m, {}, *st);
        // The workbook's own figures are kept under the empty branch, so a child without a branch
        // name is passed over rather than allowed to overwrite them.
        for (const Statement& child : st->children)
            if (!child.branch.isEmpty()) record(st->app, m, child.branch, child);
    }

    for (const Statement* st : chosen) {
        if (st->kind == QLatin1String("orders")) continue;
        const QString m = month_of(*st);
        // The children stand in for their parent, whose own amounts are not added as well. Each
        // child counts as one document in its branch's row and carries the parent's file as
        // source.
        if (by_branch && !st->children.empty()) {
            for (const Statement& child : st->children)
                add_into(rows.get(st->app, m, child.branch), child, st->file);
        } else {
            add_into(rows.get(st->app, m, by_branch ? st->branch : QString()), *st, st->file);
        }
    }

    for (const SalesRecord& r : records) {
        // Per app and month the documents' own sales and orders win, and the workbook fills only
        // what is absent or zero.
        if (!by_branch && r.branch.isEmpty()) {
            Row* row = rows.find(r.app, r.month, {});
            if (!row) continue;  // a workbook alone makes no row per app and month
            if (empty_or_zero(row->sales_inc)) row->sales_inc = r.sales;
            if (empty_or_zero(row->orders)) row->orders = r.orders;
        } else if (by_branch && !r.branch.isEmpty()) {
            // Per branch the workbook's figures replace those of the documents, and get makes a
            // row with zero fees for a branch that has sales but no fee document.
            Row& row = rows.get(r.app, r.month, r.branch).row;
            row.sales_inc = r.sales;
            row.orders = r.orders;
        }
    }

    std::vector<Row> out = rows.take();
    std::stable_sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
        if (a.month != b.month) return code_point_less(a.month, b.month);
        if (a.app != b.app) return code_point_less(a.app, b.app);
        return code_point_less(a.branch, b.branch);
    });
    return out;
}

// Amounts are added here without rounding; total_ex and total_inc round when they are read.
std::vector<Row> totals_by_app(const std::vector<Row>& rows) {
    std::vector<Row> totals;
    std::vector<bool> orders_lost;  // per total: see RowSum
    for (const Row& row : rows) {
        auto it = std::find_if(totals.begin(), totals.end(), [&](const Row& t) { return t.app == row.app; });
        Row* total_ptr = it != totals.end() ? &*it : nullptr;
        if (!total_ptr) {
            // Grows in step with totals, so that one index serves both.
            orders_lost.push_back(false);
            total_ptr = &totals.emplace_back(row.app, ALL_MONTHS, QString());
            total_ptr->ratio_basis.emplace();
            for (const QString& c : CATEGORIES) total_ptr->ratio_basis->lines.emplace_back(c, 0.0);
        }
        Row& total = *total_ptr;
        for (const auto& [category, amount] : row.lines) total.line_ref(category) += amount;
        total.vat += row.vat;
        // With January at commission 20 and sales 115, and February at commission 30 without
        // sales, the total's commission is 50 but the basis holds 20: commission_pct gives 20.0,
        // not 50.0.
        if (!empty_or_zero(row.sales_inc)) {
            Row::RatioBasis& basis = *total.ratio_basis;
            for (const auto& [category, amount] : row.lines) {
                auto slot = std::find_if(basis.lines.begin(), basis.lines.end(),
                                         [&](const auto& l) { return l.first == category; });
                // The insertion may move the elements, so slot takes the iterator that it returns.
                if (slot == basis.lines.end()) slot = basis.lines.insert(basis.lines.end(), {category, 0.0});
                slot->second += amount;
            }
            basis.vat += row.vat;
        }
        total.docs += row.docs;
        // Sales of zero count as known here though they stay out of the basis. Orders are added
        // only for rows with known sales, an absent count as 0.
        if (row.sales_inc) {
            total.sales_inc = (empty_or_zero(total.sales_inc) ? 0.0 : *total.sales_inc) + *row.sales_inc;
            const auto at = static_cast<size_t>(total_ptr - totals.data());
            if (!orders_lost[at]) {
                total.orders =
                    add_counts(empty_or_zero(total.orders) ? 0 : *total.orders, row.orders.value_or(0));
                orders_lost[at] = !total.orders;
            }
        } else {
            total.sources.push_back(NO_SALES_SOURCE);
        }
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const Row& a, const Row& b) { return a.total_inc() > b.total_inc(); });
    return totals;
}

}  // namespace corvane
