#include <gtest/gtest.h>

#include "pdf/rows.h"

using namespace corvane;

namespace {

TextLine line(double x0, double y0, const QString& text) {
    return {x0, y0, x0 + 50, y0 + 10, text};
}

using Cells = std::vector<std::pair<int, QString>>;

}  // namespace

TEST(RowsFromLines, GroupsLinesWithinThreeUnitsOfTheRowsFirstLine) {
    const auto rows = rows_from_lines({{
        line(10, 700, "a"), line(100, 697, "b"),                       // exactly 3 below joins
        line(10, 650, "c"), line(100, 646.9, "d"),                     // 3.1 below starts a row
        line(10, 600, "e"), line(100, 598, "f"), line(200, 596, "g"),  // the first line stays the anchor
    }});
    const std::vector<TextRow> want = {
        {1, 700, {{10, "a"}, {100, "b"}}}, {1, 650, {{10, "c"}}},  {1, 646.9, {{100, "d"}}},
        {1, 600, {{10, "e"}, {100, "f"}}}, {1, 596, {{200, "g"}}},
    };
    EXPECT_EQ(rows, want);
}

TEST(RowsFromLines, SortsLinesTopDownAndCellsByEdgeThenText) {
    const auto rows = rows_from_lines({{
        line(300, 500, "low"),
        line(200.4, 700, "zeta"),
        line(199.6, 699, "alpha"),  // rounds to the same edge: ordered by text
        line(50, 698.5, "first"),
        line(200, 700, QStringLiteral("\U0001D7CE")),  // beyond U+FFFF sorts after U+FFxx, as code points do
        line(200, 700, QStringLiteral("\uFF10")),
    }});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].y, 700);
    EXPECT_EQ(rows[0].cells, (Cells{{50, "first"},
                                    {200, "alpha"},
                                    {200, "zeta"},
                                    {200, QStringLiteral("\uFF10")},
                                    {200, QStringLiteral("\U0001D7CE")}}));
    EXPECT_EQ(rows[1].text(), QStringLiteral("low"));
}

TEST(RowsFromLines, RoundsLeftEdgesHalfToEven) {
    struct Case {
        double x;
        int want;
    };
    const Case cases[] = {{2.5, 2},       {3.5, 4},          {-0.5, 0}, {-1.5, -2},
                          {2.4999999, 2}, {72.50000001, 73}, {0.49, 0}};
    for (const auto& c : cases) {
        const auto rows = rows_from_lines({{line(c.x, 100, "x")}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells[0].first, c.want) << c.x;
    }
}

TEST(RowsFromLines, KeepsPagesApartAndNumbersThemFromOne) {
    // A row at the bottom of page 1 and one at the same height on page 3; page 2 holds nothing.
    const auto rows = rows_from_lines({{line(10, 100, "end of one")}, {}, {line(10, 101, "top of three")}});
    const std::vector<TextRow> want = {{1, 100, {{10, "end of one"}}}, {3, 101, {{10, "top of three"}}}};
    EXPECT_EQ(rows, want);
    EXPECT_TRUE(rows_from_lines({{}, {}}).empty());
}

TEST(RowsFromLines, DropsLinesThatAreOnlyWhitespace) {
    const auto rows = rows_from_lines({{line(10, 100, "  \t"), line(60, 100, " kept\u00a0")}});
    const std::vector<TextRow> want = {{1, 100, {{60, "kept"}}}};
    EXPECT_EQ(rows, want);
}

TEST(TextRow, JoinsCellTextsWithBars) {
    EXPECT_EQ((TextRow{1, 0, {{1, "Commission"}, {200, "1,000.00"}, {300, "x"}}}).text(),
              QStringLiteral("Commission | 1,000.00 | x"));
    EXPECT_EQ(TextRow{}.text(), QString());
}

// A row knows the height of its tallest line, its font size, which tells how far apart two lines set on one
// baseline in two fonts may sit; what the row reads, and so its equality, does not include it.
TEST(RowsFromLines, KnowTheirTallestLineButReadWithoutIt) {
    const auto rows = rows_from_lines({{
        {10, 700, 60, 710, "Total"},
        {100, 698, 150, 712, "١٢"},
        {10, 650, 60, 659, "VAT"},
    }});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].height, 14);
    EXPECT_EQ(rows[1].height, 9);
    EXPECT_EQ(rows[1], (TextRow{1, 650, {{10, "VAT"}}}));
}
