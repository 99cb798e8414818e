#include "common/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>

#include "support/locale.h"

using namespace corvane;

TEST(RoundTo, TiesGoToEvenOnTheStoredValue) {
    struct Case {
        double x;
        int n;
        double want;
    };
    const Case cases[] = {
        {2.675, 2, 2.67},      // stored just below the tie
        {0.125, 2, 0.12},      // an exact tie goes to the even digit
        {0.375, 2, 0.38},      // an exact tie going up
        {1.005, 2, 1.0},       // stored as 1.00499...
        {-2.5, 0, -2.0},       //
        {0.00005, 4, 0.0001},  // stored just above the tie
    };
    for (const auto& c : cases) EXPECT_EQ(round_to(c.x, c.n), c.want) << c.x << " to " << c.n;
}

TEST(RoundTo, AgreesWithTheDecimalTextOfTheExactValue) {
    // round_to takes a fast road away from ties; it must land where rounding the exact decimal text does.
    // Amounts with few decimals (the money case), near-ties (x.xx5 written in binary), and random doubles.
    const auto exact = [](double x, int n) {
        char buf[512];
        const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, n).ptr;
        double out = 0;
        std::from_chars(buf, end, out);
        return out;
    };
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> amount(-2e6, 2e6);
    std::uniform_int_distribution<int> cents(-200000000, 200000000);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const int n = i % 7;
        const double values[] = {amount(rng), cents(rng) / 100.0 + 0.005, cents(rng) / 1000.0,
                                 std::bit_cast<double>(bits(rng))};
        for (double x : values) {
            if (!std::isfinite(x)) continue;
            const double want = exact(x, n), got = round_to(x, n);
            ASSERT_TRUE(std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want))
                << std::hexfloat << x << " to " << n << ": " << got << " != " << want;
        }
    }
}

TEST(NumText, ShortestRoundTripWithWholeValuesKeepingAPoint) {
    struct Case {
        double x;
        const char* want;
    };
    const Case cases[] = {
        {22.0, "22.0"},     {1234.5, "1234.5"},
        {0.06, "0.06"},     {100.0, "100.0"},
        {-3.0, "-3.0"},     {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"}, {1.5e-5, "1.5e-05"},
        {1e16, "1e+16"},    {123456789012345.0, "123456789012345.0"},
        {0.0, "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(num_text(c.x).toStdString(), c.want);
}

TEST(AmountText, GroupsThousandsAndShowsAbsence) {
    struct Case {
        std::optional<double> x;
        const char* want;
    };
    const Case cases[] = {
        {10220.76, "10,220.76"}, {std::nullopt, "—"}, {-1234.5, "-1,234.50"}, {1000000.0, "1,000,000.00"},
        {1.005, "1.00"},         {0.0, "0.00"},       {-0.001, "0.00"},       {0.125, "0.12"},
    };
    for (const auto& c : cases) EXPECT_EQ(amount_text(c.x).toStdString(), c.want);
}

// The window's toolkit turns the user's locale on; a German desktop must see the same texts and roundings.
TEST(NumberTexts, DoNotFollowTheUserLocale) {
    struct Case {
        double x;
        double rounded;  // to 2 decimals
        const char* num;
        const char* amount;
    };
    const Case cases[] = {
        {10220.755, 10220.75, "10220.755", "10,220.75"},     // stored just below the tie
        {2.675, 2.67, "2.675", "2.67"},                      //
        {0.125, 0.12, "0.125", "0.12"},                      // an exact tie goes to the even digit
        {-1234.5, -1234.5, "-1234.5", "-1,234.50"},          //
        {1e16, 1e16, "1e+16", "10,000,000,000,000,000.00"},  // scientific from 16 digits on
        {1.5e-5, 0.0, "1.5e-05", "0.00"},                    // and below 0.0001
        {0.0001, 0.0, "0.0001", "0.00"},                     //
        {-0.0, -0.0, "-0.0", "0.00"},                        //
    };
    const auto check = [&](const char* where) {
        for (const auto& c : cases) {
            EXPECT_EQ(round_to(c.x, 2), c.rounded) << c.num << " in " << where;
            EXPECT_EQ(num_text(c.x).toStdString(), c.num) << where;
            EXPECT_EQ(amount_text(c.x).toStdString(), c.amount) << where;
        }
    };
    check("the C locale");
    {
        test::DecimalCommaLocale comma;
        if (!comma.active()) GTEST_SKIP() << comma.reason();
        check("a decimal-comma locale");
    }
    EXPECT_FALSE(test::DecimalCommaLocale::writes_comma()) << "the locale stays switched after the test";
}
