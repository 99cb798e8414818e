/*
 * Checks the order in which reading_order returns the lines of one page, given the page's width
 * and height. The lines are handed over out of reading order and mostly compared by text alone.
 * Heights grow upwards, so a larger y0 is nearer the top.
 */
#include "pdf/reading_order.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Every line is 10 high, so lines at 700 and 688 leave a gap of 2.
TextLine line(double x0, double y0, double width, const QString& text) {
    return {x0, y0, x0 + width, y0 + 10, text};
}

std::vector<QString> texts(const std::vector<TextLine>& lines) {
    std::vector<QString> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

}  // namespace

// The columns stand 150 apart, from 150 to 300, far more than the 2 between lines, so each column
// holds together.
TEST(ReadingOrder, ReadsAColumnDownBeforeTheNextColumn) {
    // Two columns of lines 2 units apart, given row by row as a table writer might.
    const std::vector<TextLine> lines = {line(50, 700, 100, "L1"), line(300, 700, 100, "R1"),
                                         line(50, 688, 100, "L2"), line(300, 688, 100, "R2"),
                                         line(50, 676, 100, "L3"), line(300, 676, 100, "R3")};
    EXPECT_EQ(texts(reading_order(lines, 612, 792)),
              (std::vector<QString>{"L1", "L2", "L3", "R1", "R2", "R3"}));
}

TEST(ReadingOrder, OrdersLinesOfABoxTopDownAndBoxesTopLeftFirst) {
    const std::vector<TextLine> lines = {
        line(50, 100, 80, "footer"),  line(50, 676, 120, "body 3"), line(50, 700, 120, "body 1"),
        line(50, 688, 120, "body 2"), line(50, 760, 200, "title"),
    };
    EXPECT_EQ(texts(reading_order(lines, 612, 792)),
              (std::vector<QString>{"title", "body 1", "body 2", "body 3", "footer"}));
}

// By height the zero-width line would fall between the other two.
TEST(ReadingOrder, LinesWithoutAreaComeLast) {
    const std::vector<TextLine> lines = {
        {300, 500, 300, 510, "zero width"}, line(50, 100, 80, "low"), line(50, 700, 80, "high")};
    EXPECT_EQ(texts(reading_order(lines, 612, 792)), (std::vector<QString>{"high", "low", "zero width"}));
}

TEST(ReadingOrder, KeepsEveryLineOfPagesTooLargeToGroup) {
    std::vector<TextLine> lines;
    for (int i = 0; i < 50; ++i) lines.push_back(line(10.0 * i, 1000.0 * i, 5, QString::number(i)));
    const auto ordered = reading_order(lines, 1e9, 1e9);
    // Checked first, since front() needs a line to return.
    ASSERT_EQ(ordered.size(), lines.size());
    EXPECT_EQ(ordered.front().text, "49");  // top down
}
