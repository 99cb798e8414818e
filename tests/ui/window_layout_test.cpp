// How the window lays out its answers: the column order of the summary and monthly tables, the frozen app
// column, the window's size on small screens, the charts' place, and the drop zone of an empty window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/app.h"
#include "ui/main_window.h"
#include "ui/placement.h"

using namespace corvane;
using corvane::test::test_app;

namespace {

Statement invoice(QString app, QString month, double commission, std::optional<double> sales) {
    Statement st;
    st.app = app;
    st.kind = "invoice";
    st.month = month;
    st.file = "/in/" + month + "/" + app + ".pdf";
    st.invoice_no = app + month;
    st.add("Commission", "commission", commission);
    st.vat = commission * 0.15;
    st.sales_inc = sales;
    return st;
}

// A busy year: every app, every category, amounts in the hundreds of thousands, some months over the
// contract (marked rows are wider by their sign).
std::vector<Statement> busy_year() {
    std::vector<Statement> out;
    const QString apps[] = {"jahez", "chefz", "keeta", "mrsool", "nuqta", "ninja", "hungerstation"};
    for (int m = 1; m <= 12; ++m) {
        for (int a = 0; a < 7; ++a) {
            Statement st = invoice(apps[a], QString("2025-%1").arg(m, 2, 10, QChar('0')), 48000.0 + 731 * a,
                                   264000.0 + 1234.56 * m);
            st.add("Delivery", "delivery_offer", 12345.67);
            st.add("Payment", "payment_fees", 4321.09);
            st.add("Ads", "ads", 9876.54);
            st.add("Penalty", "other", 1234.5);
            st.vat = (48000.0 + 731 * a + 12345.67 + 4321.09 + 9876.54 + 1234.5) * 0.15;
            st.orders = 4000 + a;
            out.push_back(st);
        }
    }
    return out;
}

class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_app();
        ASSERT_TRUE(dir.isValid());
        open_window("en");
    }
    void TearDown() override {
        w.reset();
        set_lang("ar");
        QApplication::setLayoutDirection(Qt::LeftToRight);
        test_app().setStyleSheet({});
    }
    // A new window in the language, on the settings file of the test.
    void open_window(const char* language) {
        w.reset();
        Settings s(dir.filePath("settings.json"));
        s.set("language", QString(language));
        w = std::make_unique<MainWindow>(&test_app(), s);
        set_cache_dir({});
        w->apply_look();
        w->build();
    }
    void switch_language(const char* language) {
        w->settings.set("language", QString(language));
        w->apply_look();
        w->build();
    }

    static QStringList heading_keys(Table* t) {
        QStringList out;
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* h = t->horizontalHeaderItem(c);
            out << (h->data(Qt::UserRole).isValid() ? h->data(Qt::UserRole).toString() : h->text());
        }
        return out;
    }
    static int column(Table* t, const QString& key) { return int(heading_keys(t).indexOf(key)); }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
};

TEST_F(LayoutTest, TheSummaryAndMonthlyTablesPutTheThreeFiguresFirst) {
    Statement st = invoice("keeta", "2025-03", 200.0, 2300.0);
    st.add("Ads", "ads", 100.0);
    st.vat = 45.0;
    st.orders = 42;
    w->statements = {st};
    w->refresh_all();

    const QStringList metrics = {"ded_pct", "comm_rate",  "net100",         "sales",
                                 "orders",  "commission", "delivery_offer", "payment_fees",
                                 "ads",     "other",      "total_ded",      "docs"};
    EXPECT_EQ(heading_keys(w->t_sum), QStringList{"App"} + metrics);
    EXPECT_EQ(heading_keys(w->t_month), (QStringList{"App", "Month"} + metrics));
    // The branches keep the workbook's order.
    EXPECT_EQ(w->t_branch->horizontalHeaderItem(3)->text(), tr("sales"));

    // Short headings; the full wording in the tooltip, with the months-with-sales note on the summary's
    // three figures.
    QStringList shown;
    for (int c = 0; c < w->t_sum->columnCount(); ++c) shown << w->t_sum->horizontalHeaderItem(c)->text();
    EXPECT_EQ(shown, (QStringList{"App", "Deductions %", "Commission rate", "Net per 100", "Sales", "Orders",
                                  "Commission", "Delivery offers", "Payment fees", "Ads", "Other",
                                  "Total deductions", "Docs"}));
    const auto tip = [](Table* t, int c) { return t->horizontalHeaderItem(c)->toolTip(); };
    const QString note = "\n" + tr("tip_months_with_sales");
    EXPECT_EQ(tip(w->t_sum, 1), "Deductions % of sales" + note);
    EXPECT_EQ(tip(w->t_sum, 2), "Commission rate (incl. VAT ÷ sales ex. VAT)" + note);
    EXPECT_EQ(tip(w->t_sum, 3), "Net per 100 SAR" + note);
    EXPECT_EQ(tip(w->t_sum, 4), "Sales (incl. VAT)");
    EXPECT_EQ(tip(w->t_sum, 11), "Total deductions (incl. VAT)");
    EXPECT_EQ(tip(w->t_month, 2), "Deductions % of sales");

    // Each figure stands under its own heading: fees 345 with VAT on sales of 2,300 (2,000 without VAT).
    const QStringList sum_row = [&] {
        QStringList out;
        for (int c = 0; c < w->t_sum->columnCount(); ++c) out << w->t_sum->item(0, c)->text();
        return out;
    }();
    const QString m = QString(QChar(0x200E));
    EXPECT_EQ(sum_row,
              (QStringList{"Keeta", m + "15.0%", m + "11.5%", m + "85.00", m + "2,300.00", "42", m + "230.00",
                           m + "0.00", m + "0.00", m + "115.00", m + "0.00", m + "345.00", "1"}));
    for (int c = 0; c < w->t_sum->columnCount(); ++c)
        EXPECT_EQ(w->t_month->item(0, c < 1 ? 0 : c + 1)->text(), sum_row[c]) << c;
}

// At 1366 pixels, the width of a maximised window on the commonest laptop screen, the app, its three
// figures, its sales and its total deductions show without scrolling, in every language.
TEST_F(LayoutTest, TheAnswersShowWithoutScrollingAt1366PixelsInEveryLanguage) {
    for (const char* language : {"ar", "en", "fr"}) {
        SCOPED_TRACE(language);
        switch_language(language);
        w->statements = busy_year();
        w->settings.set_contract_rates({{"keeta", 10.0}});  // every Keeta row is marked
        w->refresh_all();
        w->setWindowState(Qt::WindowNoState);
        w->resize(1366, 698);  // less a title bar and a taskbar
        w->show();
        QApplication::processEvents();
        for (Table* t : {w->t_sum, w->t_month}) {
            w->tabs->setCurrentWidget(t == w->t_sum ? w->tabs->widget(0) : w->tabs->widget(1));
            QApplication::processEvents();
            ASSERT_EQ(t->horizontalScrollBar()->value(), 0);
            const int port = t->viewport()->width();
            ASSERT_GT(port, 1200);
            for (const QString key : {"ded_pct", "comm_rate", "net100", "sales", "total_ded"}) {
                const int c = column(t, key);
                ASSERT_GE(c, 0) << key.toStdString();
                const int x = t->columnViewportPosition(c);
                EXPECT_GE(x, 0) << key.toStdString();
                EXPECT_LE(x + t->columnWidth(c), port) << key.toStdString() << " in a port of " << port;
            }
            // The app's name whole, with the warning sign of a marked row.
            for (int r = 0; r < t->rowCount(); ++r)
                EXPECT_GE(t->columnWidth(0), t->sizeHintForIndex(t->model()->index(r, 0)).width())
                    << t->item(r, 0)->text().toStdString() << " is cut";
        }
    }
}

// Scrolled to its far end, each table still shows its apps: the frozen view stands where the first
// columns stand, on the right in Arabic.
TEST_F(LayoutTest, TheAppColumnStaysInViewWhenATableScrollsToItsFarEnd) {
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        switch_language(language);
        w->statements = busy_year();
        w->refresh_all();
        w->setWindowState(Qt::WindowNoState);
        w->resize(760, 600);
        w->show();
        for (auto [t, frozen] : {std::pair{w->t_sum, 1}, std::pair{w->t_month, 2}}) {
            w->tabs->setCurrentWidget(t == w->t_sum ? w->tabs->widget(0) : w->tabs->widget(1));
            QApplication::processEvents();
            ASSERT_EQ(t->frozen_columns(), frozen);
            QScrollBar* bar = t->horizontalScrollBar();
            ASSERT_GT(bar->maximum(), 0);
            bar->setValue(bar->maximum());
            QApplication::processEvents();

            QTableView* view = t->frozen_view();
            const QRect port = t->viewport()->geometry();
            int width = 0;
            for (int c = 0; c < frozen; ++c) width += t->columnWidth(c);
            EXPECT_EQ(view->width(), width);
            const bool rtl = QString(language) == "ar";
            EXPECT_EQ(rtl ? view->geometry().right() : view->geometry().left(),
                      rtl ? port.right() : port.left());
            QWidget* top = t->childAt(view->geometry().center());
            EXPECT_TRUE(top && (top == view || view->isAncestorOf(top)));
            // The table's own first column has scrolled out of sight; the frozen view shows it.
            const int x = t->columnViewportPosition(0);
            EXPECT_TRUE(x + t->columnWidth(0) <= 0 || x >= port.width()) << x;
            EXPECT_EQ(view->model()->index(0, 0).data().toString(), t->item(0, 0)->text());
        }
    }
}

}  // namespace

TEST(OpeningPlacement, FitsTheDesignedSizeToTheScreenOrTakesTheRememberedPlace) {
    const QRect laptop(0, 0, 1366, 728);  // 1366×768 less a task bar
    const QRect wide(0, 0, 1920, 1040);
    const QRect small(0, 0, 1024, 600);
    const QRect second(1920, 0, 1280, 984);
    struct Case {
        const char* why;
        std::optional<WindowPlacement> saved;
        QList<QRect> areas;
        OpeningPlacement expected;
    };
    const Case cases[] = {
        {"a large screen: the designed size", std::nullopt, {wide}, {{1180, 760}, std::nullopt, false}},
        {"a small screen: shrunk and maximised", std::nullopt, {small}, {{1024, 600}, std::nullopt, true}},
        {"high enough but too narrow: maximised",
         std::nullopt,
         {QRect(0, 0, 1100, 900)},
         {{1100, 760}, std::nullopt, true}},
        {"1366×768 is less high than the design", std::nullopt, {laptop}, {{1180, 728}, std::nullopt, true}},
        {"remembered on the screen",
         WindowPlacement{100, 80, 900, 600, false},
         {wide},
         {{900, 600}, QPoint(100, 80), false}},
        {"remembered maximised",
         WindowPlacement{100, 80, 900, 600, true},
         {wide},
         {{900, 600}, QPoint(100, 80), true}},
        {"remembered on the second screen",
         WindowPlacement{2000, 50, 1000, 700, false},
         {wide, second},
         {{1000, 700}, QPoint(2000, 50), false}},
        {"the second screen is gone",
         WindowPlacement{2000, 50, 1000, 700, false},
         {wide},
         {{1180, 760}, std::nullopt, false}},
        {"its centre is off the screen",
         WindowPlacement{900, 100, 800, 400, false},
         {small},
         {{1024, 600}, std::nullopt, true}},
        {"the screen grew smaller: shrunk and moved inside",
         WindowPlacement{100, 50, 1200, 800, false},
         {small},
         {{1024, 600}, QPoint(0, 0), false}},
        {"half off the right edge: moved inside",
         WindowPlacement{600, 100, 800, 400, false},
         {small},
         {{800, 400}, QPoint(224, 100), false}},
        {"no screen known", std::nullopt, {}, {{1180, 760}, std::nullopt, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(opening_placement(c.saved, c.areas), c.expected) << c.why;
}

// The offscreen screen (800×600) is smaller than the design: the window opens maximised inside it. Closed
// in a place of its own, the next window opens there.
TEST_F(LayoutTest, TheWindowFitsASmallScreenAndOpensWhereItWasClosed) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(area.width(), DESIGNED_SIZE.width()) << "the test wants a screen smaller than the design";
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().width() << "×" << w->geometry().height();

    // Closed unmaximised in a place of its own.
    w->setWindowState(Qt::WindowNoState);
    w->setGeometry(40, 30, 700, 500);
    QApplication::processEvents();
    w->close();
    EXPECT_EQ(Settings(dir.filePath("settings.json")).window_placement(),
              (WindowPlacement{40, 30, 700, 500, false}));
    open_window("en");
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->geometry(), QRect(40, 30, 700, 500));

    // Closed maximised: it opens maximised again, and returns to its place from there.
    w->show();
    w->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    w->close();
    open_window("en");
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->show();
    w->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(w->geometry(), QRect(40, 30, 700, 500));
}
// At 1366×768 the summary's chart is as high as its rows need and the table below shows every app without
// scrolling; at 150 % scaling (a 910×455 window) the window still fits the screen, its chart scrolling.
TEST_F(LayoutTest, TheChartTakesWhatItsRowsNeedAndTheTableTheRest) {
    for (const char* language : {"ar", "en", "fr"}) {
        SCOPED_TRACE(language);
        switch_language(language);
        w->statements = busy_year();
        std::erase_if(w->statements, [](const Statement& s) { return s.app == "nuqta"; });
        w->statements.push_back(invoice("nuqta", "2025-03", 100.0, std::nullopt));  // named under the chart
        w->refresh_all();
        w->setWindowState(Qt::WindowNoState);
        w->resize(1366, 698);
        w->show();
        QApplication::processEvents();
        ASSERT_EQ(w->bars->without_sales(), QStringList{"nuqta"});
        const int need = w->bars->minimumHeight();
        EXPECT_EQ(need, bars_min_height(6, true));
        EXPECT_EQ(w->bars->height(), need);
        EXPECT_EQ(w->bars->parentWidget()->height(), need) << "the chart's frame is as high as its rows";
        EXPECT_EQ(w->t_sum->verticalScrollBar()->maximum(), 0) << "every app's row shows";

        const QSize least = w->minimumSizeHint();
        EXPECT_LE(least.width(), 910);
        EXPECT_LE(least.height(), 455);
    }
}

// Before anything is read the window shows what to drop and how to add files, not empty tables; the tabs
// take its place once a read brings documents or files set aside, and it comes back after Clear.
TEST_F(LayoutTest, AnEmptyWindowShowsADropZoneUntilSomethingIsRead) {
    // A rebuilt tree is shown from the event loop.
    const auto zone_shown = [&] {
        QApplication::processEvents();
        return w->drop_zone->isVisibleTo(w.get()) && !w->tabs->isVisibleTo(w.get()) &&
               !w->hint->isVisibleTo(w.get());
    };
    const auto tabs_shown = [&] {
        QApplication::processEvents();
        return !w->drop_zone->isVisibleTo(w.get()) && w->tabs->isVisibleTo(w.get()) &&
               w->hint->isVisibleTo(w.get());
    };
    for (const char* language : {"ar", "en", "fr"}) {
        SCOPED_TRACE(language);
        switch_language(language);
        w->show();
        EXPECT_TRUE(zone_shown());
        // The three ways by the buttons' own names.
        const QString ways = w->drop_zone->ways->text();
        for (const char* key : {"add_files", "add_folder"})
            EXPECT_TRUE(ways.contains(QString(tr(key)).remove("..."))) << ways.toStdString();
        EXPECT_TRUE(w->drop_zone->what->text().contains(app_name("hungerstation")));
        // Each text whole: as high as its wrapped lines need.
        for (QLabel* label : {w->drop_zone->title, w->drop_zone->what, w->drop_zone->ways}) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            EXPECT_GT(label->width(), 300);
        }
    }

    std::atomic<bool> release{false};
    w->read_fn = [&](const std::vector<ListedFile>&, const Progress&, std::stop_token) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        IngestResult r;
        r.statements = {invoice("keeta", "2025-03", 100.0, 1000.0)};
        return r;
    };
    w->read({"/in"});
    EXPECT_TRUE(zone_shown()) << "still empty while the first read runs";
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 10000));
    EXPECT_TRUE(tabs_shown());
    switch_language("en");  // a rebuild keeps what is read
    EXPECT_TRUE(tabs_shown());

    w->clear();
    EXPECT_TRUE(zone_shown());

    // A read that sets every file aside shows the notes, which say why.
    w->read_fn = [](const std::vector<ListedFile>&, const Progress&, std::stop_token) {
        IngestResult r;
        r.skipped = {{"/in/orders.csv", {SkipCode::orders}, {}}};
        return r;
    };
    w->read({"/in"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading(); }, 10000));
    EXPECT_TRUE(tabs_shown());
    EXPECT_EQ(w->t_notes->rowCount(), 1);
}

// The monthly tab's trend chart shows the app the filter chooses, or every app, over every month: the month
// filter narrows the table alone.
TEST_F(LayoutTest, TheTrendChartFollowsTheAppFilter) {
    w->statements = {invoice("jahez", "2025-01", 100.0, 1000.0), invoice("jahez", "2025-02", 120.0, 1000.0),
                     invoice("keeta", "2025-02", 200.0, 2300.0),
                     invoice("keeta", "2025-03", 50.0, std::nullopt)};
    w->refresh_all();
    w->resize(1200, 700);
    const auto shown = [&] {
        std::vector<std::pair<QString, int>> out;  // app, points
        for (const auto& s : w->trend->layout_now().series) out.emplace_back(s.app, int(s.points.size()));
        return out;
    };
    using Shown = std::vector<std::pair<QString, int>>;
    EXPECT_EQ(shown(), (Shown{{"jahez", 2}, {"keeta", 1}}));
    EXPECT_EQ(w->trend->layout_now().months, (std::vector<QString>{"2025-01", "2025-02"}));

    w->f_app->setCurrentIndex(w->f_app->findData("keeta"));
    EXPECT_EQ(shown(), (Shown{{"keeta", 1}}));
    w->f_month->setCurrentIndex(w->f_month->findData("2025-03"));
    EXPECT_EQ(shown(), (Shown{{"keeta", 1}}));
    EXPECT_EQ(w->t_month->rowCount(), 1);
    w->f_app->setCurrentIndex(0);
    EXPECT_EQ(shown(), (Shown{{"jahez", 2}, {"keeta", 1}}));

    // The trend stands between the filters and the table, which keeps the rest of the tab.
    w->setWindowState(Qt::WindowNoState);
    w->show();
    w->tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(w->trend->height(), trend::PREFERRED_HEIGHT);
    EXPECT_LT(w->trend->geometry().bottom(), w->t_month->geometry().top());
    EXPECT_GT(w->t_month->height(), w->trend->height());
}
