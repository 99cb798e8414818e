// The cost-share chart on the summary tab: one horizontal stacked bar per app, a segment per fee category
// (with VAT, as a share of sales), the total deduction share after the bar, and a legend row. The geometry
// is a pure function of the rows and the width, so it can be checked without pixels.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/rows.h"

namespace corvane {

// Segment and legend colour of each category, in the categories' fixed order.
inline const std::vector<std::pair<QString, QColor>> CAT_COLORS = {
    {QStringLiteral("commission"), QColor(0xF5, 0x8A, 0x1F)},
    {QStringLiteral("delivery_offer"), QColor(0x4F, 0x9D, 0xFF)},
    {QStringLiteral("payment_fees"), QColor(0x3E, 0xCF, 0x8E)},
    {QStringLiteral("ads"), QColor(0xC0, 0x84, 0xFC)},
    {QStringLiteral("other"), QColor(0x9A, 0xA3, 0xB2)},
};

// Geometry in pixels of the chart's own coordinates, left to right whatever the window's direction. Rows are
// as tall as their text needs, so that the chart leaves the summary table room for its rows on a laptop.
namespace bars {
inline constexpr int MIN_HEIGHT = 60;          // the smallest minimum height (no bars)
inline constexpr int ROW_PITCH = 24;           // distance between bars; per bar in the minimum height
inline constexpr int TOP = 4;                  // top of the first bar's row
inline constexpr int LEGEND_HEIGHT = 24;       // the legend row below the bars
inline constexpr int NOTE_HEIGHT = 22;         // the row naming the apps without sales, below the legend
inline constexpr int BOTTOM = 4;               // free below the last row
inline constexpr int NAME_WIDTH = 130;         // the app-name column; bars and legend start at this x
inline constexpr int TEXT_HEIGHT = 24;         // height of the app-name and percentage boxes
inline constexpr int RIGHT_FREE = 70;          // kept free right of the scale for the percentage text
inline constexpr int SEGMENT_INSET = 4;        // a segment's distance below the top of its row
inline constexpr int SEGMENT_HEIGHT = 16;      // height of a segment
inline constexpr double MIN_SEGMENT = 0.5;     // segments this wide or narrower are not drawn
inline constexpr int SHARE_GAP = 6;            // gap between a bar's end and its percentage text
inline constexpr int SHARE_WIDTH = 64;         // width of the percentage box
inline constexpr double MIN_SCALE_PCT = 10.0;  // the scale reaches at least this share of sales
inline constexpr int SWATCH = 12;              // side of a legend colour square
inline constexpr int SWATCH_INSET = 6;         // a swatch's distance below the top of the legend row
inline constexpr int LEGEND_TEXT_OFFSET = 16;  // legend text's x after its swatch's left edge
inline constexpr int LEGEND_TEXT_WIDTH = 150;  // legend text box width
inline constexpr int LEGEND_PITCH = 170;       // distance between legend entries
inline const QColor NO_SALES_COLOR{0x8b, 0x93, 0xa3};  // the text shown when no app has sales, and the note
}  // namespace bars

// Everything the chart draws, in widget coordinates.
struct BarsLayout {
    struct Text {
        QRect box;
        QString text;
        int flags;  // Qt::Alignment inside the box; left means the box's left edge in every direction
    };
    struct Fill {
        QString category;
        QRect rect;
        QColor color;
    };
    struct Bar {
        Text name;
        std::vector<Fill> segments;  // only the segments wide enough to draw, left to right
        Text share;                  // the total deductions as a share of sales
    };

    double scale_max = bars::MIN_SCALE_PCT;  // the share of sales that the full scale width stands for
    int scale_width = 0;
    std::vector<Bar> bars;
    std::vector<Fill> swatches;
    std::vector<Text> legend;
    // Below the legend, in grey: the apps the chart leaves out for want of sales; absent when there are none.
    std::optional<Text> note;
    QString message;  // the no-sales text when there are no bars, drawn centred in the whole widget
};

// The rows the chart shows: those with sales present and not zero, in their order.
std::vector<Row> rows_with_sales(const std::vector<Row>& rows);

// The app keys of the rows that rows_with_sales leaves out, in their order.
QStringList apps_without_sales(const std::vector<Row>& rows);

// The height the chart's rows need: this many bars, the legend, and the note when apps are left out.
int bars_min_height(size_t bars, bool note = false);

// The width in pixels of a text as the chart draws it; absent in tests of the bare geometry.
using TextWidth = std::function<int(const QString&)>;

// The geometry of the chart of these rows (already kept by rows_with_sales) in a widget this wide, with a
// note naming the apps left out (`without_sales`, app keys). With text_width, a legend name wider than its
// box pushes the following entries right by the excess.
BarsLayout bars_layout(const std::vector<Row>& data, int width, const TextWidth& text_width = {},
                       const QStringList& without_sales = {});

// What the chart shows, said in words for a screen reader (the chart's accessible description): per app
// of `data` (already kept by rows_with_sales), in the chart's order, its deductions as a share of sales
// and the categories that make them up; the no-sales text without rows.
QString bars_description(const std::vector<Row>& data);

class Bars : public QWidget {
    Q_OBJECT
  public:
    explicit Bars(QWidget* parent = nullptr);

    // Replaces the rows drawn: the per-app totals in their order; rows without sales are left out and named
    // in the note.
    void set_rows(const std::vector<Row>& rows);
    const std::vector<Row>& rows() const { return data_; }
    const QStringList& without_sales() const { return without_sales_; }
    BarsLayout layout_now() const { return bars_layout(data_, width(), {}, without_sales_); }

    // As high as the rows need (the minimum height); the width is the window's to give.
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Row> data_;
    QStringList without_sales_;
};

}  // namespace corvane
