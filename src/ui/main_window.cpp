#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "analysis/rows.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "model/branches.h"
#include "reports/report.h"
#include "reports/workbook.h"
#include "shell/build_info.h"
#include "shell/i18n.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/resource.h"
#include "ui/theme.h"

namespace corvane {

namespace {

// Thrown from the progress callback to stop a read between two files.
class ReadStopped : public Error {
  public:
    ReadStopped() : Error(QStringLiteral("read stopped")) {}
};

// Fixed values of the window.
constexpr int WINDOW_WIDTH = 1180;
constexpr int WINDOW_HEIGHT = 760;
constexpr int LOGO_HEIGHT = 44;
constexpr int HINT_MIN_HEIGHT = 34;
// The status line warns from this many duplicates in one read, the notes table from this many of one app.
constexpr int STATUS_DUP_WARNING = 5;
constexpr int NOTES_DUP_WARNING = 3;
// The notes table shows this much of a reason; the whole reason is in the workbook.
constexpr int NOTE_DETAIL_CHARS = 120;

const QString ADD_FILES_FILTER = QStringLiteral("Invoices (*.pdf *.xlsx *.zip)");

// Runs a handler of the window; no exception may leave a slot (Qt would abort), so a failure is shown in
// the status line and the window keeps its data.
template <class F>
void guarded(QLabel* status, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        if (status) status->setText(QString::fromUtf8(e.what()));
    } catch (...) {
        if (status) status->setText(QStringLiteral("unexpected failure"));
    }
}

void work(std::vector<ListedFile> paths, ReadFn read_fn, Bridge* bridge, std::atomic<bool>* stop) {
    auto outcome = std::make_shared<ReadOutcome>();
    try {
        outcome->result = read_fn(paths, [&](int a, int b, const QString& name) {
            if (stop->load()) throw ReadStopped();
            emit bridge->progress(a, b, name);
        });
    } catch (const ReadStopped&) {
        return;  // the window is closing and waits for this thread; it wants no result
    } catch (const std::exception& e) {
        outcome->error = QString::fromUtf8(e.what());
    } catch (...) {
        outcome->error = QStringLiteral("unexpected failure");
    }
    if (stop->load()) return;
    emit bridge->done(outcome);
}

// The catalogue text of a key (QObject's own tr would shadow the catalogue's inside the window).
QString text(const char* key, const TrValues& values = {}) {
    return corvane::tr(QString::fromLatin1(key), values);
}

QStringList metric_headers() {
    QStringList out;
    for (const char* key : {"sales", "orders", "commission", "delivery_offer", "payment_fees", "ads", "other",
                            "total_ded", "ded_pct", "comm_rate", "net100", "docs"})
        out << corvane::tr(QString::fromLatin1(key));
    return out;
}

}  // namespace

FileDialogs FileDialogs::native() {
    FileDialogs d;
    d.open_files = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    };
    d.existing_dir = [](QWidget* parent, const QString& caption, const QString& dir) {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    };
    d.save_file = [](QWidget* parent, const QString& caption, const QString& proposed,
                     const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    };
    return d;
}

std::optional<ListedFile> dropped_file(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
#ifdef _WIN32
    const QString path = url.toLocalFile();
    return ListedFile{native_path(path), path};
#else
    // A remote host in a file URL is no file here; toLocalFile would keep it as a UNC-like "//host/path".
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    return listed_native(std::filesystem::path(bytes.toStdString()));
#endif
}

MainWindow::MainWindow(QApplication* app_, Settings settings_)
    : app(app_), settings(std::move(settings_)), bridge(new Bridge(this)) {
    qRegisterMetaType<std::shared_ptr<ReadOutcome>>();
    read_fn = [](const std::vector<ListedFile>& p, const Progress& progress) { return ingest(p, progress); };
    connect(bridge, &Bridge::progress, this, &MainWindow::_progress);
    connect(bridge, &Bridge::done, this, &MainWindow::_done);
    setAcceptDrops(true);
    setWindowIcon(QIcon(resource({QStringLiteral("assets"), QStringLiteral("icon.png")})));
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    set_custom_rules(settings.text(QStringLiteral("branch_rules")));
    try {
        set_cache_dir(QDir(data_dir()).filePath(QStringLiteral("cache")));
    } catch (const Error&) {
        set_cache_dir({});  // no place for the cache: every read parses afresh
    }
    build();
}

MainWindow::~MainWindow() {
    stop_read();
}

Contract MainWindow::contract() const {
    return contract_from(settings.contract_rates());
}

QPushButton* MainWindow::button(const QString& key) const {
    for (const auto& [k, b] : btns)
        if (k == key) return b;
    return nullptr;
}

void MainWindow::build() {
    setWindowTitle(text("title"));
    auto* central = new QWidget;
    auto* root = new QVBoxLayout(central);

    // Header: logo, publisher and title, language, theme, About.
    auto* header = new QHBoxLayout;
    auto* logo = new QLabel;
    const QPixmap logo_image(resource({QStringLiteral("assets"), QStringLiteral("logo.png")}));
    if (!logo_image.isNull())
        logo->setPixmap(logo_image.scaledToHeight(LOGO_HEIGHT, Qt::SmoothTransformation));
    header->addWidget(logo);
    const QString publisher =
        QString::fromUtf8(corvane::lang() == QLatin1String("ar") ? PUBLISHER : PUBLISHER_EN);
    auto* pub = new QLabel(
        QStringLiteral("<b style='color:#F58A1F'>") + publisher.toHtmlEscaped() +
        QStringLiteral("</b><br><span style='color:#8b93a3'>") + text("title").toHtmlEscaped() +
        QStringLiteral(" · ") +
        text("dev_version", {{QStringLiteral("v"), QString::fromUtf8(APP_VERSION)}}).toHtmlEscaped() +
        QStringLiteral("</span>"));
    pub->setTextFormat(Qt::RichText);
    pub->setWordWrap(true);
    header->addWidget(pub, 1);

    lang = new QComboBox;
    lang->addItem(QStringLiteral("العربية"), QStringLiteral("ar"));
    lang->addItem(QStringLiteral("English"), QStringLiteral("en"));
    lang->addItem(QStringLiteral("Français"), QStringLiteral("fr"));
    lang->setCurrentIndex(std::max(0, lang->findData(settings.text(QStringLiteral("language")))));
    connect(lang, &QComboBox::currentIndexChanged, this, [this] { change_lang(); });
    header->addWidget(lang);

    theme = new QComboBox;
    theme->addItem(text("dark"), QStringLiteral("dark"));
    theme->addItem(text("light"), QStringLiteral("light"));
    theme->setCurrentIndex(settings.text(QStringLiteral("theme")) == QLatin1String("dark") ? 0 : 1);
    connect(theme, &QComboBox::currentIndexChanged, this, [this] { change_theme(); });
    header->addWidget(theme);

    auto* about_btn = new QPushButton(text("about"));
    connect(about_btn, &QPushButton::clicked, this, [this] { guarded(status, [&] { about(); }); });
    header->addWidget(about_btn);
    root->addLayout(header);

    // Action bar.
    auto* actions = new QHBoxLayout;
    btns.clear();
    const std::pair<const char*, void (MainWindow::*)()> action_table[] = {
        {"add_files", &MainWindow::add_files},
        {"add_folder", &MainWindow::add_folder},
        {"clear", &MainWindow::clear},
        {"settings", &MainWindow::open_settings},
        {"export_xlsx", &MainWindow::export_xlsx},
        {"export_pdf", &MainWindow::export_pdf},
    };
    for (const auto& [key_text, handler] : action_table) {
        const QString key = QString::fromLatin1(key_text);
        auto* b = new QPushButton(corvane::tr(key));
        if (key.startsWith(QLatin1String("export"))) b->setObjectName(QStringLiteral("primary"));
        connect(b, &QPushButton::clicked, this,
                [this, h = handler] { guarded(status, [&] { (this->*h)(); }); });
        btns.emplace_back(key, b);
        actions->addWidget(b);
    }
    actions->addStretch();
    root->addLayout(actions);

    hint = new QLabel(text("drop_here"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setMinimumHeight(HINT_MIN_HEIGHT);
    root->addWidget(hint);

    prog = new QProgressBar;
    prog->hide();
    root->addWidget(prog);

    status = new QLabel;
    status->setWordWrap(true);
    root->addWidget(status);

    tabs = new QTabWidget;
    auto* summary = new QWidget;
    auto* summary_layout = new QVBoxLayout(summary);
    bars = new Bars;
    t_sum = new Table;
    summary_layout->addWidget(bars);
    summary_layout->addWidget(t_sum, 1);
    tabs->addTab(summary, text("tab_summary"));

    auto* monthly = new QWidget;
    auto* monthly_layout = new QVBoxLayout(monthly);
    auto* filters = new QHBoxLayout;
    f_app = new QComboBox;
    f_month = new QComboBox;
    filters->addWidget(f_app);
    filters->addWidget(f_month);
    filters->addStretch();
    monthly_layout->addLayout(filters);
    t_month = new Table;
    monthly_layout->addWidget(t_month, 1);
    connect(f_app, &QComboBox::currentIndexChanged, this,
            [this] { guarded(status, [&] { refresh_monthly(); }); });
    connect(f_month, &QComboBox::currentIndexChanged, this,
            [this] { guarded(status, [&] { refresh_monthly(); }); });
    tabs->addTab(monthly, text("tab_monthly"));

    t_branch = new Table;
    tabs->addTab(t_branch, text("tab_branches"));
    t_docs = new Table;
    tabs->addTab(t_docs, text("tab_docs"));
    t_notes = new Table;
    tabs->addTab(t_notes, text("tab_notes"));
    root->addWidget(tabs, 1);

    setCentralWidget(central);  // the previous tree goes with its widgets
    if (reading()) set_busy(true);
    if (!statements.empty()) guarded(status, [&] { refresh_all(); });
}

void MainWindow::apply_look() {
    const QString language = settings.text(QStringLiteral("language"));
    set_lang(language);
    QApplication* a = app ? app : qApp;
    if (!a) return;
    a->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    a->setStyleSheet(stylesheet(settings.text(QStringLiteral("theme"))));
}

void MainWindow::save_settings() {
    settings.save();  // a failure is ignored: the value holds until the program ends
}

void MainWindow::change_lang() {
    guarded(status, [&] {
        settings.set(QStringLiteral("language"), lang->currentData().toString());
        save_settings();
        apply_look();
        build();
    });
}

void MainWindow::change_theme() {
    guarded(status, [&] {
        settings.set(QStringLiteral("theme"), theme->currentData().toString());
        save_settings();
        apply_look();
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<ListedFile> dropped;
    for (const QUrl& url : event->mimeData()->urls())
        if (auto file = dropped_file(url)) dropped.push_back(std::move(*file));
    guarded(status, [&] { read_listed(dropped); });
    event->acceptProposedAction();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    stop_read();
    event->accept();
}

void MainWindow::add_files() {
    const QStringList files = dialogs.open_files(this, text("add_files"),
                                                 settings.text(QStringLiteral("last_dir")), ADD_FILES_FILTER);
    if (files.isEmpty()) return;
    settings.set(QStringLiteral("last_dir"), QFileInfo(files.first()).path());
    save_settings();
    read(files);
}

void MainWindow::add_folder() {
    const QString folder =
        dialogs.existing_dir(this, text("add_folder"), settings.text(QStringLiteral("last_dir")));
    if (folder.isEmpty()) return;
    settings.set(QStringLiteral("last_dir"), folder);
    save_settings();
    read({folder});
}

void MainWindow::clear() {
    paths.clear();
    statements.clear();
    skipped.clear();
    status->clear();
    refresh_all();
}

std::optional<QString> MainWindow::_save(const QString& title, const QString& name, const QString& filter) {
    if (statements.empty()) {
        status->setText(text("nothing"));
        return std::nullopt;
    }
    const QString last_dir = settings.text(QStringLiteral("last_dir"));
    const QString proposed = last_dir.isEmpty() ? name : QDir(last_dir).filePath(name);
    const QString chosen = dialogs.save_file(this, title, proposed, filter);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

QString write_failure_text(const WriteError& failure) {
    const char* key = "write_other";
    switch (failure.cause()) {
        case WriteCause::disk_full:
            key = "write_disk_full";
            break;
        case WriteCause::no_permission:
            key = "write_no_permission";
            break;
        case WriteCause::in_use:
            key = "write_in_use";
            break;
        case WriteCause::no_folder:
            key = "write_no_folder";
            break;
        case WriteCause::other:
            break;
    }
    const QString description = failure.description();
    return description.isEmpty() ? text(key) : text(key) + QStringLiteral(" (") + description + u')';
}

void MainWindow::export_with(const QString& path, const std::function<void()>& write) {
    // Both files are written beside their target and renamed when whole: nothing half-written is left.
    QString why;
    try {
        write();
    } catch (const WriteError& e) {
        why = write_failure_text(e);
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    if (!why.isEmpty()) {
        status->setText(text("export_failed", {{QStringLiteral("e"), why}}));
        return;
    }
    status->setText(text("export_done", {{QStringLiteral("p"), path}}));
}

void MainWindow::export_xlsx() {
    const auto path =
        _save(text("export_xlsx"), QStringLiteral("app-commissions.xlsx"), QStringLiteral("Excel (*.xlsx)"));
    if (path) export_with(*path, [&] { to_excel(*path, statements, skipped, contract()); });
}

void MainWindow::export_pdf() {
    const auto path =
        _save(text("export_pdf"), QStringLiteral("app-commissions.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path) export_with(*path, [&] { to_pdf(*path, statements, contract()); });
}

void MainWindow::open_settings() {
    if (reading())
        return;  // its button is disabled during a read; the rules must not change under the worker
    const auto stored = settings.contract_rates();
    SettingsDialog dialog(this, stored, settings.text(QStringLiteral("branch_rules")));
    if (run_dialog(dialog) != QDialog::Accepted) return;
    // The rate of an app the dialog does not list (one a later version reads) stays as it was stored.
    auto rates = dialog.chosen_rates();
    for (const auto& [app, rate] : stored)
        if (!dialog.rate(app)) rates.emplace_back(app, rate);
    settings.set_contract_rates(rates);
    settings.set(QStringLiteral("branch_rules"), dialog.rules->toPlainText());
    save_settings();
    set_custom_rules(settings.text(QStringLiteral("branch_rules")));
    status->setText(text("reread"));
    if (!paths.empty()) read_listed({});
}

void MainWindow::about() {
    AboutDialog dialog(this);
    run_dialog(dialog);
}

void MainWindow::read(const QStringList& new_paths) {
    read_listed(listed_paths(new_paths));
}

void MainWindow::read_listed(const std::vector<ListedFile>& new_paths) {
    for (const ListedFile& p : new_paths) {
        const auto same = [&](const ListedFile& known) { return known.native == p.native; };
        if (std::none_of(paths.begin(), paths.end(), same)) paths.push_back(p);
    }
    if (reading()) {
        reread_pending_ = true;  // one read at a time: the whole list is read again when this one ends
        return;
    }
    start_worker();
}

void MainWindow::start_worker() {
    set_busy(true);
    stop_ = false;
    worker_ = std::thread(work, paths, read_fn, bridge, &stop_);
}

void MainWindow::stop_read() {
    if (!worker_.joinable()) return;
    stop_ = true;
    worker_.join();
    reread_pending_ = false;
}

void MainWindow::set_busy(bool busy) {
    if (busy) prog->setRange(0, 0);
    prog->setVisible(busy);
    for (const auto& [key, b] : btns) b->setEnabled(!busy);
}

void MainWindow::_progress(int a, int b, const QString& name) {
    prog->setRange(0, b);
    prog->setValue(a);
    status->setText(text("reading", {{QStringLiteral("a"), QString::number(a)},
                                     {QStringLiteral("b"), QString::number(b)},
                                     {QStringLiteral("n"), name}}));
}

void MainWindow::_done(std::shared_ptr<ReadOutcome> outcome) {
    if (worker_.joinable()) worker_.join();  // it emitted this as its last act
    set_busy(false);
    guarded(status, [&] {
        if (!outcome->result) {
            status->setText(outcome->error);
            return;
        }
        statements = std::move(outcome->result->statements);
        skipped = std::move(outcome->result->skipped);
        const auto dups = std::count_if(skipped.begin(), skipped.end(), [](const Skipped& s) {
            return s.reason.code == SkipCode::duplicate;
        });
        QStringList lines = {text("read_done", {{QStringLiteral("s"), QString::number(statements.size())},
                                                {QStringLiteral("k"), QString::number(skipped.size())}})};
        // What needs the owner's eye, each on a line of its own: the notes tab tells which.
        const auto unbalanced = std::count_if(statements.begin(), statements.end(),
                                              [](const Statement& s) { return !s.warnings.empty(); });
        if (unbalanced) lines << tr_count(QStringLiteral("unbalanced_docs"), unbalanced);
        const std::vector<Alert> raised = alerts(build_rows(statements), contract());
        const auto over = std::count_if(raised.begin(), raised.end(),
                                        [](const Alert& a) { return a.kind == AlertKind::over_contract; });
        if (over) lines << tr_count(QStringLiteral("over_contract_alerts"), over);
        if (dups >= STATUS_DUP_WARNING)
            lines << text("dup_warning", {{QStringLiteral("n"), QString::number(dups)}});
        status->setText(lines.join(u'\n'));
        refresh_all();
    });
    if (reread_pending_) {
        reread_pending_ = false;
        start_worker();
    }
}

std::vector<TableCell> MainWindow::line(const Row& r, bool with_month, bool with_branch) const {
    std::vector<TableCell> cells{app_name(r.app)};
    if (with_month) cells.emplace_back(r.month);
    if (with_branch) cells.emplace_back(r.branch.isEmpty() ? text("unallocated") : r.branch);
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
    }
    t_sum->fill(QStringList{text("app")} + metrics, sum_rows);
    // The summary's percentages cover the months with sales only; say so where they stand.
    for (int col = 1 + 8; col < 1 + 11; ++col)
        if (auto* h = t_sum->horizontalHeaderItem(col)) h->setToolTip(text("tip_months_with_sales"));

    // Filters: keep each choice while its value still occurs.
    const QVariant app_choice = f_app->currentData(), month_choice = f_month->currentData();
    QStringList apps, months;
    for (const Row& r : monthly) {
        if (!apps.contains(r.app)) apps << r.app;
        if (!months.contains(r.month)) months << r.month;
    }
    std::sort(apps.begin(), apps.end(), code_point_less);
    std::sort(months.begin(), months.end(),
              [](const QString& a, const QString& b) { return code_point_less(b, a); });
    f_app->blockSignals(true);
    f_month->blockSignals(true);
    f_app->clear();
    f_app->addItem(text("all_apps"));
    for (const QString& a : apps) f_app->addItem(app_name(a), a);
    f_month->clear();
    f_month->addItem(text("all_months"));
    for (const QString& m : months) f_month->addItem(m, m);
    f_app->setCurrentIndex(app_choice.isValid() ? std::max(0, f_app->findData(app_choice)) : 0);
    f_month->setCurrentIndex(month_choice.isValid() ? std::max(0, f_month->findData(month_choice)) : 0);
    f_app->blockSignals(false);
    f_month->blockSignals(false);
    fill_monthly(monthly);

    std::vector<TableRow> branch_rows;
    for (const Row& r : build_rows(statements, true)) branch_rows.push_back(line(r, true, true));
    t_branch->fill(QStringList{text("app"), text("month"), text("branch")} + metrics, branch_rows);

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
            notes.push_back({text("flags"), app_name(a),
                             text("dup_warning", {{QStringLiteral("n"), QString::number(n)}})});
    for (const Skipped& s : skipped)
        notes.push_back(
            {reason_name(s.reason.code), base_name(s.file), s.reason.text().left(NOTE_DETAIL_CHARS)});
    t_notes->fill({text("status"), text("file"), text("detail")}, notes);
}

void MainWindow::refresh_monthly() {
    fill_monthly(build_rows(statements));
}

void MainWindow::fill_monthly(std::vector<Row> rows) {
    const QVariant app_choice = f_app->currentData(), month_choice = f_month->currentData();
    std::erase_if(rows, [&](const Row& r) {
        return (app_choice.isValid() && r.app != app_choice.toString()) ||
               (month_choice.isValid() && r.month != month_choice.toString());
    });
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
    }
    t_month->fill(QStringList{text("app"), text("month")} + metric_headers(), out);
}

}  // namespace corvane
