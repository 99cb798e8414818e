/*
 * Turns what a font says about its codes into Unicode text. Glyph names are resolved through a
 * caller's list plus the "uni" and "u" spellings, and both the differences of a simple font and a
 * to-Unicode map rely on that. A simple font's table starts as one of four named encodings and is
 * then changed in place by its differences, so the two calls go in that order. A small PostScript
 * reader piles up operands and hands operators to a callback, which serves both Type 1 encodings
 * and to-Unicode maps, while TrueType tables are read as binary on their own. Nothing is kept
 * between calls, and input that cannot be read gives no value or leaves its entry out.
 */
#include "pdf/font_text.h"

#include <QChar>
#include <charconv>

#include "common/ascii.h"

namespace corvane {

namespace {

// Since 0 marks a character the encoding lacks, a row cannot place anything at code 0. A character
// may have several rows when more than one code stands for it, as the space does.
struct EncodingRow {
    char32_t c;
    unsigned char standard, mac_roman, win_ansi, pdf_doc;
};

// The four named encodings of simple fonts as the reference reads them (its table of the PDF
// reference's Appendix D): a character and its code in Standard, MacRoman, WinAnsi and PDFDoc encoding,
// 0 where an encoding lacks it.
const EncodingRow ENCODING_ROWS[] = {
    {0x0041, 65, 65, 65, 65},     {0x00C6, 225, 174, 198, 198}, {0x00C1, 0, 231, 193, 193},
    {0x00C2, 0, 229, 194, 194},   {0x00C4, 0, 128, 196, 196},   {0x00C0, 0, 203, 192, 192},
    {0x00C5, 0, 129, 197, 197},   {0x00C3, 0, 204, 195, 195},   {0x0042, 66, 66, 66, 66},
    {0x0043, 67, 67, 67, 67},     {0x00C7, 0, 130, 199, 199},   {0x0044, 68, 68, 68, 68},
    {0x0045, 69, 69, 69, 69},     {0x00C9, 0, 131, 201, 201},   {0x00CA, 0, 230, 202, 202},
    {0x00CB, 0, 232, 203, 203},   {0x00C8, 0, 233, 200, 200},   {0x00D0, 0, 0, 208, 208},
    {0x20AC, 0, 0, 128, 160},     {0x0046, 70, 70, 70, 70},     {0x0047, 71, 71, 71, 71},
    {0x0048, 72, 72, 72, 72},     {0x0049, 73, 73, 73, 73},     {0x00CD, 0, 234, 205, 205},
    {0x00CE, 0, 235, 206, 206},   {0x00CF, 0, 236, 207, 207},   {0x00CC, 0, 237, 204, 204},
    {0x004A, 74, 74, 74, 74},     {0x004B, 75, 75, 75, 75},     {0x004C, 76, 76, 76, 76},
    {0x0141, 232, 0, 0, 149},     {0x004D, 77, 77, 77, 77},     {0x004E, 78, 78, 78, 78},
    {0x00D1, 0, 132, 209, 209},   {0x004F, 79, 79, 79, 79},     {0x0152, 234, 206, 140, 150},
    {0x00D3, 0, 238, 211, 211},   {0x00D4, 0, 239, 212, 212},   {0x00D6, 0, 133, 214, 214},
    {0x00D2, 0, 241, 210, 210},   {0x00D8, 233, 175, 216, 216}, {0x00D5, 0, 205, 213, 213},
    {0x0050, 80, 80, 80, 80},     {0x0051, 81, 81, 81, 81},     {0x0052, 82, 82, 82, 82},
    {0x0053, 83, 83, 83, 83},     {0x0160, 0, 0, 138, 151},     {0x0054, 84, 84, 84, 84},
    {0x00DE, 0, 0, 222, 222},     {0x0055, 85, 85, 85, 85},     {0x00DA, 0, 242, 218, 218},
    {0x00DB, 0, 243, 219, 219},   {0x00DC, 0, 134, 220, 220},   {0x00D9, 0, 244, 217, 217},
    {0x0056, 86, 86, 86, 86},     {0x0057, 87, 87, 87, 87},     {0x0058, 88, 88, 88, 88},
    {0x0059, 89, 89, 89, 89},     {0x00DD, 0, 0, 221, 221},     {0x0178, 0, 217, 159, 152},
    {0x005A, 90, 90, 90, 90},     {0x017D, 0, 0, 142, 153},     {0x0061, 97, 97, 97, 97},
    {0x00E1, 0, 135, 225, 225},   {0x00E2, 0, 137, 226, 226},   {0x00B4, 194, 171, 180, 180},
    {0x00E4, 0, 138, 228, 228},   {0x00E6, 241, 190, 230, 230}, {0x00E0, 0, 136, 224, 224},
    {0x0026, 38, 38, 38, 38},     {0x00E5, 0, 140, 229, 229},   {0x005E, 94, 94, 94, 94},
    {0x007E, 126, 126, 126, 126}, {0x002A, 42, 42, 42, 42},     {0x0040, 64, 64, 64, 64},
    {0x00E3, 0, 139, 227, 227},   {0x0062, 98, 98, 98, 98},     {0x005C, 92, 92, 92, 92},
    {0x007C, 124, 124, 124, 124}, {0x007B, 123, 123, 123, 123}, {0x007D, 125, 125, 125, 125},
    {0x005B, 91, 91, 91, 91},     {0x005D, 93, 93, 93, 93},     {0x02D8, 198, 249, 0, 24},
    {0x00A6, 0, 0, 166, 166},     {0x2022, 183, 165, 149, 128}, {0x0063, 99, 99, 99, 99},
    {0x02C7, 207, 255, 0, 25},    {0x00E7, 0, 141, 231, 231},   {0x00B8, 203, 252, 184, 184},
    {0x00A2, 162, 162, 162, 162}, {0x02C6, 195, 246, 136, 26},  {0x003A, 58, 58, 58, 58},
    {0x002C, 44, 44, 44, 44},     {0x00A9, 0, 169, 169, 169},   {0x00A4, 168, 219, 164, 164},
    {0x0064, 100, 100, 100, 100}, {0x2020, 178, 160, 134, 129}, {0x2021, 179, 224, 135, 130},
    {0x00B0, 0, 161, 176, 176},   {0x00A8, 200, 172, 168, 168}, {0x00F7, 0, 214, 247, 247},
    {0x0024, 36, 36, 36, 36},     {0x02D9, 199, 250, 0, 27},    {0x0131, 245, 245, 0, 154},
    {0x0065, 101, 101, 101, 101}, {0x00E9, 0, 142, 233, 233},   {0x00EA, 0, 144, 234, 234},
    {0x00EB, 0, 145, 235, 235},   {0x00E8, 0, 143, 232, 232},   {0x0038, 56, 56, 56, 56},
    {0x2026, 188, 201, 133, 131}, {0x2014, 208, 209, 151, 132}, {0x2013, 177, 208, 150, 133},
    {0x003D, 61, 61, 61, 61},     {0x00F0, 0, 0, 240, 240},     {0x0021, 33, 33, 33, 33},
    {0x00A1, 161, 193, 161, 161}, {0x0066, 102, 102, 102, 102}, {0xFB01, 174, 222, 0, 147},
    {0x0035, 53, 53, 53, 53},     {0xFB02, 175, 223, 0, 148},   {0x0192, 166, 196, 131, 134},
    {0x0034, 52, 52, 52, 52},     {0x2044, 164, 218, 0, 135},   {0x0067, 103, 103, 103, 103},
    {0x00DF, 251, 167, 223, 223}, {0x0060, 193, 96, 96, 96},    {0x003E, 62, 62, 62, 62},
    {0x00AB, 171, 199, 171, 171}, {0x00BB, 187, 200, 187, 187}, {0x2039, 172, 220, 139, 136},
    {0x203A, 173, 221, 155, 137}, {0x0068, 104, 104, 104, 104}, {0x02DD, 205, 253, 0, 28},
    {0x002D, 45, 45, 45, 45},     {0x0069, 105, 105, 105, 105}, {0x00ED, 0, 146, 237, 237},
    {0x00EE, 0, 148, 238, 238},   {0x00EF, 0, 149, 239, 239},   {0x00EC, 0, 147, 236, 236},
    {0x006A, 106, 106, 106, 106}, {0x006B, 107, 107, 107, 107}, {0x006C, 108, 108, 108, 108},
    {0x003C, 60, 60, 60, 60},     {0x00AC, 0, 194, 172, 172},   {0x0142, 248, 0, 0, 155},
    {0x006D, 109, 109, 109, 109}, {0x00AF, 197, 248, 175, 175}, {0x2212, 0, 0, 0, 138},
    {0x00B5, 0, 181, 181, 181},   {0x00D7, 0, 0, 215, 215},     {0x006E, 110, 110, 110, 110},
    {0x00A0, 0, 202, 160, 0},     {0x0039, 57, 57, 57, 57},     {0x00F1, 0, 150, 241, 241},
    {0x0023, 35, 35, 35, 35},     {0x006F, 111, 111, 111, 111}, {0x00F3, 0, 151, 243, 243},
    {0x00F4, 0, 153, 244, 244},   {0x00F6, 0, 154, 246, 246},   {0x0153, 250, 207, 156, 156},
    {0x02DB, 206, 254, 0, 29},    {0x00F2, 0, 152, 242, 242},   {0x0031, 49, 49, 49, 49},
    {0x00BD, 0, 0, 189, 189},     {0x00BC, 0, 0, 188, 188},     {0x00B9, 0, 0, 185, 185},
    {0x00AA, 227, 187, 170, 170}, {0x00BA, 235, 188, 186, 186}, {0x00F8, 249, 191, 248, 248},
    {0x00F5, 0, 155, 245, 245},   {0x0070, 112, 112, 112, 112}, {0x00B6, 182, 166, 182, 182},
    {0x0028, 40, 40, 40, 40},     {0x0029, 41, 41, 41, 41},     {0x0025, 37, 37, 37, 37},
    {0x002E, 46, 46, 46, 46},     {0x00B7, 180, 225, 183, 183}, {0x2030, 189, 228, 137, 139},
    {0x002B, 43, 43, 43, 43},     {0x00B1, 0, 177, 177, 177},   {0x0071, 113, 113, 113, 113},
    {0x003F, 63, 63, 63, 63},     {0x00BF, 191, 192, 191, 191}, {0x0022, 34, 34, 34, 34},
    {0x201E, 185, 227, 132, 140}, {0x201C, 170, 210, 147, 141}, {0x201D, 186, 211, 148, 142},
    {0x2018, 96, 212, 145, 143},  {0x2019, 39, 213, 146, 144},  {0x201A, 184, 226, 130, 145},
    {0x0027, 169, 39, 39, 39},    {0x0072, 114, 114, 114, 114}, {0x00AE, 0, 168, 174, 174},
    {0x02DA, 202, 251, 0, 30},    {0x0073, 115, 115, 115, 115}, {0x0161, 0, 0, 154, 157},
    {0x00A7, 167, 164, 167, 167}, {0x003B, 59, 59, 59, 59},     {0x0037, 55, 55, 55, 55},
    {0x0036, 54, 54, 54, 54},     {0x002F, 47, 47, 47, 47},     {0x0020, 32, 32, 32, 32},
    {0x0020, 0, 202, 160, 0},     {0x0020, 0, 202, 173, 0},     {0x00A3, 163, 163, 163, 163},
    {0x0074, 116, 116, 116, 116}, {0x00FE, 0, 0, 254, 254},     {0x0033, 51, 51, 51, 51},
    {0x00BE, 0, 0, 190, 190},     {0x00B3, 0, 0, 179, 179},     {0x02DC, 196, 247, 152, 31},
    {0x2122, 0, 170, 153, 146},   {0x0032, 50, 50, 50, 50},     {0x00B2, 0, 0, 178, 178},
    {0x0075, 117, 117, 117, 117}, {0x00FA, 0, 156, 250, 250},   {0x00FB, 0, 158, 251, 251},
    {0x00FC, 0, 159, 252, 252},   {0x00F9, 0, 157, 249, 249},   {0x005F, 95, 95, 95, 95},
    {0x0076, 118, 118, 118, 118}, {0x0077, 119, 119, 119, 119}, {0x0078, 120, 120, 120, 120},
    {0x0079, 121, 121, 121, 121}, {0x00FD, 0, 0, 253, 253},     {0x00FF, 0, 216, 255, 255},
    {0x00A5, 165, 180, 165, 165}, {0x007A, 122, 122, 122, 122}, {0x017E, 0, 0, 158, 158},
    {0x0030, 48, 48, 48, 48},
};

bool all_hex(std::string_view s) {
    // An empty string counts as not hex, so callers need no length check of their own before
    // reading digits.
    if (s.empty()) return false;
    for (char c : s)
        if (!ascii::is_hex(c)) return false;
    return true;
}

// Python's str.strip(chars): the characters of `set` removed from both ends.
std::string_view strip(std::string_view s, std::string_view set) {
    while (!s.empty() && set.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
    while (!s.empty() && set.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return s;
}

// Whether the leading run of hex digits is not empty (the reference matches at the start only).
bool starts_hex(std::string_view s) {
    return !s.empty() && ascii::is_hex(s[0]);
}

// Reads the whole of `hex` as one code point. It gives nothing on empty text, on a leftover
// character, above 0x10FFFF or for a surrogate, so a result can go straight into a string as one
// character.
std::optional<char32_t> code_point(std::string_view hex) {
    unsigned long v = 0;
    auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    if (ec != std::errc() || p != hex.data() + hex.size() || v > 0x10FFFF) return std::nullopt;
    if (v > 0xD7FF && v < 0xE000) return std::nullopt;  // surrogates name nothing
    return static_cast<char32_t>(v);
}

// Text of a single name without suffix or underscore. The list is asked first, so a listed name
// that happens to begin with "u" gets its listed text and is not read as digits.
std::optional<QString> one_name(std::string_view name, const GlyphList& list) {
    if (const QString* listed = list(name)) return *listed;
    if (name.substr(0, 3) == "uni") {
        // This removes the letters u, n and i from both ends, not just the prefix. None of them is
        // a hex digit, so no digit is lost: "uni0041" leaves "0041".
        const std::string_view digits = strip(name, "uni");
        // A length of zero would pass the test for a multiple of four, but `starts_hex` has
        // already turned it down.
        if (!starts_hex(digits) || digits.size() % 4 != 0 || !all_hex(digits)) return std::nullopt;
        QString out;
        // Each four digits are one character, so "uni00410042" gives "AB". One bad group, such as
        // the surrogate D800, voids the whole name.
        for (size_t i = 0; i < digits.size(); i += 4) {
            const auto c = code_point(digits.substr(i, 4));
            if (!c) return std::nullopt;
            out += QString::fromUcs4(&*c, 1);
        }
        return out;
    }
    if (name.substr(0, 1) == "u") {
        // Here all the digits make one code point, which allows characters above FFFF: "u1F600" is
        // the single character U+1F600, stored as a surrogate pair in the QString.
        const std::string_view digits = strip(name, "u");
        if (!starts_hex(digits) || digits.size() < 4 || digits.size() > 6 || !all_hex(digits))
            return std::nullopt;
        const auto c = code_point(digits);
        if (!c) return std::nullopt;
        return QString::fromUcs4(&*c, 1);
    }
    return std::nullopt;
}

}  // namespace

// Resolves a full glyph name: the part from the first dot on is dropped, then the parts between
// underscores are looked up one by one and joined. "f_i.alt" becomes "f_i" and gives the text of
// "f" followed by that of "i". If one part has no text the whole name has none, so a caller does
// not get half a ligature.
std::optional<QString> glyph_text(std::string_view name, const GlyphList& list) {
    // Without a dot `find` gives npos and the name stays whole. A name that starts with a dot,
    // such as ".notdef", becomes empty and is looked up as such.
    name = name.substr(0, name.find('.'));
    if (name.find('_') == std::string_view::npos) return one_name(name, list);
    QString out;
    while (true) {
        const size_t cut = name.find('_');
        const auto part = one_name(name.substr(0, cut), list);
        if (!part) return std::nullopt;
        out += *part;
        // The test comes after the part is added, so that the last part, which has no underscore
        // behind it, is included before returning.
        if (cut == std::string_view::npos) return out;
        name.remove_prefix(cut + 1);
    }
}

CodeTexts base_encoding(std::string_view name) {
    // The column is chosen once as a pointer to member. A name that is none of the three below,
    // the empty one included, keeps the Standard column.
    unsigned char EncodingRow::*column = &EncodingRow::standard;
    if (name == "MacRomanEncoding") column = &EncodingRow::mac_roman;
    if (name == "WinAnsiEncoding") column = &EncodingRow::win_ansi;
    if (name == "PDFDocEncoding") column = &EncodingRow::pdf_doc;
    CodeTexts out;
    // Row order matters where two rows share a code, because the later one wins. In WinAnsi, code
    // 160 is first written as U+00A0 and then replaced by the plain space further down the table.
    // Sorting the rows could change such results.
    for (const auto& row : ENCODING_ROWS)
        if (row.*column) out[row.*column] = QString::fromUcs4(&row.c, 1);
    return out;
}

// Each pair is either a number, which sets the current code, or a name (`is_name`), which gives
// its text to the current code and moves on by one. So 65, A, B puts the text of "A" at 65 and
// that of "B" at 66. Names before the first number start at 0.
void apply_differences(CodeTexts& texts, const std::vector<std::pair<bool, std::string>>& differences,
                       const GlyphList& list) {
    long code = 0;
    for (const auto& [is_name, value] : differences) {
        if (!is_name) {
            // When no number can be read, `from_chars` leaves `code` as it was and counting goes
            // on from there.
            std::from_chars(value.data(), value.data() + value.size(), code);
            continue;
        }
        // Codes outside 0 to 255 are skipped but still counted, which keeps the write within the
        // table.
        if (code >= 0 && code < 256) {
            // A name without text leaves what the base encoding had at this code.
            if (auto text = glyph_text(value, list)) texts[static_cast<size_t>(code)] = *text;
        }
        // This runs for unresolved names too, otherwise every name after one would land a code too
        // low.
        ++code;
    }
}

namespace {

// PostScript objects as the reference's stack parser keeps them: numbers, names, strings, arrays.
struct PsObject {
    // `number` has a meaning for Int alone, `text` for Name and String, `items` for Array. A Real
    // keeps no value, but it is still piled up so that the operands around it stay in their
    // places.
    enum Kind { Int, Real, Name, String, Array, Other } kind = Other;
    long number = 0;
    std::string text;  // name or string bytes
    std::vector<PsObject> items;
};

// Reads PostScript tokens, piling objects up (arrays, procedures and dictionaries in piles of their own)
// and handing every operator with the current pile to `op`.
template <class Op>
void read_postscript(std::string_view s, Op&& op) {
    // The last pile is the innermost open bracket, and the first is the top level, which is not
    // closed. An operator sees just the pile it stands in, so one inside braces is handed over at
    // once with the operands of those braces.
    std::vector<std::vector<PsObject>> piles(1);
    const auto delimiter = [](unsigned char c) {
        return ascii::is_space(c) || c == 0 ||
               std::string_view("()<>[]{}/%").find(static_cast<char>(c)) != std::string_view::npos;
    };
    // Ends the innermost bracket and makes its pile a single Array object in the pile around it.
    // All bracket kinds end here alike, whether or not the closing one matches the opening one.
    // With just the top level left, a closing bracket is ignored, so `piles` does not become
    // empty.
    const auto close = [&]() {
        if (piles.size() < 2) return;
        PsObject array{PsObject::Array};
        // The items must be moved out before `pop_back` destroys the pile that holds them.
        array.items = std::move(piles.back());
        piles.pop_back();
        piles.back().push_back(std::move(array));
    };
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = s[i];
        if (ascii::is_space(c) || c == 0) {
            ++i;
        } else if (c == '%') {
            while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
        } else if (c == '/') {
            // The slash is stepped over and is not part of the stored name. A slash followed
            // directly by a delimiter gives an empty name, which still counts as an operand.
            size_t j = ++i;
            while (j < n && !delimiter(s[j])) ++j;
            piles.back().push_back({PsObject::Name, 0, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '(') {
            PsObject str{PsObject::String};
            int depth = 1;
            for (++i; i < n; ++i) {
                // A backslash is dropped and the byte after it taken as it stands, so an escaped
                // parenthesis neither opens nor closes anything.
                if (s[i] == '\\' && i + 1 < n) {
                    str.text += s[++i];
                    continue;
                }
                // Inner parentheses that balance belong to the text: "(a(b)c)" gives "a(b)c". Only
                // the one that brings the depth to 0 ends the string.
                if (s[i] == '(') ++depth;
                if (s[i] == ')' && --depth == 0) break;
                str.text += s[i];
            }
            // Steps over the closing parenthesis. If the input ended first, `i` passes `n`, the
            // outer loop stops and what was read so far still counts as a string.
            ++i;
            piles.back().push_back(std::move(str));
        } else if (c == '<' && i + 1 < n && s[i + 1] == '<') {
            // The break leaves the reading loop, not just this branch, so the rest of the input is
            // dropped. The limit also bounds how deep the objects nest, since arrays within arrays
            // are destroyed recursively.
            if (piles.size() > 1000) break;  // nesting only broken files reach
            piles.emplace_back();
            i += 2;
        } else if (c == '>' && i + 1 < n && s[i + 1] == '>') {
            close();
            i += 2;
        } else if (c == '<') {
            std::string digits;
            // Characters that are not hex digits, such as spaces and line ends, are passed over,
            // so pairs may be split by them.
            for (++i; i < n && s[i] != '>'; ++i)
                if (ascii::is_hex(s[i])) digits += s[i];
            ++i;
            PsObject str{PsObject::String};
            for (size_t k = 0; k + 1 < digits.size(); k += 2)
                str.text +=
                    static_cast<char>(ascii::hex_value(digits[k]) * 16 + ascii::hex_value(digits[k + 1]));
            // A digit left without a partner becomes a byte with its own value: "<414>" gives 0x41
            // and 0x04.
            if (digits.size() % 2) str.text += static_cast<char>(ascii::hex_value(digits.back()));
            piles.back().push_back(std::move(str));
        } else if (c == '[' || c == '{') {
            if (piles.size() > 1000) break;
            piles.emplace_back();
            ++i;
        } else if (c == ']' || c == '}' || c == '>') {
            // A single ">" is merely stepped over, for it closes no pile. The pair ">>" has been
            // handled above, which is why that test must come first.
            if (c != '>') close();
            ++i;
        } else if (c == ')') {
            ++i;  // a stray closing parenthesis
        } else {
            size_t j = i;
            while (j < n && !delimiter(s[j])) ++j;
            // A word has at least one character, as a delimiter would have gone to an earlier
            // branch, so reading `word[0]` is valid.
            const std::string_view word = s.substr(i, j - i);
            long value = 0;
            // `from_chars` accepts a minus but no plus, so a leading plus is skipped here. The
            // word is an Int only if it is used up entirely. "12.5" stops at the dot and becomes a
            // Real, and so does an integer too large for a long. A word with other characters is
            // an operator.
            auto [p, ec] = std::from_chars(word.data() + (word[0] == '+'), word.data() + word.size(), value);
            if (ec == std::errc() && p == word.data() + word.size())
                piles.back().push_back({PsObject::Int, value});
            else if (word.find_first_not_of("+-.0123456789") == std::string_view::npos)
                piles.back().push_back({PsObject::Real});
            else
                op(word, piles.back());
            i = j;
        }
    }
}

// A big-endian number of up to four bytes, as the reference unpacks codes.
std::optional<unsigned long> unpack(std::string_view bytes) {
    // The limit of four bytes keeps the value within 32 bits, which an unsigned long has on every
    // platform.
    if (bytes.empty() || bytes.size() > 4) return std::nullopt;
    unsigned long v = 0;
    for (unsigned char b : bytes) v = v << 8 | b;
    return v;
}

// UTF-16BE with what does not decode dropped.
QString utf16be(std::string_view bytes) {
    QString out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                                    static_cast<unsigned char>(bytes[i + 1]));
        // A pair needs four bytes, hence the test for `i + 3`. The extra step of 2 together with
        // the loop's own then passes both units. If the second unit is not a low surrogate, only
        // the first is dropped and the second is read afresh.
        if (QChar::isHighSurrogate(unit) && i + 3 < bytes.size()) {
            const char16_t low = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 2]) << 8 |
                                                       static_cast<unsigned char>(bytes[i + 3]));
            if (QChar::isLowSurrogate(low)) {
                out += QChar(unit);
                out += QChar(low);
                i += 2;
                continue;
            }
        }
        if (!QChar::isSurrogate(unit)) out += QChar(unit);
    }
    return out;
}

}  // namespace

// Collects the code and name of every `put` in program order, repeated codes included. As `dup`
// and the like change nothing on the pile, "dup 65 /A put" finds 65 and "A" on top and gives that
// pair. The codes are passed on unchecked, so they may be negative or above 255.
std::vector<std::pair<long, std::string>> type1_encoding(std::string_view s) {
    std::vector<std::pair<long, std::string>> out;
    read_postscript(s, [&](std::string_view word, std::vector<PsObject>& pile) {
        if (word != "put") return;  // other operators are passed over
        if (pile.size() >= 2 && pile[pile.size() - 2].kind == PsObject::Int &&
            pile.back().kind == PsObject::Name)
            out.emplace_back(pile[pile.size() - 2].number, pile.back().text);
        // The two operands go even when they were not a number and a name, so they cannot be taken
        // for those of the next `put`.
        pile.resize(pile.size() >= 2 ? pile.size() - 2 : 0);
    });
    return out;
}

// Gives the character for each glyph number, by turning round the font's own table from characters
// to glyphs. There is no result if the table is absent, is cut short, has a subtable format other
// than 0, 2 or 4, or takes too many steps.
std::optional<std::map<unsigned long, QString>> truetype_unicode(std::string_view font) {
    // Big-endian reads that fail past the end, as a truncated program makes the reference fail.
    struct Reader {
        std::string_view data;
        size_t at = 0;
        // Once a read fails this stays false, and reads that fail give 0. Loops therefore test it
        // to stop early, and a whole run of reads can be checked once at its end.
        bool ok = true;
        unsigned long take(size_t n) {
            if (at + n > data.size()) {
                ok = false;
                at = data.size();
                return 0;
            }
            unsigned long v = 0;
            for (size_t i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(data[at + i]);
            at += n;
            return v;
        }
        unsigned u16() { return static_cast<unsigned>(take(2)); }
        int s16() { return static_cast<int16_t>(take(2)); }
    } r{font};
    r.take(4);  // the font type
    const unsigned tables = r.u16();
    r.take(6);
    std::optional<std::pair<size_t, size_t>> cmap;
    for (unsigned t = 0; t < tables && r.ok; ++t) {
        // The tag is looked at without moving the reader, and the next call then passes it along
        // with the checksum. An entry takes 16 bytes in all: 8, 4 and 4.
        const std::string_view tag = font.substr(std::min(r.at, font.size()), 4);
        r.take(8);  // tag and checksum
        const size_t offset = r.take(4);
        r.take(4);
        if (r.ok && tag == "cmap") cmap = {offset, 0};
    }
    if (!cmap) return std::nullopt;
    r.at = cmap->first;
    // The directory may have run out after the wanted entry was found. That failure is forgiven,
    // and from here on a failed read counts again.
    r.ok = true;
    r.u16();
    const unsigned subtables = r.u16();
    std::vector<size_t> offsets;
    for (unsigned i = 0; i < subtables && r.ok; ++i) {
        // The platform and encoding numbers are skipped, so every subtable is read, whatever it
        // was meant for.
        r.take(4);
        offsets.push_back(r.take(4));
    }
    if (!r.ok) return std::nullopt;
    // Characters to glyphs in the order the reference fills its table (later entries replace earlier ones).
    std::map<unsigned long, unsigned long> char_to_glyph;
    // Holds each character at the place where it was first set, even if its glyph changes later,
    // as a Python dict does. The map alone would give them in numeric order, and the order decides
    // which character a shared glyph ends up with.
    std::vector<unsigned long> order;
    size_t steps = 0;  // a hostile program may repeat whole ranges; real ones map a few thousand codes
    const auto set = [&](unsigned long c, unsigned long g) {
        // Counted over all subtables together, up to 4194304. Going past that clears `ok`, which
        // ends the loops and leads to the return without a result.
        if (++steps > (size_t{1} << 22)) r.ok = false;
        if (char_to_glyph.emplace(c, g).second)
            order.push_back(c);
        else
            char_to_glyph[c] = g;
    };
    for (size_t offset : offsets) {
        // Subtable offsets count from the start of the cmap table, not of the font.
        r.at = cmap->first + offset;
        const unsigned format = r.u16();
        r.take(4);
        if (format == 0) {
            for (unsigned c = 0; c < 256 && r.ok; ++c) set(c, r.take(1));
        } else if (format == 2) {
            unsigned keys[256];
            // Each key is 8 times the number of the header that its high byte uses.
            for (unsigned& k : keys) k = r.u16();
            // A 16-bit key divided by 8 is at most 8191, so 8192 entries cover every key a font
            // can hold.
            std::vector<unsigned> first_bytes(8192, 0);
            unsigned max_key = 0;
            for (unsigned i = 0; i < 256; ++i) {
                // Turns the keys round, from header to high byte. With key 8 for byte 0x81, entry
                // 1 holds 0x81. If several bytes share a header, the highest one stays.
                first_bytes[keys[i] / 8] = i;
                max_key = std::max(max_key, keys[i]);
            }
            struct Header {
                unsigned index, first, count;
                int delta;
                size_t pos;
            };
            std::vector<Header> headers;
            for (unsigned i = 0; i < max_key / 8 + 1 && r.ok; ++i) {
                // The reads must stay inside braces: a braced list is evaluated from left to
                // right, whereas the arguments of a call in parentheses could be read in any
                // order.
                Header h{i, r.u16(), r.u16(), r.s16(), 0};
                const unsigned range = r.u16();
                // The offset counts from its own field. The reader has just passed those two
                // bytes, hence the 2 taken off.
                h.pos = r.at - 2 + range;
                headers.push_back(h);
            }
            for (const Header& h : headers) {
                if (!h.count) continue;
                // Puts the high byte above the header's first low byte: 0x81 and 0x40 start the
                // run at 0x8140.
                const unsigned long first = h.first + (static_cast<unsigned long>(first_bytes[h.index]) << 8);
                r.at = h.pos;
                for (unsigned c = 0; c < h.count && r.ok; ++c) {
                    long g = r.u16();
                    // Glyph 0 stands for a missing glyph and stays 0, without the delta.
                    if (g) g += h.delta;
                    set(first + c, static_cast<unsigned long>(g));
                }
            }
        } else if (format == 4) {
            // The font stores twice the number of segments. The four arrays that follow have one
            // entry per segment, with two bytes of padding after the first.
            const unsigned segments = r.u16() / 2;
            r.take(6);
            std::vector<unsigned> ends(segments), starts(segments), ranges(segments);
            std::vector<int> deltas(segments);
            for (auto& e : ends) e = r.u16();
            r.take(2);
            for (auto& s0 : starts) s0 = r.u16();
            for (auto& d : deltas) d = r.s16();
            const size_t pos = r.at;  // the reference reads every range from here, not from its own entry
            for (auto& g : ranges) g = r.u16();
            for (unsigned i = 0; i < segments && r.ok; ++i) {
                if (ranges[i]) {
                    r.at = pos + ranges[i];
                    // The counter is wider than 16 bits, so a segment that ends at 0xFFFF still
                    // ends the loop. A segment whose start lies above its end sets nothing.
                    for (unsigned long c = starts[i]; c <= ends[i] && r.ok; ++c)
                        set(c, (r.u16() + deltas[i]) & 0xFFFF);
                } else {
                    // Without a range offset the glyph is the character plus the delta, kept to 16
                    // bits: character 65 with delta -29 is glyph 36. The mask makes negative sums
                    // wrap round as the format wants.
                    for (unsigned long c = starts[i]; c <= ends[i] && r.ok; ++c)
                        set(c, (c + deltas[i]) & 0xFFFF);
                }
            }
        } else {
            // One such subtable gives up the whole result, even if others were read before it.
            return std::nullopt;
        }
        if (!r.ok) return std::nullopt;
    }
    std::map<unsigned long, QString> out;
    for (unsigned long c : order) {
        if (c > 0x10FFFF) continue;
        const char32_t ch = static_cast<char32_t>(c);
        // When characters share a glyph, the last one in `order` wins: with 0x20 and then 0xA0
        // both on glyph 3, glyph 3 reads as U+00A0.
        out[char_to_glyph[c]] = QString::fromUcs4(&ch, 1);
    }
    return out;
}

// Reads the bfchar and bfrange sections into a map from code to text, where later entries replace
// earlier ones. Codes are kept as numbers without their byte length, so <41> and <0041> are the
// same key.
std::map<unsigned long, QString> to_unicode_cmap(std::string_view cmap, const GlyphList& list) {
    std::map<unsigned long, QString> out;
    // Stores one target, which may be UTF-16 bytes, a glyph name or a plain code point. Anything
    // else, or a name without text, leaves the code as it was.
    const auto target = [&](unsigned long code, const PsObject& o) {
        if (o.kind == PsObject::String) {
            out[code] = utf16be(o.text);
        } else if (o.kind == PsObject::Name) {
            if (auto t = glyph_text(o.text, list)) out[code] = *t;
        } else if (o.kind == PsObject::Int && o.number >= 0 && o.number <= 0x10FFFF) {
            const char32_t c = static_cast<char32_t>(o.number);
            out[code] = QString::fromUcs4(&c, 1);
        }
    };
    read_postscript(cmap, [&](std::string_view word, std::vector<PsObject>& pile) {
        if (word == "beginbfchar" || word == "beginbfrange") {
            // Drops the entry count that stands before the operator. Left on the pile, it would
            // shift every pair or triple after it by one.
            pile.clear();
        } else if (word == "endbfchar") {
            // Operands come in twos, a code and its target. A last one without a partner is
            // ignored.
            for (size_t k = 0; k + 1 < pile.size(); k += 2) {
                if (pile[k].kind != PsObject::String) continue;
                if (const auto code = unpack(pile[k].text)) target(*code, pile[k + 1]);
            }
            pile.clear();
        } else if (word == "endbfrange") {
            for (size_t k = 0; k + 2 < pile.size(); k += 3) {
                if (pile[k].kind != PsObject::String || pile[k + 1].kind != PsObject::String) continue;
                const auto first = unpack(pile[k].text), last = unpack(pile[k + 1].text);
                // The order test comes before the subtraction, which would wrap round for a
                // reversed range. A range may span at most 65536 codes, so a few bytes of input
                // cannot ask for billions of entries.
                if (!first || !last || *last < *first || *last - *first > 0xFFFF) continue;
                const PsObject& dst = pile[k + 2];
                if (dst.kind == PsObject::Array) {
                    // Each code takes the item at its own distance from the first, and the shorter
                    // of range and array ends the loop: codes 0 to 2 with two items fill 0 and 1.
                    for (unsigned long c = *first; c <= *last && c - *first < dst.items.size(); ++c)
                        target(c, dst.items[c - *first]);
                } else if (dst.kind == PsObject::String && !dst.text.empty()) {
                    // The last (up to four) bytes count up through the range; the bytes before stay.
                    const size_t width = std::min<size_t>(dst.text.size(), 4);
                    const std::string prefix = dst.text.substr(0, dst.text.size() - width);
                    // The width is between 1 and 4 here, since the text is not empty, so `unpack`
                    // has a value to give.
                    const unsigned long base =
                        *unpack(std::string_view(dst.text).substr(dst.text.size() - width));
                    for (unsigned long c = *first; c <= *last; ++c) {
                        // With first code 0x10 and target <0041>, code 0x12 gives 0x41 + 2 = 0x43,
                        // the letter C. The sum carries from byte to byte, so <00FF> is followed
                        // by <0100>. A longer target such as <006600660069> keeps its first two
                        // bytes and counts in the last four.
                        const unsigned long v = base + (c - *first);
                        std::string bytes = prefix;
                        // Writes the sum back with the highest byte first and in the same width. A
                        // carry beyond that width is lost.
                        for (size_t b = width; b-- > 0;) bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
                        out[c] = utf16be(bytes);
                    }
                }
            }
            pile.clear();
        } else if (word == "def") {
            // Removes the key and value of a definition, so that they do not gather on the pile.
            // Operators not named here leave the pile as it is.
            pile.resize(pile.size() >= 2 ? pile.size() - 2 : 0);
        }
    });
    return out;
}

}  // namespace corvane
