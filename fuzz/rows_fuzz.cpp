// Text rows through detection and every app's parser, without a PDF: the parsers are pure functions of rows,
// and rows written as text let the mutator change an amount, a label or a column where a mutated PDF rarely
// yields text at all. A parser refuses with Unrecognised (a reason); any other exception is a fault.
//
// One row per line: "<page> <y>" then, for each cell, a tab, "<left edge> " and its text. The seeds are the
// rows of the fixture PDFs and samples.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common.h"
#include "parsers/dispatch.h"
#include "pdf/rows.h"

namespace {

// Enough for a statement of a hundred thousand rows, which no app sends. A real document's rows are a few
// kilobytes: the throughput build keeps to 64 KiB, where a text repeated up to the cap took most of its time.
constexpr qsizetype MAX_TEXT = corvane::fuzz::input_cap(4 << 20, 64 << 10);
constexpr int MAX_PAGES = 1000;

template <typename T>
T number(const QByteArray& text, T fallback) {
    T value = fallback;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

// The cells of one line become text lines of their page at (left edge, y); rows_from_lines then groups
// them as it groups a document's lines, so the parsers see rows with the order and blanks they always get.
void add_line(const QByteArray& line, std::vector<std::vector<corvane::TextLine>>& pages) {
    const QList<QByteArray> parts = line.split('\t');
    const QList<QByteArray> head = parts[0].split(' ');
    const int page = std::clamp(number(head[0], 1), 1, MAX_PAGES);
    double y = head.size() > 1 ? number(head[1], 0.0) : 0.0;
    if (!std::isfinite(y)) y = 0;
    if (pages.size() < static_cast<size_t>(page)) pages.resize(static_cast<size_t>(page));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype blank = parts[i].indexOf(' ');
        double x = number(parts[i].left(blank), 0.0);
        if (!std::isfinite(x)) x = 0;
        const QString text = QString::fromUtf8(blank < 0 ? QByteArray() : parts[i].mid(blank + 1));
        pages[static_cast<size_t>(page - 1)].push_back({x, y, x + 10, y + 10, text});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text = corvane::fuzz::expand(data, size, MAX_TEXT);
    std::vector<std::vector<corvane::TextLine>> pages;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty()) add_line(line, pages);
    corvane::parse_rows(corvane::rows_from_lines(pages), QStringLiteral("/in/2025-03/fuzz.pdf"));
    return 0;
}
