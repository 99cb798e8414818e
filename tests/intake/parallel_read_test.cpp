// A read on several workers gives exactly what a read one file after the other gives: every statement and
// every skipped file in the same order, the same originals and duplicates, the progress in file order, and
// workbooks equal cell by cell.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <variant>
#include <vector>

#include <sys/stat.h>

#include "analysis/contract.h"
#include "intake/ingest.h"
#include "parsers/dispatch.h"
#include "reports/workbook.h"
#include "support/files.h"
#include "xlsx/xlsx_reader.h"

using namespace corvane;

namespace {

const QString SAMPLES = QStringLiteral(CORVANE_FIXTURES "/../../samples");

void copy_tree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Read {
    IngestResult result;
    std::vector<std::pair<int, QString>> progress;
};

Read read(const QString& folder, int threads) {
    Read r;
    r.result = ingest_with(
        {folder},
        [&](int i, int total, const QString& name) { r.progress.emplace_back(i * 10000 + total, name); },
        parse_pdf_input, threads);
    return r;
}

std::vector<XlsxSheet> sheets_of(const QString& path) {
    const XlsxReader book(path);
    std::vector<XlsxSheet> sheets;
    for (int i = 0; i < book.titles().size(); ++i) sheets.push_back(book.sheet(i));
    return sheets;
}

}  // namespace

TEST(ParallelRead, GivesWhatAReadOneFileAfterTheOtherGives) {
    QTemporaryDir dir, out;
    const QString in = dir.filePath("in");
    // The samples; every fixture PDF in a month of its own; copies of sample invoices in other months and
    // in an archive, so that which copy counts is decided many times; a damaged PDF and a named pipe.
    copy_tree(SAMPLES, in);
    copy_tree(QStringLiteral(CORVANE_FIXTURES), in + "/2025-06");
    // Copies side by side are examined at the same time, and the later one may be hashed first.
    for (const char* month : {"2025-01", "2025-12"}) {
        ASSERT_TRUE(QDir().mkpath(in + "/" + month));
        for (const char* name : {"j1.pdf", "j2.pdf", "j3.pdf", "j4.pdf"})
            ASSERT_TRUE(
                QFile::copy(SAMPLES + "/2025-03/jahez-2503001234.pdf", in + "/" + month + "/" + name));
        for (const char* name : {"n1.pdf", "n2.pdf", "n3.pdf"})
            ASSERT_TRUE(
                QFile::copy(SAMPLES + "/2025-04/ninja-SINV0005120.pdf", in + "/" + month + "/" + name));
    }
    test::write_zip(in + "/2025-02/bundle.zip",
                    {{"k.pdf", read_all(SAMPLES + "/2025-03/keeta-statement.pdf")},
                     {"j.pdf", read_all(SAMPLES + "/2025-03/jahez-2503001234.pdf")}});
    test::write_file(in + "/2025-02/damaged.pdf", "%PDF-1.4\nnot a document");
    ASSERT_EQ(mkfifo(QFile::encodeName(in + "/2025-02/pipe.pdf").constData(), 0600), 0);

    set_cache_dir({});
    const Read one = read(in, 1);
    ASSERT_GT(one.result.statements.size(), 10u);
    ASSERT_GT(one.result.skipped.size(), 20u);
    const Contract contract = DEFAULT_CONTRACT;
    to_excel(out.filePath("one.xlsx"), one.result.statements, one.result.skipped, contract);
    const std::vector<XlsxSheet> want = sheets_of(out.filePath("one.xlsx"));

    // Many times, with and without the parse cache (which the workers fill at once), to catch a race.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        set_cache_dir(round % 2 ? dir.filePath("cache") : QString());
        const Read many = read(in, 2 + round % 3);
        ASSERT_EQ(many.result.statements.size(), one.result.statements.size());
        for (size_t i = 0; i < one.result.statements.size(); ++i)
            EXPECT_EQ(many.result.statements[i], one.result.statements[i]) << "statement " << i;
        ASSERT_EQ(many.result.skipped.size(), one.result.skipped.size());
        for (size_t i = 0; i < one.result.skipped.size(); ++i)
            EXPECT_EQ(many.result.skipped[i], one.result.skipped[i])
                << "skipped " << i << ": " << many.result.skipped[i].file.toStdString();
        EXPECT_EQ(many.progress, one.progress);
        to_excel(out.filePath("many.xlsx"), many.result.statements, many.result.skipped, contract);
        const std::vector<XlsxSheet> got = sheets_of(out.filePath("many.xlsx"));
        ASSERT_EQ(got.size(), want.size());
        for (size_t s = 0; s < want.size(); ++s) {
            EXPECT_EQ(got[s].title, want[s].title);
            EXPECT_EQ(got[s].rows, want[s].rows) << want[s].title.toStdString();
        }
    }
    set_cache_dir({});
}
