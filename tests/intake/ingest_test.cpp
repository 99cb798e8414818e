#include "intake/ingest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "common/error.h"
#include "support/files.h"
#include "support/platform.h"

using namespace corvane;
using namespace Qt::Literals::StringLiterals;
using corvane::test::fake_pdf;
using corvane::test::write_file;
using corvane::test::write_zip;

namespace {

class IngestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_cache_dir({});
    }
    // QDir removes neither names that are no UTF-8 nor paths past PATH_MAX.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(native_path(dir.path()), ec);
    }
    QString at(const QString& rel) const { return dir.filePath(rel); }
    QStringList rel(const QStringList& paths) const {
        QStringList out;
        for (const auto& p : paths) out << p.mid(dir.path().size() + 1);
        return out;
    }
    IngestResult read(const QStringList& paths, const Progress& progress = {}) {
        return ingest_with(paths, progress, fake_pdf);
    }
    QTemporaryDir dir;
};

QStringList shown(const std::vector<ListedFile>& files) {
    QStringList out;
    for (const ListedFile& f : files) out << f.shown;
    return out;
}

std::vector<std::string> reasons(const IngestResult& r) {
    std::vector<std::string> out;
    for (const auto& s : r.skipped) out.push_back(s.reason.text().toStdString());
    return out;
}

#ifndef _WIN32
// Gives what `read` returns. A read still running after `limit` ends the test program at once: a thread
// stuck in a blocking call can be neither stopped nor joined.
IngestResult finishes_within(std::chrono::seconds limit, std::function<IngestResult()> read) {
    std::packaged_task<IngestResult()> task(std::move(read));
    std::future<IngestResult> result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "the read did not finish within %lld s\n",
                     static_cast<long long>(limit.count()));
        std::_Exit(1);
    }
    return result.get();
}
#endif

#ifndef _WIN32
// Nests folders with 200-byte names below `root` until the path of the deepest reaches PATH_MAX; returns
// that path. Each is made from its parent's handle: no call could take the whole path.
QString folder_past_path_max(const QString& root) {
    QDir().mkpath(root);
    QString path = root;
    const std::string name(200, 'd');
    int fd = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0 && QFile::encodeName(path).size() < PATH_MAX) {
        mkdirat(fd, name.c_str(), 0700);
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        path += u'/' + QString::fromStdString(name);
    }
    if (fd >= 0) close(fd);
    return path;
}
#endif

}  // namespace

TEST_F(IngestTest, WalkListsSortedFilesBeforeSubFolders) {
    for (const char* name : {"b.pdf", "A.pdf", "a.txt", "sub/z.csv", "sub/deeper/y.pdf", "sub/a.pdf"})
        write_file(at(name), "x");
#ifndef _WIN32
    std::filesystem::create_directory_symlink(at("sub").toStdString(), at("link").toStdString());
#endif
    EXPECT_EQ(rel(shown(iter_files({dir.path()}).files)),
              QStringList({"A.pdf", "a.txt", "b.pdf", "sub/a.pdf", "sub/z.csv", "sub/deeper/y.pdf"}));
    // Given files are listed as they are, also when missing.
    EXPECT_EQ(shown(iter_files({at("b.pdf"), at("missing.pdf")}).files),
              QStringList({at("b.pdf"), at("missing.pdf")}));
}

TEST_F(IngestTest, FileHashReadsInBlocks) {
    QByteArray big(3 * (1 << 20) + 5, 'q');
    big[123456] = 'z';
    write_file(at("big.pdf"), big);
    EXPECT_EQ(file_hash(native_path(at("big.pdf"))),
              QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex()));
    EXPECT_THROW(file_hash(native_path(at("missing.pdf"))), Error);

    // Kept whole when it fits, else hashed all the same and not kept.
    const QString digest = file_hash(native_path(at("big.pdf")));
    for (const qint64 keep_max :
         {qint64{1} << 30, big.size() + qint64{0}, big.size() - qint64{1}, qint64{0}}) {
        QByteArray kept("stale");
        EXPECT_EQ(file_hash(native_path(at("big.pdf")), &kept, keep_max), digest) << keep_max;
        EXPECT_EQ(kept, keep_max >= big.size() ? big : QByteArray()) << keep_max;
    }
}

TEST_F(IngestTest, RoutesEveryFileByItsEndingAndSetsCopiesAside) {
    write_file(at("2025-03/a.pdf"), "app=jahez inv=1");
    write_file(at("2025-03/b.pdf"), "app=jahez inv=1");  // an exact copy of a.pdf
    write_file(at("2025-04/c.PDF"), "app=keeta inv=2");
    write_file(at("notes.txt"), "nothing");
    write_file(at("orders/sales.csv"), "1,2");
    write_file(at("orders/mrsool.xls"), "old");
    write_file(at("orders/Mrsool_Orders.XLSX"), "not yet readable");
    write_file(at("scan/a-scan.pdf"), "skip=unreadable: no text layer (scanned PDF)");
    write_file(at("scan/b-scan.pdf"), "skip=unreadable: no text layer (scanned PDF)");
    write_file(at("stmt/a.pdf"), "skip=statement: Keeta: commission breakdown not found|keeta");
    write_file(at("stmt/b.pdf"), "skip=statement: Keeta: commission breakdown not found|keeta");
    write_file(at("zips/bad.zip"), "this is no archive");
#ifdef _WIN32
    constexpr size_t dead_links = 0;  // Windows makes links only with a privilege
#else
    std::filesystem::create_symlink(at("gone.pdf").toStdString(), at("zips/dead.pdf").toStdString());
    constexpr size_t dead_links = 1;
#endif

    IngestResult r = read(
        {at("2025-03"), at("2025-04"), at("notes.txt"), at("orders"), at("scan"), at("stmt"), at("zips")});

    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[0].file, at("2025-03/a.pdf"));
    EXPECT_EQ(r.statements[0].month, "2025-03");
    EXPECT_EQ(r.statements[1].file, at("2025-04/c.PDF"));
    EXPECT_EQ(r.statements[1].month, "2025-04");

    struct Want {
        const char* file;
        const char* reason;
        const char* app;
    };
    const Want want[] = {
        {"2025-03/b.pdf", "duplicate: identical copy of a.pdf", "jahez"},
        {"orders/Mrsool_Orders.XLSX", "unknown: XLSX: not a workbook (the file is no ZIP archive)", ""},
        {"orders/mrsool.xls", "orders", ""},
        {"orders/sales.csv", "orders", ""},
        {"scan/a-scan.pdf", "unreadable: no text layer (scanned PDF)", ""},
        {"scan/b-scan.pdf", "duplicate: identical copy of a-scan.pdf", ""},
        {"stmt/a.pdf", "statement: Keeta: commission breakdown not found", ""},
        {"stmt/b.pdf", "duplicate: identical copy of a.pdf", "keeta"},
        {"zips/bad.zip", "unreadable: bad zip", ""},
    };
    ASSERT_EQ(r.skipped.size(), std::size(want) + dead_links) << testing::PrintToString(reasons(r));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(r.skipped[i].file, at(want[i].file));
        EXPECT_EQ(r.skipped[i].reason.text().toStdString(), want[i].reason);
        EXPECT_EQ(r.skipped[i].app.toStdString(), want[i].app);
    }
    // A file that cannot be opened is unreadable, with the system's description.
    if (dead_links) {
        EXPECT_EQ(r.skipped.back().file, at("zips/dead.pdf"));
        EXPECT_TRUE(r.skipped.back().reason.text().startsWith("unreadable: No such file or directory"));
    }
}

TEST_F(IngestTest, SpecialFilesAreSetAsideWithoutBlockingTheRead) {
#ifdef _WIN32
    POSIX_ONLY("named pipes and /dev/zero");
#else
    // A named pipe blocks whoever opens or reads it; /dev/zero never ends. Each only looks like a document.
    write_file(at("good.pdf"), "app=jahez inv=1");
    ASSERT_EQ(mkfifo(at("pipe.pdf").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(mkfifo(at("orders-mrsool.xlsx").toLocal8Bit().constData(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", at("zero.pdf").toStdString());
    std::filesystem::create_symlink("/dev/zero", at("zero.zip").toStdString());

    const IngestResult r = finishes_within(std::chrono::seconds(20), [&] { return read({dir.path()}); });

    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].file, at("good.pdf"));
    ASSERT_EQ(r.skipped.size(), 4u) << testing::PrintToString(reasons(r));
    const char* special[] = {"orders-mrsool.xlsx", "pipe.pdf", "zero.pdf", "zero.zip"};
    for (size_t i = 0; i < std::size(special); ++i) {
        EXPECT_EQ(r.skipped[i].file, at(special[i]));
        EXPECT_EQ(r.skipped[i].reason.text(), "unreadable: not a regular file");
    }
#endif
}

TEST_F(IngestTest, FoldersThatCannotBeListedAreSetAsideWithTheSystemsReason) {
#ifdef _WIN32
    POSIX_ONLY("paths past PATH_MAX and permission bits");
#else
    write_file(at("good.pdf"), "app=jahez inv=1");
    // No folder opens by a path past PATH_MAX, whoever runs the read.
    std::vector<std::pair<QString, QString>> want = {
        {folder_past_path_max(at("deep")), "unreadable: File name too long"}};
    // Permission bits stop every user but root.
    if (geteuid() != 0) {
        write_file(at("locked/a.pdf"), "app=keeta inv=2");
        ASSERT_EQ(chmod(at("locked").toLocal8Bit().constData(), 0), 0);
        want.emplace_back(at("locked"), "unreadable: Permission denied");
    }

    const IngestResult r = read({dir.path()});
    chmod(at("locked").toLocal8Bit().constData(), 0700);

    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].file, at("good.pdf"));
    ASSERT_EQ(r.skipped.size(), want.size()) << testing::PrintToString(reasons(r));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r.skipped[i].file, want[i].first);
        EXPECT_EQ(r.skipped[i].reason.text(), want[i].second);
        EXPECT_EQ(r.skipped[i].app, "");
    }
#endif
}

TEST_F(IngestTest, NamesInOtherEncodingsAreReadAndShownWithReplacementCharacters) {
#ifdef _WIN32
    POSIX_ONLY("names that are bytes");
#else
    // Archives made on other systems leave names in their own encodings: Arabic "فاتورة" in CP1256 for a
    // loose invoice, Latin-1 "résumé" for a folder that holds the orders workbook and an archive.
    namespace fs = std::filesystem;
    const QString samples = QStringLiteral(CORVANE_FIXTURES "/../../samples/2025-03/");
    const fs::path month = fs::path(QFile::encodeName(at("2025-03")).toStdString());
    const std::string cp1256 = "\xdd\xc7\xca\xe6\xd1\xc9", latin1 = "r\xe9sum\xe9";
    fs::create_directories(month / latin1);
    fs::copy_file((samples + "jahez-2503001234.pdf").toStdString(), month / (cp1256 + ".pdf"));
    fs::copy_file((samples + "Mrsool_Orders_2025-03.xlsx").toStdString(),
                  month / latin1 / "Mrsool_Orders.xlsx");
    QFile keeta(samples + "keeta-3025033100004417250016.pdf");
    ASSERT_TRUE(keeta.open(QIODevice::ReadOnly));
    write_zip(at("archive.zip"), {{"keeta.pdf", keeta.readAll()}});
    fs::rename(QFile::encodeName(at("archive.zip")).toStdString(), month / latin1 / "archive.zip");

    const IngestResult r = ingest({dir.path()});

    const QString folder = at(QStringLiteral("2025-03/r\uFFFDsum\uFFFD/"));
    const std::pair<QString, QString> want[] = {
        {"jahez", at(QStringLiteral("2025-03/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.pdf"))},
        {"mrsool", folder + "Mrsool_Orders.xlsx"},
        {"keeta", folder + "archive.zip::keeta.pdf"},
    };
    EXPECT_TRUE(r.skipped.empty()) << testing::PrintToString(reasons(r));
    ASSERT_EQ(r.statements.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(r.statements[i].app, want[i].first);
        EXPECT_EQ(r.statements[i].file, want[i].second);
        EXPECT_EQ(r.statements[i].month, "2025-03");
    }
#endif
}

TEST_F(IngestTest, SiblingFoldersGoInCodePointOrderWhateverTheirCreation) {
    // Copies of one invoice in two month folders: the copy in the first folder by name counts, with its
    // month, however the file system lists the folders. Both creation orders are tried.
    for (const bool april_first : {true, false}) {
        QTemporaryDir root;
        const QStringList months =
            april_first ? QStringList{"2025-04", "2025-03"} : QStringList{"2025-03", "2025-04"};
        for (const QString& m : months) {
            QDir().mkpath(root.filePath(m));
            for (int i = 0; i < 30; ++i) QDir().mkpath(root.filePath(m + "/pad" + QString::number(i)));
            write_file(root.filePath(m + "/inv.pdf"), "app=jahez inv=7");
        }
        const IngestResult r = read({root.path()});
        ASSERT_EQ(r.statements.size(), 1u);
        EXPECT_EQ(r.statements[0].month, "2025-03") << april_first;
        ASSERT_EQ(r.skipped.size(), 1u);
        EXPECT_EQ(r.skipped[0].file, root.filePath("2025-04/inv.pdf"));
    }
}

TEST_F(IngestTest, ARelativeMonthFolderGivesItsMonth) {
    write_file(at("2025-03/a.pdf"), "app=jahez inv=1");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const IngestResult bare = read({"2025-03"});
    const IngestResult dotted = read({"./2025-03"});
    QDir::setCurrent(before);
    ASSERT_EQ(bare.statements.size(), 1u);
    ASSERT_EQ(dotted.statements.size(), 1u);
    EXPECT_EQ(bare.statements[0].month, "2025-03");
    EXPECT_EQ(dotted.statements[0].month, "2025-03");
}

TEST_F(IngestTest, ArabicNamesAndTheSystemsSeparatorsAreReadAndShown) {
    // Owners name their folders in Arabic; Windows gives paths with a drive letter and backslashes, which
    // the names shown keep and the month is still found in.
    write_file(at(u"فواتير/2025-03/جاهز مارس.pdf"_s), "app=jahez inv=1");
    write_zip(at(u"فواتير/2025-04/أرشيف.zip"_s), {{u"كيتا.pdf"_s, "%PDF-1.4\napp=keeta inv=2"}});
    const QString given = QDir::toNativeSeparators(at(u"فواتير"_s));
    const QString sep = QDir::separator();

    const IngestResult r = read({given});

    EXPECT_TRUE(r.skipped.empty()) << testing::PrintToString(reasons(r));
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[0].file, given + sep + u"2025-03"_s + sep + u"جاهز مارس.pdf"_s);
    EXPECT_EQ(r.statements[0].month, "2025-03");
    EXPECT_EQ(r.statements[1].file, given + sep + u"2025-04"_s + sep + u"أرشيف.zip::كيتا.pdf"_s);
    EXPECT_EQ(r.statements[1].month, "2025-04");
}

TEST_F(IngestTest, AFileReachedTwiceIsReadOnce) {
    write_file(at("x/a.pdf"), "app=ninja inv=5");
    IngestResult r = read({at("x/a.pdf"), at("x")});
    ASSERT_EQ(r.statements.size(), 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].reason.text(), "duplicate: identical copy of a.pdf");
    EXPECT_EQ(r.skipped[0].app, "ninja");
}

TEST_F(IngestTest, ProgressCountsEveryListedFileBeforeTouchingIt) {
    write_file(at("a.pdf"), "app=jahez inv=1");
    write_file(at("b.txt"), "ignored");
    write_file(at("c.csv"), "1");
    std::vector<std::tuple<int, int, QString>> calls;
    read({dir.path()}, [&](int i, int n, const QString& name) { calls.emplace_back(i, n, name); });
    EXPECT_EQ(calls, (std::vector<std::tuple<int, int, QString>>{
                         {1, 3, "a.pdf"}, {2, 3, "b.txt"}, {3, 3, "c.csv"}}));
}

TEST_F(IngestTest, SameInvoiceNumberKeepsTheFirstRead) {
    write_file(at("a.pdf"), "app=jahez inv=9");
    write_file(at("b.pdf"), "app=jahez inv=9 other bytes");
    write_file(at("c.pdf"), "app=keeta inv=9");
    write_file(at("d.pdf"), "app=nuqta from=2025-03-01");
    write_file(at("e.pdf"), "app=nuqta from=2025-03-16");
    write_file(at("f.pdf"), "app=nuqta from=2025-03-16 other bytes");
    IngestResult r = read({dir.path()});
    ASSERT_EQ(r.statements.size(), 4u);  // a, c and the two periods without a number
    ASSERT_EQ(r.skipped.size(), 2u);
    EXPECT_EQ(r.skipped[0].file, at("b.pdf"));
    EXPECT_EQ(r.skipped[0].reason.text(), "duplicate: same invoice number as a.pdf");
    EXPECT_EQ(r.skipped[0].app, "");
    EXPECT_EQ(r.skipped[1].file, at("f.pdf"));
    EXPECT_EQ(r.skipped[1].reason.text(), "duplicate: same document as e.pdf");
}

TEST_F(IngestTest, APayoutSavedTwiceCountsOnce) {
    // A payout report has no number: a copy that differs by a byte (saved again by a viewer, or sitting in
    // a ZIP of another download) says the same and is set aside; another period's report stays.
    const QString payout =
        QStringLiteral(CORVANE_FIXTURES "/../../samples/2025-03/nuqta-payout-2025-03-16.pdf");
    QFile in(payout);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QDir().mkpath(at("2025-03"));
    write_file(at("2025-03/a-payout.pdf"), bytes);
    write_file(at("2025-03/b-payout (1).pdf"), bytes + "\n");
    write_zip(at("2025-03/c-download.zip"), {{"payout.pdf", bytes + "\n\n"}});
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(CORVANE_FIXTURES "/nuqta/nuqta-payout.pdf"), at("2025-03/d-other.pdf")));

    const IngestResult r = ingest({at("2025-03")});
    ASSERT_EQ(r.statements.size(), 2u) << testing::PrintToString(reasons(r));
    EXPECT_EQ(r.statements[1].file, at("2025-03/d-other.pdf"));  // other figures
    std::vector<std::pair<QString, std::string>> dropped;
    for (const Skipped& s : r.skipped) dropped.emplace_back(s.file, s.reason.text().toStdString());
    const QString copy = at("2025-03/b-payout (1).pdf"),
                  member = at("2025-03/c-download.zip") + "::payout.pdf";
    EXPECT_EQ(dropped, (std::vector<std::pair<QString, std::string>>{
                           {copy, "duplicate: same document as a-payout.pdf"},
                           {member, "duplicate: same document as a-payout.pdf"}}));
    for (const Skipped& s : r.skipped) EXPECT_EQ(s.reason.code, SkipCode::duplicate);
}

TEST_F(IngestTest, ReadsAMrsoolOrdersWorkbookWithTheMonthOfItsFolder) {
    const QString book = at("2025-02/Mrsool_Orders.xlsx");
    QDir().mkpath(at("2025-02"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_FIXTURES) + "/mrsool/orders-libreoffice.xlsx", book));
    write_file(at("2025-02/orders-mrsool-old.xlsx"), "no workbook");
    const IngestResult r = ingest({dir.path()});
    ASSERT_EQ(r.statements.size(), 1u);
    const Statement& st = r.statements[0];
    EXPECT_EQ(st.app, "mrsool");
    EXPECT_EQ(st.kind, "orders");
    EXPECT_EQ(st.file, book);
    EXPECT_EQ(st.month, "2025-02");
    EXPECT_EQ(st.sales_inc, 419.84);
    EXPECT_EQ(st.orders, 6);
    ASSERT_EQ(st.children.size(), 3u);
    EXPECT_EQ(st.children[0].branch, "حفر الباطن");
    EXPECT_EQ(st.children[0].month, "");  // children travel with their parent
    // A workbook that cannot be read is set aside with the reader's message, and the read goes on.
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].file, at("2025-02/orders-mrsool-old.xlsx"));
    EXPECT_EQ(r.skipped[0].reason.text(), "unknown: XLSX: not a workbook (the file is no ZIP archive)");
    EXPECT_EQ(r.skipped[0].app, "");
}

// The program's own exports in a folder that is read are known by the creator they name, whatever they are
// called, and leave no statement and no note; a file that only looks alike is read as before.
TEST_F(IngestTest, TheProgramsOwnWorkbooksAndReportsAreLeftOutWithoutANote) {
    const QByteArray own_core =
        "<?xml version=\"1.0\"?><cp:coreProperties><dc:creator>Corvane 1.0.0"
        "</dc:creator></cp:coreProperties>";
    const QByteArray other_core = "<cp:coreProperties><dc:creator>Corvane</dc:creator></cp:coreProperties>";
    write_zip(at("app-commissions.xlsx"), {{"[Content_Types].xml", "x"}, {"docProps/core.xml", own_core}});
    write_zip(at("mrsool-orders.xlsx"), {{"docProps/core.xml", own_core}});  // not read as Mrsool's
    write_zip(at("sales.xlsx"), {{"docProps/core.xml", other_core}});        // no version: not ours
    // Qt writes the creator in UTF-16 after a byte order mark.
    QByteArray utf16("\xFE\xFF", 2);
    for (const char c : QByteArray("Corvane 2.3")) utf16.append('\0').append(c);
    write_file(at("report.pdf"), "%PDF-1.4\n1 0 obj << /Creator (" + utf16 + ") >> endobj\n");
    write_file(at("copy-of-report.pdf"), "%PDF-1.4\n1 0 obj << /Creator (Corvane 1.0.0) >> endobj\n");
    write_file(at("invoice.pdf"), "%PDF-1.4\napp=jahez inv=7 /Creator (Other 1.0)\n");

    const IngestResult r = read({dir.path()});
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0].invoice_no, "7");
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(rel({r.skipped[0].file}), QStringList{"sales.xlsx"});
    EXPECT_EQ(r.skipped[0].reason.code, SkipCode::orders);
}
