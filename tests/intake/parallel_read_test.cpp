// A read on several workers gives exactly what a read one file after the other gives: every statement and
// every skipped file in the same order, the same originals and duplicates, the progress in file order, and
// workbooks equal cell by cell; also with fewer workers than asked for. Each file is reported as it starts,
// and a stop ends the read at the next file or archive member.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <sys/stat.h>

#include "analysis/contract.h"
#include "common/error.h"
#include "common/text.h"
#include "intake/ingest.h"
#include "parsers/dispatch.h"
#include "reports/workbook.h"
#include "support/files.h"
#include "xlsx/xlsx_reader.h"

using namespace corvane;
using corvane::test::fake_pdf;
using corvane::test::write_file;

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
#ifndef _WIN32
    ASSERT_EQ(mkfifo(QFile::encodeName(in + "/2025-02/pipe.pdf").constData(), 0600), 0);
#endif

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

namespace {

// A folder of `count` invoices named f00.pdf, f01.pdf and so on, for the stand-in reader.
void invoices(const QString& folder, int count) {
    for (int i = 0; i < count; ++i)
        write_file(folder + QString("/f%1.pdf").arg(i, 2, 10, QChar('0')),
                   "%PDF-1.4\napp=jahez inv=" + QByteArray::number(i));
}

int cache_entries(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList({"*.bin"}, QDir::Files).size());
}

}  // namespace

// The status line names the file being read: every file is reported before its reader starts on it, once,
// in the listing's order, also while several workers read side by side.
TEST(ParallelRead, ReportsEachFileAsItsExaminationStarts) {
    QTemporaryDir dir;
    invoices(dir.path(), 24);
    set_cache_dir({});
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::mutex m;
        std::vector<int> reported;
        QStringList read_unreported;
        const auto reader = [&](const PdfInput& pdf, const QString& display) {
            const int number = base_name(display).mid(1, 2).toInt() + 1;
            {
                std::lock_guard lock(m);
                if (static_cast<int>(reported.size()) < number) read_unreported << base_name(display);
            }
            return fake_pdf(pdf, display);
        };
        const auto progress = [&](int i, int total, const QString& name) {
            std::lock_guard lock(m);
            EXPECT_EQ(total, 24);
            EXPECT_EQ(name, QString("f%1.pdf").arg(i - 1, 2, 10, QChar('0')));
            reported.push_back(i);
        };
        ingest_with({dir.path()}, progress, reader, threads);
        std::vector<int> in_order(24);
        for (int i = 0; i < 24; ++i) in_order[static_cast<size_t>(i)] = i + 1;
        EXPECT_EQ(reported, in_order);
        EXPECT_TRUE(read_unreported.isEmpty()) << read_unreported.join(' ').toStdString();
    }
}

// Workers the system cannot start leave the read to those it started, or to the calling thread alone: the
// result and the reports are those of a read on one thread.
TEST(ParallelRead, GoesOnWithTheWorkersTheSystemGives) {
    QTemporaryDir dir;
    invoices(dir.filePath("2025-03"), 12);
    write_file(dir.filePath("2025-04/g.pdf"), "%PDF-1.4\napp=keeta inv=3");
    ASSERT_TRUE(QFile::copy(dir.filePath("2025-03/f03.pdf"), dir.filePath("2025-04/copy.pdf")));
    test::write_zip(dir.filePath("2025-04/b.zip"), {{"z.pdf", "%PDF-1.4\napp=ninja inv=9"}});
    set_cache_dir({});
    const auto read = [&](int threads, const StartThread& start) {
        Read r;
        r.result = ingest_with(
            {dir.path()},
            [&](int i, int total, const QString& name) { r.progress.emplace_back(i * 10000 + total, name); },
            fake_pdf, threads, {}, start);
        return r;
    };
    const Read one = read(1, start_thread);
    ASSERT_EQ(one.result.statements.size(), 14u);
    ASSERT_EQ(one.result.skipped.size(), 1u);  // the copy
    for (int given : {0, 1, 2}) {
        SCOPED_TRACE(given);
        int started = 0;
        const StartThread start = [&](std::function<void()> body) {
            if (started == given)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(body));
        };
        const Read some = read(4, start);
        EXPECT_EQ(started, given);
        EXPECT_EQ(some.result.statements, one.result.statements);
        EXPECT_EQ(some.result.skipped, one.result.skipped);
        EXPECT_EQ(some.progress, one.progress);
    }
}

// A read asked to stop ends with ReadStopped at the next archive member or file, on one worker or several,
// and gives no result; the parse cache keeps only documents read whole, and a read after it gives all.
TEST(ParallelRead, AStopEndsTheReadAtTheNextMemberOrFile) {
    QTemporaryDir dir, cache;
    std::vector<std::pair<QString, QByteArray>> members;
    for (int i = 1; i <= 6; ++i)
        members.emplace_back(QString("m%1.pdf").arg(i), "%PDF-1.4\napp=keeta inv=" + QByteArray::number(i));
    test::write_zip(dir.filePath("in/a.zip"), members);
    invoices(dir.filePath("in"), 30);
    const int total_documents = 36;

    struct Case {
        const char* what;
        const char* stop_at;  // the document whose reading asks for the stop
        bool reader_ends;     // the reader ends that document itself, as at its next page
        int threads;
        QStringList never_read;
    };
    const Case cases[] = {
        {"between members", "m3.pdf", false, 1, {"m4.pdf", "m5.pdf", "m6.pdf", "f00.pdf"}},
        {"inside a member", "m3.pdf", true, 3, {"m4.pdf", "m5.pdf", "m6.pdf"}},
        {"between files", "f04.pdf", false, 1, {"f05.pdf", "f29.pdf"}},
        {"between files on workers", "f04.pdf", false, 3, {"f29.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_cache_dir(cache.filePath(c.what));
        std::stop_source stop;
        std::mutex m;
        QStringList read;
        const auto reader = [&](const PdfInput& pdf, const QString& display) {
            const QString name = display.section("::", -1).section('/', -1);
            {
                std::lock_guard lock(m);
                read << name;
            }
            if (name == c.stop_at) {
                stop.request_stop();
                if (c.reader_ends) throw ReadStopped();
            }
            return fake_pdf(pdf, display);
        };
        EXPECT_THROW(ingest_with({dir.filePath("in")}, {}, reader, c.threads, stop.get_token()), ReadStopped);
        for (const QString& name : c.never_read) EXPECT_FALSE(read.contains(name)) << name.toStdString();
        EXPECT_EQ(cache_entries(cache.filePath(c.what)), read.size() - (c.reader_ends ? 1 : 0));

        const IngestResult all = ingest_with({dir.filePath("in")}, {}, fake_pdf, c.threads);
        EXPECT_EQ(static_cast<int>(all.statements.size()), total_documents);
        EXPECT_TRUE(all.skipped.empty());
    }
    set_cache_dir({});
}
