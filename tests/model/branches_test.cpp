#include "model/branches.h"

#include <gtest/gtest.h>

#include "common/text.h"

using namespace corvane;

namespace {
struct RulesGuard {
    ~RulesGuard() { set_custom_rules({}); }
};
}  // namespace

TEST(Branches, BuiltInPatternsAndCleaning) {
    RulesGuard guard;
    set_custom_rules({});
    struct Case {
        QString text;
        QString want;
    };
    const Case cases[] = {
        {"  Hafr   Al-Batin |", "حفر الباطن"},
        {"King Fahd Road", "الرياض"},
        {"Jeddah,  Tahlia -", "Jeddah, Tahlia"},
        {"رفحاء", "رفحاء"},
        {reversed("رفحاء"), "رفحاء"},  // Rafha is tried before Hafar, whose letters its reversal holds
        {"حفر الباطن", "حفر الباطن"},
        {reversed("حفر الباطن"), "حفر الباطن"},
        {"الواحة", "حفر الباطن"},
        {"RAFHA", "رفحاء"},
        {QString::fromUtf8("ﺍﻟﺮﻳﺎﺽ"), "الرياض"},  // presentation forms fold under NFKC
        {"", ""},
        {"\t- ,|", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_branch(c.text), c.want) << c.text.toStdString();
}

TEST(Branches, CustomRulesAreReadLineByLineAndWin) {
    RulesGuard guard;
    EXPECT_EQ(set_custom_rules("munsiyah|king fahd = الرياض\n"
                               "a=b = Two Signs\n"
                               " = no pattern\n"
                               "no name =\n"
                               "(unclosed = Bad\n"
                               "no sign at all\n"
                               "riyadh = Head Office"),
              3);
    // The rules in force are the three valid lines in their order, blanks around the pattern and the name
    // trimmed: the same rules as those lines written plainly.
    const QString kept = custom_rules_key();
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_EQ(set_custom_rules("munsiyah|king fahd=الرياض\na=b=Two Signs\nriyadh=Head Office"), 3);
    EXPECT_EQ(custom_rules_key(), kept);
    EXPECT_EQ(normalise_branch("Riyadh Olaya"), "Head Office");
    EXPECT_EQ(normalise_branch("x a=b y"), "Two Signs");  // split at the last "="

    EXPECT_EQ(set_custom_rules("z* = Everything"), 1);
    EXPECT_NE(custom_rules_key(), kept);
    EXPECT_EQ(normalise_branch(""), "Everything");
    EXPECT_EQ(normalise_branch("Rafha"), "Everything");

    EXPECT_EQ(set_custom_rules(""), 0);
    EXPECT_TRUE(custom_rules_key().isEmpty());
    EXPECT_EQ(normalise_branch("Riyadh Olaya"), "الرياض");
}

// A branch printed with a ligature is the same branch, and shows in plain letters.
TEST(Branches, APrintersLigatureNamesTheSameBranch) {
    RulesGuard guard;
    set_custom_rules("first\\s+floor = الرياض");
    const std::pair<QString, QString> cases[] = {
        {"ﬁrst ﬂoor, Tower 2", "الرياض"},
        {"Oﬃce Park,\tJeddah", "Office Park, Jeddah"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(normalise_branch(text), want) << text.toStdString();
}
