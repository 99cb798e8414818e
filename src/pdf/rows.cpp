/*
 * Turns the glyphs of each page into text lines, and those lines into rows of cells. A read hands
 * the glyph reader a callback that takes one page at a time and appends its lines to a vector
 * owned by the calling function. Page numbers come later from the position in that vector, so a
 * page without text must still append its empty entry. Only the functions that return lines pay
 * for the reading order; those that return rows skip it.
 */
#include "pdf/rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/text.h"
#include "pdf/glyphs.h"
#include "pdf/reading_order.h"

namespace corvane {

namespace {

constexpr double ROW_TOLERANCE = 3.0;

// Halves go to the even neighbour, as the reference rounds edges (the default rounding mode does that).
int round_half_even(double x) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(x);
    // Casting a double that int cannot hold is undefined, so such values are clamped first. The
    // negated test also catches NaN, which fails both comparisons and ends as the smallest int.
    if (!(r > std::numeric_limits<int>::min() && r < std::numeric_limits<int>::max()))
        return r > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace

QString TextRow::text() const {
    QString out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += QStringLiteral(" | ");
        out += cells[i].second;
    }
    return out;
}

// One pass per page with a single open row. The distance is measured from the row's first line,
// not its latest: bottoms at 700, 698 and 696 give a row of the first two, and 696 opens another
// because it lies 4 below 700.
std::vector<TextRow> rows_from_lines(const std::vector<std::vector<TextLine>>& pages) {
    std::vector<TextRow> rows;
    struct Kept {
        double y, x, height;
        QString text;
    };
    std::vector<Kept> kept;
    for (size_t p = 0; p < pages.size(); ++p) {
        kept.clear();
        for (const auto& line : pages[p]) {
            QString text = strip_text(line.text);
            if (!text.isEmpty()) kept.push_back({line.y0, line.x0, line.y1 - line.y0, std::move(text)});
        }
        // Going down the page means a line can only belong to the open row or start the next one.
        std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.y > b.y; });

        const auto close = [&](TextRow& row) {
            // The rounded edges are compared, so cells at 71.6 and 72.4 both count as 72 and their
            // texts decide the order.
            std::sort(row.cells.begin(), row.cells.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : code_point_less(a.second, b.second);
            });
            rows.push_back(std::move(row));
        };
        TextRow open;
        bool have_row = false;
        for (auto& k : kept) {
            if (have_row && std::abs(open.y - k.y) <= ROW_TOLERANCE) {
                open.cells.emplace_back(round_half_even(k.x), std::move(k.text));
                open.height = std::max(open.height, k.height);
                continue;
            }
            if (have_row) close(open);
            open = TextRow{static_cast<int>(p) + 1, k.y, {}, k.height};
            open.cells.emplace_back(round_half_even(k.x), std::move(k.text));
            have_row = true;
        }
        // No later line closes the page's last row; a page with no text left adds no row.
        if (have_row) close(open);
    }
    return rows;
}

std::vector<PageSize> page_sizes(const QString& path) {
    std::vector<PageSize> sizes;
    read_glyphs(path, [&](PageGlyphs&& page) { sizes.push_back({page.width, page.height}); });
    return sizes;
}

namespace {

// The callback holds a reference to `pages`, so the vector must outlive it.
std::function<void(PageGlyphs&&)> collect_lines(std::vector<std::vector<TextLine>>& pages) {
    return [&pages](PageGlyphs&& page) {
        pages.push_back(reading_order(group_lines(page.glyphs), page.width, page.height));
    };
}

// The lines of each page as grouped, without the reading order: rows sort the lines by their bottom edges
// and their cells by left edge and text, so the order the lines come in changes no row. The ordering is
// half the time of a read. A stop asked for ends the document here, between two pages.
std::function<void(PageGlyphs&&)> collect_unordered_lines(std::vector<std::vector<TextLine>>& pages,
                                                          std::stop_token stop = {}) {
    return [&pages, stop = std::move(stop)](PageGlyphs&& page) {
        // Checked before grouping, so the page just delivered is dropped. The exception also skips
        // rows_from_lines in the callers, and no partial rows are returned. A default token never
        // reports a stop.
        if (stop.stop_requested()) throw ReadStopped();
        pages.push_back(group_lines(page.glyphs));
    };
}

}  // namespace

std::vector<std::vector<TextLine>> read_lines(const QString& path) {
    std::vector<std::vector<TextLine>> pages;
    read_glyphs(path, collect_lines(pages));
    return pages;
}

std::vector<std::vector<TextLine>> read_lines_from_bytes(const QByteArray& bytes) {
    std::vector<std::vector<TextLine>> pages;
    read_glyphs_from_bytes(bytes, collect_lines(pages));
    return pages;
}

std::vector<TextRow> read_rows(const QString& path) {
    std::vector<std::vector<TextLine>> pages;
    read_glyphs(path, collect_unordered_lines(pages));
    return rows_from_lines(pages);
}

std::vector<TextRow> read_rows(const std::filesystem::path& file, std::stop_token stop) {
    std::vector<std::vector<TextLine>> pages;
    read_glyphs(file, collect_unordered_lines(pages, std::move(stop)));
    return rows_from_lines(pages);
}

std::vector<TextRow> read_rows_from_bytes(const QByteArray& bytes, std::stop_token stop) {
    std::vector<std::vector<TextLine>> pages;
    read_glyphs_from_bytes(bytes, collect_unordered_lines(pages, std::move(stop)));
    return rows_from_lines(pages);
}

}  // namespace corvane
