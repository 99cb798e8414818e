/*
 * Walks the glyphs once in the order given, keeping one line open at a time. aligned() tests each
 * glyph against its direct predecessor; on a match the open line grows, otherwise close() strips
 * and stores it and a new one starts. Nothing is sorted, so glyphs of one visual line split by
 * others stay separate.
 */
#include "pdf/lines.h"

#include <algorithm>
#include <cmath>

#include "common/text.h"

namespace corvane {

namespace {

constexpr double LINE_OVERLAP = 0.5;
constexpr double CHAR_MARGIN = 2.0;
constexpr double WORD_MARGIN = 0.1;

// The comparisons below are written as the reference writes them, operand for operand, so that
// borderline glyphs fall on the same side.
bool aligned(const Glyph& a, const Glyph& b) {
    const double ha = a.y1 - a.y0, hb = b.y1 - b.y0;
    const double wa = a.x1 - a.x0, wb = b.x1 - b.x0;
    const bool voverlaps = b.y0 <= a.y1 && a.y0 <= b.y1;
    if (!voverlaps) return false;
    // Boxes 0..10 and 6..16 give min(16, 4) = 4, not above half of 10, so they part.
    const double voverlap = std::min(std::abs(a.y0 - b.y1), std::abs(a.y1 - b.y0));
    if (!(std::min(ha, hb) * LINE_OVERLAP < voverlap)) return false;
    const bool hoverlaps = b.x0 <= a.x1 && a.x0 <= b.x1;
    // Works in both directions: a glyph left of its predecessor can still join.
    const double hdistance = hoverlaps ? 0.0 : std::min(std::abs(a.x0 - b.x1), std::abs(a.x1 - b.x0));
    return hdistance < std::max(wa, wb) * CHAR_MARGIN;
}

struct OpenLine {
    TextLine line;
    double last_x1 = 0;

    explicit OpenLine(const Glyph& g) : line{g.x0, g.y0, g.x1, g.y1, g.text}, last_x1(g.x1) {}

    void add(const Glyph& g) {
        const double margin = WORD_MARGIN * std::max(g.x1 - g.x0, g.y1 - g.y0);
        // A glyph 5 wide and 10 high has margin 1: after an edge at 20, a start at 21.5 gets a
        // blank, 21 does not.
        if (last_x1 < g.x0 - margin) line.text += u' ';
        last_x1 = g.x1;
        line.text += g.text;
        line.x0 = std::min(line.x0, g.x0);
        line.y0 = std::min(line.y0, g.y0);
        line.x1 = std::max(line.x1, g.x1);
        line.y1 = std::max(line.y1, g.y1);
    }
};

// Moves the line out, so `open` must be reassigned or dropped afterwards.
void close(OpenLine& open, std::vector<TextLine>& out) {
    open.line.text = strip_text(open.line.text);
    if (!open.line.text.isEmpty()) out.push_back(std::move(open.line));
}

}  // namespace

QString strip_text(const QString& text) {
    // Surrogate halves are never whitespace, so walking UTF-16 units is enough.
    qsizetype begin = 0, end = text.size();
    while (begin < end && is_space(text[begin].unicode())) ++begin;
    while (end > begin && is_space(text[end - 1].unicode())) --end;
    if (begin == 0 && end == text.size()) return text;
    return text.mid(begin, end - begin);
}

std::vector<TextLine> group_lines(const std::vector<Glyph>& glyphs) {
    std::vector<TextLine> out;
    if (glyphs.empty()) return out;
    OpenLine open(glyphs[0]);
    for (size_t i = 1; i < glyphs.size(); ++i) {
        if (aligned(glyphs[i - 1], glyphs[i])) {
            open.add(glyphs[i]);
        } else {
            close(open, out);
            open = OpenLine(glyphs[i]);
        }
    }
    // No later glyph closes the last line.
    close(open, out);
    return out;
}

}  // namespace corvane
