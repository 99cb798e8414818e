#include "pdf/lines.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A glyph of the given box.
Glyph g(double x0, double y0, double x1, double y1, const QString& text) {
    return {x0, y0, x1, y1, text};
}

// Glyphs of one font size (10) and width 5 side by side from x, each `step` apart.
std::vector<Glyph> run(const QString& text, double x, double y, double step = 5) {
    std::vector<Glyph> out;
    for (QChar c : text) {
        out.push_back(g(x, y, x + 5, y + 10, QString(c)));
        x += step;
    }
    return out;
}

std::vector<QString> texts(const std::vector<TextLine>& lines) {
    std::vector<QString> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

}  // namespace

TEST(GroupLines, JoinsOrSplitsByVerticalOverlapAndDistance) {
    struct Case {
        const char* what;
        Glyph second;  // follows "a" at (0, 0)-(5, 10)
        size_t lines;
    };
    const Case cases[] = {
        {"next to it", g(5, 0, 10, 10, "b"), 1},
        {"overlapping half and a bit", g(5, 4.9, 10, 14.9, "b"), 1},
        {"overlapping exactly half", g(5, 5, 10, 15, "b"), 2},  // more than half is needed
        {"a line below", g(0, -12, 5, -2, "b"), 2},
        {"gap just under twice the wider glyph", g(14.99, 0, 19.99, 10, "b"), 1},
        {"gap of exactly twice the wider glyph", g(15, 0, 20, 10, "b"), 2},
        {"wider second glyph allows a wider gap", g(20, 0, 30, 10, "b"), 1},
        {"placed to the left (right to left)", g(-12, 0, -7, 10, "b"), 1},
        {"overlapping horizontally", g(2, 0, 7, 10, "b"), 1},
    };
    for (const auto& c : cases) {
        const auto lines = group_lines({g(0, 0, 5, 10, "a"), c.second});
        EXPECT_EQ(lines.size(), c.lines) << c.what;
    }
}

TEST(GroupLines, MarginsFollowWidthsNotHeights) {
    // Narrow glyphs 2 units wide and 10 tall: a gap of 4.5 is more than twice the width and splits them,
    // though it is well under the height.
    const auto lines = group_lines({g(0, 0, 2, 10, "i"), g(6.5, 0, 8.5, 10, "l")});
    EXPECT_EQ(texts(lines), (std::vector<QString>{"i", "l"}));
}

TEST(GroupLines, EachGlyphIsJudgedAgainstThePreviousOneNotTheLineStart) {
    // A slowly rising baseline stays one line although its ends do not overlap; a glyph far from its
    // predecessor starts a new line even when it lines up with an earlier one.
    std::vector<Glyph> glyphs;
    for (int i = 0; i < 8; ++i) glyphs.push_back(g(i * 5, i * 2, i * 5 + 5, i * 2 + 10, "x"));
    EXPECT_EQ(group_lines(glyphs).size(), 1u);

    auto back = run("ab", 0, 0);
    back.push_back(g(100, 0, 105, 10, "c"));
    back.push_back(g(10, 0, 15, 10, "d"));
    EXPECT_EQ(texts(group_lines(back)), (std::vector<QString>{"ab", "c", "d"}));
}

TEST(GroupLines, PutsABlankBetweenWordsApartMoreThanATenthOfTheGlyph) {
    struct Case {
        double gap;  // between the end of "a" and the start of "b"; the margin is 0.1 * max(5, 10) = 1
        const char* text;
    };
    const Case cases[] = {{0, "ab"}, {1.0, "ab"}, {1.01, "a b"}, {6, "a b"}};
    for (const auto& c : cases) {
        const auto lines = group_lines({g(0, 0, 5, 10, "a"), g(5 + c.gap, 0, 10 + c.gap, 10, "b")});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, QString::fromUtf8(c.text)) << c.gap;
    }
}

TEST(GroupLines, GlyphsPlacedRightToLeftJoinWithoutBlanksInContentOrder) {
    // Arabic as some writers place it: each glyph left of the one before, with gaps.
    const auto lines =
        group_lines({g(50, 0, 55, 10, QStringLiteral("ع")), g(40, 0, 45, 10, QStringLiteral("ر")),
                     g(30, 0, 35, 10, QStringLiteral("ض"))});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("عرض"));
    EXPECT_EQ(lines[0].x0, 30);
    EXPECT_EQ(lines[0].x1, 55);
}

TEST(GroupLines, StripsWhitespaceAndDropsEmptyLinesButKeepsTheBoxOfBlankGlyphs) {
    std::vector<Glyph> glyphs = run(QStringLiteral("\u00a0 ab\t\u3000"), 0, 0);
    glyphs.push_back(g(0, 100, 5, 110, QStringLiteral("\u2002")));  // a line of one en space
    glyphs.push_back(g(5, 100, 10, 110, QStringLiteral("\u001f")));
    glyphs.push_back(g(0, 200, 5, 210, QStringLiteral("\u200b")));  // zero width space is not whitespace
    const auto lines = group_lines(glyphs);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, QStringLiteral("ab"));
    EXPECT_EQ(lines[0].x0, 0);   // the leading blanks still count for the box
    EXPECT_EQ(lines[0].x1, 30);  // and the trailing ones
    EXPECT_EQ(lines[1].text, QStringLiteral("\u200b"));
}

TEST(GroupLines, LineBoxIsTheUnionOfItsGlyphs) {
    const auto lines = group_lines({g(0, 0, 5, 10, "a"), g(5, -2, 10, 8, "g"), g(10, 1, 20, 13, "W")});
    ASSERT_EQ(lines.size(), 1u);
    const TextLine want{0, -2, 20, 13, "agW"};
    EXPECT_EQ(lines[0], want);
}
