// The characters of a PDF's pages as the reference layout analysis places them. Internal to the pdf layer:
// the only place that knows the PDF library.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/native_file.h"
#include "pdf/lines.h"

namespace corvane {

struct PageGlyphs {
    int page = 0;                  // from 1
    double width = 0, height = 0;  // the page box in page space, rotation applied
    std::vector<Glyph> glyphs;     // in content-stream order; text inside form objects is left out
};

// Calls `page_done` for every page in document order. Throws PdfError when the document cannot be read.
// The file is named by the system's own bytes, which a QString cannot hold when they are no UTF-8.
void read_glyphs(const std::filesystem::path& file, const std::function<void(PageGlyphs&&)>& page_done);

// The same for a file named as text.
inline void read_glyphs(const QString& path, const std::function<void(PageGlyphs&&)>& page_done) {
    read_glyphs(native_path(path), page_done);
}

// The same for a document held in memory (`bytes` are a whole file's).
void read_glyphs_from_bytes(const QByteArray& bytes, const std::function<void(PageGlyphs&&)>& page_done);

}  // namespace corvane
