// What every app parser shares: the statement it opens with, whole-document text, strict dates, Arabic
// labels in either letter order, amounts written after "SAR", fee categories by keyword, the closing
// step that files and self-checks a statement, and the second reading of a document that other programs
// printed.
#pragma once

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/error.h"
#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

// A new statement of the app and kind, filed under the path.
Statement new_statement(const QString& app, const QString& kind, const QString& path);

// The rows' texts joined by line feeds: "^" and "$" (multi-line) bound one row.
QString rows_text(const std::vector<TextRow>& rows);

// Reads "%Y-%m-%d" or "%m/%d/%Y" strictly: the whole text, a real calendar day, else absent.
std::optional<QDate> parse_date(const QString& text, const QString& format);

// Every real date written as 20YY-MM-DD in the text, in order, repeats included.
std::vector<QDate> iso_dates(const QString& text);

// The folded text (NFKC, runs of blanks and tabs as one blank), and that form reversed code point by code
// point.
std::array<QString, 2> ar_variants(const QString& text);

// True when every word is found, as a plain substring, in at least one of the text's two variants.
bool has_ar(const QString& text, std::initializer_list<QString> words);

// The last number among the cells of rows[index], else absent.
std::optional<double> last_number_in(const std::vector<TextRow>& rows, int index);

// The amount written right after "SAR" on the first row matching the pattern, else absent.
std::optional<double> sar_after(const std::vector<TextRow>& rows, const QString& pattern);

// Every match of the pattern in the text, left to right, joined by one blank ("" when none).
QString matches_joined(const QString& text, const QRegularExpression& pattern);

// The first day of the month named by the path's month folder (20YY-MM); absent without one, or when
// its month is not 01 to 12.
std::optional<QDate> folder_month_start(const QString& path);

// A count printed as a number, truncated toward zero; absent when it is not finite or does not fit.
std::optional<long long> whole_number(double x);
// A count written as a run of decimal digits of any script ("412", "٤١٢"); absent for any other text and
// for runs too long to be a count (over 18 digits), so that sums of two counts cannot overflow.
std::optional<long long> count_of(const QString& digits);

// A keyword rule for fee labels: a label in which the pattern is found is filed under the category, and
// under `label` when that is given (an app that words its fees freely gets one name per fee).
struct CategoryRule {
    QString category;
    QRegularExpression pattern;
    QString label;
};
using CategoryRules = std::vector<CategoryRule>;

// A rule whose pattern is compiled case-insensitive, with Unicode classes.
CategoryRule category_rule(const QString& category, const QString& pattern, const QString& label = {});

// The first rule, in order, whose pattern is found in the folded text; nullptr when none is.
const CategoryRule* first_rule(const CategoryRules& rules, const QString& text);

// The category of the first rule found in the text; "other" when none is.
QString category_of(const CategoryRules& rules, const QString& text);

// Files the statement under the path and runs its self-check.
Statement finish(Statement statement, const QString& path);

// The rows as a forgiving reader joins them, for documents that other fonts and programs printed:
// - rows of a page whose bottom edges lie within half their font size are one row (a Latin and an Arabic
//   font set on one line sit 3 to 5 units apart, more when zoomed; rows as printed join within 3);
// - a label alone on its row (one cell of words, no figures) joins the row of figures alone right below it,
//   else right above it, where an office suite has wrapped it away from them; the rest of a label, wrapped
//   right below the figures that got its start, joins them too when it stands nearer to them;
// - every text is folded (see `folded`).
std::vector<TextRow> joined_rows(const std::vector<TextRow>& rows);

// A document reader: its rows and display path in, its statements out; Unrecognised for a layout it cannot
// read safely.
using RowReader = std::vector<Statement> (*)(const std::vector<TextRow>& rows, const QString& path);

// Reads the document with `read`. When that refuses it, or a statement it gives does not add up (it or a
// child carries a warning), reads it once more from joined_rows. The second reading is kept only when every
// statement of it adds up, with a VAT and a total to check, and finds every figure the first reading
// found; otherwise the first reading stands, statements or refusal. The self-check decides, never a guess.
// A reading that adds up is read again too when it leaves a doubt (no invoice number, a branch named by a
// figure) or when its page has lines set in two fonts whose baselines lie apart; then the second must also
// hold the very same money, and clear a doubt (on such a page: add none) to be kept.
std::vector<Statement> read_tolerantly(RowReader read, const std::vector<TextRow>& rows, const QString& path);

}  // namespace corvane
