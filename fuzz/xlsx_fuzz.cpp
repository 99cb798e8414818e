// A workbook through our XLSX reader (sheet list, shared strings, every sheet's cells) and through the
// Mrsool orders parser that reads its details sheet. Refusals are Error; anything else is a fault, and so is
// memory past the fuzzer's limit (the reader bounds what it keeps).
//
// The input is a workbook as it is (it begins "PK"), or its parts listed as text that the harness zips with
// valid CRCs (fuzz/common.h), so that mutations reach the XML. The seeds are the fixture workbooks, both
// ways; the repetition syntax makes wide sheets, many rows and deep nesting from a few bytes.
#include <cstddef>
#include <cstdint>

#include "common.h"
#include "common/error.h"
#include "parsers/mrsool_xlsx.h"
#include "xlsx/xlsx_reader.h"

namespace {

// A workbook of this size already holds millions of cells; the reader's own limits are larger still, and
// the repetition syntax reaches them with cells that repeat.
constexpr qsizetype MAX_WORKBOOK = corvane::fuzz::input_cap(16 << 20);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = corvane::fuzz::expand(data, size, MAX_WORKBOOK);
    static const QString path = corvane::fuzz::scratch() + QStringLiteral("/fuzz.xlsx");
    if (!corvane::fuzz::write_input_archive(path, input)) return 0;

    try {
        const corvane::XlsxReader book(path);
        for (qsizetype i = 0; i < book.titles().size(); ++i) {
            try {
                book.sheet(static_cast<int>(i));
            } catch (const corvane::Error&) {
            }
        }
    } catch (const corvane::Error&) {
    }
    try {
        corvane::parse_mrsool_xlsx(path, QStringLiteral("/in/2025-03/orders.xlsx"));
    } catch (const corvane::Error&) {
    }
    return 0;
}
