// The tables and filters, refilled from the statements after every read.
#include "ui/main_window.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "analysis/rows.h"
#include "common/numbers.h"
#include "common/text.h"
#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/format.h"
#include "ui/window_detail.h"

namespace corvane {

namespace {

using window_detail::text;

// The notes table warns from this many duplicates of one app.
constexpr int NOTES_DUP_WARNING = 3;
// The notes table shows this much of a reason; the whole reason is in the workbook.
constexpr int NOTE_DETAIL_CHARS = 120;

// The metric columns as line() gives them, the workbook's order.
constexpr const char* METRICS[] = {"sales",        "orders",    "commission", "delivery_offer",
                                   "payment_fees", "ads",       "other",      "total_ded",
                                   "ded_pct",      "comm_rate", "net100",     "docs"};
// The order of the summary and monthly tables: the three figures the owner opens the program for, then what
// they stand on, then the amounts; at 1366 pixels the app, the figures, sales and total deductions all show.
constexpr const char* ANSWERS_FIRST[] = {"ded_pct", "comm_rate",  "net100",         "sales",
                                         "orders",  "commission", "delivery_offer", "payment_fees",
                                         "ads",     "other",      "total_ded",      "docs"};
// The three figures, whose summary percentages cover the months with sales only.
constexpr const char* FIGURES[] = {"ded_pct", "comm_rate", "net100"};

QString key_text(const char* key) {
    return QString::fromLatin1(key);
}

QStringList metric_headers() {
    QStringList out;
    for (const char* key : METRICS) out << corvane::tr(key_text(key));
    return out;
}

// A row of line() with its metric cells, which follow `leading` cells, in the order of ANSWERS_FIRST.
TableRow answers_first(const TableRow& row, int leading) {
    TableRow out(row.begin(), row.begin() + leading);
    for (const char* key : ANSWERS_FIRST) {
        const auto at = std::find_if(std::begin(METRICS), std::end(METRICS),
                                     [&](const char* m) { return std::string_view(m) == key; });
        out.push_back(row[leading + (at - std::begin(METRICS))]);
    }
    return out;
}

// The short headings of ANSWERS_FIRST: a long heading (the commission rate's alone is some 330 pixels)
// would push the figures off a laptop's screen.
QStringList answers_first_headers() {
    QStringList out;
    for (const char* key : ANSWERS_FIRST) {
        const QString short_key = QStringLiteral("short_") + key_text(key);
        out << corvane::tr(has_key(short_key) ? short_key : key_text(key));
    }
    return out;
}

// Each metric heading's tooltip holds its full wording, and on the summary the three figures add that they
// cover the months with sales only. The heading keeps its catalogue key under Qt::UserRole.
void explain_headings(Table* table, int leading, bool months_note) {
    for (int i = 0; i < int(std::size(ANSWERS_FIRST)); ++i) {
        QTableWidgetItem* heading = table->horizontalHeaderItem(leading + i);
        if (!heading) continue;
        const QString key = key_text(ANSWERS_FIRST[i]);
        QString tip = corvane::tr(key);
        const bool figure = std::any_of(std::begin(FIGURES), std::end(FIGURES),
                                        [&](const char* f) { return key == QLatin1String(f); });
        if (months_note && figure) tip += u'\n' + text("tip_months_with_sales");
        heading->setToolTip(tip);
        heading->setData(Qt::UserRole, key);
    }
}

}  // namespace

std::vector<TableCell> MainWindow::line(const Row& r, bool with_month, bool with_branch) const {
    std::vector<TableCell> cells{app_name(r.app)};
    if (with_month) cells.emplace_back(r.month);
    if (with_branch) cells.emplace_back(branch_name(r.branch));
    cells.emplace_back(money(r.sales_inc), r.sales_inc.value_or(0.0));
    const long long orders = r.orders.value_or(0);
    cells.emplace_back(orders ? QString::number(orders) : QStringLiteral("—"), double(orders));
    for (const QString& c : CATEGORIES) {
        const double amount_inc = round_to(r.line(c) * (1 + VAT_RATE), 2);
        cells.emplace_back(money(amount_inc), amount_inc);
    }
    cells.emplace_back(money(r.total_inc()), r.total_inc());
    const auto deduct = r.deduct_pct();
    cells.emplace_back(pct(deduct), deduct.value_or(0.0));
    const auto rate = commission_rate(r);
    cells.emplace_back(pct(rate), rate.value_or(0.0));
    const auto net = r.net_per_100();
    cells.emplace_back(money(net), net.value_or(0.0));
    cells.emplace_back(QString::number(r.docs), double(r.docs));
    return cells;
}

void MainWindow::refresh_all() {
    show_zone_or_tabs();
    const std::vector<Row> monthly = build_rows(statements);
    const std::vector<Row> totals = totals_by_app(monthly);
    bars->set_rows(totals);

    const Contract c = contract();
    const std::vector<Alert> raised = alerts(monthly, c);

    const QStringList metrics = metric_headers();
    std::vector<TableRow> sum_rows;
    for (const Row& t : totals) {
        sum_rows.push_back(line(t));
        // An app is marked when any of its months is over its contract; the tooltip names them.
        QStringList why;
        for (const Alert& a : raised)
            if (a.app == t.app && a.kind == AlertKind::over_contract)
                why << a.month + QStringLiteral(": ") + alert_text(a);
        if (!why.isEmpty()) mark(sum_rows.back(), why.join(u'\n'));
        sum_rows.back() = answers_first(sum_rows.back(), 1);
    }
    t_sum->fill(QStringList{text("app")} + answers_first_headers(), sum_rows);
    explain_headings(t_sum, 1, true);

    // Filters: keep each choice while its value still occurs.
    QStringList apps;
    for (const Row& r : monthly)
        if (!apps.contains(r.app)) apps << r.app;
    std::sort(apps.begin(), apps.end(), code_point_less);
    for (QComboBox* filter : {f_app, f_branch_app}) {
        const QVariant choice = filter->currentData();
        const QSignalBlocker quiet(filter);
        filter->clear();
        filter->addItem(text("all_apps"));
        for (const QString& a : apps) filter->addItem(app_name(a), a);
        filter->setCurrentIndex(choice.isValid() ? std::max(0, filter->findData(choice)) : 0);
    }
    fill_month_filter(monthly);
    fill_monthly(monthly);
    refresh_branches();

    std::vector<TableRow> doc_rows;
    for (const Statement& s : statements) {
        doc_rows.push_back({app_name(s.app), corvane::tr(QStringLiteral("kind_") + s.kind), s.invoice_no,
                            s.month, period_text(s.period_from, s.period_to),
                            TableCell(money(s.total_inc), s.total_inc.value_or(0.0)), base_name(s.file),
                            status_text(s)});
    }
    QStringList doc_headers;
    for (const char* key : {"app", "kind", "invoice_no", "month", "period", "total_ded", "file", "status"})
        doc_headers << corvane::tr(QString::fromLatin1(key));
    t_docs->fill(doc_headers, doc_rows);

    std::vector<TableRow> notes;
    for (const Alert& alert : raised) {
        notes.push_back({text("flags"), app_name(alert.app) + u' ' + alert.month, alert_text(alert)});
        if (alert.kind == AlertKind::over_contract) mark(notes.back(), alert_text(alert));
    }
    // Documents whose lines, VAT and total do not agree: the self-check's figures in the user's language.
    for (const Statement& s : statements)
        if (!s.warnings.empty()) notes.push_back({text("doc_mismatch"), base_name(s.file), status_text(s)});
    std::vector<std::pair<QString, int>> dups_by_app;
    for (const Skipped& s : skipped) {
        if (s.reason.code != SkipCode::duplicate || s.app.isEmpty()) continue;
        auto it = std::find_if(dups_by_app.begin(), dups_by_app.end(),
                               [&](const auto& d) { return d.first == s.app; });
        if (it == dups_by_app.end())
            dups_by_app.emplace_back(s.app, 1);
        else
            ++it->second;
    }
    for (const auto& [a, n] : dups_by_app)
        if (n >= NOTES_DUP_WARNING)
            notes.push_back({text("flags"), app_name(a), tr_count(QStringLiteral("dup_warning"), n)});
    for (const Skipped& s : skipped)
        notes.push_back(
            {reason_name(s.reason.code), base_name(s.file), reason_detail(s.reason).left(NOTE_DETAIL_CHARS)});
    t_notes->fill({text("status"), text("file"), text("detail")}, notes);
}

void MainWindow::refresh_monthly() {
    fill_monthly(build_rows(statements));
}

void MainWindow::fill_month_filter(const std::vector<Row>& monthly) {
    const QVariant app_choice = f_app->currentData(), month_choice = f_month->currentData();
    QStringList months;
    for (const Row& r : monthly)
        if ((!app_choice.isValid() || r.app == app_choice.toString()) && !months.contains(r.month))
            months << r.month;
    std::sort(months.begin(), months.end(),
              [](const QString& a, const QString& b) { return code_point_less(b, a); });
    const QSignalBlocker quiet(f_month);
    f_month->clear();
    f_month->addItem(text("all_months"));
    for (const QString& m : months) f_month->addItem(m, m);
    f_month->setCurrentIndex(month_choice.isValid() ? std::max(0, f_month->findData(month_choice)) : 0);
}

void MainWindow::refresh_branches() {
    const QVariant app_choice = f_branch_app->currentData();
    std::vector<TableRow> rows;
    for (const Row& r : build_rows(statements, true))
        if (!app_choice.isValid() || r.app == app_choice.toString()) rows.push_back(line(r, true, true));
    t_branch->fill(QStringList{text("app"), text("month"), text("branch")} + metric_headers(), rows);
}

void MainWindow::fill_monthly(std::vector<Row> rows) {
    const QVariant app_choice = f_app->currentData(), month_choice = f_month->currentData();
    if (app_choice.isValid())
        std::erase_if(rows, [&](const Row& r) { return r.app != app_choice.toString(); });
    trend->set_rows(rows);  // a trend over one month would be a dot: the month filter is the table's alone
    if (month_choice.isValid())
        std::erase_if(rows, [&](const Row& r) { return r.month != month_choice.toString(); });
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.month != b.month) return code_point_less(b.month, a.month);
        return code_point_less(b.app, a.app);
    });
    const Contract c = contract();
    std::vector<TableRow> out;
    for (const Row& r : rows) {
        out.push_back(line(r, true));
        for (const Alert& a : alerts(r, c))
            if (a.kind == AlertKind::over_contract) mark(out.back(), alert_text(a));
        out.back() = answers_first(out.back(), 2);
    }
    t_month->fill(QStringList{text("app"), text("month")} + answers_first_headers(), out);
    explain_headings(t_month, 2, false);
}

}  // namespace corvane
