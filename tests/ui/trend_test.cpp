#include "ui/trend.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QTest>
#include <QToolTip>

#include "app.h"
#include "reports/workbook.h"
#include "shell/i18n.h"

namespace corvane {
namespace {

// A month of an app: its sales with VAT and its commission without VAT, VAT at 15%. Absent sales: no sales
// known that month.
Row month_row(QString app, QString month, std::optional<double> sales, double commission) {
    Row row(app, month, "");
    row.sales_inc = sales;
    row.line_ref("commission") = commission;
    row.vat = commission * 0.15;
    return row;
}

std::vector<QString> apps_of(const TrendLayout& layout) {
    std::vector<QString> out;
    for (const auto& s : layout.series) out.push_back(s.app);
    return out;
}

std::vector<QString> months_of(const TrendLayout::Series& series) {
    std::vector<QString> out;
    for (const auto& p : series.points) out.push_back(p.month);
    return out;
}

const QSize SIZE(800, 220);

// Rows given in no order: months run left to right, each app has its own line, and a month takes a place
// only when some app has sales in it. The same in an Arabic window.
TEST(TrendLayout, MonthsRunLeftToRightWithALinePerAppAndOnlyMonthsWithSales) {
    const std::vector<Row> rows = {
        month_row("keeta", "2025-03", 2300.0, 200.0),             // 10.0%
        month_row("jahez", "2025-01", 1000.0, 100.0),             // 11.5%
        month_row("jahez", "2025-03", 1000.0, 50.0),              // 5.75%
        month_row("keeta", "2025-02", std::nullopt, 80.0),        // fees without known sales
        month_row("jahez", "2025-02", 0.0, 80.0),                 // no sales
        month_row("ninja", QString::fromUtf8("؟"), 500.0, 10.0),  // no known month
        month_row("ninja", "2025-04", std::nullopt, 10.0),
    };
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        set_lang(language);
        const TrendLayout layout = trend_layout(rows, SIZE);
        EXPECT_EQ(layout.months, (std::vector<QString>{"2025-01", "2025-03"}));
        ASSERT_EQ(apps_of(layout), (std::vector<QString>{"jahez", "keeta"}));
        EXPECT_EQ(months_of(layout.series[0]), (std::vector<QString>{"2025-01", "2025-03"}));
        EXPECT_EQ(months_of(layout.series[1]), (std::vector<QString>{"2025-03"}));

        // The plot between the axis and the month labels; two months in the middles of two equal slots.
        EXPECT_EQ(layout.plot, QRect(QPoint(52, 32), QPoint(775, 176)));
        const auto& jahez = layout.series[0].points;
        EXPECT_DOUBLE_EQ(jahez[0].at.x(), 52 + 724 * 0.25);
        EXPECT_DOUBLE_EQ(jahez[1].at.x(), 52 + 724 * 0.75);
        EXPECT_DOUBLE_EQ(layout.series[1].points[0].at.x(), jahez[1].at.x());
        EXPECT_LT(layout.month_labels[0].box.center().x(), layout.month_labels[1].box.center().x());
        EXPECT_EQ(layout.month_labels[0].text, "2025-01");

        // Each line in its app's colour, named in the legend below the month labels.
        EXPECT_EQ(layout.series[0].color, QColor("#E5484D"));
        EXPECT_EQ(layout.series[1].color, app_color("keeta"));
        ASSERT_EQ(layout.legend.size(), 2u);
        EXPECT_EQ(layout.legend[1].text, app_name("keeta"));
        EXPECT_EQ(layout.swatches[1].color, app_color("keeta"));
        EXPECT_GE(layout.legend[0].box.top(), layout.plot.bottom() + trend::MONTH_HEIGHT);
        EXPECT_LT(layout.legend[0].box.right(), layout.swatches[1].rect.left());
    }
    set_lang("ar");
}

TEST(TrendLayout, TheScaleRoundsTheLargestShareUpToAFewGridLines) {
    struct Case {
        double largest;  // a month's share, in percent
        double scale_max;
        int ticks;  // grid lines, zero included
    };
    const Case cases[] = {
        {8.0, 10.0, 6},     // never below 10, in steps of 2
        {23.0, 25.0, 6},    // steps of 5
        {11.5, 15.0, 4},    // steps of 5: 10 would need six lines
        {64.0, 80.0, 5},    // steps of 20
        {130.0, 150.0, 4},  // credits aside, fees can exceed sales
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        // Sales of 1150 with VAT: a commission of c.largest×10 ex VAT is c.largest % of them.
        const TrendLayout layout =
            trend_layout({month_row("jahez", "2025-01", 1150.0, c.largest * 10)}, SIZE);
        ASSERT_EQ(layout.series.size(), 1u);
        ASSERT_NEAR(layout.series[0].points[0].value, c.largest, 1e-9);
        EXPECT_EQ(layout.scale_max, c.scale_max);
        ASSERT_EQ(int(layout.ticks.size()), c.ticks);
        EXPECT_EQ(layout.ticks.front().y, layout.plot.bottom());
        EXPECT_EQ(layout.ticks.back().y, layout.plot.top());
        EXPECT_EQ(layout.ticks.back().label.text,
                  QString(QChar(0x200E)) + QString::number(c.scale_max) + "%");
        const double y =
            layout.plot.bottom() - c.largest / c.scale_max * (layout.plot.bottom() - layout.plot.top());
        EXPECT_NEAR(layout.series[0].points[0].at.y(), y, 1e-9);
    }
}

TEST(TrendLayout, MonthLabelsThinOutWhenTheyWouldOverlap) {
    std::vector<Row> rows;
    for (int m = 0; m < 24; ++m)
        rows.push_back(month_row(
            "keeta", QString("%1-%2").arg(2024 + m / 12).arg(m % 12 + 1, 2, 10, QChar('0')), 1000.0, 100.0));
    for (int width : {600, 900, 2200}) {
        SCOPED_TRACE(width);
        const TrendLayout layout = trend_layout(rows, QSize(width, 220));
        ASSERT_EQ(layout.months.size(), 24u);
        ASSERT_FALSE(layout.month_labels.empty());
        EXPECT_EQ(layout.month_labels.front().text, "2024-01");
        for (size_t i = 1; i < layout.month_labels.size(); ++i)
            EXPECT_GT(layout.month_labels[i].box.left(), layout.month_labels[i - 1].box.right());
        if (width == 2200) {
            EXPECT_EQ(layout.month_labels.size(), 24u);
        }
        if (width == 600) {
            EXPECT_LT(layout.month_labels.size(), 12u);
        }
    }
}

// Apps whose names do not fit one legend row take a second, and the plot gives up the height.
TEST(TrendLayout, ALongLegendWrapsAndThePlotGivesWay) {
    std::vector<Row> rows;
    for (const auto& [app, color] : APP_COLORS) rows.push_back(month_row(app, "2025-01", 1000.0, 50.0));
    const auto ten_per_char = [](const QString& text) { return int(text.size()) * 10; };
    set_lang("en");
    const TrendLayout wide = trend_layout(rows, QSize(1400, 220), ten_per_char);
    const TrendLayout narrow = trend_layout(rows, QSize(500, 220), ten_per_char);
    set_lang("ar");
    ASSERT_EQ(wide.legend.size(), 7u);
    for (const auto& text : wide.legend) EXPECT_EQ(text.box.top(), wide.legend[0].box.top());
    EXPECT_GT(narrow.legend.back().box.top(), narrow.legend.front().box.top());
    for (const auto& text : narrow.legend) EXPECT_LE(text.box.right(), 500) << text.text.toStdString();
    EXPECT_LT(narrow.plot.bottom(), wide.plot.bottom());
    EXPECT_EQ(narrow.legend.back().box.bottom(), 219);
    // Each name as wide as it is measured, its swatch just before it.
    EXPECT_EQ(wide.legend[0].text, "Jahez");
    EXPECT_EQ(wide.legend[0].box.width(), 50);
    EXPECT_EQ(wide.swatches[1].rect.left(), wide.legend[0].box.right() + 1 + trend::LEGEND_GAP);
}

TEST(TrendLayout, HoveringNearAPointNamesItsAppMonthAndShare) {
    const std::vector<Row> rows = {month_row("jahez", "2025-01", 1000.0, 100.0),
                                   month_row("jahez", "2025-02", 1000.0, 50.0),
                                   month_row("keeta", "2025-02", 1150.0, 200.0)};
    const TrendLayout layout = trend_layout(rows, SIZE);
    const QPointF keeta = layout.series[1].points[0].at;
    EXPECT_EQ(nearest_point(layout, keeta + QPointF(5, -3)), (std::pair<size_t, size_t>{1, 0}));
    EXPECT_EQ(nearest_point(layout, layout.series[0].points[0].at), (std::pair<size_t, size_t>{0, 0}));
    EXPECT_FALSE(nearest_point(layout, keeta + QPointF(0, 30)));

    set_lang("en");
    EXPECT_EQ(point_text(layout.series[1], layout.series[1].points[0]),
              QString::fromUtf8("Keeta — \u20662025-02\u2069: \u200E20.0%"));
    set_lang("ar");

    // No month with sales: the no-sales text and nothing else.
    const TrendLayout empty = trend_layout({month_row("jahez", "2025-01", std::nullopt, 10.0)}, SIZE);
    EXPECT_TRUE(empty.series.empty());
    EXPECT_TRUE(empty.months.empty());
    EXPECT_EQ(empty.message, tr("no_sales"));
}

// Painted in a right-to-left window: each dot in its line's colour where the layout puts it, January left
// of March; the pointer over a dot shows its value.
TEST(TrendPaint, DrawsTheLayoutLeftToRightInARightToLeftWindow) {
    test::test_app();
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* chart = new Trend(&window);
    chart->set_rows({month_row("jahez", "2025-01", 1000.0, 100.0),
                     month_row("jahez", "2025-03", 1000.0, 50.0),
                     month_row("mrsool", "2025-03", 1150.0, 250.0)});
    chart->resize(800, 220);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor("#14171d"));
    palette.setColor(QPalette::Text, QColor("#e8ebf0"));
    chart->setPalette(palette);
    chart->setAutoFillBackground(true);
    window.show();
    const QImage image = chart->grab().toImage();
    if (const QByteArray dir = qgetenv("CORVANE_UI_SHOTS"); !dir.isEmpty()) image.save(dir + "/trend.png");

    const TrendLayout layout = chart->layout_now();
    ASSERT_EQ(layout.series.size(), 2u);
    for (const auto& series : layout.series)
        for (const auto& point : series.points)
            EXPECT_EQ(image.pixelColor(point.at.toPoint()), series.color) << series.app.toStdString();
    EXPECT_LT(layout.series[0].points[0].at.x(), layout.series[0].points[1].at.x());

    QTest::mouseMove(chart, layout.series[1].points[0].at.toPoint() + QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), point_text(layout.series[1], layout.series[1].points[0]));
    QToolTip::hideText();
}

}  // namespace
}  // namespace corvane
