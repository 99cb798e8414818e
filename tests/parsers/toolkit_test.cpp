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
