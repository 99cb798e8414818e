#include "ui/drop_zone.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "parsers/apps.h"
#include "reports/workbook.h"
#include "shell/i18n.h"
#include "ui/bars.h"

namespace corvane {

namespace {

constexpr int TEXT_WIDTH = 640;   // lines no longer than a reader takes in at once
constexpr int MARGIN = 12;        // between the window's edge and the dashed frame
constexpr int RADIUS = 14;        // of the frame's corners
constexpr int TITLE_POINTS = 15;  // the style sheet sets every widget's font, so the title sizes its own text

// A button's label as a name inside a sentence: "Add files..." reads "Add files".
QString button_name(const QString& label) {
    static const QRegularExpression dots(QStringLiteral("(\\.\\.\\.|…)$"));
    return QString(label).remove(dots).trimmed();
}

QLabel* text_label(const QString& text, bool hint) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (hint) label->setObjectName(QStringLiteral("hint"));
    return label;
}

}  // namespace

DropZone::DropZone(const QString& add_files, const QString& add_folder, QWidget* parent) : QWidget(parent) {
    QStringList names;
    for (const App& app : apps()) names << app_name(app.key);
    title = new QLabel(QStringLiteral("<span style='font-size:%1pt; font-weight:600'>%2</span>")
                           .arg(TITLE_POINTS)
                           .arg(corvane::tr(QStringLiteral("empty_title")).toHtmlEscaped()));
    title->setTextFormat(Qt::RichText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    what = text_label(
        corvane::tr(QStringLiteral("empty_what"),
                    {{QStringLiteral("apps"), names.join(corvane::tr(QStringLiteral("list_separator")))},
                     {QStringLiteral("mrsool"), app_name(QStringLiteral("mrsool"))}}),
        true);
    ways = text_label(
        corvane::tr(QStringLiteral("empty_ways"), {{QStringLiteral("files"), button_name(add_files)},
                                                   {QStringLiteral("folder"), button_name(add_folder)}}),
        false);

    // The texts in a centred column of a readable width; each label takes the column's width, so that its
    // lines wrap there and it is as high as they need.
    auto* column = new QWidget;
    column->setMaximumWidth(TEXT_WIDTH);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* texts = new QVBoxLayout(column);
    texts->setSpacing(MARGIN);
    for (QLabel* label : {title, what, ways}) texts->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(column);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2 * MARGIN, 2 * MARGIN, 2 * MARGIN, 2 * MARGIN);
    layout->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

void DropZone::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(bars::NO_SALES_COLOR, 2, Qt::DashLine);
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(rect()).adjusted(MARGIN, MARGIN, -MARGIN, -MARGIN), RADIUS, RADIUS);
}

}  // namespace corvane
