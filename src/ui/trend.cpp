/*
 * Turns rows of deductions into a line chart and lets the pointer read its points. trend_layout()
 * works out every box, line and dot from the rows, the widget size and a text measure, without
 * painting; painting and hovering each compute it afresh through measured_layout(), so both see
 * the same geometry. A mouse move looks up the nearest dot, keeps its series and point index in
 * hovered_ and asks for a repaint, which draws that dot larger. Those indices count into the
 * layout of the current rows, so new rows must clear them.
 */
#include "ui/trend.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextOption>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

#include "common/text.h"
#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/format.h"

namespace corvane {

namespace {

// The grid's step: the smallest of these that needs no more than MAX_TICKS lines up to the largest share.
constexpr double STEPS[] = {2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0};

// Only a month of the calendar has a place on the time axis; "?" (a document of no known month) has none.
bool calendar_month(const QString& month) {
    // Checks the shape only, four digits, a hyphen and two digits. The fixed width is what lets a
    // plain text sort put the months in time order.
    static const QRegularExpression rx(QStringLiteral("^\\d{4}-\\d{2}$"));
    return rx.match(month).hasMatch();
}

size_t colour_rank(const QString& app) {
    // An app without an entry gets the rank APP_COLORS.size(), one past the last index, so a
    // caller must check the rank before indexing with it. In a sort it places such apps after all
    // listed ones.
    const auto it = std::find_if(APP_COLORS.begin(), APP_COLORS.end(),
                                 [&](const auto& entry) { return entry.first == app; });
    return size_t(it - APP_COLORS.begin());
}

QString tick_text(double value) {
    // The 'g' format drops trailing zeros, so 10.0 reads "10%" and not "10.000000%".
    return ltr(QString::number(value, 'g', 6) + QChar(u'%'));
}

}  // namespace

QColor app_color(const QString& app) {
    const size_t rank = colour_rank(app);
    return rank < APP_COLORS.size() ? APP_COLORS[rank].second : OTHER_APP_COLOR;
}

// The order of the steps is fixed by what they need: the legend's row count sets the bottom of the
// plot, the largest share sets the scale, and only then can points get their pixels. An empty
// text_width is allowed and gives every legend name the same fixed width.
TrendLayout trend_layout(const std::vector<Row>& rows, QSize size, const TextWidth& text_width) {
    using namespace trend;
    TrendLayout out;
    const QString title = tr(QStringLiteral("trend_title"));
    // The title reads from the side its language starts on.
    out.title = {QRect(0, 0, size.width() - RIGHT_FREE, TITLE_HEIGHT), title,
                 int(Qt::AlignVCenter | (title.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft))};

    // Each app's share per month with sales: an absent share means no sales known that month.
    std::map<QString, std::map<QString, double>> shares;  // app -> month -> share
    std::vector<QString> months;
    for (const Row& row : rows) {
        const auto share = row.deduct_pct();
        if (!share || !calendar_month(row.month)) continue;
        // One value per app and month: a second row for the same pair would replace the first, not
        // add to it.
        shares[row.app][row.month] = *share;
        if (std::find(months.begin(), months.end(), row.month) == months.end()) months.push_back(row.month);
    }
    if (months.empty()) {
        out.message = tr(QStringLiteral("no_sales"));
        // Series stay empty on this path, which is how paintEvent() knows to draw the message
        // instead of a chart.
        return out;
    }
    std::sort(months.begin(), months.end(), code_point_less);  // YYYY-MM: oldest first
    out.months = months;
    std::vector<QString> apps;
    for (const auto& [app, by_month] : shares) apps.push_back(app);
    // The map hands the apps over sorted by name, and the stable sort keeps that order among apps
    // that share the rank of the unlisted.
    std::stable_sort(apps.begin(), apps.end(),
                     [](const QString& a, const QString& b) { return colour_rank(a) < colour_rank(b); });

    // The legend first: it takes as many rows at the bottom as its names need.
    int lx = AXIS_WIDTH, legend_rows = 1;
    std::vector<std::pair<QPoint, int>> entries;  // (top-left of the swatch's row, text width)
    for (const QString& app : apps) {
        const int width = text_width ? text_width(app_name(app)) : LEGEND_TEXT_WIDTH;
        const int entry = LEGEND_TEXT_OFFSET + width + LEGEND_GAP;
        // The first entry of a row is never wrapped, so a name wider than the widget does not
        // leave an empty row above it. With the fixed width an entry takes 16 + 110 + 18 = 144
        // pixels; at a width of 600 entries start at 52, 196 and 340, and a fourth at 484 would
        // end at 628, so it wraps.
        if (lx > AXIS_WIDTH && lx + entry > size.width()) {
            lx = AXIS_WIDTH;
            ++legend_rows;
        }
        entries.emplace_back(QPoint(lx, (legend_rows - 1) * LEGEND_HEIGHT), width);
        lx += entry;
    }
    const int legend_top = size.height() - legend_rows * LEGEND_HEIGHT;
    const int plot_top = TITLE_HEIGHT + PLOT_TOP_GAP;
    const int plot_bottom = legend_top - MONTH_HEIGHT;
    // QRect counts both corners as inside, hence the - 1 on the right; bottom() then gives back
    // plot_bottom itself.
    out.plot = QRect(QPoint(AXIS_WIDTH, plot_top), QPoint(size.width() - RIGHT_FREE - 1, plot_bottom));

    double largest = MIN_SCALE_PCT;
    for (const auto& [app, by_month] : shares)
        for (const auto& [month, share] : by_month) largest = std::max(largest, share);
    double step = STEPS[std::size(STEPS) - 1];
    // For a largest share of 23, step 2 would need 12 lines and step 5 needs 5, so the step is 5
    // and the scale ends at 25. Above 5000 no step fits and the last one stays, with more lines
    // than MAX_TICKS.
    for (double s : STEPS)
        if (std::ceil(largest / s) <= MAX_TICKS) {
            step = s;
            break;
        }
    out.scale_max = std::ceil(largest / step) * step;

    const double height = out.plot.bottom() - out.plot.top();  // zero at the bottom row, the scale at the top
    const auto y_of = [&](double value) { return out.plot.bottom() - value / out.scale_max * height; };
    // Half a step of slack keeps the top line even if the repeated addition lands slightly above
    // scale_max.
    for (double value = 0.0; value <= out.scale_max + step / 2; value += step) {
        const int y = int(std::lround(y_of(value)));
        out.ticks.push_back({value,
                             y,
                             {QRect(0, y - TICK_HEIGHT / 2, AXIS_WIDTH - TICK_GAP, TICK_HEIGHT),
                              tick_text(value), Qt::AlignVCenter | Qt::AlignRight}});
    }

    // Months evenly spaced, each in the middle of its slot, so that a single month stands in the middle.
    const double slot = double(out.plot.width()) / double(months.size());
    const auto x_of = [&](size_t i) { return out.plot.left() + slot * (double(i) + 0.5); };
    // Labels that would overlap are thinned to every n-th month.
    const size_t every = size_t(std::max(1.0, std::ceil((MONTH_WIDTH + 4) / slot)));
    for (size_t i = 0; i < months.size(); i += every) {
        const int x = int(std::lround(x_of(i)));
        out.month_labels.push_back(
            {QRect(x - MONTH_WIDTH / 2, plot_bottom + 2, MONTH_WIDTH, MONTH_HEIGHT - 2), months[i],
             Qt::AlignHCenter | Qt::AlignTop});
    }

    for (size_t a = 0; a < apps.size(); ++a) {
        TrendLayout::Series series{apps[a], app_color(apps[a]), {}};
        const auto& by_month = shares[apps[a]];
        for (size_t i = 0; i < months.size(); ++i) {
            const auto it = by_month.find(months[i]);
            // A month without a share gives no point, so the line later runs straight from the
            // month before to the month after.
            if (it == by_month.end()) continue;
            series.points.push_back({months[i], it->second, QPointF(x_of(i), y_of(it->second))});
        }
        // The entries were placed relative to the legend's top, which was unknown until its rows
        // were counted.
        const QPoint at = entries[a].first + QPoint(0, legend_top);
        out.swatches.push_back(
            {apps[a], QRect(at.x(), at.y() + (LEGEND_HEIGHT - SWATCH) / 2, SWATCH, SWATCH), series.color});
        out.legend.push_back({QRect(at.x() + LEGEND_TEXT_OFFSET, at.y(), entries[a].second, LEGEND_HEIGHT),
                              app_name(apps[a]), Qt::AlignVCenter | Qt::AlignLeft});
        out.series.push_back(std::move(series));
    }
    return out;
}

std::optional<std::pair<size_t, size_t>> nearest_point(const TrendLayout& layout, QPointF pos,
                                                       double max_distance) {
    std::optional<std::pair<size_t, size_t>> best;
    double best_distance = max_distance;
    for (size_t s = 0; s < layout.series.size(); ++s) {
        for (size_t p = 0; p < layout.series[s].points.size(); ++p) {
            const QPointF d = layout.series[s].points[p].at - pos;
            const double distance = std::hypot(d.x(), d.y());
            // With <= a dot exactly at the limit still counts, and of two equally near dots the
            // later one wins, which is also the one painted on top.
            if (distance <= best_distance) {
                best_distance = distance;
                best = std::pair{s, p};
            }
        }
    }
    return best;
}

QString point_text(const TrendLayout::Series& series, const TrendLayout::Point& point) {
    return tr(QStringLiteral("trend_point"),
              {{QStringLiteral("app"), app_name(series.app)},
               // isolated, or an Arabic text would show 2025-03 as 03-2025
               {QStringLiteral("month"), QChar(0x2066) + point.month + QChar(0x2069)},
               {QStringLiteral("value"), pct(point.value)}});
}

Trend::Trend(QWidget* parent) : QWidget(parent) {
    // Months left to right in an Arabic window too, as a calendar's time axis reads.
    setLayoutDirection(Qt::LeftToRight);
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Qualified, because inside the class a bare tr would find QObject::tr first.
    setAccessibleName(corvane::tr(QStringLiteral("trend_title")));
}

void Trend::set_rows(const std::vector<Row>& rows) {
    data_ = rows;
    // The indices depend on the rows alone: they survive a resize, but after new rows they could
    // enlarge the wrong dot.
    hovered_.reset();
    update();
}

QSize Trend::sizeHint() const {
    return {600, trend::PREFERRED_HEIGHT};
}

QSize Trend::minimumSizeHint() const {
    return {300, trend::MIN_HEIGHT};
}

TrendLayout Trend::measured_layout() const {
    const QFontMetrics metrics = fontMetrics();
    return trend_layout(data_, size(), [&](const QString& text) { return metrics.horizontalAdvance(text); });
}

namespace {

void draw_text(QPainter& painter, const TrendLayout::Text& t) {
    // AlignAbsolute keeps left and right as the layout chose them; otherwise Qt would swap them
    // for a right-to-left text.
    QTextOption option(Qt::Alignment(t.flags) | Qt::AlignAbsolute);
    option.setTextDirection(t.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(t.box), t.text, option);
}

}  // namespace

void Trend::paintEvent(QPaintEvent*) {
    // Qt aborts on an exception out of an event handler; a chart that cannot be drawn stays blank.
    try {
        const TrendLayout layout = measured_layout();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor text = palette().color(QPalette::Text);
        painter.setPen(text);
        draw_text(painter, layout.title);
        if (layout.series.empty()) {
            painter.setPen(bars::NO_SALES_COLOR);
            painter.drawText(rect(), Qt::AlignCenter, layout.message);
            return;
        }
        QColor grid = bars::NO_SALES_COLOR;
        grid.setAlpha(70);
        for (const TrendLayout::Tick& tick : layout.ticks) {
            painter.setPen(QPen(grid, 1));
            painter.drawLine(layout.plot.left(), tick.y, layout.plot.right(), tick.y);
            painter.setPen(bars::NO_SALES_COLOR);
            draw_text(painter, tick.label);
        }
        for (const TrendLayout::Text& label : layout.month_labels) draw_text(painter, label);
        for (size_t s = 0; s < layout.series.size(); ++s) {
            const TrendLayout::Series& series = layout.series[s];
            painter.setPen(QPen(series.color, 2));
            // The previous series left its colour in the brush, and a path drawn with it would be
            // filled as an area.
            painter.setBrush(Qt::NoBrush);
            QPainterPath line;
            for (size_t p = 0; p < series.points.size(); ++p)
                p == 0 ? line.moveTo(series.points[p].at) : line.lineTo(series.points[p].at);
            painter.drawPath(line);
            painter.setBrush(series.color);
            for (size_t p = 0; p < series.points.size(); ++p) {
                const bool hovered = hovered_ && hovered_->first == s && hovered_->second == p;
                const double r = trend::POINT_RADIUS + (hovered ? 2 : 0);
                painter.drawEllipse(series.points[p].at, r, r);
            }
        }
        painter.setPen(text);
        for (const BarsLayout::Fill& swatch : layout.swatches) painter.fillRect(swatch.rect, swatch.color);
        for (const TrendLayout::Text& t : layout.legend) draw_text(painter, t);
    } catch (...) {
    }
}

void Trend::mouseMoveEvent(QMouseEvent* event) {
    try {
        const TrendLayout layout = measured_layout();
        const auto near = nearest_point(layout, event->position());
        // Repaints only when another dot, or none, is meant; the tooltip below still follows each
        // move.
        if (near != hovered_) {
            hovered_ = near;
            update();
        }
        if (near)
            QToolTip::showText(
                event->globalPosition().toPoint(),
                point_text(layout.series[near->first], layout.series[near->first].points[near->second]),
                this);
        else
            QToolTip::hideText();
    } catch (...) {
    }
}

void Trend::leaveEvent(QEvent*) {
    // No move event comes from outside the widget, so without this the last dot would stay
    // enlarged.
    hovered_.reset();
    update();
}

}  // namespace corvane
