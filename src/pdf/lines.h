// Characters into text lines, the way the reference layout analysis does it (char margin 2.0, word
// margin 0.1, line overlap 0.5). Pure code: glyph boxes in, lines out.
#pragma once

#include <QString>
#include <vector>

#include "pdf/rows.h"

namespace corvane {

// One character as placed on the page: its box in page space and its text (usually one code point, a
// ligature's letters or "(cid:N)" for a code without Unicode).
struct Glyph {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString text;
};

// Groups glyphs, in content-stream order, into lines: a glyph joins the line of the glyph before it when
// the two overlap vertically by more than half the lower one and lie closer than twice the wider one;
// a blank goes between glyphs further apart than a tenth of the glyph's size. Texts are stripped of
// surrounding whitespace and lines left empty are dropped; a line's box is the union of its glyphs.
std::vector<TextLine> group_lines(const std::vector<Glyph>& glyphs);

// The text without whitespace (Unicode spaces, tab, U+001C..U+001F, NEL) at either end.
QString strip_text(const QString& text);

}  // namespace corvane
