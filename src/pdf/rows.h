// A PDF as visual text rows: the text lines of the reference layout analysis, grouped by height into rows
// of cells ordered left to right. Every parser reads its document through these rows.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <stop_token>
#include <utility>
#include <vector>

#include "common/error.h"

namespace corvane {

// One visual row of a page: cells are (left edge rounded to a whole unit, text), left to right.
struct TextRow {
    int page = 0;  // from 1
    double y = 0;  // bottom edge of the row's highest line, PDF units from the page's bottom
    std::vector<std::pair<int, QString>> cells;
    // The height of the row's tallest line, its font size (0 when not known): a reader that joins rows
    // printed a little apart measures their distance by it. It is no part of what the row reads.
    double height = 0;

    QString text() const;  // the cells' texts joined by " | "
    // Rows are the same when they read the same: page, position and cells.
    bool operator==(const TextRow& other) const {
        return page == other.page && y == other.y && cells == other.cells;
    }
};

// One text line of a page in page space (PDF units, y growing upwards); text holds no surrounding blanks.
struct TextLine {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString text;
    bool operator==(const TextLine&) const = default;
};

// A document whose text cannot be read: not a PDF, damaged, protected by a password, without pages.
class PdfError : public Error {
  public:
    using Error::Error;
};

// The program's PDF reader itself cannot be loaded (a broken installation): no document can be read, so the
// read ends with this rather than setting every PDF aside.
class PdfReaderMissing : public Error {
  public:
    using Error::Error;
};

// The text lines of every page, each page in the reference layout's reading order. Throws PdfError.
std::vector<std::vector<TextLine>> read_lines(const QString& path);

// Rows from the lines of each page: lines sorted top down, joined while within 3 units of the row's first
// line, cells sorted by left edge then text. Pages are numbered from 1 by their place in `pages`.
std::vector<TextRow> rows_from_lines(const std::vector<std::vector<TextLine>>& pages);

// rows_from_lines(read_lines(path)), without the reading order, which changes no row. Throws PdfError.
std::vector<TextRow> read_rows(const QString& path);

// The same for a file named by the system's own bytes, which a QString cannot hold when they are no UTF-8.
// Once `stop` is asked, throws ReadStopped after the page being read: a long document ends in a page's time.
std::vector<TextRow> read_rows(const std::filesystem::path& file, std::stop_token stop = {});

// The same for a document held in memory: `bytes` are the whole file. Throws PdfError.
std::vector<std::vector<TextLine>> read_lines_from_bytes(const QByteArray& bytes);
std::vector<TextRow> read_rows_from_bytes(const QByteArray& bytes, std::stop_token stop = {});

// The size of a page's box in PDF units, its rotation applied.
struct PageSize {
    double width = 0, height = 0;
};

// The size of every page, in document order. Throws PdfError.
std::vector<PageSize> page_sizes(const QString& path);

}  // namespace corvane
