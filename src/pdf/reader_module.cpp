// The PDF reader as a module of its own: the poppler-based glyph reader behind a table of functions.
#include <QtGlobal>
#include <exception>

#include "common/error.h"
#include "pdf/reader_api.h"
#include "pdf/rows.h"

namespace corvane {
namespace {

// Handlers are tried in order, so the two specific ones stand before std::exception. A ReadStopped
// leaving `read` becomes Stopped, while a std::bad_alloc comes back as OtherError with only its
// text. The string is written for the two error outcomes alone.
template <typename Read>
ReadOutcome guarded(Read&& read, std::string* error) {
    try {
        read();
        return ReadOutcome::Read;
    } catch (const ReadStopped&) {
        return ReadOutcome::Stopped;
    } catch (const PdfError& e) {
        *error = e.what();
        return ReadOutcome::PdfError;
    } catch (const std::exception& e) {
        *error = e.what();
        return ReadOutcome::OtherError;
    }
}

ReadOutcome read_file(const std::filesystem::path& file, const PageDone& page_done, std::string* error) {
    return guarded([&] { read_glyphs(file, page_done); }, error);
}

ReadOutcome read_bytes(const QByteArray& bytes, const PageDone& page_done, std::string* error) {
    return guarded([&] { read_glyphs_from_bytes(bytes, page_done); }, error);
}

const PdfReaderApi API{PDF_READER_API_VERSION, read_file, read_bytes};

}  // namespace
}  // namespace corvane

extern "C" Q_DECL_EXPORT const corvane::PdfReaderApi* corvane_pdf_reader() {
    // The table is static, so the pointer stays valid while the module is loaded and is not the
    // caller's to free.
    return &corvane::API;
}
