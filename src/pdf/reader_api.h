// What the PDF reader module offers the program that loads it (see common/module.h). Internal to the pdf
// layer. Failures cross as a code and a message, never as an exception.
#pragma once

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <string>

#include "pdf/glyphs.h"

namespace corvane {

enum class ReadOutcome : int {
    Read = 0,
    PdfError = 1,    // the document cannot be read: PdfError with the message
    OtherError = 2,  // any other failure: std::runtime_error with the message
    Stopped = 3      // the page callback ended the read on request: ReadStopped
};

using PageDone = std::function<void(PageGlyphs&&)>;

struct PdfReaderApi {
    int version;  // PDF_READER_API_VERSION of the module's build
    ReadOutcome (*read_file)(const std::filesystem::path& file, const PageDone& page_done,
                             std::string* error);
    ReadOutcome (*read_bytes)(const QByteArray& bytes, const PageDone& page_done, std::string* error);
};

// Raised when the module and the program come from different builds.
constexpr int PDF_READER_API_VERSION = 2;

}  // namespace corvane

// The module's one entry point.
extern "C" const corvane::PdfReaderApi* corvane_pdf_reader();
