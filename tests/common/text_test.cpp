#include "common/text.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

using namespace corvane;

TEST(FolderMonth, TakesTheFirstMonthBetweenTwoBoundaries) {
    struct Case {
        const char* path;
        const char* want;
    };
    // A month counts only as a whole folder name: in "/in/2025-03x/2025-05/x.pdf" the "x" spoils
    // the first candidate and the search goes on to 2025-05. "2025-03.pdf" starts at a boundary
    // but ends in a dot, so it yields the empty string.
    const Case cases[] = {
        {"/in/2025-03/jahez.pdf", "2025-03"},
        {"C:\\in\\2025-04\\x.pdf", "2025-04"},
        {"/in/2025-03x/2025-05/x.pdf", "2025-05"},
        {"/in/2025-01/2025-02/x.pdf", "2025-01"},
        {"2025-03/x.pdf", "2025-03"},  // the start of a relative path is a boundary
        {"./2025-03/x.pdf", "2025-03"},
        {"2025-03.pdf", ""},
        {"/in/2025-03", ""},  // no separator after it
        {"/in/x-2025-03/y.pdf", ""},
        {"/in/1999-01/y.pdf", ""},
        {"/in/archive.zip::sub/2025-06/x.pdf", "2025-06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder_month(QString::fromUtf8(c.path)).toStdString(), c.want) << c.path;
}

TEST(Text, ReversesWholeCodePointsAndNamesTheBase) {
    EXPECT_EQ(reversed(QStringLiteral("abc")), QStringLiteral("cba"));
    // The emoji takes two UTF-16 units; reversing unit by unit would swap its surrogates and leave
    // invalid text.
    EXPECT_EQ(reversed(QString::fromUtf8("a😀b")), QString::fromUtf8("b😀a"));
    EXPECT_EQ(reversed(QString::fromUtf8("رفحاء")), QString::fromUtf8("ءاحفر"));
    EXPECT_EQ(base_name(QStringLiteral("/a/b/c.pdf")), QStringLiteral("c.pdf"));
    EXPECT_EQ(base_name(QStringLiteral("C:\\a\\c.pdf")), QStringLiteral("c.pdf"));
    EXPECT_EQ(base_name(QStringLiteral("c.pdf")), QStringLiteral("c.pdf"));
}

TEST(Text, UnicodeClassesInPatterns) {
    // Without Unicode properties, \d in a QRegularExpression matches ASCII digits only and these
    // Arabic-Indic ones would fail.
    EXPECT_TRUE(urx(QStringLiteral(R"(^\d+$)")).match(QString::fromUtf8("٣٤٥")).hasMatch());
    EXPECT_TRUE(urx(QStringLiteral(R"(^\w+$)")).match(QString::fromUtf8("رسوم")).hasMatch());
    EXPECT_TRUE(is_space(0x00A0));
    EXPECT_TRUE(is_space(0x1F));
    EXPECT_FALSE(is_space(U'x'));
}

TEST(Text, CodePointOrderPutsCharactersPastTheBasicPlaneLast) {
    // UTF-16 would put U+1F600 (two surrogates) before U+FFFD and U+E000.
    const QString grin = QString::fromUcs4(U"\U0001F600"), bmp_high = QString::fromUcs4(U"\uFFFD"),
                  private_use = QString::fromUcs4(U"\uE000"), arabic = QString::fromUtf8("ب");
    // Keep this list strictly ascending and free of duplicates: the positions are the expected
    // answer, and i == j checks that no string is less than itself.
    const std::vector<QString> ordered = {"",          "a",      "ab", "b",        arabic,
                                          private_use, bmp_high, grin, grin + "a", grin + grin};
    for (size_t i = 0; i < ordered.size(); ++i)
        for (size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(code_point_less(ordered[i], ordered[j]), i < j) << i << " " << j;
}

TEST(Text, FoldedReadsEveryPrintersCopyAlike) {
    const std::pair<QString, QString> cases[] = {
        {"Delivery Oﬀer", "Delivery Offer"},  // a font's ligature glyph
        {"ﬁxed ﬂat ﬃ", "fixed flat ffi"},
        {"Ninja\tFood\t\tCompany", "Ninja Food Company"},  // a converter's tabs
        {"Total  VAT \t Amount", "Total VAT Amount"},      // blanks and tabs in any mix
        {"Net\u00A0due\u2002now", "Net due now"},          // no-break and en spaces
        {"ﻻ ﺭﻓﺤﺎء", "لا رفحاء"},                           // Arabic presentation forms
        {"row one\nrow  two", "row one\nrow two"},         // line breaks stay
        {"plain text", "plain text"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(folded(text), want) << text.toStdString();

    // One ligature becomes two letters, so the result can be longer than the input and positions
    // don't carry over.
    EXPECT_EQ(without_ligatures("Oﬀice Park ﺭﻓﺤﺎء"), "Office Park ﺭﻓﺤﺎء");  // only the Latin ligatures
}

TEST(Text, FoldedLongTextsReadAsIfFoldedWhole) {
    // A long text is folded in pieces; every piece of text that composes, reorders or joins across a
    // neighbour must come out as when the whole is folded at once, wherever a cut falls.
    const QStringList parts = {
        "e\u0301",             // e and an acute accent compose
        "\u1100\u1161\u11A8",  // Hangul jamo join into one syllable
        "\uAC00\u11A8",        // a syllable and a final jamo
        "\u0627\u0653",        // alef and madda compose
        "\uFEFB\uFE8D",        // Arabic presentation forms, a lam-alef ligature
        "\uFC5E",              // a form that folds to a blank and two marks
        "\u0061\u0328\u0301",  // marks reordered by their classes
        "\u0301",              // a mark alone, on whatever stands before it
        "\uFB03x",
        "\u3131\u314F",  // compatibility jamo fold to conjoining ones, which then join
        "\U0001D400",    // a mathematical letter outside the first plane
        "b",
    };
    for (int stride = 1; stride <= 7; ++stride) {
        QString text;
        for (int i = 0; text.size() < 5000; i += stride) text += parts[i % parts.size()];
        const QString whole = text.normalized(QString::NormalizationForm_KC);
        QString want;
        for (const QChar c : whole)
            if (!(c == u' ' && want.endsWith(u' '))) want += c;
        EXPECT_EQ(folded(text), want) << "stride " << stride;
    }
}
