// The number toolkit every parser uses on text rows: the amount pattern, reading one amount, all amounts of
// a text or row, the row that matches a label and the amount that follows a label.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>
#include <vector>

#include "pdf/rows.h"

namespace corvane {

// An amount: digits with thousands commas and decimals, an optional minus and parentheses; not inside a
// word or number, not after "letters-", not glued to a following word. Digits are Unicode digits.
const QRegularExpression& amount_pattern();

// One match of amount_pattern() as a number: parentheses or a leading minus make it negative (once), commas
// are dropped; absent when what remains is not a decimal number. Unicode digits read as their values.
std::optional<double> to_float(const QString& token);

// Every amount in the text, left to right.
std::vector<double> numbers(const QString& text);

// The amounts of the row's cells, cell by cell from left to right.
std::vector<double> cell_numbers(const TextRow& row);

// The figures of a row: the amounts of its cells that hold figures and nothing else (amounts, percent signs,
// a currency code such as "SAR"), left to right. A cell with words is a label, and the numbers inside it
// ("Refunds - order 77120") are none of the row's figures; a date is no figure either.
std::vector<double> row_figures(const TextRow& row);

// The figure in `column` (from 0) of a table whose rows carry `columns` figures. The columns stand at the
// right of the row, so a row with more figures than that counts them from its end; one with as many or
// fewer is read from its start. Absent when the row has no figure there.
std::optional<double> figure_at(const std::vector<double>& figures, size_t column, size_t columns);

// The index of the first row at or after `start` whose folded text (see `folded`: ligatures as letters, runs
// of blanks and tabs as one blank) holds a match of `pattern` (case-insensitive, Unicode classes), or -1.
// An invalid pattern is a programming error and throws Error.
int find_row(const std::vector<TextRow>& rows, const QString& pattern, int start = 0);

// The amount after a label: on the label row the text after the label, then the next `look` rows whole
// (across pages); the first of these holding amounts gives the one at `pick` (the last when `pick` is
// beyond them or negative: -1 is the last, -2 the one before it).
std::optional<double> number_near(const std::vector<TextRow>& rows, const QString& pattern, int start = 0,
                                  int look = 3, int pick = 0);

}  // namespace corvane
