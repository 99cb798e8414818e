// The glyph reader of the program itself: the PDF reader module, loaded by the first read that needs it.
#include <mutex>
#include <stdexcept>

#include "common/error.h"
#include "common/module.h"
#include "pdf/reader_api.h"
#include "pdf/rows.h"

namespace corvane {

namespace {

// The outcome of the first call is kept: later calls reuse the table, or throw again with the same
// reason without another try at loading. Threads that arrive during the first load wait for it in
// call_once.
const PdfReaderApi& reader() {
    static const PdfReaderApi* api = nullptr;
    static QString why;
    static std::once_flag once;
    std::call_once(once, [] {
        using Entry = const PdfReaderApi* (*)();
        const auto entry = reinterpret_cast<Entry>(
            load_module_symbol(QStringLiteral(CORVANE_PDF_READER_MODULE), "corvane_pdf_reader", &why));
        // Returning, rather than throwing, marks the flag as done; an exception leaving this
        // lambda would make the next call load again.
        if (!entry) return;
        const PdfReaderApi* found = entry();
        if (found && found->version == PDF_READER_API_VERSION)
            api = found;
        else
            why =
                QStringLiteral("%1 comes from another build").arg(QStringLiteral(CORVANE_PDF_READER_MODULE));
    });
    if (!api) throw PdfReaderMissing(QStringLiteral("the PDF reader cannot be loaded: ") + why);
    return *api;
}

void raise(ReadOutcome outcome, const std::string& error) {
    switch (outcome) {
        case ReadOutcome::Read:
            return;
        case ReadOutcome::PdfError:
            throw PdfError(QString::fromStdString(error));
        case ReadOutcome::OtherError:
            throw std::runtime_error(error);
        case ReadOutcome::Stopped:
            throw ReadStopped();
    }
    // Reached only by a value outside the enum, which then ends as an error and not as a finished
    // read.
    throw std::runtime_error(error);
}

}  // namespace

void read_glyphs(const std::filesystem::path& file, const std::function<void(PageGlyphs&&)>& page_done) {
    std::string error;
    // raise takes the string by reference, so it sees what read_file wrote although both stand in
    // one call.
    raise(reader().read_file(file, page_done, &error), error);
}

void read_glyphs_from_bytes(const QByteArray& bytes, const std::function<void(PageGlyphs&&)>& page_done) {
    std::string error;
    raise(reader().read_bytes(bytes, page_done, &error), error);
}

}  // namespace corvane
