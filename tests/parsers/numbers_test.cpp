#include "parsers/numbers.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TextRow row(int page, std::vector<QString> cells) {
    TextRow r{page, 0, {}};
    int x = 0;
    for (auto& c : cells) r.cells.emplace_back(x += 100, std::move(c));
    return r;
}

using Numbers = std::vector<double>;

}  // namespace

TEST(Numbers, ReadsAmountsAsTheParsersExpect) {
    struct Case {
        const char* text;
        Numbers want;
    };
    const Case cases[] = {
        {"(1,234.56)", {-1234.56}},
        {"10,220.76", {10220.76}},
        {"15%", {15.0}},
        {"SAR 10", {10.0}},
        {"SAR10", {}},                  // glued to a currency code on the left
        {"10SAR", {}},                  // ... and on the right
        {"INV-2025", {}},               // letters, a hyphen and digits: a code
        {"INV-2025-0042", {42.0}},      // ... whose later groups are numbers again
        {".5", {}},                     // no digit before the point
        {"2025-03-31", {2025, 3, 31}},  // a date: three positive numbers
        {"1.5.3", {1.5}},
        {"12,", {12.0}},
        {"- 5", {5.0}},        // a minus apart from its digits is dropped
        {"Total -5", {-5.0}},  // after a blank that follows a letter it counts
        {"(-12)", {-12.0}},    // negated once
        {"(12", {12.0}},       // no closing parenthesis: positive
        {"-(12)", {-12.0}},
        {"١٢٣", {123.0}},                     // Arabic-Indic digits
        {"٣٫٥ ١٠,٠٠٠", {3.0, 5.0, 10000.0}},  // the Arabic decimal separator is not a point
        {"VAT 15% of 1,000.00 = 150.00", {15, 1000, 150}},
        {"x_1 a1", {}},  // inside words
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(numbers(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(ToFloat, ConvertsOneTokenOrGivesAbsent) {
    struct Case {
        const char* token;
        std::optional<double> want;
    };
    const Case cases[] = {
        {" (1,234.56) ", -1234.56},
        {"-0.5", -0.5},
        {"12-", 12.0},
        {"--5", -5.0},
        {"1,2,3", 123.0},
        {"()", std::nullopt},
        {"-", std::nullopt},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"٠٫٥", std::nullopt},
        {"٤٢", 42.0},
        {"5.", 5.0},
        {"1e3", 1000.0},
    };
    for (const auto& c : cases) EXPECT_EQ(to_float(QString::fromUtf8(c.token)), c.want) << c.token;
}

TEST(CellNumbers, ConcatenatesCellsLeftToRight) {
    EXPECT_EQ(cell_numbers(row(1, {"Commission 3", "1,000.00", "(50.00) 7"})), (Numbers{3, 1000, -50, 7}));
    // Cells are read apart: "1 | 2" gives two numbers, where the joined text would glue nothing anyway.
    EXPECT_EQ(cell_numbers(row(1, {"12", "34"})), (Numbers{12, 34}));
}

TEST(FindRow, MatchesCaseInsensitivelyFromStart) {
    const std::vector<TextRow> rows = {row(1, {"Invoice"}), row(1, {"TOTAL due", "10"}),
                                       row(2, {"total", "20"}), row(2, {"العمولة", "5"})};
    EXPECT_EQ(find_row(rows, "total"), 1);
    EXPECT_EQ(find_row(rows, "total", 2), 2);
    EXPECT_EQ(find_row(rows, "total", 3), -1);
    EXPECT_EQ(find_row(rows, "total", 99), -1);
    EXPECT_EQ(find_row(rows, "^total due \\| 10$"), 1);  // anchored on the joined row text
    EXPECT_EQ(find_row(rows, "\\bdue\\b"), 1);
    EXPECT_EQ(find_row(rows, QStringLiteral("العمولة")), 3);
    EXPECT_EQ(find_row(rows, "\\w+\\s\\|\\s5"), 3);  // word and space classes follow Unicode
    EXPECT_EQ(find_row({}, "x"), -1);
    EXPECT_THROW(find_row(rows, "(unclosed"), Error);
}

TEST(NumberNear, TakesTheAmountAfterTheLabel) {
    const std::vector<TextRow> rows = {
        row(1, {"Invoice 2025-001"}), row(1, {"VAT 15% on", "150.00"}),
        row(1, {"Net payable"}),  // label at the end of a row, amount alone on the next
        row(1, {"980.50"}),           row(1, {"Year 2024 total"}),
        row(1, {"no amount here"}),   row(1, {"last on page one:"}),
        row(2, {"1,234.00", "99"}),  // the next page counts like any row
    };
    struct Case {
        const char* label;
        int start, look, pick;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"Net payable", 0, 3, 0, 980.5},
        {"Net payable", 0, 0, 0, std::nullopt},  // look 0: only the label row
        {"VAT", 0, 3, 0, 15.0},                  // text after the label: "15% on | 150.00"
        {"VAT", 0, 3, 1, 150.0},
        {"VAT", 0, 3, 5, 150.0},  // beyond the last: the last
        {"VAT", 0, 3, -1, 150.0},
        {"VAT 15%", 0, 3, 0, 150.0},  // the label's own number is not counted
        {"Year", 0, 3, 0, 2024.0},
        {"total", 0, 0, 0, std::nullopt},  // the year comes before the label
        {"last on page one", 0, 1, 0, 1234.0},
        {"last on page one", 0, 1, 1, 99.0},
        {"invoice", 1, 0, 0, std::nullopt},  // search starts at row 1
        {"missing", 0, 3, 0, std::nullopt},
        {"no amount", 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(number_near(rows, c.label, c.start, c.look, c.pick), c.want)
            << c.label << " start " << c.start << " look " << c.look << " pick " << c.pick;
    // A look beyond the end stops at the last row.
    EXPECT_EQ(number_near(rows, "no amount", 0, 100), 1234.0);
}

// A fee row's figures are the cells of figures alone; the numbers of a label ("Refunds - order 77120") and
// dates are none. The figure columns stand at the right, so a row with more figures counts from its end.
TEST(RowFigures, AreTheFigureCellsCountedFromTheRowsEnd) {
    struct Case {
        std::vector<QString> cells;
        Numbers want;
    };
    const Case cases[] = {
        {{"Refunds - order 77120", "-20.00", "1", "-20.00", "15%", "-3.00", "-23.00"},
         {-20, 1, -20, 15, -3, -23}},
        {{"SAR 1,876.40", "sar 0.00", "15.00%", "(12.50)", "ر.س 5"}, {1876.4, 0, 15, -12.5, 5}},
        {{"Total Sales 2025-03-01 to 2025-03-31", "2025-04-01", "1,000.00"}, {1000}},
        {{"Rafha 2 | x", "12 orders", "#88120"}, {88120}},
        {{"SAR -", "—"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row_figures(row(1, c.cells)), c.want) << c.cells.front().toStdString();

    const Numbers seven = {77120, -20, 1, -20, 15, -3, -23};
    EXPECT_EQ(figure_at(seven, 2, 6), -20.0);          // one figure too many: counted from the end
    EXPECT_EQ(figure_at({1, 2, 3, 4, 5}, 2, 6), 3.0);  // one too few: read from the start
    EXPECT_EQ(figure_at({99.0, 14.85}, 0, 3), 99.0);
    EXPECT_EQ(figure_at({99.0}, 1, 3), std::nullopt);
    EXPECT_EQ(figure_at({}, 0, 3), std::nullopt);
}
