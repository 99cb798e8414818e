// The text of a page's content stream as the reference interpreter (pdfminer) places it: its tokenizer, its
// text state and its arithmetic, operand for operand, so that every character box comes out bit for bit the
// same. Pure code: fonts come in through an interface, the content as bytes.
#pragma once

#include <QString>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "pdf/lines.h"

namespace corvane {

// a b c d e f, applied as x' = a x + c y + e, y' = b x + d y + f.
using Matrix = std::array<double, 6>;

// m1 applied first, then m0 (the reference's mult_matrix).
Matrix mult(const Matrix& m1, const Matrix& m0);

// A font as the text interpreter needs it.
class TextFont {
  public:
    struct Char {
        unsigned code = 0;
        QString text;      // its Unicode text, or "(cid:N)" when it has none
        double width = 0;  // advance per unit of font size (downwards and negative in vertical fonts)
        double vx = std::nan(""), vy = 880;  // vertical fonts: position vector in 1/1000 (vx absent: half)
    };
    virtual ~TextFont() = default;
    // Appends the characters of a shown string.
    virtual void decode(std::string_view bytes, std::vector<Char>& out) const = 0;

    double descent = 0;  // bottom of the character box per unit of font size, at or below the baseline
    bool multibyte = false;
    bool vertical = false;
};

// The font a page resource name stands for, or nullptr.
using FontLookup = std::function<const TextFont*(std::string_view name)>;

// The characters shown by a page's content, in content order, in page space (`page_matrix` maps user space
// onto it). Form objects are not entered, as the reference keeps their text out of lines. Throws PdfError
// when the page holds more characters than `max_glyphs`.
std::vector<Glyph> read_content(std::string_view content, const Matrix& page_matrix, const FontLookup& font,
                                size_t max_glyphs = 500000);

// Reads a number as the reference's tokenizer does ("12", "-3.5", ".5", "4."): correctly rounded.
bool parse_number(std::string_view text, double* value);

}  // namespace corvane
