/*
 * Checks read_content, which turns PDF content operators into positioned glyphs, and parse_number,
 * which reads numeric tokens. The glyph tests mostly pass a content string to run(), which looks
 * up font names among three fake fonts, and compare the returned boxes or text through xs() and
 * text(). Because the fake metrics are round numbers, expected coordinates can be worked out by
 * hand. The tests share no mutable state, so their order does not matter.
 */
#include "pdf/content.h"

#include <gtest/gtest.h>

#include <map>

#include "pdf/rows.h"

using namespace corvane;

namespace {

// Every character 0.5 wide (0.25 for "i"), descent 0.2 below the baseline; two bytes a code when multibyte.
class FakeFont : public TextFont {
  public:
    explicit FakeFont(bool two_bytes = false, bool vert = false) {
        descent = -0.2;
        multibyte = two_bytes;
        vertical = vert;
    }
    // Codes double as UTF-16 units, so the text a test expects can be read straight off its string
    // operand.
    void decode(std::string_view bytes, std::vector<Char>& out) const override {
        const size_t step = multibyte ? 2 : 1;
        // A lone trailing byte in a two-byte string yields no character, since a step must fit
        // entirely within the input.
        for (size_t i = 0; i + step <= bytes.size(); i += step) {
            Char c;
            // High byte first, so <0061> becomes code 0x61, "a". The casts keep bytes from 0x80 up
            // from turning negative where char is signed.
            c.code = multibyte ? (static_cast<unsigned char>(bytes[i]) << 8) |
                                     static_cast<unsigned char>(bytes[i + 1])
                               : static_cast<unsigned char>(bytes[i]);
            c.text = QString(QChar(static_cast<char16_t>(c.code)));
            // A vertical font's width is an advance along y, so the negative value moves the next
            // glyph down the page.
            c.width = vertical ? -1.0 : c.code == 'i' ? 0.25 : 0.5;
            out.push_back(c);
        }
    }
};

const Matrix IDENTITY{1, 0, 0, 1, 0, 0};

std::vector<Glyph> run(const std::string& content, const Matrix& page = IDENTITY) {
    // Static, so the pointers handed out by the lookup below stay valid after run returns.
    static const FakeFont simple, wide(true), upright(true, true);
    // The transparent comparator lets find take the string_view without building a std::string
    // first.
    const std::map<std::string, const TextFont*, std::less<>> fonts = {
        {"F1", &simple}, {"F2", &wide}, {"V", &upright}};
    return read_content(content, page, [&](std::string_view name) -> const TextFont* {
        auto it = fonts.find(name);
        // A null font is the answer for an unknown name; the /Missing case relies on it to show
        // nothing.
        return it == fonts.end() ? nullptr : it->second;
    });
}

// The left edges of the glyphs, in order.
std::vector<double> xs(const std::vector<Glyph>& glyphs) {
    std::vector<double> out;
    for (const auto& g : glyphs) out.push_back(g.x0);
    return out;
}

QString text(const std::vector<Glyph>& glyphs) {
    QString out;
    for (const auto& g : glyphs) out += g.text;
    return out;
}

}  // namespace

// At size 10, "a" advances 0.5 * 10 = 5 and "i" 2.5, giving edges 100, 105 and 107.5. The bottom
// is 200 - 0.2 * 10 = 198 and the top one size higher, 208.
TEST(ReadContent, BoxesAreTheAdvanceWideAndOneSizeTallFromTheDescent) {
    const auto glyphs = run("BT /F1 10 Tf 100 200 Td (ai) Tj ET");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].x0, 100);
    EXPECT_EQ(glyphs[0].y0, 198);
    EXPECT_EQ(glyphs[0].x1, 105);
    EXPECT_EQ(glyphs[0].y1, 208);
    EXPECT_EQ(glyphs[1].x0, 105);
    EXPECT_EQ(glyphs[1].x1, 107.5);
    EXPECT_EQ(glyphs[1].text, "i");
}

TEST(ReadContent, SpacingFollowsTheReferenceRules) {
    struct Case {
        const char* what;
        const char* content;
        std::vector<double> want;
    };
    // Glyphs at size 10 advance 5, and a TJ number n moves by -n / 1000 * 10. In "Tc after a TJ
    // number", -100 adds 1 and Tc adds 2, so d starts at 3 and ends at 8; 50 takes back 0.5 and Tc
    // adds 2, so e starts at 9.5. In "Tz 50", a ends at 2.5, halved Tc puts b at 3.5, b ends at 6,
    // and the halved adjustment and spacing add 1 each, so c starts at 8.
    const Case cases[] = {
        // Character spacing goes before every glyph of a string operation but its first.
        {"Tc within and across Tj", "BT /F1 10 Tf 2 Tc (ab) Tj (c) Tj ET", {0, 7, 12}},
        // ... and before a glyph that follows a TJ adjustment, even the first.
        {"Tc after a TJ number", "BT /F1 10 Tf 2 Tc [-100 (d) 50 (e)] TJ ET", {3, 9.5}},
        {"TJ moves back for positive numbers", "BT /F1 10 Tf [(a) 500 (b)] TJ ET", {0, 0}},
        // Word spacing follows code 32 of a one-byte font only.
        {"Tw after a space", "BT /F1 10 Tf 3 Tw (a b) Tj ET", {0, 5, 13}},
        {"Tw ignored for two-byte codes", "BT /F2 10 Tf 3 Tw <006100200062> Tj ET", {0, 5, 10}},
        // Horizontal scaling shrinks advances, spacing and adjustments alike.
        {"Tz 50", "BT /F1 10 Tf 50 Tz 2 Tc [(ab) -200 (c)] TJ ET", {0, 3.5, 8}},
        {"Td moves from the line start", "BT /F1 10 Tf 10 0 Td (ab) Tj 20 0 Td (c) Tj ET", {10, 15, 30}},
        {"Tm replaces the matrix", "BT /F1 10 Tf 10 0 Td (a) Tj 1 0 0 1 50 0 Tm (b) Tj ET", {10, 50}},
        {"BT starts over", "BT /F1 10 Tf 10 0 Td (a) Tj ET BT 5 0 Td (b) Tj ET", {10, 5}},
        // q and Q save and restore the text position too.
        {"Q restores the line position", "BT /F1 10 Tf (a) Tj q 50 0 Td (b) Tj Q (c) Tj ET", {0, 50, 5}},
        {"cm scales and moves", "2 0 0 2 10 0 cm BT /F1 10 Tf (ab) Tj ET", {10, 20}},
        {"text with no font shows nothing", "BT (a) Tj /Missing 10 Tf (b) Tj ET", {}},
    };
    // Vector equality is exact and covers the glyph count too, so a missing or extra glyph fails
    // its case.
    for (const auto& c : cases) EXPECT_EQ(xs(run(c.content)), c.want) << c.what;
}

TEST(ReadContent, LineMovesAndQuoteOperators) {
    // TD sets the leading that T* and ' use; " sets both spacings and, as the reference does it, shows the
    // string on the same line.
    const auto glyphs = run("BT /F1 10 Tf 0 100 Td (a) Tj 0 -12 TD (b) Tj T* (c) Tj (d) ' 1 2 (ef) \" ET");
    std::vector<std::pair<double, double>> at;
    for (const auto& g : glyphs) at.emplace_back(g.x0, g.y0 + 2);  // the baseline
    // TD moves down 12 and makes the leading 12, hence 88, 76 and 64. The d ends at 5, where e
    // starts; f follows at 5 + 5 + 2 = 12, the 2 being the character spacing set by the double
    // quote operator.
    const std::vector<std::pair<double, double>> want = {{0, 100}, {0, 88}, {0, 76},
                                                         {0, 64},  {5, 64}, {12, 64}};
    EXPECT_EQ(at, want);
    EXPECT_EQ(text(glyphs), "abcdef");
}

// The rise is added to the baseline before the descent of 2 is taken off: 5 - 2 = 3 and -5 - 2 =
// -7.
TEST(ReadContent, RiseLiftsTheBox) {
    const auto glyphs = run("BT /F1 10 Tf 5 Ts (a) Tj -5 Ts (b) Tj ET");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].y0, 3);
    EXPECT_EQ(glyphs[1].y0, -7);
}

TEST(ReadContent, PageMatrixTurnsThePage) {
    // A page of 612 x 792 turned by /Rotate 90.
    const auto glyphs = run("BT /F1 10 Tf 100 200 Td (a) Tj ET", {0, -1, 1, 0, 0, 612});
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].x0, 198);
    EXPECT_EQ(glyphs[0].x1, 208);
    EXPECT_EQ(glyphs[0].y0, 507);
    EXPECT_EQ(glyphs[0].y1, 512);
}

TEST(ReadContent, VerticalFontsAdvanceDownwards) {
    const auto glyphs = run("BT /V 10 Tf 100 200 Td <00410042> Tj ET");
    ASSERT_EQ(glyphs.size(), 2u);
    // Centred on the origin horizontally, from 1.2 above it down one size; the next one a size lower.
    EXPECT_EQ(glyphs[0].x0, 95);
    EXPECT_EQ(glyphs[0].x1, 105);
    // Compared with a few units of rounding allowed, as 191.2 and 201.2 have no exact binary form.
    EXPECT_DOUBLE_EQ(glyphs[0].y0, 191.2);
    EXPECT_DOUBLE_EQ(glyphs[0].y1, 201.2);
    EXPECT_DOUBLE_EQ(glyphs[1].y1, 191.2);
}

TEST(ReadContent, TokenizesStringsAndOperandsAsTheReference) {
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because the inline image case holds a NUL byte
        // that would end a C string early.
        std::string content;
        QString want;
    };
    // An octal escape takes at most three digits, so \0641 is \064, "4", followed by a plain "1".
    // In the inline image, "EIx" does not end the data, so x and y are both swallowed and only the
    // a after the real EI is shown.
    const Case cases[] = {
        {"escapes and octal", R"(BT /F1 10 Tf (a\(b\)\\\101\0641) Tj ET)", "a(b)\\A41"},
        {"nested parentheses", "BT /F1 10 Tf (a(b)c) Tj ET", "a(b)c"},
        {"unknown escapes and line continuations drop the character", "BT /F1 10 Tf (a\\qb\\\nc) Tj ET",
         "abc"},
        {"hex strings, an odd last digit is a byte of its own", "BT /F1 10 Tf <61 62\n6> Tj ET", "ab\x06"},
        {"the last operands count", "BT /F1 10 Tf 1 2 3 0 Td (a) Tj ET", "a"},
        {"an operator short of operands does nothing", "BT /F1 Tf (a) Tj ET", ""},
        {"comments", "BT /F1 10 Tf % (x) Tj\n(a) Tj ET", "a"},
        {"names with escapes", "BT /F#31 10 Tf (a) Tj ET", "a"},
        // The data of an inline image runs to EI and a blank, whatever it holds.
        {"inline image",
         std::string("BT /F1 10 Tf BI /W 1 /H 1 ID ") + '\0' + "(x) Tj EIx (y) Tj EI\n(a) Tj ET", "a"},
        {"form objects are not entered", "/Fm1 Do BT /F1 10 Tf (a) Tj ET", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(run(c.content)), c.want) << c.what;
}

TEST(ReadContent, HostileNestingNeitherStallsNorPilesUp) {
    // The brackets are never closed, so the (b) after them stays inside the arrays and only the a
    // shown before them counts.
    std::string deep_arrays(200000, '[');
    EXPECT_TRUE(run("BT /F1 10 Tf (a) Tj " + deep_arrays + " (b) Tj ET").size() == 1);
    std::string saves;
    // No Q ever matches these saves; the font set before them must still be in force for the a.
    for (int i = 0; i < 100000; ++i) saves += "q ";
    EXPECT_EQ(text(run("BT /F1 10 Tf " + saves + "(a) Tj ET")), "a");
}

TEST(ReadContent, RefusesPagesWithTooManyGlyphs) {
    // Static storage lets the lambda return the font's address without capturing it.
    static const FakeFont font;
    const auto fonts = [](std::string_view) -> const TextFont* { return &font; };
    // The last argument is an inclusive limit: six glyphs against 5 throw, while exactly five are
    // returned.
    EXPECT_THROW(read_content("BT /F 1 Tf (abcdef) Tj ET", IDENTITY, fonts, 5), PdfError);
    EXPECT_EQ(read_content("BT /F 1 Tf (abcde) Tj ET", IDENTITY, fonts, 5).size(), 5u);
}

TEST(ParseNumber, ReadsTheTokensOfTheReference) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // A number needs at least one digit on either side of the point, and takes one sign at most
    // and no exponent.
    const Case cases[] = {{"12", true, 12}, {"-3.5", true, -3.5},  {".5", true, 0.5},    {"4.", true, 4},
                          {"+7", true, 7},  {"-.25", true, -0.25}, {"0.24", true, 0.24}, {"-", false, 0},
                          {".", false, 0},  {"--5", false, 0},     {"1e5", false, 0},    {"", false, 0}};
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(parse_number(c.text, &v), c.ok) << c.text;
        // The value is checked only on success; what a failed parse leaves in v is not pinned down
        // here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}
