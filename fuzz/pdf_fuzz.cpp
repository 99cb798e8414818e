// A PDF's bytes through the whole reading of a document: poppler opens them from memory, our interpreter
// places the glyphs, lines, reading order and rows follow, then detection and the app's parser. A document
// that cannot be read is a reason, never a crash; a parser refuses with Unrecognised, which parse_rows turns
// into a reason, so any exception that comes out is a fault.
#include <cstddef>
#include <cstdint>

#include "common.h"
#include "parsers/dispatch.h"
#include "pdf/rows.h"

namespace {

// Inputs may ask for large documents (many objects, deep arrays) through the repetition syntax; past this
// the time goes to poppler, not to our code.
constexpr qsizetype MAX_DOCUMENT = corvane::fuzz::input_cap(8 << 20);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = corvane::fuzz::expand(data, size, MAX_DOCUMENT);
    std::vector<corvane::TextRow> rows;
    try {
        rows = corvane::read_rows_from_bytes(bytes);
    } catch (const corvane::PdfError&) {
        return 0;
    }
    corvane::parse_rows(rows, QStringLiteral("/in/2025-03/fuzz.pdf"));
    return 0;
}
