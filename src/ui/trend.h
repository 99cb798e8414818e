// The trend chart on the monthly tab: each app's deductions as a share of sales, month by month, one line per
// app in a colour of its own, named in a legend below. Months run left to right in every language, and only
// months with sales take a place. The geometry is a pure function of the rows and the size, so it can be
// checked without pixels; hovering shows the value of the nearest point.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/rows.h"
#include "ui/bars.h"

namespace corvane {

// The line colour of each app, in the apps' fixed order; each reads on the dark and on the light look. An
// app without an entry is drawn in OTHER_APP_COLOR.
inline const std::vector<std::pair<QString, QColor>> APP_COLORS = {
    {QStringLiteral("jahez"), QColor(0xE5, 0x48, 0x4D)},
    {QStringLiteral("chefz"), QColor(0xA6, 0x6C, 0xFF)},
    {QStringLiteral("keeta"), QColor(0xD4, 0xA0, 0x17)},
    {QStringLiteral("mrsool"), QColor(0x2F, 0xBF, 0x71)},
    {QStringLiteral("nuqta"), QColor(0x3D, 0x8B, 0xFD)},
    {QStringLiteral("ninja"), QColor(0xF5, 0x8A, 0x1F)},
    {QStringLiteral("hungerstation"), QColor(0x17, 0xB8, 0xC9)},
};
inline const QColor OTHER_APP_COLOR{0x9A, 0xA3, 0xB2};

// Geometry in pixels of the chart's own coordinates, left to right whatever the window's direction.
namespace trend {
inline constexpr int PREFERRED_HEIGHT = 220;   // what the chart asks for below the monthly filters
inline constexpr int MIN_HEIGHT = 110;         // on a short screen it gives up height first
inline constexpr int TITLE_HEIGHT = 22;        // the title row at the top
inline constexpr int PLOT_TOP_GAP = 10;        // between the title and the plot: half a tick label
inline constexpr int AXIS_WIDTH = 52;          // left of the plot: the percentage ticks
inline constexpr int RIGHT_FREE = 24;          // right of the plot: half a month label
inline constexpr int MONTH_HEIGHT = 22;        // below the plot: the month labels
inline constexpr int MONTH_WIDTH = 64;         // a month label's box ("2025-03" and some air)
inline constexpr int TICK_HEIGHT = 16;         // a tick label's box, centred on its grid line
inline constexpr int TICK_GAP = 6;             // between a tick label and the plot
inline constexpr int LEGEND_HEIGHT = 22;       // a legend row
inline constexpr int SWATCH = 12;              // side of a legend colour square
inline constexpr int LEGEND_TEXT_OFFSET = 16;  // a legend name's x after its swatch's left edge
inline constexpr int LEGEND_GAP = 18;          // after a legend name, before the next swatch
inline constexpr int LEGEND_TEXT_WIDTH = 110;  // a legend name's width when no text width is measured
inline constexpr int MAX_TICKS = 5;            // grid lines above zero at most
inline constexpr double MIN_SCALE_PCT = 10.0;  // the scale reaches at least this share of sales
inline constexpr int POINT_RADIUS = 3;         // the dot of a month
inline constexpr int HOVER_DISTANCE = 24;      // a pointer this near a dot shows its value
}  // namespace trend

// Everything the chart draws, in widget coordinates.
struct TrendLayout {
    using Text = BarsLayout::Text;
    struct Point {
        QString month;
        double value = 0.0;  // deductions as a share of sales, in percent
        QPointF at;
    };
    struct Series {
        QString app;
        QColor color;
        std::vector<Point> points;  // months with sales only, left to right
    };
    struct Tick {
        double value = 0.0;
        int y = 0;  // of its grid line
        Text label;
    };

    Text title;
    QRect plot;
    double scale_max = trend::MIN_SCALE_PCT;  // the share of sales at the top of the plot
    std::vector<QString> months;              // every month with sales, left to right
    std::vector<Text> month_labels;           // as many as fit, from the first month on
    std::vector<Tick> ticks;                  // from zero up
    std::vector<Series> series;               // in the apps' fixed order
    std::vector<BarsLayout::Fill> swatches;   // the legend, one per series
    std::vector<Text> legend;
    QString message;  // the no-sales text when no month has sales, drawn centred in the whole widget
};

// The colour of an app's line.
QColor app_color(const QString& app);

// The geometry of the rows (per app and month; a row without sales, or of no known month, takes no place) in
// a widget of this size. With text_width, each legend entry is as wide as its name.
TrendLayout trend_layout(const std::vector<Row>& rows, QSize size, const TextWidth& text_width = {});

// The point nearest to `pos` (its series and its index there) within `max_distance` pixels.
std::optional<std::pair<size_t, size_t>> nearest_point(const TrendLayout& layout, QPointF pos,
                                                       double max_distance = trend::HOVER_DISTANCE);

// The text shown on hovering over a point: the app, the month and the share.
QString point_text(const TrendLayout::Series& series, const TrendLayout::Point& point);

class Trend : public QWidget {
    Q_OBJECT
  public:
    explicit Trend(QWidget* parent = nullptr);

    // Replaces the rows drawn: the rows per app and month that the monthly tab's app filter keeps.
    void set_rows(const std::vector<Row>& rows);
    const std::vector<Row>& rows() const { return data_; }
    TrendLayout layout_now() const { return trend_layout(data_, size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    TrendLayout measured_layout() const;

    std::vector<Row> data_;
    std::optional<std::pair<size_t, size_t>> hovered_;
};

}  // namespace corvane
