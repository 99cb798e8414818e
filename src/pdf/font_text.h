// How the reference turns the codes of a simple (one-byte) font into text when the font's own Unicode map
// does not say: by the glyph names of its encoding, a named base encoding amended by /Differences, or the
// encoding written in an embedded Type 1 font program. Pure code; the glyph list comes in as a function.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// The Adobe glyph list: the text of a standard glyph name, or nullptr.
using GlyphList = std::function<const QString*(std::string_view name)>;

// The text of a glyph name: a listed name, "uniXXXX..." or "uXXXX[XX]", parts joined by "_" each read
// alone, anything after a "." ignored. Absent for names that say nothing.
std::optional<QString> glyph_text(std::string_view name, const GlyphList& list);

// Code to text of a simple font: empty where a code has no text.
using CodeTexts = std::array<QString, 256>;

// The base encoding of that name (StandardEncoding, MacRomanEncoding, WinAnsiEncoding, PDFDocEncoding);
// any other name gives StandardEncoding.
CodeTexts base_encoding(std::string_view name);

// /Differences laid over a base: numbers set the code, each name after one fills the next code. Names
// without text leave the base's text in place.
void apply_differences(CodeTexts& texts, const std::vector<std::pair<bool, std::string>>& differences,
                       const GlyphList& list);

// The code assignments ("dup 32 /space put") of the clear-text part of a Type 1 font program, in order.
std::vector<std::pair<long, std::string>> type1_encoding(std::string_view cleartext);

// The reference's stand-in for a missing /ToUnicode of a TrueType CID font: the font program's own
// character map (subtables of format 0, 2 and 4) read backwards, glyph to character, taking glyph numbers
// for CIDs. Absent when the program has no character map or one of another format.
std::optional<std::map<unsigned long, QString>> truetype_unicode(std::string_view font);

// A /ToUnicode CMap of a simple font as the reference reads it: bfchar and bfrange entries, targets in
// UTF-16BE (or glyph names).
std::map<unsigned long, QString> to_unicode_cmap(std::string_view cmap, const GlyphList& list);

}  // namespace corvane
