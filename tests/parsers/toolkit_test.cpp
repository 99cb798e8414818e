#include "parsers/toolkit.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/print.h"

#include "common/text.h"
#include "parsers/numbers.h"
#include "support/rows.h"

using namespace corvane;
using corvane::test::make_rows;

TEST(Toolkit, ParseDateIsStrict) {
    const QString iso = "%Y-%m-%d", us = "%m/%d/%Y";
    struct Case {
        const char* text;
        QString format;
        std::optional<QDate> want;
    };
    const Case cases[] = {
        {"2025-02-29", iso, std::nullopt},
        {"2024-02-29", iso, QDate(2024, 2, 29)},
        {"2025-3-7", iso, QDate(2025, 3, 7)},
        {"3/7/2025", us, QDate(2025, 3, 7)},
        {"03/07/2025", us, QDate(2025, 3, 7)},
        {"13/01/2025", us, std::nullopt},
        {"2025-03-07 ", iso, std::nullopt},
        {"2025-03-07\n", iso, std::nullopt},  // a line break is text too
        {"3/7/2025\n", us, std::nullopt},
        {"25-03-07", iso, std::nullopt},
        {"2025-03-071", iso, std::nullopt},
        {"", iso, std::nullopt},
        {"٢٠٢٥-٠٣-٠٧", iso, QDate(2025, 3, 7)},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_date(QString::fromUtf8(c.text), c.format), c.want) << c.text;
}

TEST(Toolkit, IsoDatesKeepsRealDatesInOrder) {
    EXPECT_EQ(iso_dates("x 2025-02-30 y 2025-03-01, 2025-03-01 1999-01-01 2025-13-01"),
              (std::vector<QDate>{QDate(2025, 3, 1), QDate(2025, 3, 1)}));
    EXPECT_TRUE(iso_dates("").empty());
}

TEST(Toolkit, HasArFindsReversedAndPresentationForms) {
    const QString word = QString::fromUtf8("رسوم");
    EXPECT_TRUE(has_ar(QString::fromUtf8("إجمالي رسوم التوصيل"), {word, QString::fromUtf8("التوصيل")}));
    EXPECT_TRUE(has_ar(reversed(QString::fromUtf8("رسوم التوصيل")), {word}));
    EXPECT_TRUE(has_ar(QString::fromUtf8("ﺭﺳﻮﻡ"), {word}));  // presentation forms
    EXPECT_TRUE(has_ar("anything", {}));
    EXPECT_FALSE(has_ar(QString::fromUtf8("رسوم"), {word, QString::fromUtf8("عمولة")}));
}

TEST(Toolkit, SarAfterReadsTheAmountAfterTheCurrency) {
    const auto rows = make_rows({"Invoice", "VAT Value | SAR 1,234.50", "Total | 1,234.50 SAR", "Net | SAR",
                                 "9.00", "Other | SAR ,"});
    EXPECT_EQ(sar_after(rows, "vat value"), 1234.5);
    EXPECT_EQ(sar_after(rows, "Total"), std::nullopt);  // the amount stands before the currency
    EXPECT_EQ(sar_after(rows, "Net"), std::nullopt);    // the next row is not looked at
    EXPECT_EQ(sar_after(rows, "Other"), std::nullopt);
    EXPECT_EQ(sar_after(rows, "missing"), std::nullopt);
}

TEST(Toolkit, RowsTextAndLastNumber) {
    EXPECT_EQ(rows_text({}), "");
    const auto rows = make_rows({"a | 1 | 2.5", "no numbers"});
    EXPECT_EQ(rows_text(rows), "a | 1 | 2.5\nno numbers");
    EXPECT_EQ(last_number_in(rows, 0), 2.5);
    EXPECT_EQ(last_number_in(rows, 1), std::nullopt);
}

TEST(Toolkit, MatchesJoinedKeepsEveryRunInOrder) {
    const QRegularExpression words = urx("[A-Za-z']+");
    EXPECT_EQ(matches_joined(QString::fromUtf8("Invoice Details | تفاصيل 12 King's-Road"), words),
              "Invoice Details King's Road");
    EXPECT_EQ(matches_joined(QString::fromUtf8("١٢ | تفاصيل"), words), "");
}

TEST(Toolkit, FolderMonthStartNeedsARealMonth) {
    const std::pair<const char*, std::optional<QDate>> cases[] = {
        {"/in/2025-03/x.pdf", QDate(2025, 3, 1)}, {"C:\\in\\2024-12\\x.zip::x.pdf", QDate(2024, 12, 1)},
        {"/in/2025-13/x.pdf", std::nullopt},      {"/in/2025-00/x.pdf", std::nullopt},
        {"/in/2025-03.pdf", std::nullopt},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(folder_month_start(path), want) << path;
}

TEST(Toolkit, WholeNumberTruncatesWhatFits) {
    EXPECT_EQ(whole_number(12.9), 12);
    EXPECT_EQ(whole_number(-3.7), -3);
    EXPECT_EQ(whole_number(9.0e18), 9000000000000000000LL);
    EXPECT_EQ(whole_number(1e19), std::nullopt);
    EXPECT_EQ(whole_number(-1e19), std::nullopt);
    EXPECT_EQ(whole_number(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(whole_number(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(Toolkit, CountOfReadsDigitsOnly) {
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"412", 412},
        {"٤١٢", 412},
        {"0", 0},
        {"", std::nullopt},
        {"4 12", std::nullopt},
        {"-4", std::nullopt},
        {"4.0", std::nullopt},
        {"999999999999999999", 999999999999999999LL},
        {"1000000000000000000", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(count_of(QString::fromUtf8(text)), want) << text;
}

// Another font's ligature glyphs, a converter's tabs and doubled or no-break blanks leave a landmark and a
// label what they are.
TEST(Toolkit, LandmarksAndLabelsReadTheSameInEveryPrintersCopy) {
    const CategoryRules rules = {category_rule("delivery_offer", "^delivery offer")};
    for (const QString printed : {"Delivery Oﬀer | 250.00", "Delivery\tOffer\t| 250.00",
                                  "Delivery  Offer | 250.00", "Delivery\u00A0Offer | 250.00"}) {
        const auto rows = make_rows({"Invoice", printed});
        EXPECT_EQ(find_row(rows, "^Delivery Offer \\|"), 1) << printed.toStdString();
        EXPECT_EQ(number_near(rows, "Delivery Offer", 0, 0), 250.0) << printed.toStdString();
        EXPECT_EQ(category_of(rules, printed), "delivery_offer") << printed.toStdString();
    }
    EXPECT_TRUE(has_ar(reversed("رسوم\tالتوصيل"), {"رسوم التوصيل"}));
}

namespace {

TextRow row_at(double y, std::vector<std::pair<int, QString>> cells, double height = 10, int page = 1) {
    return TextRow{page, y, std::move(cells), height};
}

std::vector<QString> texts_of(const std::vector<TextRow>& rows) {
    std::vector<QString> out;
    for (const TextRow& row : rows) out.push_back(row.text());
    return out;
}

}  // namespace

// What other fonts and programs print apart, the second reading joins: a Latin and an Arabic font on one
// line, and a label wrapped away from its figures; what no printer splits stays apart.
TEST(Toolkit, JoinedRowsJoinWhatOtherPrintersSetApart) {
    struct Case {
        const char* why;
        std::vector<TextRow> rows;
        std::vector<QString> want;
    };
    const Case cases[] = {
        {"two fonts 4.7 apart at 10 points: one line",
         {row_at(700, {{54, "Total VAT"}}), row_at(695.3, {{120, "إجمالي الضريبة"}, {500, "237.00"}})},
         {"Total VAT | إجمالي الضريبة | 237.00"}},
        {"5.5 apart at 10 points: two lines",
         {row_at(700, {{54, "Total VAT"}, {300, "note"}}), row_at(694.5, {{54, "Total"}, {500, "237.00"}})},
         {"Total VAT | note", "Total | 237.00"}},
        {"no height known: 3 units as printed",
         {row_at(700, {{54, "a"}, {90, "b"}}, 0), row_at(696.5, {{54, "c"}, {90, "d"}}, 0)},
         {"a | b", "c | d"}},
        {"a label wrapped around its figures",
         {row_at(700, {{54, "Booking for promoted places for"}}),
          row_at(694, {{354, "37.50"}, {483, "250.00"}}), row_at(688, {{54, "branch Hafar"}}),
          row_at(670, {{54, "Subtotal"}, {483, "250.00"}})},
         {"Booking for promoted places for branch Hafar | 37.50 | 250.00", "Subtotal | 250.00"}},
        {"the rest of a label nearer to its figures than to the figures below; a last label takes those "
         "above",
         {row_at(700, {{54, "Customer Compensation for"}}), row_at(694, {{354, "180.00"}}),
          row_at(688, {{54, "late delivery"}}), row_at(660, {{354, "7,755.00"}}),
          row_at(630, {{300, "Total Amount"}})},
         {"Customer Compensation for late delivery | 180.00", "Total Amount | 7,755.00"}},
        {"a label between two rows of figures joins the one below",
         {row_at(700, {{354, "7,755.00"}}), row_at(680, {{300, "Total Amount"}}),
          row_at(660, {{354, "1,136.25"}})},
         {"7,755.00", "Total Amount | 1,136.25"}},
        {"a label printed below its figures",
         {row_at(700, {{500, "1,817.00"}}), row_at(690, {{54, "Total Due Amount"}})},
         {"Total Due Amount | 1,817.00"}},
        {"a heading of several cells stays apart",
         {row_at(700, {{54, "Description"}, {200, "Amount"}}), row_at(690, {{200, "10.00"}})},
         {"Description | Amount", "10.00"}},
        {"a row with a label of its own, or on another page, takes none",
         {row_at(700, {{54, "Notes"}}), row_at(690, {{54, "Commission"}, {200, "10.00"}}),
          row_at(800, {{54, "Carried over"}}, 10, 2)},
         {"Notes", "Commission | 10.00", "Carried over"}},
        {"texts folded", {row_at(700, {{54, "Delivery\tOﬀer"}, {200, "1.00"}})}, {"Delivery Offer | 1.00"}},
        {"a label at the far edge of the number line is no rest of one at 54 (found by fuzzing: the distance "
         "overflowed)",
         {row_at(700, {{54, "Delivery fee"}}), row_at(694, {{354, "10.00"}}),
          row_at(688, {{std::numeric_limits<int>::min(), "late"}})},
         {"Delivery fee | 10.00", "late"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts_of(joined_rows(c.rows)), c.want) << c.why;
}

namespace {

// A made-up reader: "Fee" rows with their figure, the VAT and the total after their labels on their own
// rows, and an order count that it finds only on a row reading "Orders 7" alone. No VAT: a refusal.
std::vector<Statement> read_made_up(const std::vector<TextRow>& rows, const QString& path) {
    if (find_row(rows, "^Invoice") < 0) throw Unrecognised("Made up: no invoice");
    Statement st = new_statement("made_up", "invoice", path);
    for (const TextRow& row : rows) {
        const auto figures = row_figures(row);
        if (row.text().startsWith("Fee") && !figures.empty()) st.add("Fee", "commission", figures.front());
    }
    if (find_row(rows, "^Orders 7$") >= 0) st.orders = 7;
    st.vat = number_near(rows, "^VAT", 0, 0);
    st.total_inc = number_near(rows, "^Total", 0, 0);
    if (!st.vat) throw Unrecognised("Made up: no VAT");
    return {finish(std::move(st), path)};
}

}  // namespace

// The second reading is tried only when the first refuses or does not add up, and kept only when it adds up
// and finds all the first found; otherwise the first reading stands.
TEST(Toolkit, ReadTolerantlyKeepsTheSecondReadingOnlyWhenTheSelfCheckSaysSo) {
    const TextRow invoice = row_at(800, {{54, "Invoice"}});
    const TextRow fee_label = row_at(700, {{54, "Fee"}});
    const TextRow fee_figure = row_at(694, {{300, "100.00"}});
    const TextRow vat = row_at(600, {{54, "VAT"}, {300, "15.00"}});
    const TextRow total = row_at(580, {{54, "Total"}, {300, "115.00"}});
    const auto lines_of = [](const std::vector<Statement>& out) { return out.front().line("commission"); };

    // Printed as the app prints it: the first reading.
    auto out = read_tolerantly(read_made_up,
                               {invoice, row_at(700, {{54, "Fee"}, {300, "100.00"}}), vat, total}, "x.pdf");
    EXPECT_EQ(lines_of(out), 100.0);

    // The fee's label wrapped away from its figure: the first reading does not add up, the second does.
    out = read_tolerantly(read_made_up, {invoice, fee_label, fee_figure, vat, total}, "x.pdf");
    EXPECT_EQ(lines_of(out), 100.0);
    EXPECT_TRUE(out.front().warnings.empty());

    // The second reading adds up no better: the first stands, warnings and all.
    out = read_tolerantly(
        read_made_up, {invoice, fee_label, fee_figure, vat, row_at(580, {{54, "Total"}, {300, "999.00"}})},
        "x.pdf");
    EXPECT_EQ(lines_of(out), std::nullopt);
    EXPECT_FALSE(out.front().warnings.empty());

    // The second reading adds up but loses the order count the first found: the first stands.
    out = read_tolerantly(read_made_up,
                          {invoice, row_at(750, {{54, "Orders 7"}}), row_at(744, {{300, "12"}}), fee_label,
                           fee_figure, vat, total},
                          "x.pdf");
    EXPECT_EQ(out.front().orders, 7);
    EXPECT_EQ(lines_of(out), std::nullopt);

    // Refused as printed, the VAT's label apart from its figure; read from the joined rows.
    out = read_tolerantly(
        read_made_up,
        {invoice, fee_label, fee_figure, row_at(600, {{54, "VAT"}}), row_at(594, {{300, "15.00"}}), total},
        "x.pdf");
    EXPECT_EQ(out.front().vat, 15.0);
    EXPECT_EQ(lines_of(out), 100.0);

    // A refusal stands when the joined rows are refused too.
    try {
        read_tolerantly(read_made_up, {fee_label, fee_figure}, "x.pdf");
        ADD_FAILURE() << "no refusal";
    } catch (const Unrecognised& e) {
        EXPECT_EQ(e.message(), "Made up: no invoice");
    }
}

namespace {

// A made-up reader that takes each row's last figure: the invoice number after its label, a fee, the VAT
// and the total, each on the row its label begins.
std::vector<Statement> read_last_figures(const std::vector<TextRow>& rows, const QString& path) {
    Statement st = new_statement("made_up", "invoice", path);
    for (const TextRow& row : rows) {
        const QString text = row.text();
        const auto figures = row_figures(row);
        if (text.startsWith("Invoice No") && row.cells.size() > 1) st.invoice_no = row.cells.back().second;
        if (figures.empty()) continue;
        if (text.startsWith("Fee")) st.add("Fee", "commission", figures.back());
        if (text.startsWith("VAT")) st.vat = figures.back();
        if (text.startsWith("Total")) st.total_inc = figures.back();
    }
    return {finish(std::move(st), path)};
}

}  // namespace

// A reading that adds up is read again when it leaves a doubt: the second is kept when it clears the doubt
// with the very same money, never when it changes a figure, however well it adds up.
TEST(Toolkit, ReadTolerantlyClearsADoubtOnlyWithTheSameMoney) {
    // The invoice number set in another font, 4 units below its label.
    const std::vector<TextRow> number_apart = {row_at(800, {{54, "Invoice No"}}), row_at(796, {{150, "42"}}),
                                               row_at(700, {{54, "Fee"}, {300, "100.00"}}),
                                               row_at(600, {{54, "VAT"}, {300, "15.00"}}),
                                               row_at(580, {{54, "Total"}, {300, "115.00"}})};
    auto out = read_tolerantly(read_last_figures, number_apart, "x.pdf");
    EXPECT_EQ(out.front().invoice_no, "42");
    EXPECT_EQ(out.front().line("commission"), 100.0);

    // Joined, the rows would take other figures that add up too (200 + 30 = 230): the first reading stands,
    // its doubt and all.
    std::vector<TextRow> other_money = number_apart;
    other_money.insert(other_money.begin() + 2, row_at(704, {{400, "200.00"}}));
    other_money.insert(other_money.begin() + 4, row_at(604, {{400, "30.00"}}));
    other_money.insert(other_money.begin() + 6, row_at(584, {{400, "230.00"}}));
    out = read_tolerantly(read_last_figures, other_money, "x.pdf");
    EXPECT_EQ(out.front().invoice_no, "");
    EXPECT_EQ(out.front().line("commission"), 100.0);
    EXPECT_EQ(out.front().total_inc, 115.0);
    EXPECT_TRUE(out.front().warnings.empty());
}
