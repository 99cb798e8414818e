/*
 * Checks how money and pct turn an optional double into text and that ltr puts the mark in front.
 * Each table row holds a value, its text without the mark and the reason for the case, and one
 * helper runs both tables. Many rows are rounding ties, where the result hangs on the stored
 * binary double and not on the decimal as written. A last test repeats two percentages under a
 * decimal-comma locale.
 */
#include "ui/format.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/locale.h"

namespace corvane {
namespace {

const QString LRM = QString(QChar(0x200E));

struct Case {
    std::optional<double> value;
    const char* text;  // without the left-to-right mark; "—" stands alone
    // Printed when the row fails, so the message names the rule that broke and not just two
    // numbers.
    const char* why;
};

// Takes the formatter as a plain function pointer, so money and pct share the loop and the rule
// for the mark.
void expect_texts(QString (*format)(std::optional<double>), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The mark is expected for a present value alone: 0.0 needs it before "0.00", while
        // nullopt must give the bare dash.
        const QString want = c.value ? LRM + QString::fromUtf8(c.text) : QString::fromUtf8(c.text);
        EXPECT_EQ(format(c.value), want) << c.why;
    }
}

TEST(Format, Money) {
    expect_texts(money, {
                            {std::nullopt, "—", "absent is a dash, with no mark"},
                            {0.0, "0.00", "zero"},
                            {-0.0, "0.00", "negative zero loses its sign"},
                            {-0.004, "0.00", "a negative amount that rounds to zero loses its sign"},
                            {-1234.5, "-1,234.50", "minus before the first digit, then separators"},
                            {10220.755, "10,220.75", "the stored double lies below the tie"},
                            {2.675, "2.67", "2.675 is stored just below the tie"},
                            {0.125, "0.12", "an exact tie goes to the even digit"},
                            {0.375, "0.38", "an exact tie goes to the even digit, upwards"},
                            {999.995, "1,000.00", "stored just above the tie: the carry adds a group"},
                            {999999.999, "1,000,000.00", "a carry through two groups"},
                            {123.0, "123.00", "no separator below a thousand"},
                        });
}

TEST(Format, Pct) {
    expect_texts(pct, {
                          {std::nullopt, "—", "absent is a dash, with no mark"},
                          {0.0, "0.0%", "zero"},
                          {-0.04, "0.0%", "a negative share that rounds to zero loses its sign"},
                          {-3.25, "-3.2%", "negative, exact tie to even"},
                          {8.25, "8.2%", "exact tie to even, downwards"},
                          {8.35, "8.3%", "8.35 is stored just below the tie"},
                          {0.75, "0.8%", "exact tie to even, upwards"},
                          {99.96, "100.0%", "a carry into a new digit"},
                          {1234.5, "1234.5%", "percentages have no thousands separators"},
                      });
}

TEST(Format, LtrPutsTheMarkInFront) {
    EXPECT_EQ(ltr("12%"), LRM + "12%");
}

// The window's toolkit turns the user's locale on; a German desktop sees the same percentages. (Amounts are
// amount_text's, which its own tests check the same way.)
TEST(Format, NumbersIgnoreTheUsersLocale) {
    test::DecimalCommaLocale comma;
    // A machine may lack such a locale; the test is then skipped with the reason, since a pass
    // would prove nothing.
    if (!comma.active()) GTEST_SKIP() << comma.reason();
    EXPECT_EQ(pct(8.25), LRM + "8.2%");
    EXPECT_EQ(pct(-3.25), LRM + "-3.2%");
}

}  // namespace
}  // namespace corvane
