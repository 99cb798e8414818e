#include "reports/report.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "common/error.h"
#include "common/native_file.h"
#include "common/numbers.h"
#include "common/write_error.h"
#include "reports/workbook.h"
#include "shell/build_info.h"
#include "shell/i18n.h"

namespace corvane {

namespace {

// The page margin on every side, in millimetres.
constexpr qreal PAGE_MARGIN_MM = 12;

// A finished PDF starts with this header, and its last bytes hold the end-of-file marker after the
// cross-reference offset; this many bytes from the end cover them.
constexpr QByteArrayView PDF_HEADER = "%PDF-";
constexpr qint64 PDF_TAIL_BYTES = 64;

QString product() {
    return QString::fromUtf8(APP_NAME) + u' ' + QString::fromUtf8(APP_VERSION);
}

// In right-to-left text a minus sign after Arabic letters, or at the start of a cell, stands to the right of
// its digits ("23.00-"), and a month after an Arabic name reads "03-2025". A left-to-right mark in front of
// them, which Qt's layout honours, keeps them as written.
constexpr QChar LRM(0x200E);

// App keys and month labels come from statements, which the parse cache reads back from disk, and an unknown
// key shows as itself: escaped, they stay text. Every name and label of ours reads the same escaped.
QString app_cell(const QString& app) {
    return app_name(app).toHtmlEscaped();
}
QString month_cell(const QString& month) {
    return LRM + month.toHtmlEscaped();
}

QString cell(const QString& text) {
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

// An amount or a percentage, kept left to right.
QString number_cell(const QString& number, bool bold = false) {
    return bold ? cell(QStringLiteral("<b>") + LRM + number + QStringLiteral("</b>")) : cell(LRM + number);
}

QString report_html(const std::vector<Statement>& statements, const Contract& contract) {
    const bool arabic = lang() == QLatin1String("ar");
    const std::vector<Row> rows = build_rows(statements);

    QString html = QStringLiteral("<div dir='") + (arabic ? QStringLiteral("rtl") : QStringLiteral("ltr")) +
                   QStringLiteral("' style=\"font-family:'Segoe UI',Tahoma,'Noto Sans','DejaVu Sans';\">");
    html += QStringLiteral("<h2 style='color:#F58A1F'>") + tr(QStringLiteral("report_title")) +
            QStringLiteral("</h2>");
    html += QStringLiteral("<p>") + QString::fromUtf8(arabic ? PUBLISHER : PUBLISHER_EN) +
            QStringLiteral(" — ") + tr(QStringLiteral("generated"), {{QStringLiteral("a"), product()}}) +
            QStringLiteral("</p>");
    html += QStringLiteral("<p><i>") + tr(QStringLiteral("vat_note")) + QStringLiteral("</i></p>");
    html += QStringLiteral("<h3>") + tr(QStringLiteral("tab_summary")) + QStringLiteral("</h3>") +
            table(totals_by_app(rows));
    // The summary adds every month's amounts, but a month of fees without sales would make an app look far
    // dearer: its percentages stand on the months with sales, and the line under it says so.
    html += QStringLiteral("<p><i>") + tr(QStringLiteral("report_months_note")) + QStringLiteral("</i></p>");
    html += QStringLiteral("<h3>") + tr(QStringLiteral("tab_monthly")) + QStringLiteral("</h3>") +
            table(rows, true);

    QString items;
    for (const Alert& alert : alerts(rows, contract))
        items += QStringLiteral("<li>") + app_cell(alert.app) + u' ' + month_cell(alert.month) +
                 QStringLiteral(": ") + alert_text(alert).toHtmlEscaped() + QStringLiteral("</li>");
    if (!items.isEmpty())
        html += QStringLiteral("<h3>") + tr(QStringLiteral("flags")) + QStringLiteral("</h3><ul>") + items +
                QStringLiteral("</ul>");
    html += QStringLiteral("</div>");
    return html;
}

// Lays the report out on the writer's pages. QTextDocument::print says nothing when it cannot paint, and the
// writer finishes the file only when print's painter ends, so the caller checks the file afterwards.
void print(const QString& html, QFile& out) {
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM, PAGE_MARGIN_MM),
                          QPageLayout::Millimeter);
    writer.setTitle(tr(QStringLiteral("report_title")));
    // The command line knows its own reports by their creator, and replaces no other PDF (is_report).
    writer.setCreator(product());
    // A document without a page size of its own gets Qt's 2 cm margins on top of the writer's: laid out on
    // the writer's page, in its units and without a margin of its own, it keeps the writer's margins alone.
    QTextDocument doc;
    // Qt's documents break a word that does not fit its line anywhere ("HungerStatio" over "n"): wrapped at
    // word boundaries only, a table gives each column the room of its longest word.
    QTextOption wrap = doc.defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(wrap);
    doc.setHtml(html);
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setPageSize(QSizeF(writer.width(), writer.height()));
    doc.print(&writer);
}

// Why the file is not a whole PDF document, if it is not: it starts with the header and ends with the trailer
// the writer puts last.
std::optional<QString> unfinished(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    if (in.size() == 0) return QStringLiteral("the PDF writer wrote nothing");
    const QByteArray head = in.read(PDF_HEADER.size());
    in.seek(std::max<qint64>(0, in.size() - PDF_TAIL_BYTES));
    const QByteArray tail = in.readAll();
    if (in.error() != QFileDevice::NoError) return in.errorString();
    if (head != PDF_HEADER || !tail.contains("%%EOF"))
        return QStringLiteral("the PDF writer did not finish the document");
    return std::nullopt;
}

// The failure with the system's error when the failing call left one, else with the reason given.
WriteError cannot_write(const QString& path, const QString& reason, const std::error_code& system = {}) {
    return WriteError(path, system, reason);
}

}  // namespace

QString fmt(std::optional<double> value) {
    return amount_text(value);
}

QString pc(std::optional<double> value) {
    return value ? amount_text(value) + u'%' : amount_text(std::nullopt);
}

QString table(const std::vector<Row>& rows, bool with_month) {
    struct Column {
        QString key;  // the catalogue key of its heading
        std::function<QString(const Row&)> cell;
    };
    std::vector<Column> columns = {
        {QStringLiteral("app"), [](const Row& r) { return cell(app_cell(r.app)); }}};
    if (with_month)
        columns.push_back({QStringLiteral("month"), [](const Row& r) { return cell(month_cell(r.month)); }});
    columns.push_back({QStringLiteral("sales"), [](const Row& r) { return number_cell(fmt(r.sales_inc)); }});
    // With VAT at 15% and unrounded: each cell rounds once, when it is formatted.
    for (const QString& category : CATEGORIES)
        columns.push_back({category, [category](const Row& r) {
                               return number_cell(fmt(r.line(category) * (1 + VAT_RATE)));
                           }});
    columns.push_back(
        {QStringLiteral("total_ded"), [](const Row& r) { return number_cell(fmt(r.total_inc()), true); }});
    columns.push_back(
        {QStringLiteral("ded_pct"), [](const Row& r) { return number_cell(pc(r.deduct_pct())); }});
    columns.push_back(
        {QStringLiteral("comm_rate"), [](const Row& r) { return number_cell(pc(commission_rate(r))); }});
    columns.push_back(
        {QStringLiteral("net100"), [](const Row& r) { return number_cell(fmt(r.net_per_100())); }});
    // Qt's rich text lays a table's columns out left to right whatever its direction: an Arabic table is
    // written from its last column, so that the app stands at the right, as in the window.
    if (lang() == QLatin1String("ar")) std::reverse(columns.begin(), columns.end());

    QString html = QStringLiteral(
        "<table width='100%' cellspacing='0' cellpadding='4' border='1' "
        "style='border-collapse:collapse;font-size:8pt'>");
    // A header row in <thead> is the table's header row (QTextTableFormat::headerRowCount): Qt repeats it at
    // the top of every page the table runs on.
    html += QStringLiteral("<thead><tr bgcolor='#F58A1F' style='color:white'>");
    for (const Column& column : columns)
        html += QStringLiteral("<th>") + tr(column.key) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead>");
    for (const Row& row : rows) {
        html += QStringLiteral("<tr>");
        for (const Column& column : columns) html += column.cell(row);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

QString to_pdf(const QString& path, const std::vector<Statement>& statements, const Contract& contract) {
    // The rich-text layout and the PDF writer need the fonts of a GUI application, on its thread.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        throw cannot_write(path, QStringLiteral("the report can only be written from the window"));
    const QString html = report_html(statements, contract);

    // Written beside the target under a name of its own and renamed when whole, so that a failure never
    // leaves a damaged file that looks like a report.
    const QString part =
        path + QStringLiteral(".part-") + QString::number(QRandomGenerator::global()->generate());
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly)) throw cannot_write(path, out.errorString(), last_system_error());
    std::optional<QString> failure;
    std::error_code system;
    try {
        print(html, out);
        if (out.error() != QFileDevice::NoError || !out.flush()) {
            failure = out.errorString();
            system = last_system_error();
        }
        out.close();
        if (!failure && out.error() != QFileDevice::NoError) {
            failure = out.errorString();
            system = last_system_error();
        }
    } catch (...) {
        out.close();
        QFile::remove(part);
        throw;
    }
    if (!failure) failure = unfinished(part);
    if (!failure) {
        std::error_code ec;
        replace_file(native_path(part), native_path(path), ec);
        if (ec) {
            failure = QString::fromLocal8Bit(ec.message().c_str());
            system = ec;
        }
    }
    if (failure) {
        QFile::remove(part);
        throw cannot_write(path, *failure, system);
    }
    return path;
}

}  // namespace corvane
