#include "pdf/font_text.h"

#include <gtest/gtest.h>

#include <map>

using namespace corvane;

namespace {

const QString* glyphs(std::string_view name) {
    static const std::map<std::string, QString, std::less<>> list = {
        {"A", "A"}, {"f", "f"}, {"i", "i"}, {"space", " "}, {"Euro", "€"}, {"ffi", "\uFB03"}};
    const auto it = list.find(name);
    return it == list.end() ? nullptr : &it->second;
}

}  // namespace

TEST(GlyphText, ReadsGlyphNamesAsTheReference) {
    struct Case {
        const char* name;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"A", QStringLiteral("A")},
        {"A.sc", QStringLiteral("A")},     // a suffix after the point says nothing
        {"f_f_i", QStringLiteral("ffi")},  // parts joined by "_"
        {"f_x", std::nullopt},             // ... each must say something
        {"uni0627", QStringLiteral("\u0627")},
        {"uni00410042", QStringLiteral("AB")},
        {"uni004", std::nullopt},   // groups of four only
        {"uniD800", std::nullopt},  // surrogates name nothing
        {"u1F600", QStringLiteral("\U0001F600")},
        {"u12", std::nullopt},
        {"a83", std::nullopt},  // TeX's numbered names
        {"summationtext", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_text(c.name, glyphs), c.want) << c.name;
}

TEST(BaseEncoding, NamedEncodingsAndDifferences) {
    const CodeTexts standard = base_encoding("StandardEncoding");
    EXPECT_EQ(standard['A'], "A");
    EXPECT_EQ(standard[0x27], QStringLiteral("\u2019"));  // quoteright, not an apostrophe
    EXPECT_TRUE(standard[0x80].isEmpty());
    EXPECT_EQ(base_encoding("WinAnsiEncoding")[0x80], QStringLiteral("€"));
    EXPECT_EQ(base_encoding("MacRomanEncoding")[0x80], QStringLiteral("Ä"));
    EXPECT_EQ(base_encoding("Identity-H")[0x27], QStringLiteral("\u2019"));  // unknown names read as standard

    CodeTexts texts = base_encoding("StandardEncoding");
    apply_differences(texts, {{false, "30"}, {true, "ffi"}, {true, "a31"}, {false, "65"}, {true, "Euro"}},
                      glyphs);
    EXPECT_EQ(texts[30], QStringLiteral("\uFB03"));
    EXPECT_TRUE(texts[31].isEmpty());  // a name without text leaves what was there
    EXPECT_EQ(texts[65], QStringLiteral("€"));
    EXPECT_EQ(texts[66], "B");
}

TEST(Type1Encoding, ReadsTheCodeAssignmentsOfTheFontProgram) {
    const char* program =
        "%!PS-AdobeFont-1.0: CMR10 003.002\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
        "dup 65 /A put\ndup 30 /ffi put\n(dup 66 /B put) pop\nreadonly def\ncurrentfile eexec\n";
    const std::vector<std::pair<long, std::string>> want = {{1, ".notdef"}, {65, "A"}, {30, "ffi"}};
    EXPECT_EQ(type1_encoding(program), want);
    // Broken programs end; they do not stall or pile up.
    EXPECT_EQ(type1_encoding(") ) dup 66 /B put"), (std::vector<std::pair<long, std::string>>{{66, "B"}}));
    EXPECT_TRUE(type1_encoding(std::string(100000, '[')).empty());
}

TEST(ToUnicodeCMap, ReadsCharactersAndRanges) {
    const char* cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "1 begincodespacerange <00> <FF> endcodespacerange\n"
        "3 beginbfchar\n<41> <0041>\n<1F> <D83DDE00>\n<20> <006600660069>\nendbfchar\n"
        "2 beginbfrange\n<30> <32> <0030>\n<60> <61> [<0061> <00620063>]\n<FE> <FF> <00FF>\nendbfrange\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    const std::map<unsigned long, QString> want = {
        {0x41, "A"},
        {0x1F, QStringLiteral("\U0001F600")},
        {0x20, "ffi"},
        {0x30, "0"},
        {0x31, "1"},
        {0x32, "2"},
        {0x60, "a"},
        {0x61, "bc"},
        {0xFE, QStringLiteral("\u00FF")},
        {0xFF, QStringLiteral("\u0100")},  // counting up carries into the next byte
    };
    EXPECT_EQ(to_unicode_cmap(cmap, glyphs), want);
}
