#include "ui/bars.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include "app.h"
#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/theme.h"

namespace corvane {
namespace {

// A row with sales and fees excluding VAT; VAT at 15% unless given.
Row sold(QString app, std::optional<double> sales, std::vector<std::pair<QString, double>> fees,
         std::optional<double> vat = std::nullopt) {
    Row row(app, ALL_MONTHS, "");
    row.sales_inc = sales;
    double sum = 0.0;
    for (const auto& [category, amount] : fees) {
        row.line_ref(category) = amount;
        sum += amount;
    }
    row.vat = vat ? *vat : sum * 0.15;
    return row;
}

std::vector<QString> categories(const BarsLayout::Bar& bar) {
    std::vector<QString> out;
    for (const auto& seg : bar.segments) out.push_back(seg.category);
    return out;
}

int bar_end(const BarsLayout::Bar& bar) {
    return bar.share.box.x() - bars::SHARE_GAP;
}

// 1200 wide: the scale is 1000 pixels.
constexpr int WIDTH = 1200;

TEST(BarsLayout, ThreeAppsStackFromTheTopWithTheLegendBelow) {
    test::test_app();
    Bars chart;
    chart.set_rows({sold("jahez", 1150.0, {{"commission", 100.0}}), sold("keeta", 2300.0, {{"ads", 50.0}}),
                    sold("chefz", 500.0, {{"other", 5.0}})});
    // Three rows of 24 below a top of 4, the legend's 24 and 4 below: what the rows need, no more.
    EXPECT_EQ(chart.minimumHeight(), 104);
    EXPECT_EQ(chart.sizeHint().height(), 104);

    const BarsLayout layout = bars_layout(chart.rows(), WIDTH);
    ASSERT_EQ(layout.bars.size(), 3u);
    const int tops[] = {4, 28, 52};
    const char* apps[] = {"jahez", "keeta", "chefz"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& bar = layout.bars[i];
        EXPECT_EQ(bar.name.box, QRect(0, tops[i], 130, 24));
        EXPECT_EQ(bar.name.text, app_name(apps[i]));
        ASSERT_EQ(bar.segments.size(), 1u);
        EXPECT_EQ(bar.segments[0].rect.top(), tops[i] + 4);
        EXPECT_EQ(bar.segments[0].rect.height(), 16);
        EXPECT_EQ(bar.segments[0].rect.left(), 130);
        EXPECT_EQ(bar.share.box.y(), tops[i]);
        EXPECT_EQ(bar.share.box.size(), QSize(64, 24));
    }
    EXPECT_EQ(layout.bars[0].share.text, QString(QChar(0x200E)) + "10.0%");
    EXPECT_EQ(layout.bars[1].segments[0].color, QColor("#C084FC"));

    ASSERT_EQ(layout.swatches.size(), 5u);
    ASSERT_EQ(layout.legend.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const int lx = 130 + 170 * static_cast<int>(i);
        EXPECT_EQ(layout.swatches[i].rect, QRect(lx, 82, 12, 12));
        EXPECT_EQ(layout.swatches[i].color, CAT_COLORS[i].second);
        EXPECT_EQ(layout.legend[i].box, QRect(lx + 16, 76, 150, 24));
        EXPECT_EQ(layout.legend[i].text, tr(CATEGORIES[i]));
    }
    EXPECT_FALSE(layout.note) << "every app has sales";
}

TEST(BarsLayout, ALegendNameWiderThanItsBoxPushesTheNextEntriesRight) {
    const std::vector<Row> rows = {sold("jahez", 1150.0, {{"commission", 100.0}})};
    // Every name 10 pixels per character: "commission" fits, a 26-character name is 110 pixels too wide.
    const auto width = [](const QString& text) { return int(text.size()) * 10; };
    set_lang("en");
    const BarsLayout layout = bars_layout(rows, WIDTH, width);
    set_lang("ar");
    ASSERT_EQ(layout.legend.size(), 5u);
    int x = 130;
    for (size_t i = 0; i < 5; ++i) {
        const int excess = std::max(0, width(layout.legend[i].text) - 150);
        EXPECT_EQ(layout.swatches[i].rect.x(), x) << i;
        EXPECT_EQ(layout.legend[i].box.width(), 150 + excess) << i;
        x += 170 + excess;
    }
    EXPECT_GT(layout.swatches[2].rect.x(), 130 + 2 * 170);  // "Delivery offers & discounts" took more room
}

TEST(BarsLayout, TheScaleReachesTheLargestShareButNeverLessThanTenPercent) {
    // 8.2% of sales, split over two categories: the scale stays at 10, so the bar fills 82% of it.
    Row small = sold("jahez", 10000.0, {{"commission", 500.0}, {"payment_fees", 213.04347826086956}});
    ASSERT_EQ(small.deduct_pct(), 8.2);
    BarsLayout layout = bars_layout({small}, WIDTH);
    EXPECT_EQ(layout.scale_max, 10.0);
    EXPECT_EQ(layout.scale_width, 1000);
    EXPECT_EQ(categories(layout.bars[0]), (std::vector<QString>{"commission", "payment_fees"}));
    EXPECT_NEAR(bar_end(layout.bars[0]), 130 + 820, 1);
    EXPECT_NEAR(layout.bars[0].segments[1].rect.left(), 130 + 575, 1);  // after the commission's 5.75%

    // 25% sets the scale: that bar fills it, and the 8.2% bar shrinks to match.
    Row large = sold("keeta", 1000.0, {{"commission", 217.3913043478261}});
    ASSERT_EQ(large.deduct_pct(), 25.0);
    layout = bars_layout({large, small}, WIDTH);
    EXPECT_EQ(layout.scale_max, 25.0);
    EXPECT_NEAR(bar_end(layout.bars[0]), 130 + 1000, 1);
    EXPECT_NEAR(bar_end(layout.bars[1]), 130 + 328, 1);
}

TEST(BarsLayout, CreditsAndSliversTakeNoRoom) {
    // On a 1000 px scale of 10%, 0.004% of sales is 0.4 px.
    Row row = sold("jahez", 10000.0,
                   {{"commission", 100.0},
                    {"delivery_offer", -50.0},
                    {"payment_fees", 0.0},
                    {"ads", 0.3478},
                    {"other", 200.0}},
                   34.0);
    const BarsLayout layout = bars_layout({row}, WIDTH);
    const auto& bar = layout.bars[0];
    EXPECT_EQ(categories(bar), (std::vector<QString>{"commission", "other"}));
    EXPECT_EQ(bar.segments[0].rect.topLeft(), QPoint(130, 8));
    EXPECT_NEAR(bar.segments[0].rect.width(), 115, 1);
    EXPECT_NEAR(bar.segments[1].rect.left(), 130 + 115, 1);  // right after the commission
    EXPECT_NEAR(bar.segments[1].rect.width(), 230, 1);
}

TEST(BarsLayout, AppsWithoutSalesAreLeftOutAndNamedUnderTheLegend) {
    test::test_app();
    Bars chart;
    chart.set_rows({sold("jahez", 1000.0, {{"commission", 10.0}}),
                    sold("keeta", std::nullopt, {{"commission", 10.0}}),
                    sold("chefz", 0.0, {{"commission", 10.0}}), sold("ninja", 500.0, {})});
    ASSERT_EQ(chart.rows().size(), 2u);
    EXPECT_EQ(chart.rows()[0].app, "jahez");
    EXPECT_EQ(chart.rows()[1].app, "ninja");
    EXPECT_EQ(chart.without_sales(), (QStringList{"keeta", "chefz"}));
    EXPECT_EQ(chart.minimumHeight(), 4 + 24 * 2 + 24 + 22 + 4);  // the note's row below the legend

    // In the language of the window, in grey under the legend, over the whole width.
    for (const auto& [code, text] : {std::pair{"en", "No sales known: Keeta, The Chefz"},
                                     std::pair{"ar", "لا توجد مبيعات معروفة: كيتا، ذا شيفز"}}) {
        set_lang(code);
        const BarsLayout layout = bars_layout(chart.rows(), WIDTH, {}, chart.without_sales());
        ASSERT_TRUE(layout.note);
        EXPECT_EQ(layout.note->text, QString::fromUtf8(text)) << code;
        EXPECT_EQ(layout.note->box, QRect(0, 4 + 48 + 24, WIDTH, 22));
    }

    // No row left: the grey message alone, at the smallest height.
    chart.set_rows({sold("keeta", std::nullopt, {{"commission", 10.0}})});
    EXPECT_EQ(chart.minimumHeight(), 60);
    const BarsLayout empty = chart.layout_now();
    EXPECT_TRUE(empty.bars.empty());
    EXPECT_TRUE(empty.legend.empty());
    EXPECT_EQ(empty.message, tr("no_sales"));
    EXPECT_EQ(Bars().minimumHeight(), 60);
}

TEST(BarsLayout, ATotalRowsSegmentsStandOnItsMonthsWithSales) {
    Statement january;
    january.app = "jahez";
    january.kind = "invoice";
    january.month = "2025-01";
    january.file = "/in/2025-01/jahez.pdf";
    january.add("Commission", "commission", 100.0);
    january.vat = 15.0;
    january.sales_inc = 2300.0;
    Statement february = january;
    february.month = "2025-02";
    february.file = "/in/2025-02/jahez.pdf";
    february.sales_inc = std::nullopt;

    const std::vector<Row> totals = totals_by_app(build_rows({january, february}));
    ASSERT_EQ(totals.size(), 1u);
    ASSERT_EQ(totals[0].line("commission"), 200.0);  // the amounts add both months
    const BarsLayout layout = bars_layout(rows_with_sales(totals), WIDTH);
    ASSERT_EQ(layout.bars.size(), 1u);
    // January alone: 115 of 2300 is 5%, half the scale; both months' fees would make it 10%.
    ASSERT_EQ(layout.bars[0].segments.size(), 1u);
    EXPECT_NEAR(layout.bars[0].segments[0].rect.width(), 500, 1);
    EXPECT_EQ(layout.bars[0].share.text, QString(QChar(0x200E)) + "5.0%");
}

// The painted chart: segments where the layout puts them, left to right inside a right-to-left window.
TEST(BarsPaint, DrawsTheLayoutLeftToRightInARightToLeftWindow) {
    test::test_app();
    const QString lang_before = lang();
    set_lang("ar");
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* chart = new Bars(&window);
    chart->set_rows({sold("jahez", 1000.0, {{"commission", 60.0}, {"delivery_offer", 20.0}}, 13.0),
                     sold("hungerstation", 2000.0, {{"ads", 100.0}, {"other", 20.0}}),
                     sold("keeta", 3000.0, {{"payment_fees", 30.0}}),
                     sold("nuqta", std::nullopt, {{"commission", 30.0}})});
    chart->resize(900, chart->minimumHeight());
    QPalette palette;
    palette.setColor(QPalette::Window, QColor("#14171d"));
    palette.setColor(QPalette::Text, QColor("#e8ebf0"));
    chart->setPalette(palette);
    chart->setAutoFillBackground(true);
    const QImage image = chart->grab().toImage();
    if (const QByteArray dir = qgetenv("CORVANE_UI_SHOTS"); !dir.isEmpty()) image.save(dir + "/bars.png");

    const BarsLayout layout = chart->layout_now();
    for (const auto& bar : layout.bars)
        for (const auto& seg : bar.segments)
            EXPECT_EQ(image.pixelColor(seg.rect.center()), seg.color) << seg.category.toStdString();
    for (const auto& swatch : layout.swatches)
        EXPECT_EQ(image.pixelColor(swatch.rect.center()), swatch.color);
    // Nothing right of the longest bar's text: the bars start at the left.
    EXPECT_EQ(image.pixelColor(880, 20), QColor("#14171d"));
    // The note naming Nuqta, in grey from the left edge.
    ASSERT_TRUE(layout.note);
    bool note_drawn = false;
    for (int x = 0; x < 200 && !note_drawn; ++x)
        for (int y = layout.note->box.top(); y <= layout.note->box.bottom() && !note_drawn; ++y)
            note_drawn = image.pixelColor(x, y) == QColor("#8b93a3");
    EXPECT_TRUE(note_drawn);

    Bars empty;
    empty.resize(600, 60);
    const QImage blank = empty.grab().toImage();
    if (const QByteArray dir = qgetenv("CORVANE_UI_SHOTS"); !dir.isEmpty())
        blank.save(dir + "/bars-empty.png");
    bool grey = false;
    for (int x = 200; x < 400 && !grey; ++x)
        for (int y = 20; y < 40 && !grey; ++y) grey = blank.pixelColor(x, y) == QColor("#8b93a3");
    EXPECT_TRUE(grey) << "the no-sales text is drawn in grey in the middle";
    set_lang(lang_before);
}

// The chart draws its texts in the palette's text colour, which the look's style sheet sets: light on the
// dark look, dark on the light one.
TEST(BarsPaint, TextsTakeTheColourOfTheLook) {
    QApplication& app = test::test_app();
    for (const auto& [look, colour] : {std::pair{"dark", "#e8ebf0"}, std::pair{"light", "#1c2230"}}) {
        app.setStyleSheet(stylesheet(look));
        Bars chart;
        chart.ensurePolished();
        EXPECT_EQ(chart.palette().color(QPalette::Text), QColor(colour)) << look;
    }
    app.setStyleSheet(QString());
}

// A screen reader hears what the picture shows: each app's share of sales and what makes it up, in the
// chart's order, in the user's language; an app without sales is not in the chart, nor in its words.
TEST(BarsDescription, SaysEachAppsShareAndItsCategories) {
    test::test_app();
    const std::vector<Row> rows = {
        sold("jahez", 1150.0, {{"commission", 100.0}}),
        sold("keeta", 2300.0, {{"commission", 200.0}, {"ads", 50.0}}),
        sold("ninja", 1000.0, {{"other", -20.0}}),  // a credit only: a share, and no category
        sold("chefz", std::nullopt, {{"commission", 10.0}}),
    };
    const QString lrm = QString(QChar(0x200E));
    struct Case {
        const char* lang;
        QStringList lines;
    };
    const Case cases[] = {
        {"en",
         {"Jahez: deductions " + lrm + "10.0% of sales, of which Commission " + lrm + "10.0%.",
          "Keeta: deductions " + lrm + "12.5% of sales, of which Commission " + lrm + "10.0%, Ads " + lrm +
              "2.5%.",
          "Ninja: deductions " + lrm + "-2.3% of sales."}},
        {"ar",
         {QString::fromUtf8("جاهز: الخصومات ") + lrm + QString::fromUtf8("10.0% من المبيعات، منها العمولة ") +
              lrm + "10.0%.",
          QString::fromUtf8("كيتا: الخصومات ") + lrm + QString::fromUtf8("12.5% من المبيعات، منها العمولة ") +
              lrm + QString::fromUtf8("10.0%، الإعلانات ") + lrm + "2.5%.",
          QString::fromUtf8("نينجا: الخصومات ") + lrm + QString::fromUtf8("-2.3% من المبيعات.")}},
    };
    for (const Case& c : cases) {
        set_lang(c.lang);
        Bars chart;
        EXPECT_EQ(chart.accessibleName(), tr("a11y_chart"));
        EXPECT_EQ(chart.accessibleDescription(), tr("no_sales"));
        chart.set_rows(rows);
        EXPECT_EQ(chart.accessibleDescription().split('\n'), c.lines) << c.lang;
        chart.set_rows({});
        EXPECT_EQ(chart.accessibleDescription(), tr("no_sales"));
    }
    set_lang("ar");
}

}  // namespace
}  // namespace corvane
