/*
 * Checks how the character codes and glyphs of a PDF font become text, one source at a time: glyph
 * names, named encodings with their differences, a Type 1 program's own encoding, a ToUnicode map
 * and a TrueType character map. Functions that need a glyph list get it as a lookup function, here
 * a list of six names. The inputs are literals or bytes built in memory, with format4 making a
 * subtable and truetype_with_cmap wrapping subtables in a font. Missing text shows as nullopt, an
 * empty string or an absent key, depending on the function.
 */
#include "pdf/font_text.h"

#include <gtest/gtest.h>

#include <map>

using namespace corvane;

namespace {

// Returns null for a name not in the list. The map is static, so the pointer stays valid after the
// call, and std::less<> lets a string_view be looked up without a copy.
const QString* glyphs(std::string_view name) {
    static const std::map<std::string, QString, std::less<>> list = {
        {"A", "A"}, {"f", "f"}, {"i", "i"}, {"space", " "}, {"Euro", "€"}, {"ffi", "\uFB03"}};
    const auto it = list.find(name);
    return it == list.end() ? nullptr : &it->second;
}

}  // namespace

// The list's own "ffi" is the single ligature character, so three letters for "f_f_i" show that
// the parts were looked up one by one and joined.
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
    // A number sets the current code; a name fills that code and moves on to the next. So ffi goes
    // to 30, a31 falls on 31, then 65 restarts the count for Euro and 66 keeps its "B".
    apply_differences(texts, {{false, "30"}, {true, "ffi"}, {true, "a31"}, {false, "65"}, {true, "Euro"}},
                      glyphs);
    EXPECT_EQ(texts[30], QStringLiteral("\uFB03"));
    EXPECT_TRUE(texts[31].isEmpty());  // a name without text leaves what was there
    EXPECT_EQ(texts[65], QStringLiteral("€"));
    EXPECT_EQ(texts[66], "B");
}

TEST(Type1Encoding, ReadsTheCodeAssignmentsOfTheFontProgram) {
    // The loop that fills the array is read as text, not run, and leaves the single pair for
    // .notdef. The assignment of B stands inside a string and must not count. Pairs come in
    // program order, so 65 precedes 30.
    const char* program =
        "%!PS-AdobeFont-1.0: CMR10 003.002\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
        "dup 65 /A put\ndup 30 /ffi put\n(dup 66 /B put) pop\nreadonly def\ncurrentfile eexec\n";
    const std::vector<std::pair<long, std::string>> want = {{1, ".notdef"}, {65, "A"}, {30, "ffi"}};
    EXPECT_EQ(type1_encoding(program), want);
    // Broken programs end; they do not stall or pile up.
    EXPECT_EQ(type1_encoding(") ) dup 66 /B put"), (std::vector<std::pair<long, std::string>>{{66, "B"}}));
    // Arrays opened and never closed: a reader that called itself for each bracket could run out
    // of stack here.
    EXPECT_TRUE(type1_encoding(std::string(100000, '[')).empty());
}

TEST(ToUnicodeCMap, ReadsCharactersAndRanges) {
    // Texts are UTF-16, so <D83DDE00> is one character in two halves and <20> stands for three
    // letters. A range with one text counts up from it, while a range with an array gives each
    // code its own. The code space range must add no entries, which comparing the whole map shows.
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

namespace {

// A font program holding nothing but a character map with the given subtables (format 4 or 0 bytes).
std::string truetype_with_cmap(const std::vector<std::string>& subtables) {
    // TrueType numbers are stored high byte first, whatever the machine's own order.
    const auto u16 = [](unsigned v) {
        return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    };
    const auto u32 = [&](unsigned long v) { return u16(static_cast<unsigned>(v >> 16)) + u16(v & 0xFFFF); };
    std::string cmap = u16(0) + u16(static_cast<unsigned>(subtables.size()));
    // Offsets count from the start of the character map: 4 bytes of header and 8 per record come
    // first, so with two subtables the first begins at 20. The records must all precede the
    // subtables, hence the two loops.
    size_t offset = 4 + 8 * subtables.size();
    for (const auto& t : subtables) {
        cmap += u16(3) + u16(1) + u32(offset);
        offset += t.size();
    }
    for (const auto& t : subtables) cmap += t;
    // The explicit length keeps the zero bytes, at which a plain literal would end. The table
    // starts at 28, after 12 bytes of font header and its one 16-byte directory entry.
    return std::string("\0\1\0\0", 4) + u16(1) + u16(16) + u16(0) + u16(0) + "cmap" + u32(0) + u32(28) +
           u32(cmap.size()) + cmap;
}

std::string format4(const std::vector<std::array<int, 3>>& segments) {  // start, end, delta
    const auto u16 = [](unsigned v) {
        return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    };
    // The format stores all ends, then all starts, deltas and range offsets, so each array is
    // gathered on its own.
    std::string ends, starts, deltas, ranges;
    for (const auto& [start, end, delta] : segments) {
        ends += u16(static_cast<unsigned>(end));
        starts += u16(static_cast<unsigned>(start));
        // A negative delta wraps to 16 bits: -0x3E becomes 0xFFC2, and 0x41 + 0xFFC2 is 3 once the
        // carry is dropped.
        deltas += u16(static_cast<unsigned>(delta) & 0xFFFF);
        // A range offset of zero means the glyph is simply code plus delta, with no glyph array to
        // follow.
        ranges += u16(0);
    }
    const unsigned n = static_cast<unsigned>(segments.size());
    // The length is 16 fixed bytes, including the two of padding between ends and starts, plus 8
    // per segment.
    return u16(4) + u16(16 + 8 * n) + u16(0) + u16(2 * n) + u16(0) + u16(0) + u16(0) + ends + u16(0) +
           starts + deltas + ranges;
}

}  // namespace

TEST(TrueTypeUnicode, ReadsTheCharacterMapBackwards) {
    // "A".."C" drawn by glyphs 3..5, and "B" again by glyph 9 in a later subtable.
    const auto map = truetype_unicode(truetype_with_cmap(
        {format4({{0x41, 0x43, -0x3E}, {0xFFFF, 0xFFFF, 1}}), format4({{0x42, 0x42, 0x09 - 0x42}})}));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->at(3), "A");
    EXPECT_EQ(map->count(4), 0u);  // "B" moved on to glyph 9, and glyph 4 keeps nothing
    EXPECT_EQ(map->at(5), "C");
    EXPECT_EQ(map->at(9), "B");

    // Six bytes of header and 256 glyph numbers make 262, so the glyph for 'x' (120) sits at byte
    // 126.
    std::string bytes(262, '\0');  // format 0: one byte per code
    bytes[1] = 0;
    bytes[6 + 'x'] = 7;
    const auto byte_map = truetype_unicode(truetype_with_cmap({bytes}));
    ASSERT_TRUE(byte_map);
    EXPECT_EQ(byte_map->at(7), "x");

    EXPECT_FALSE(truetype_unicode(std::string("\0\1\0\0\0\0", 6)));                 // no character map
    // The escape is octal: \14 is 12.
    EXPECT_FALSE(truetype_unicode(truetype_with_cmap({std::string("\0\14", 2)})));  // format 12 is not read
    // One segment takes 24 bytes; keeping 20 loses its delta and range offset.
    EXPECT_FALSE(
        truetype_unicode(truetype_with_cmap({format4({{0x41, 0x43, 0}}).substr(0, 20)})));  // cut short
}
