// Every parser on every part of a real document: a document cut short from the top or the bottom, or
// missing any one of its rows, is read or refused with Unrecognised, and nothing else escapes.
#include <gtest/gtest.h>

#include <QDir>

#include "common/error.h"
#include "parsers/apps.h"
#include "pdf/rows.h"

using namespace corvane;

namespace {

void expect_read_or_refused(const App& app, const std::vector<TextRow>& rows, const std::string& what) {
    try {
        EXPECT_EQ(app.read(rows, "/in/2025-03/x.pdf").size(), 1u) << what;
    } catch (const Unrecognised&) {
    }
}

}  // namespace

// Each app's documents are the PDFs in the fixture folder named by its key.
TEST(Robustness, EveryReaderOnEveryPartOfItsDocuments) {
    for (const App& app : apps()) {
        const QDir folder(QStringLiteral(CORVANE_FIXTURES "/") + app.key);
        const QStringList fixtures = folder.entryList({"*.pdf"}, QDir::Files, QDir::Name);
        EXPECT_FALSE(fixtures.isEmpty()) << "no document of " << app.key.toStdString();
        for (const QString& name : fixtures) {
            const std::string fixture = (app.key + u'/' + name).toStdString();
            const std::vector<TextRow> rows = read_rows(folder.filePath(name));
            ASSERT_FALSE(rows.empty()) << fixture;
            for (size_t cut = 0; cut <= rows.size(); ++cut) {
                const auto at = rows.begin() + static_cast<std::ptrdiff_t>(cut);
                expect_read_or_refused(app, {rows.begin(), at}, fixture + " head " + std::to_string(cut));
                expect_read_or_refused(app, {at, rows.end()}, fixture + " tail " + std::to_string(cut));
                if (cut < rows.size()) {
                    std::vector<TextRow> without = rows;
                    without.erase(without.begin() + static_cast<std::ptrdiff_t>(cut));
                    expect_read_or_refused(app, without, fixture + " without " + std::to_string(cut));
                }
            }
        }
    }
}
