#include "reports/workbook.h"

#include <locale.h>

#include <xlsxwriter.h>
#include <string>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "common/error.h"
#include "common/native_file.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/write_error.h"
#include "model/branches.h"
#include "parsers/apps.h"
#include "shell/build_info.h"
#include "shell/i18n.h"

namespace corvane {

namespace {

Cell real_or_empty(const std::optional<double>& v) {
    return v ? Cell(*v) : Cell();
}

QString date_text(const std::optional<QDate>& d) {
    return d ? d->toString(Qt::ISODate) : QString();
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

// Excel refuses a sheet name longer than 31 characters; the titles are cut to 30.
constexpr qsizetype SHEET_TITLE_MAX = 30;

// The header row: white bold text on the program's accent colour.
constexpr lxw_color_t HEADER_FILL = 0xF58A1F;
constexpr lxw_color_t HEADER_TEXT = 0xFFFFFF;

// A column without a fixed width is as wide as its header's characters plus a margin, within these bounds: a
// short header still leaves room for a formatted amount, and a long one wraps (the header cells wrap) rather
// than widen its column.
constexpr double HEADER_WIDTH_MARGIN = 4;
constexpr double MIN_COLUMN_WIDTH = 12;
constexpr double MAX_COLUMN_WIDTH = 40;

// Fixed widths, in characters, of the columns that hold long texts: file names, a document's warnings, the
// reason a file was set aside.
constexpr double DOCS_FILE_WIDTH = 50;
constexpr double DOCS_STATUS_WIDTH = 30;
constexpr double NOTES_FILE_WIDTH = 60;
constexpr double NOTES_STATUS_WIDTH = 40;
constexpr double NOTES_DETAIL_WIDTH = 60;

// What a column holds, for its number format: a plain real ("#,##0.00"), or a percentage kept as its
// number of percent (22.55), which the format shows with its sign without scaling it.
enum class Shown { amount, percent };

// One column of a sheet: its header, for a column of long texts its fixed width, and how its reals show.
struct Column {
    QString header;
    std::optional<double> width = std::nullopt;
    Shown shown = Shown::amount;
};

// The number formats of reals: amounts and percentages, with thousands separators and two decimals.
constexpr char AMOUNT_FORMAT[] = "#,##0.00";
constexpr char PERCENT_FORMAT[] = "#,##0.00\"%\"";

// Printed, every sheet is an A4 page on its side (paper code 9), scaled to one page wide, as many pages
// long as it needs, with its header row on top of each.
constexpr uint8_t PAPER_A4 = 9;

// A header row line, in points, and the most lines a header may take: a long header wraps in a taller row
// rather than being cut by its column.
constexpr double HEADER_LINE_HEIGHT = 15;
constexpr int HEADER_MAX_LINES = 6;

// Excel holds at most this many characters in a cell, counted in UTF-16 units; the writer refuses a longer
// text (it counts code points, never more than units, so a text cut here always passes).
constexpr qsizetype CELL_TEXT_MAX = 32767;

// A text as a cell can hold it. XML 1.0 forbids the C0 controls but tab, line feed and carriage return,
// U+FFFE, U+FFFF and lone surrogates: written raw they make a file that spreadsheet programs refuse or
// "repair", and a NUL would end the text early. They become U+FFFD; a text too long for a cell is cut
// with a visible "…" and never between the halves of a surrogate pair.
QString cell_text(QString s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            ++i;
            continue;
        }
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        if (control || QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            s[i] = QChar::ReplacementCharacter;
    }
    if (s.size() > CELL_TEXT_MAX) {
        qsizetype keep = CELL_TEXT_MAX - 1;
        if (s[keep - 1].isHighSurrogate()) --keep;
        s.truncate(keep);
        s += u'…';
    }
    return s;
}

QString cell_name(lxw_row_t row, lxw_col_t col) {
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, row, col);
    return QString::fromLatin1(name);
}

// libxlsxwriter prints every number of the file (values, widths, margins) with the C library, which follows
// the locale the window's toolkit turns on: a German desktop would write "12345,5", which spreadsheet
// readers refuse. The writing thread uses the C locale while this lives; other threads keep theirs.
#ifdef _WIN32
// Windows' C runtime has no uselocale: the thread takes a locale of its own, set to C, and gives it back.
class CLocaleOnThisThread {
  public:
    CLocaleOnThisThread() : mode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
        if (const char* now = std::setlocale(LC_ALL, nullptr)) previous_ = now;
        std::setlocale(LC_ALL, "C");
    }
    ~CLocaleOnThisThread() {
        if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
        if (mode_ != -1) _configthreadlocale(mode_);
    }
    CLocaleOnThisThread(const CLocaleOnThisThread&) = delete;
    CLocaleOnThisThread& operator=(const CLocaleOnThisThread&) = delete;

  private:
    int mode_;
    std::string previous_;
};
#else
class CLocaleOnThisThread {
  public:
    CLocaleOnThisThread()
        : c_(newlocale(LC_ALL_MASK, "C", nullptr)), previous_(c_ ? uselocale(c_) : nullptr) {}
    ~CLocaleOnThisThread() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CLocaleOnThisThread(const CLocaleOnThisThread&) = delete;
    CLocaleOnThisThread& operator=(const CLocaleOnThisThread&) = delete;

  private:
    locale_t c_;
    locale_t previous_;
};
#endif

// Every call that can fail is checked: a cell the writer refuses would otherwise leave a quiet gap in a
// workbook that looks whole. A failure throws Error with the place and the writer's reason.
// How many lines a header of this many characters takes in a wrapped cell of this width (in characters,
// less the cell's own padding).
int lines_needed(double chars, double width) {
    const double per_line = std::max(1.0, width - 2);
    return std::max(1, static_cast<int>(std::ceil(chars / per_line)));
}

class Writer {
  public:
    explicit Writer(const std::string& path) : wb_(workbook_new(path.c_str())) {
        if (!wb_) throw Error(QStringLiteral("cannot create the workbook"));
        header_ = workbook_add_format(wb_);
        number_ = workbook_add_format(wb_);
        percent_ = workbook_add_format(wb_);
        if (!header_ || !number_ || !percent_) throw Error(QStringLiteral("cannot add a cell format"));
        format_set_bold(header_);
        format_set_font_color(header_, HEADER_TEXT);
        format_set_pattern(header_, LXW_PATTERN_SOLID);
        format_set_bg_color(header_, HEADER_FILL);
        format_set_align(header_, LXW_ALIGN_CENTER);
        format_set_align(header_, LXW_ALIGN_VERTICAL_CENTER);
        format_set_text_wrap(header_);
        format_set_num_format(number_, AMOUNT_FORMAT);
        format_set_num_format(percent_, PERCENT_FORMAT);
        // The creator marks the workbook as the program's own, so that a read of its folder leaves it out.
        std::string creator = utf8(QString::fromUtf8(APP_NAME) + u' ' + QString::fromUtf8(APP_VERSION));
        lxw_doc_properties properties{};
        properties.author = creator.data();
        if (workbook_set_properties(wb_, &properties) != LXW_NO_ERROR)
            throw Error(QStringLiteral("cannot set the workbook's properties"));
    }
    ~Writer() {
        if (wb_) workbook_close(wb_);  // only after a failure elsewhere; the file is discarded then
    }

    // One sheet: direction, styled header row, data rows, widths, frozen header.
    lxw_worksheet* sheet(const QString& title, const std::vector<Column>& columns,
                         const std::vector<std::vector<Cell>>& rows) {
        const std::string name = utf8(title.left(SHEET_TITLE_MAX));
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.c_str());
        if (!ws) throw Error(QStringLiteral("cannot add the sheet ") + title);
        titles_[ws] = title;
        if (lang() == QLatin1String("ar")) worksheet_right_to_left(ws);
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            check(ws, 0, col,
                  worksheet_write_string(ws, 0, col, utf8(cell_text(columns[c].header)).c_str(), header_));
        }
        next_row_ = 1;
        std::vector<lxw_format*> formats;
        for (const Column& column : columns)
            formats.push_back(column.shown == Shown::percent ? percent_ : number_);
        for (const auto& row : rows) write_row(ws, row, formats);
        int header_lines = 1;
        for (size_t c = 0; c < columns.size(); ++c) {
            const double header_chars = static_cast<double>(columns[c].header.toUcs4().size());
            const double width = columns[c].width.value_or(
                std::clamp(header_chars + HEADER_WIDTH_MARGIN, MIN_COLUMN_WIDTH, MAX_COLUMN_WIDTH));
            const auto col = static_cast<lxw_col_t>(c);
            check(ws, 0, col, worksheet_set_column(ws, col, col, width, nullptr));
            header_lines = std::max(header_lines, lines_needed(header_chars, width));
        }
        check(
            ws, 0, 0,
            worksheet_set_row(ws, 0, HEADER_LINE_HEIGHT * std::min(header_lines, HEADER_MAX_LINES), nullptr));
        // These return nothing: they only record the pane and the page set-up.
        worksheet_freeze_panes(ws, 1, 0);
        worksheet_set_paper(ws, PAPER_A4);
        worksheet_set_landscape(ws);
        worksheet_fit_to_pages(ws, 1, 0);
        check(ws, 0, 0, worksheet_repeat_rows(ws, 0, 0));
        return ws;
    }

    // Writes a row of cells; a real takes the format of its column, or none past the given formats.
    void write_row(lxw_worksheet* ws, const std::vector<Cell>& cells,
                   const std::vector<lxw_format*>& formats = {}) {
        const lxw_row_t r = next_row_++;
        for (size_t c = 0; c < cells.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (const auto* text = std::get_if<QString>(&cells[c])) {
                if (!text->isEmpty()) write_text(ws, r, col, *text);
            } else if (const auto* real = std::get_if<double>(&cells[c])) {
                // A spreadsheet has no infinite number: the writer would store "INF" and damage the file.
                if (std::isfinite(*real)) {
                    check(
                        ws, r, col,
                        worksheet_write_number(ws, r, col, *real, c < formats.size() ? formats[c] : nullptr));
                } else {
                    write_text(ws, r, col, num_text(*real));
                }
            } else if (const auto* integer = std::get_if<long long>(&cells[c])) {
                check(ws, r, col, worksheet_write_number(ws, r, col, static_cast<double>(*integer), nullptr));
            }
        }
    }

    void skip_row() { ++next_row_; }

    // Writes the file; on failure the system's error when the writer met one (a full disk), else the
    // writer's own message.
    std::optional<WriteError> close(const QString& path) {
        clear_system_error();
        lxw_error err = workbook_close(wb_);
        const std::error_code system = last_system_error();
        wb_ = nullptr;
        if (err != LXW_NO_ERROR) return WriteError(path, system, QString::fromUtf8(lxw_strerror(err)));
        return std::nullopt;
    }

  private:
    void write_text(lxw_worksheet* ws, lxw_row_t r, lxw_col_t col, const QString& text) {
        check(ws, r, col, worksheet_write_string(ws, r, col, utf8(cell_text(text)).c_str(), nullptr));
    }

    void check(lxw_worksheet* ws, lxw_row_t r, lxw_col_t col, lxw_error err) {
        if (err == LXW_NO_ERROR) return;
        throw Error(QStringLiteral("sheet %1, cell %2: %3")
                        .arg(titles_[ws], cell_name(r, col), QString::fromUtf8(lxw_strerror(err))));
    }

    CLocaleOnThisThread c_locale_;  // first: it outlives the close in the destructor
    lxw_workbook* wb_;
    lxw_format* header_ = nullptr;
    lxw_format* number_ = nullptr;
    lxw_format* percent_ = nullptr;
    lxw_row_t next_row_ = 1;
    std::map<const lxw_worksheet*, QString> titles_;
};

std::vector<Column> row_columns() {
    std::vector<Column> out;
    for (const QString& key : HEADERS) {
        const bool percent = key == QLatin1String("ded_pct") || key == QLatin1String("comm_rate");
        out.push_back({tr(key), std::nullopt, percent ? Shown::percent : Shown::amount});
    }
    return out;
}

std::vector<std::vector<Cell>> row_cells(const std::vector<Row>& rows) {
    std::vector<std::vector<Cell>> out;
    for (const Row& row : rows) out.push_back(row_values(row));
    return out;
}

std::vector<Cell> document_values(const Statement& st) {
    return {app_name(st.app),
            tr(QStringLiteral("kind_") + st.kind),
            st.invoice_no,
            st.month,
            date_text(st.period_from),
            date_text(st.period_to),
            real_or_empty(st.sales_inc),
            round_to(st.total_ex(), 2),
            real_or_empty(st.vat),
            real_or_empty(st.total_inc),
            base_name(st.file),
            status_text(st)};
}

std::vector<Cell> note_values(const Skipped& s) {
    return {base_name(s.file), reason_name(s.reason.code), reason_detail(s.reason)};
}

// The fixed details the readers give, each with its catalogue text: exact, or followed by a number ({n})
// or a file's name ({f}), and for a damaged document by the PDF library's own words in brackets.
struct FixedDetail {
    const char* pattern;  // a full match of the detail
    const char* key;
};
const FixedDetail FIXED_DETAILS[] = {
    {"identical copy of (?<f>.+)", "detail_identical_copy"},
    {"same invoice number as (?<f>.+)", "detail_same_invoice_no"},
    {"same document as (?<f>.+)", "detail_same_document"},
    {"no text layer \\(scanned PDF\\)", "detail_no_text_layer"},
    {"bad zip", "detail_bad_zip"},
    {"not a PDF document", "detail_not_pdf"},
    {"the file is empty", "detail_empty_file"},
    {"the document is protected by a password", "detail_password"},
    {"the file cannot be opened", "detail_cannot_open"},
    {"the document is damaged(?<rest> \\(.*\\))?", "detail_damaged"},
    {"the document has no pages", "detail_no_pages"},
    {"page (?<n>\\d+) cannot be read(?<rest> \\(.*\\))?", "detail_page_unreadable"},
    {"page (?<n>\\d+) is too large to read", "detail_page_too_large"},
    {"the document is too large to read \\(page (?<n>\\d+)\\)", "detail_document_too_large"},
    {"the file does not exist", "detail_missing_file"},
    {"not a (regular )?file", "detail_not_a_file"},
};

}  // namespace

int lang_index(const QString& code) {
    if (code == QLatin1String("en")) return 1;
    if (code == QLatin1String("fr")) return 2;
    return 0;
}

QString reason_name(SkipCode code) {
    return tr(QStringLiteral("reason_") + code_text(code));
}

QString reason_detail(const Reason& reason) {
    if (!reason.detail) {
        switch (reason.code) {
            case SkipCode::unknown:
                return tr(QStringLiteral("detail_no_app"));
            case SkipCode::summary:
                return tr(QStringLiteral("detail_summary"));
            case SkipCode::orders:
                return tr(QStringLiteral("detail_orders"));
            default:
                return reason_name(reason.code);
        }
    }
    const QString& detail = *reason.detail;
    static const auto compiled = [] {
        std::vector<std::pair<QRegularExpression, QString>> out;
        for (const FixedDetail& d : FIXED_DETAILS)
            out.emplace_back(
                QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(d.pattern)),
                                   QRegularExpression::DotMatchesEverythingOption),
                QString::fromLatin1(d.key));
        return out;
    }();
    for (const auto& [re, key] : compiled) {
        const QRegularExpressionMatch m = re.match(detail);
        if (!m.hasMatch()) continue;
        return tr(key, {{QStringLiteral("f"), m.captured(QStringLiteral("f"))},
                        {QStringLiteral("n"), m.captured(QStringLiteral("n"))}}) +
               m.captured(QStringLiteral("rest"));
    }
    // A reader's refusal or a failure of the system: its own words after a lead-in.
    const char* lead = reason.code == SkipCode::unreadable ? "detail_system" : "detail_message";
    return tr(QString::fromLatin1(lead), {{QStringLiteral("m"), detail}});
}

QString branch_name(const QString& branch) {
    return branch.isEmpty() || branch == UNALLOCATED_BRANCH ? tr(QStringLiteral("unallocated")) : branch;
}

QString message_number(double value) {
    return QChar(0x200E) + num_text(value);
}

QString alert_text(const Alert& alert) {
    switch (alert.kind) {
        case AlertKind::over_contract:
            // Arabic has always read these numbers without marks: the text stays as owners know it.
            return tr(QStringLiteral("alert_over_contract"),
                      {{QStringLiteral("rate"), alert.rate ? num_text(*alert.rate) : QString()},
                       {QStringLiteral("cap"), alert.cap ? num_text(*alert.cap) : QString()}});
        case AlertKind::no_sales:
            return tr(QStringLiteral("alert_no_sales"));
    }
    return tr(QStringLiteral("flags"));
}

QString warning_text(const Warning& warning) {
    static const char* const NAMES[] = {"a", "b", "c"};
    TrValues values;
    for (size_t i = 0; i < warning.figures.size() && i < std::size(NAMES); ++i)
        values.emplace_back(QString::fromLatin1(NAMES[i]), message_number(warning.figures[i]));
    QString key;
    switch (warning.code) {
        case WarningCode::sum_mismatch:
            key = QStringLiteral("warning_sum_mismatch");
            break;
        case WarningCode::vat_mismatch:
            key = QStringLiteral("warning_vat_mismatch");
            break;
        case WarningCode::deductions_mismatch:
            key = QStringLiteral("warning_deductions_mismatch");
            break;
        case WarningCode::branches_mismatch:
            key = QStringLiteral("warning_branches_mismatch");
            break;
    }
    return tr(key, values);
}

QString status_text(const Statement& statement) {
    if (statement.warnings.empty()) return tr(QStringLiteral("ok"));
    QStringList texts;
    for (const Warning& w : statement.warnings) texts << warning_text(w);
    return texts.join(QStringLiteral("; "));
}

QString app_name(const QString& app) {
    if (const App* entry = find_app(app)) return entry->names[static_cast<size_t>(lang_index(lang()))];
    return app;
}

std::vector<Cell> row_values(const Row& row) {
    std::vector<Cell> out = {app_name(row.app), row.month,
                             row.branch.isEmpty() ? QString() : branch_name(row.branch),
                             real_or_empty(row.sales_inc), row.orders ? Cell(*row.orders) : Cell()};
    for (const QString& category : CATEGORIES) out.emplace_back(round_to(row.line(category), 2));
    out.emplace_back(round_to(row.vat, 2));
    out.emplace_back(row.total_inc());
    out.push_back(real_or_empty(row.deduct_pct()));
    out.push_back(real_or_empty(commission_rate(row)));
    out.push_back(real_or_empty(row.net_per_100()));
    out.emplace_back(static_cast<long long>(row.docs));
    return out;
}

QString to_excel(const QString& path, const std::vector<Statement>& statements,
                 const std::vector<Skipped>& skipped, const Contract& contract) {
    const auto monthly = build_rows(statements);
    const auto branches = build_rows(statements, true);

    // Written beside the target under a name of its own and renamed when whole, so that a failure
    // never leaves a damaged file that looks like a workbook.
    const std::filesystem::path target = native_path(path);
    std::filesystem::path part = target;
    part += ".part-" + std::to_string(QRandomGenerator::global()->generate());
    // The writer reports a path it cannot create only in general terms; ask the system first.
    if (std::FILE* probe = open_for_writing(part)) {
        std::fclose(probe);
    } else {
        throw WriteError(path, last_system_error());
    }
    std::optional<WriteError> failure;
    try {
        Writer w(library_path(part));
        w.sheet(tr("tab_summary"), row_columns(), row_cells(totals_by_app(monthly)));
        w.sheet(tr("tab_monthly"), row_columns(), row_cells(monthly));
        w.sheet(tr("tab_branches"), row_columns(), row_cells(branches));

        std::vector<std::vector<Cell>> docs;
        for (const Statement& st : statements) docs.push_back(document_values(st));
        w.sheet(tr("tab_docs"),
                {{tr("app")},
                 {tr("kind")},
                 {tr("invoice_no")},
                 {tr("month")},
                 {tr("period_from")},
                 {tr("period_to")},
                 {tr("sales")},
                 {tr("ex_vat")},
                 {tr("vat")},
                 {tr("total_ded")},
                 {tr("file"), DOCS_FILE_WIDTH},
                 {tr("status"), DOCS_STATUS_WIDTH}},
                docs);

        std::vector<std::vector<Cell>> notes;
        for (const Skipped& s : skipped) notes.push_back(note_values(s));
        // Documents read whose figures do not add up: counted, but worth a look.
        for (const Statement& st : statements)
            if (!st.warnings.empty())
                notes.push_back({base_name(st.file), tr(QStringLiteral("doc_mismatch")), status_text(st)});
        lxw_worksheet* ws = w.sheet(tr("tab_notes"),
                                    {{tr("file"), NOTES_FILE_WIDTH},
                                     {tr("status"), NOTES_STATUS_WIDTH},
                                     {tr("detail"), NOTES_DETAIL_WIDTH}},
                                    notes);
        w.skip_row();
        for (const Alert& alert : alerts(monthly, contract))
            w.write_row(ws, {app_name(alert.app), alert.month, QString(), alert_text(alert)});
        failure = w.close(path);
    } catch (const Error& e) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw WriteError(path, e.message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
    std::error_code ec;
    if (!failure) {
        replace_file(part, target, ec);
        if (ec) failure = WriteError(path, ec);
    }
    if (failure) {
        std::filesystem::remove(part, ec);
        throw *failure;
    }
    return path;
}

}  // namespace corvane
