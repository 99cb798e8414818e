// The window itself: its widgets, language and look, and the settings and About dialogs.
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "common/error.h"
#include "model/branches.h"
#include "shell/build_info.h"
#include "shell/i18n.h"
#include "ui/dialogs.h"
#include "ui/placement.h"
#include "ui/qt_translations.h"
#include "ui/resource.h"
#include "ui/theme.h"
#include "ui/window_detail.h"

namespace corvane {

namespace {

using window_detail::guarded;
using window_detail::text;

// Fixed values of the window.
constexpr int LOGO_HEIGHT = 44;
constexpr int HINT_MIN_HEIGHT = 34;
// The least height of the summary's chart, which scrolls below it: a bar and a half.
constexpr int CHART_MIN_HEIGHT = 40;

// The chart of the summary in a frame that is as high as its rows need and no higher, so that the table
// below gets the rest; on a screen too short for both it shrinks to a row or two and scrolls.
class ChartArea : public QScrollArea {
  public:
    // QScrollArea keeps the size its widget wanted when first asked; the chart's need changes with each read.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }

  protected:
    // The chart asks for a new size through the viewport, its parent; the window's layout must hear of it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

QScrollArea* chart_area(QWidget* chart) {
    auto* area = new ChartArea;
    area->viewport()->installEventFilter(area);
    area->setWidget(chart);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    area->setMinimumHeight(CHART_MIN_HEIGHT);
    // The chart has nothing to do with the keys: Tab passes it by, and a screen reader hears the chart's own
    // description rather than a nameless scroll area.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

// The screens' available areas, the primary screen's first.
QList<QRect> available_areas() {
    QList<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas << screen->availableGeometry();
    return areas;
}

}  // namespace

MainWindow::MainWindow(QApplication* app_, Settings settings_)
    : app(app_), settings(std::move(settings_)), bridge(new Bridge(this)) {
    qRegisterMetaType<std::shared_ptr<ReadOutcome>>();
    read_fn = [](const auto& p, const Progress& progress, std::stop_token stop) {
        return ingest(p, progress, stop);
    };
    open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    connect(bridge, &Bridge::progress, this, &MainWindow::_progress);
    connect(bridge, &Bridge::done, this, &MainWindow::_done);
    setAcceptDrops(true);
    setWindowIcon(QIcon(resource({QStringLiteral("assets"), QStringLiteral("icon.png")})));
    place();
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
    const ViewState kept = keep_view();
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

    about_btn = new QPushButton(text("about"));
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
    status->setTextFormat(Qt::PlainText);  // a file's name is shown as it is, never as markup
    root->addLayout(status_row());

    tabs = new QTabWidget;
    auto* summary = new QWidget;
    auto* summary_layout = new QVBoxLayout(summary);
    bars = new Bars;
    t_sum = new Table;
    t_sum->freeze_columns(1);  // the app
    summary_layout->addWidget(chart_area(bars));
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
    trend = new Trend;
    monthly_layout->addWidget(trend);
    t_month = new Table;
    t_month->freeze_columns(2);  // the app and the month
    monthly_layout->addWidget(t_month, 1);
    connect(f_app, &QComboBox::currentIndexChanged, this, [this] {
        guarded(status, [&] {
            fill_month_filter(build_rows(statements));
            refresh_monthly();
        });
    });
    connect(f_month, &QComboBox::currentIndexChanged, this,
            [this] { guarded(status, [&] { refresh_monthly(); }); });
    tabs->addTab(monthly, text("tab_monthly"));

    auto* branches = new QWidget;
    auto* branches_layout = new QVBoxLayout(branches);
    auto* branch_filter = new QHBoxLayout;
    f_branch_app = new QComboBox;
    branch_filter->addWidget(f_branch_app);
    branch_filter->addStretch();
    branches_layout->addLayout(branch_filter);
    t_branch = new Table;
    branches_layout->addWidget(t_branch, 1);
    connect(f_branch_app, &QComboBox::currentIndexChanged, this,
            [this] { guarded(status, [&] { refresh_branches(); }); });
    tabs->addTab(branches, text("tab_branches"));
    t_docs = new Table;
    tabs->addTab(t_docs, text("tab_docs"));
    t_notes = new Table;
    tabs->addTab(t_notes, text("tab_notes"));
    root->addWidget(tabs, 1);
    drop_zone = new DropZone(button(QStringLiteral("add_files"))->text(),
                             button(QStringLiteral("add_folder"))->text());
    root->addWidget(drop_zone, 1);
    show_zone_or_tabs();

    setCentralWidget(central);  // the previous tree goes with its widgets
    dress();
    if (reading()) set_busy(true);
    if (!statements.empty()) guarded(status, [&] { refresh_all(); });
    restore_view(kept);
}

void MainWindow::show_zone_or_tabs() {
    // Files set aside are results too: the notes say why nothing was read.
    const bool empty = statements.empty() && skipped.empty();
    drop_zone->setVisible(empty);
    tabs->setVisible(!empty);
    hint->setVisible(!empty);  // the zone says it at length
}

void MainWindow::apply_look() {
    const QString language = settings.text(QStringLiteral("language"));
    set_lang(language);
    QApplication* a = app ? app : qApp;
    if (!a) return;
    use_qt_translations(corvane::lang());  // the toolkit's own dialogs and buttons in the same language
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

void MainWindow::place() {
    const OpeningPlacement placement = opening_placement(settings.window_placement(), available_areas());
    if (placement.position)
        setGeometry(QRect(*placement.position, placement.size));
    else
        resize(placement.size);
    if (placement.maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::remember_placement() {
    QRect normal = normalGeometry();  // the area it returns to from maximised
    if (!normal.isValid()) normal = geometry();
    settings.set_window_placement({normal.x(), normal.y(), normal.width(), normal.height(), isMaximized()});
    save_settings();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (isVisible()) remember_placement();
    stop_read();
    event->accept();
}

void MainWindow::clear() {
    paths.clear();
    statements.clear();
    skipped.clear();
    say({});
    refresh_all();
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
    say([] { return text("reread"); });
    if (!paths.empty()) read_listed({});
}

void MainWindow::about() {
    AboutDialog dialog(this);
    run_dialog(dialog);
}

}  // namespace corvane
