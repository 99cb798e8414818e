// What every app parser shares: whole-document text, strict dates, Arabic labels in either letter
// order, amounts written after "SAR", and the closing step that files and self-checks a statement.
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

// The rows' texts joined by line feeds: "^" and "$" (multi-line) bound one row.
QString rows_text(const std::vector<TextRow>& rows);

// Reads "%Y-%m-%d" or "%m/%d/%Y" strictly: the whole text, a real calendar day, else absent.
std::optional<QDate> parse_date(const QString& text, const QString& format);

// Every real date written as 20YY-MM-DD in the text, in order, repeats included.
std::vector<QDate> iso_dates(const QString& text);

// The NFKC form of the text, and that form reversed code point by code point.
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

// Files the statement under the path and runs its self-check.
Statement finish(Statement statement, const QString& path);

}  // namespace corvane
