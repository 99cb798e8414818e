// Text helpers every layer uses: Unicode regular expressions, code-point reversal, text as any printer's
// copy reads it, the month of a path.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace corvane {

// A regular expression whose \d \w \s \b follow Unicode, as every pattern of the program expects.
QRegularExpression urx(const QString& pattern,
                       QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);

// The text with its code points in reverse order (surrogate pairs stay whole).
QString reversed(const QString& text);

// The text as every printer's copy of a document reads: compatibility forms folded (NFKC, so that the
// ligature "ﬀ" reads "ff" and Arabic presentation forms read as their letters) and each run of blanks and
// tabs as one blank. Line breaks stay, so a folded document text still has one row per line.
QString folded(const QString& text);

// The text with its Latin ligatures (U+FB00..U+FB06) written out in their letters; nothing else changes.
QString without_ligatures(const QString& text);

// True for the characters that count as whitespace in document text (Unicode spaces, the
// information separators U+001C..U+001F and NEL).
bool is_space(char32_t c);

// The first run of the form 20YY-MM that stands between two path separators, else the empty text. The start
// of a relative path counts as a separator, so "2025-03/x.pdf" is in March as "./2025-03/x.pdf" is.
QString folder_month(const QString& path);

// Code-point order of two texts (UTF-16 order differs from it above U+D7FF).
bool code_point_less(const QString& a, const QString& b);

// The part of a path after its last separator (either / or \).
QString base_name(const QString& path);

}  // namespace corvane
