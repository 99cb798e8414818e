// One PDF in, its statements or the reason it was set aside out: text rows, app detection, the app's parser.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "model/statement.h"

namespace corvane {

struct PdfResult {
    std::vector<Statement> statements;
    std::optional<Skipped> skipped;
    bool operator==(const PdfResult&) const = default;
};

// Reads the PDF at `path`; `display` is how the file is shown (an archive member's display path).
// Only a failure other than a parser's refusal escapes as an exception.
PdfResult parse_pdf(const QString& path, const QString& display);

}  // namespace corvane
