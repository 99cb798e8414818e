#include "parsers/dispatch.h"

namespace corvane {

PdfResult parse_pdf(const QString& /*path*/, const QString& display) {
    // The PDF reader is not built yet: every PDF is set aside as an unknown layout.
    return {{}, Skipped{display, QStringLiteral("unknown: no reader yet"), {}}};
}

}  // namespace corvane
