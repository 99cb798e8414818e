// One PDF in, its statements or the reason it was set aside out: text rows, app detection, the app's parser.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "model/statement.h"
#include "pdf/rows.h"

namespace corvane {

struct PdfResult {
    std::vector<Statement> statements;
    std::optional<Skipped> skipped;
    bool operator==(const PdfResult&) const = default;
};

// The key of the first app (in the order of `apps()`) whose mark is found in the text, else absent.
std::optional<QString> detect_app(const QString& text);

// Reads the PDF at `path`; `display` is how the file is shown (an archive member's display path), the
// path itself when empty. Only a failure other than a parser's refusal escapes as an exception.
PdfResult parse_pdf(const QString& path, const QString& display = {});

// The same for a file named by the system's own bytes, which a QString cannot hold when they are no UTF-8
// (names from archives made on other systems).
PdfResult parse_pdf(const std::filesystem::path& file, const QString& display);

// A PDF to read: the file, its bytes when they were read whole already, and whether the read was asked to
// stop.
struct PdfInput {
    const std::filesystem::path& file;
    const QByteArray* bytes = nullptr;
    std::stop_token stop = {};
};
// The same as parse_pdf, from the bytes when they are there (they are not read again), else from the file.
// Throws ReadStopped between two pages once `stop` is asked.
PdfResult parse_pdf_input(const PdfInput& pdf, const QString& display);

// What parse_pdf does once the document's rows are read: detection, the app's parser, the folder's month.
PdfResult parse_rows(const std::vector<TextRow>& rows, const QString& display);

}  // namespace corvane
