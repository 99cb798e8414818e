#include "ui/bars.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>
#include <algorithm>

#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/format.h"

namespace corvane {

std::vector<Row> rows_with_sales(const std::vector<Row>& rows) {
    std::vector<Row> kept;
    for (const Row& row : rows)
        if (row.sales_inc && *row.sales_inc != 0) kept.push_back(row);
    return kept;
}

QStringList apps_without_sales(const std::vector<Row>& rows) {
    QStringList out;
    for (const Row& row : rows)
        if (!(row.sales_inc && *row.sales_inc != 0)) out << row.app;
    return out;
}

int bars_min_height(size_t bars, bool note) {
    using namespace bars;
    if (bars == 0) return MIN_HEIGHT;
    const int needed =
        TOP + ROW_PITCH * static_cast<int>(bars) + LEGEND_HEIGHT + (note ? NOTE_HEIGHT : 0) + BOTTOM;
    return std::max(MIN_HEIGHT, needed);
}

BarsLayout bars_layout(const std::vector<Row>& data, int width, const TextWidth& text_width,
                       const QStringList& without_sales) {
    using namespace bars;
    BarsLayout out;
    if (data.empty()) {
        out.message = tr(QStringLiteral("no_sales"));
        return out;
    }
    for (const Row& row : data) out.scale_max = std::max(out.scale_max, row.deduct_pct().value_or(0.0));
    out.scale_width = width - NAME_WIDTH - RIGHT_FREE;
    const double avail = out.scale_width;

    int y = TOP;
    for (const Row& row : data) {
        BarsLayout::Bar bar;
        bar.name = {QRect(0, y, NAME_WIDTH, TEXT_HEIGHT), app_name(row.app),
                    Qt::AlignVCenter | Qt::AlignLeft};
        // The segments are the categories' fees with VAT at 15% over sales, as the analysis gives them
        // (on a total row, over its months with sales only). A credit or a sliver takes no room.
        double x = NAME_WIDTH;
        for (const auto& [category, color] : CAT_COLORS) {
            const double seg = row.category_share(category).value_or(0.0) / out.scale_max * avail;
            if (seg <= MIN_SEGMENT) continue;
            bar.segments.push_back(
                {category,
                 QRect(static_cast<int>(x), y + SEGMENT_INSET, static_cast<int>(seg), SEGMENT_HEIGHT),
                 color});
            x += seg;
        }
        bar.share = {QRect(static_cast<int>(x) + SHARE_GAP, y, SHARE_WIDTH, TEXT_HEIGHT),
                     pct(row.deduct_pct()), Qt::AlignVCenter | Qt::AlignLeft};
        out.bars.push_back(std::move(bar));
        y += ROW_PITCH;
    }

    int lx = NAME_WIDTH;
    for (const auto& [category, color] : CAT_COLORS) {
        out.swatches.push_back({category, QRect(lx, y + SWATCH_INSET, SWATCH, SWATCH), color});
        const QString label = tr(category);
        // A name longer than its box ("Delivery offers & discounts") widens its entry instead of running
        // into the next one.
        const int excess = text_width ? std::max(0, text_width(label) - LEGEND_TEXT_WIDTH) : 0;
        out.legend.push_back({QRect(lx + LEGEND_TEXT_OFFSET, y, LEGEND_TEXT_WIDTH + excess, LEGEND_HEIGHT),
                              label, Qt::AlignVCenter});
        lx += LEGEND_PITCH + excess;
    }

    // Apps without sales have no share to draw; the note says so rather than leave them out silently.
    if (!without_sales.isEmpty()) {
        QStringList names;
        for (const QString& app : without_sales) names << app_name(app);
        out.note =
            BarsLayout::Text{QRect(0, y + LEGEND_HEIGHT, width, NOTE_HEIGHT),
                             tr(QStringLiteral("no_sales_known"),
                                {{QStringLiteral("apps"), names.join(tr(QStringLiteral("list_separator")))}}),
                             Qt::AlignVCenter | Qt::AlignLeft};
    }
    return out;
}

QString bars_description(const std::vector<Row>& data) {
    if (data.empty()) return tr(QStringLiteral("no_sales"));
    const QString separator = tr(QStringLiteral("a11y_list_separator"));
    QStringList apps;
    for (const Row& row : data) {
        QStringList parts;
        for (const auto& [category, color] : CAT_COLORS) {
            const double share = row.category_share(category).value_or(0.0);
            if (share > 0) parts << tr(category) + u' ' + pct(share);
        }
        // A share of sales, and the categories when any has one (a bar of credits only has none).
        apps << tr(QString::fromLatin1(parts.isEmpty() ? "a11y_chart_app_plain" : "a11y_chart_app"),
                   {{QStringLiteral("a"), app_name(row.app)},
                    {QStringLiteral("p"), pct(row.deduct_pct())},
                    {QStringLiteral("c"), parts.join(separator)}});
    }
    return apps.join(u'\n');
}

Bars::Bars(QWidget* parent) : QWidget(parent) {
    // Names at the left and bars growing to the right in an Arabic window too.
    setLayoutDirection(Qt::LeftToRight);
    setMinimumHeight(bars::MIN_HEIGHT);
    setAccessibleName(corvane::tr(QStringLiteral("a11y_chart")));
    setAccessibleDescription(bars_description({}));
}

void Bars::set_rows(const std::vector<Row>& rows) {
    data_ = rows_with_sales(rows);
    without_sales_ = apps_without_sales(rows);
    setMinimumHeight(bars_min_height(data_.size(), !without_sales_.isEmpty()));
    setAccessibleDescription(bars_description(data_));
    updateGeometry();
    update();
}

QSize Bars::sizeHint() const {
    return {bars::NAME_WIDTH + bars::LEGEND_PITCH * static_cast<int>(CAT_COLORS.size()), minimumHeight()};
}

namespace {

// Boxes sit where the layout puts them; inside a box an Arabic text still reads right to left, starting at
// the box's left edge unless its flags say otherwise.
void draw_text(QPainter& painter, const BarsLayout::Text& t) {
    QTextOption option(Qt::Alignment(t.flags) | Qt::AlignAbsolute);
    option.setTextDirection(t.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(t.box), t.text, option);
}

}  // namespace

void Bars::paintEvent(QPaintEvent*) {
    // Qt aborts on an exception out of an event handler; a chart that cannot be drawn stays blank.
    try {
        const QFontMetrics metrics = fontMetrics();
        const BarsLayout layout = bars_layout(
            data_, width(), [&](const QString& text) { return metrics.horizontalAdvance(text); },
            without_sales_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (layout.bars.empty()) {
            painter.setPen(bars::NO_SALES_COLOR);
            painter.drawText(rect(), Qt::AlignCenter, layout.message);
            return;
        }
        const QColor text = palette().color(QPalette::Text);
        for (const BarsLayout::Bar& bar : layout.bars) {
            painter.setPen(text);
            draw_text(painter, bar.name);
            for (const BarsLayout::Fill& seg : bar.segments) painter.fillRect(seg.rect, seg.color);
            painter.setPen(text);
            draw_text(painter, bar.share);
        }
        for (const BarsLayout::Fill& swatch : layout.swatches) painter.fillRect(swatch.rect, swatch.color);
        painter.setPen(text);
        for (const BarsLayout::Text& t : layout.legend) draw_text(painter, t);
        if (layout.note) {
            painter.setPen(bars::NO_SALES_COLOR);
            draw_text(painter, *layout.note);
        }
    } catch (...) {
    }
}

}  // namespace corvane
