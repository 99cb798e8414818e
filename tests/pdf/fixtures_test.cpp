// Our lines and rows against the reference's, kept beside each fixture PDF by make_reference.py.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "common/numbers.h"
#include "pdf/rows.h"

using namespace corvane;

namespace {

// Ends in a slash, so a bare name from FIXTURES and a suffix can be appended directly.
const QString DIR = QStringLiteral(CORVANE_FIXTURES "/pdf/");

// Each name needs three files in DIR: name.pdf, name.lines.json and name.rows.json.
const char* const FIXTURES[] = {"qt_invoice",         "chromium_invoice",     "reportlab_invoice",
                                "cairo_statement",    "cairo_no_unicode_map", "groff_letter",
                                "libreoffice_letter", "pdflatex_table",       "image_only"};

// A file that can't be opened, or whose content isn't a JSON object, gives an empty object.
// Callers must assert that the result isn't empty, or a missing reference would read as one
// without lines or rows.
QJsonObject load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

using Key = std::tuple<double, double, QString>;  // x0 and y0 to 0.01, text

// Rounding lets two readers differ in the last digits of a coordinate: 72.001 and 72.004 both
// become 72.00.
Key key(double x0, double y0, const QString& text) {
    return {round_to(x0, 2), round_to(y0, 2), text};
}

// How many of two lists agree, counted as multisets, and the larger size.
template <class T, class Less = std::less<T>>
std::pair<size_t, size_t> agreement(std::vector<T> a, std::vector<T> b, Less less = {}) {
    // set_intersection needs both lists sorted by the same order it compares with. The lists are
    // taken by value, so sorting leaves the caller's order alone.
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    std::vector<T> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common), less);
    // A repeated item counts as often as both lists hold it: {a, a, b} against {a, b, b} gives 2
    // of 3. Taking the larger size makes missing and surplus items both lower the share.
    return {common.size(), std::max(a.size(), b.size())};
}

// Gives agreement an order for rows. Two rows count as the same when neither is less, so page, y
// and cells must match exactly; y isn't rounded here, unlike in key.
bool row_less(const TextRow& a, const TextRow& b) {
    return std::tie(a.page, a.y, a.cells) < std::tie(b.page, b.y, b.cells);
}

}  // namespace

// The ordered comparisons decide whether a fixture passes; the counts from agreement are only
// printed, to show how far off a failing one is. A failed ASSERT ends the whole test, while a
// failed EXPECT lets the remaining fixtures run.
TEST(Fixtures, LinesAndRowsAreTheReferences) {
    size_t lines_same = 0, lines_all = 0, rows_same = 0, rows_all = 0;
    for (const char* name : FIXTURES) {
        SCOPED_TRACE(name);
        const QJsonObject golden_lines = load(DIR + name + ".lines.json");
        const QJsonObject golden_rows = load(DIR + name + ".rows.json");
        ASSERT_FALSE(golden_lines.isEmpty());
        ASSERT_FALSE(golden_rows.isEmpty());

        const auto pages = read_lines(DIR + name + ".pdf");
        // Must hold before the lines are sorted into pages: want gets one slot per page we read,
        // and the reference's page numbers, which start at 1, index it less one.
        ASSERT_EQ(static_cast<int>(pages.size()), golden_lines["pages"].toInt());
        std::vector<std::vector<Key>> want(pages.size());
        for (const auto& v : golden_lines["lines"].toArray()) {
            const QJsonObject l = v.toObject();
            want[l["page"].toInt() - 1].push_back(
                key(l["x0"].toDouble(), l["y0"].toDouble(), l["text"].toString()));
        }
        size_t same = 0, all = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            std::vector<Key> ours;
            for (const auto& l : pages[p]) ours.push_back(key(l.x0, l.y0, l.text));
            // Same lines, and in the reference's reading order.
            EXPECT_EQ(ours, want[p]) << "page " << p + 1;
            // Blind to order, so a page with the right lines in the wrong order fails the check
            // above but still counts in full here.
            const auto [s, a] = agreement(ours, want[p]);
            same += s;
            all += a;
        }

        std::vector<TextRow> want_rows;
        for (const auto& v : golden_rows["rows"].toArray()) {
            const QJsonObject r = v.toObject();
            // The reference gives page, y and cells, each cell a pair of left edge and text. The
            // row's height stays unset, which does no harm since equality leaves it out.
            TextRow row{r["page"].toInt(), r["y"].toDouble(), {}};
            for (const auto& c : r["cells"].toArray())
                row.cells.emplace_back(c.toArray()[0].toInt(), c.toArray()[1].toString());
            want_rows.push_back(std::move(row));
        }
        // Built from the lines already read, so this checks the grouping into rows on the same
        // input as the lines above.
        const std::vector<TextRow> rows = rows_from_lines(pages);
        EXPECT_EQ(rows, want_rows);
        const auto [rs, ra] = agreement(rows, want_rows, row_less);

        std::printf("%-20s lines %3zu/%-3zu rows %3zu/%-3zu\n", name, same, all, rs, ra);
        lines_same += same;
        lines_all += all;
        rows_same += rs;
        rows_all += ra;
    }
    std::printf("%-20s lines %3zu/%-3zu rows %3zu/%-3zu\n", "all fixtures", lines_same, lines_all, rows_same,
                rows_all);
}

// Rows are read without the reading order of the lines, which only the lines view shows: over every PDF
// of the tests and the samples, the rows must be those of the ordered lines.
TEST(Fixtures, RowsDoNotDependOnTheOrderOfTheLines) {
    // Counts only the documents whose rows were compared; a PDF that is refused doesn't count.
    int documents = 0;
    for (const QString& root :
         {QStringLiteral(CORVANE_FIXTURES), QStringLiteral(CORVANE_FIXTURES "/../../samples")}) {
        QDirIterator it(root, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            std::vector<std::vector<TextLine>> ordered;
            try {
                ordered = read_lines(path);
            } catch (const PdfError&) {
                // A PDF that can't be read for its lines must be refused for its rows with the
                // same error, not give an empty result.
                EXPECT_THROW(read_rows(path), PdfError);
                continue;
            }
            EXPECT_EQ(read_rows(path), rows_from_lines(ordered));
            ++documents;
        }
    }
    // A folder that doesn't exist yields no files and no error, so without this floor the test
    // could pass having compared nothing.
    EXPECT_GE(documents, 30);
}

// The documents that other programs printed (fixtures/printers): our rows are the reference's rows.
TEST(Fixtures, RowsOfOtherProgramsPrintsAreTheReferences) {
    const QDir dir(QStringLiteral(CORVANE_FIXTURES "/printers"));
    const QStringList pdfs = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // Without a PDF the loop below would check nothing and pass.
    ASSERT_FALSE(pdfs.isEmpty());
    for (const QString& pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        // Dropping the four characters of ".pdf" turns "a.pdf" into "a.rows.json" beside it.
        const QJsonObject golden = load(dir.filePath(pdf.chopped(4) + ".rows.json"));
        ASSERT_FALSE(golden.isEmpty());
        std::vector<TextRow> want;
        for (const auto& v : golden["rows"].toArray()) {
            const QJsonObject r = v.toObject();
            TextRow row{r["page"].toInt(), r["y"].toDouble(), {}};
            for (const auto& c : r["cells"].toArray())
                row.cells.emplace_back(c.toArray()[0].toInt(), c.toArray()[1].toString());
            want.push_back(std::move(row));
        }
        EXPECT_EQ(read_rows(dir.filePath(pdf)), want);
    }
}
