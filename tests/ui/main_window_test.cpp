/*
 * Drives a real MainWindow through its members and compares what its tables, filters, status line
 * and settings then hold. Tests either put statements in directly and call refresh_all, or start a
 * read, which runs on a thread of its own, and turn the event loop until reading() is false. The
 * hooks read_fn, start_thread, run_dialog and dialogs.save_file are replaced by lambdas, so a test
 * can hold a read, make it fail or answer a dialog. Language, custom rules and cache folder belong
 * to the process, so tests that change them put them back.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "common/error.h"
#include "model/branches.h"
#include "parsers/apps.h"
#include "reports/workbook.h"
#include "shell/build_info.h"
#include "shell/i18n.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/pdf_writer.h"
#include "support/print.h"
#include "ui/app.h"
#include "ui/dialogs.h"
#include "xlsx/xlsx_reader.h"

using namespace corvane;
using corvane::test::test_app;

namespace {

// CORVANE_FIXTURES has to be a string literal set by the build, because it is joined to the suffix
// at compile time; the samples stand two levels above it.
const QString SAMPLES = QStringLiteral(CORVANE_FIXTURES "/../../samples");

// Reduces listed files to their display names, so a test can compare a list of paths with plain
// strings.
QStringList shown(const std::vector<ListedFile>& files) {
    QStringList out;
    for (const ListedFile& f : files) out << f.shown;
    return out;
}

// An invoice with one commission line and no VAT set. Without sales the app's shares cannot be
// worked out, which the sorting test uses to get a dash.
Statement invoice(QString app, QString month, double commission, std::optional<double> sales) {
    Statement st;
    st.app = app;
    st.kind = "invoice";
    st.month = month;
    st.file = "/in/" + month + "/" + app + ".pdf";
    st.add("Commission", "commission", commission);
    st.sales_inc = sales;
    return st;
}

// A window on settings of its own in a temporary folder, reading without a cache, in English.
class WindowTest : public ::testing::Test {
  protected:
    // The application object comes first, since Qt widgets cannot be made without one. The
    // language is in the settings before apply_look and build run, so the widgets get their texts
    // in it; tests that change the language later repeat that order.
    void SetUp() override {
        test_app();
        ASSERT_TRUE(dir.isValid());
        Settings s(dir.filePath("settings.json"));
        s.set("language", language());
        w = std::make_unique<MainWindow>(&test_app(), s);
        set_cache_dir({});
        w->apply_look();
        w->build();
    }
    // The window goes first, while the language it was built in still holds. Language and layout
    // direction outlive the window, so they are reset here for the tests that follow.
    void TearDown() override {
        w.reset();
        set_lang("ar");
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Called from SetUp and not from a constructor, so the override of a derived fixture is the
    // one that runs.
    virtual QString language() const { return "en"; }

    // Turns the event loop while waiting, which lets the reports and the result of the read reach
    // the window; a plain sleep would block them. Returns false if the read is still going after
    // ms milliseconds.
    bool wait_idle(int ms = 20000) {
        return QTest::qWaitFor([&] { return !w->reading(); }, ms);
    }
    QString cell(Table* t, int row, int col) const {
        return t->item(row, col) ? t->item(row, col)->text() : "<none>";
    }
    // The column of a heading text, or of a catalogue key where the heading keeps one (the metrics).
    int column(Table* t, const QString& header) const {
        // Looking a column up by its heading keeps the tests independent of the column order. The
        // key in UserRole matches in whatever language the heading is shown.
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* heading = t->horizontalHeaderItem(c);
            if (heading->text() == header || heading->data(Qt::UserRole).toString() == header) return c;
        }
        return -1;
    }

    // Declared before the window, so it is destroyed after it: the folder with the settings file
    // outlasts its user.
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
};

}  // namespace

TEST_F(WindowTest, ReadingTheSamplesFillsEveryTableTheFiltersAndTheChart) {
    std::vector<std::tuple<int, int, QString>> progress;
    // Connected before the read starts, so that the first report, number 1, cannot be missed.
    QObject::connect(w->bridge, &Bridge::progress,
                     [&](int a, int b, const QString& n) { progress.emplace_back(a, b, n); });
    w->read({SAMPLES});
    // Checked before the event loop turns again: read itself shows the bar and disables the
    // buttons, without waiting for a first report.
    EXPECT_FALSE(w->prog->isHidden());
    for (const auto& [key, b] : w->btns) EXPECT_FALSE(b->isEnabled()) << key.toStdString();
    ASSERT_TRUE(wait_idle());

    // The two counts together cover the 17 sample files the read took in: 11 became documents and
    // 6 were set aside.
    EXPECT_EQ(w->status->text(), "11 documents read. 6 files set aside (duplicate / summary / order data).");
    ASSERT_FALSE(progress.empty());
    // A report holds the position, the total and the name. The first must be 1 and the last must
    // equal the total, so the bar ends full.
    EXPECT_EQ(std::get<0>(progress.front()), 1);
    EXPECT_EQ(std::get<0>(progress.back()), std::get<1>(progress.back()));  // in file order, to the last
    for (const auto& [key, b] : w->btns) EXPECT_TRUE(b->isEnabled()) << key.toStdString();
    EXPECT_TRUE(w->prog->isHidden());

    EXPECT_EQ(w->t_sum->rowCount(), 7);  // one per app
    EXPECT_EQ(w->t_sum->columnCount(), 13);
    EXPECT_EQ(w->t_docs->rowCount(), 11);
    EXPECT_EQ(w->t_month->columnCount(), 14);
    EXPECT_GT(w->t_month->rowCount(), 7);
    EXPECT_EQ(w->t_branch->columnCount(), 15);
    EXPECT_GT(w->t_branch->rowCount(), w->t_month->rowCount());
    EXPECT_GE(w->t_notes->rowCount(), 6);  // every file set aside, after the alerts
    EXPECT_EQ(w->f_app->count(), 8);       // all apps, then the seven
    EXPECT_EQ(w->f_app->itemText(0), "All apps");
    EXPECT_EQ(w->f_month->itemData(1).toString(), "2025-09");  // newest month first
    EXPECT_EQ(w->bars->rows().size(), 6u);                     // Jahez has no sales

    // The summary shows the analysis's figures: Nuqta's shares stand on its month with sales.
    int nuqta = -1;
    // The row is searched by name because its place depends on the table's sorting.
    for (int r = 0; r < w->t_sum->rowCount(); ++r)
        if (cell(w->t_sum, r, 0) == "Nuqta") nuqta = r;
    ASSERT_GE(nuqta, 0);
    EXPECT_EQ(cell(w->t_sum, nuqta, column(w->t_sum, "ded_pct")), QString::fromUtf8("\u200E13.9%"));
}

TEST_F(WindowTest, ClickingTheSalesHeaderSortsByNumber) {
    w->statements = {invoice("jahez", "2025-03", 100, 10000.0), invoice("keeta", "2025-03", 100, 9000.0),
                     invoice("ninja", "2025-03", 100, std::nullopt)};
    // Statements put in by hand show up in the tables only after refresh_all.
    w->refresh_all();
    // The header has to be laid out before its section positions mean anything, hence show and one
    // turn of the event loop before the click.
    w->show();
    QApplication::processEvents();
    QHeaderView* header = w->t_sum->horizontalHeader();
    const int sales = column(w->t_sum, "sales");
    ASSERT_GE(sales, 0);
    // Clicks the middle of the section, away from its edges, where a press would start a resize
    // instead of a sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(sales) + header->sectionSize(sales) / 2, 5));
    ASSERT_EQ(header->sortIndicatorSection(), sales);
    // Either direction is accepted for the first click; a descending result is reversed before it
    // is compared.
    const Qt::SortOrder first = header->sortIndicatorOrder();
    // The order tells sorting by number from sorting by text: as text, "10,000.00" would come
    // before "9,000.00". An unknown value stands below the numbers.
    const QStringList ascending = {"—", "\u200E9,000.00", "\u200E10,000.00"};
    QStringList got;
    for (int r = 0; r < 3; ++r) got << cell(w->t_sum, r, sales);
    if (first == Qt::AscendingOrder) {
        EXPECT_EQ(got, ascending);
    } else {
        std::reverse(got.begin(), got.end());
        EXPECT_EQ(got, ascending);
    }
    // The user's sort survives a refresh.
    w->refresh_all();
    EXPECT_EQ(header->sortIndicatorSection(), sales);
}

TEST_F(WindowTest, AFilterChoiceSurvivesARefreshAndFallsBackWhenItsValueIsGone) {
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0), invoice("keeta", "2025-04", 50, 900.0)};
    w->refresh_all();
    // Selects by the stored key and not by the shown name, which depends on the language.
    w->f_app->setCurrentIndex(w->f_app->findData("keeta"));
    EXPECT_EQ(w->t_month->rowCount(), 1);
    w->refresh_all();
    EXPECT_EQ(w->f_app->currentData().toString(), "keeta");
    EXPECT_EQ(w->t_month->rowCount(), 1);

    // Keeta is gone from the data, so the filter has nothing to hold on to and must return to
    // entry 0, all apps. Were the old choice kept, the month table would be empty.
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0)};
    w->refresh_all();
    EXPECT_EQ(w->f_app->currentIndex(), 0);
    EXPECT_EQ(w->t_month->rowCount(), 1);
    EXPECT_EQ(cell(w->t_month, 0, 0), "Jahez");
}

TEST_F(WindowTest, ALanguageSwitchDuringAReadKeepsTheReadStateAndFillsTheRebuiltTables) {
    // Keeps the read in progress for as long as the test wants. Atomic, because the test sets it
    // while the reading thread polls it.
    std::atomic<bool> release{false};
    w->read_fn = [&](const std::vector<ListedFile>&, const Progress& progress, std::stop_token) {
        // One report goes out before the read is held, so the old progress bar has already left
        // its busy state when the widgets are rebuilt.
        progress(1, 1, "a.pdf");
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        IngestResult r;
        r.statements = {invoice("keeta", "2025-03", 100, 1000.0)};
        return r;
    };
    w->show();
    w->read({"/nowhere"});
    // Gives the reading thread time to start and the event loop time to deliver the report of file
    // 1 of 1.
    QTest::qWait(50);
    w->lang->setCurrentIndex(w->lang->findData("fr"));  // rebuilds every widget
    EXPECT_EQ(tr("tab_summary"), w->tabs->tabText(0));
    EXPECT_EQ(lang(), "fr");
    EXPECT_FALSE(w->prog->isHidden());
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator. The report went
    // to the bar that was replaced, so the new one has no numbers yet.
    EXPECT_EQ(w->prog->maximum(), 0);  // busy until the next report
    for (const auto& [key, b] : w->btns) EXPECT_FALSE(b->isEnabled()) << key.toStdString();
    EXPECT_TRUE(w->lang->isEnabled());
    // The result arrives only now, after the rebuild, so it has to land in the new tables and not
    // in those that were there when the read began.
    release = true;
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(w->t_sum->rowCount(), 1);
    EXPECT_EQ(cell(w->t_sum, 0, 0), "Keeta");
    EXPECT_EQ(w->t_sum->horizontalHeaderItem(1)->text(), tr("short_ded_pct"));
    EXPECT_TRUE(w->button("add_files")->isEnabled());
}

TEST_F(WindowTest, AFailingReadKeepsTheOldTablesAndShowsItsReason) {
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0)};
    w->refresh_all();
    w->read_fn = [](const std::vector<ListedFile>&, const Progress&, std::stop_token) -> IngestResult {
        // Thrown on the reading thread. It has to be caught there and carried to the window as
        // text, since an exception that leaves a std::thread ends the program.
        throw Error("archive.zip: encrypted member");
    };
    w->read({"/x"});
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(w->status->text(), "archive.zip: encrypted member");
    EXPECT_EQ(w->t_sum->rowCount(), 1);
    EXPECT_EQ(w->statements.size(), 1u);
    // The path stays listed although its read failed, so the next read takes it in again.
    EXPECT_EQ(shown(w->paths), QStringList{"/x"});
    for (const auto& [key, b] : w->btns) EXPECT_TRUE(b->isEnabled()) << key.toStdString();
}

TEST(DroppedFile, KeepsTheNameAsTheSystemGivesIt) {
#ifdef _WIN32
    // A drive-letter path with Arabic names, in UTF-16; a share on another computer is a file too.
    const auto arabic = dropped_file(QUrl::fromLocalFile(QString::fromUtf8("C:/in/فواتير/مارس.pdf")));
    ASSERT_TRUE(arabic);
    EXPECT_EQ(arabic->native, std::filesystem::path(L"C:/in/فواتير/مارس.pdf"));
    EXPECT_EQ(arabic->shown, QString::fromUtf8("C:/in/فواتير/مارس.pdf"));
    EXPECT_TRUE(dropped_file(QUrl("file://server/share/a.pdf")));
    EXPECT_FALSE(dropped_file(QUrl("https://example.com/a.pdf")));
#else
    // A folder named in Windows-1256 ("فاتورة"), as a file manager sends it; a name in UTF-8; a URL that
    // is no local file.
    const auto cp1256 = dropped_file(QUrl::fromEncoded("file:///in/%DD%C7%CA%E6%D1%C9/a%20b.pdf"));
    ASSERT_TRUE(cp1256);
    // The six percent-escaped bytes must come through unchanged, or the folder could not be
    // opened; %20 becomes a space.
    EXPECT_EQ(cp1256->native.native(), "/in/\xdd\xc7\xca\xe6\xd1\xc9/a b.pdf");
    // None of the six bytes forms valid UTF-8, so each is shown as one replacement character. This
    // text is for display and cannot be turned back into the path.
    EXPECT_EQ(cp1256->shown, QString::fromUtf8("/in/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD/a b.pdf"));
    const auto utf8 = dropped_file(QUrl::fromLocalFile(QString::fromUtf8("/in/فواتير/مارس.pdf")));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->native.native(), "/in/فواتير/مارس.pdf");
    EXPECT_EQ(utf8->shown, QString::fromUtf8("/in/فواتير/مارس.pdf"));
    EXPECT_FALSE(dropped_file(QUrl("https://example.com/a.pdf")));
    // Here a file URL that names a host is no local file, unlike in the Windows branch above.
    EXPECT_FALSE(dropped_file(QUrl("file://server/share/a.pdf")));
#endif
}

TEST_F(WindowTest, ADropDuringAReadIsReadWithTheWholeListWhenTheReadEnds) {
    std::atomic<bool> release{false};
    std::mutex m;
    std::vector<QStringList> calls;
    w->read_fn = [&](const std::vector<ListedFile>& paths, const Progress&, std::stop_token) {
        {
            std::lock_guard lock(m);
            calls.push_back(shown(paths));
        }
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The result is empty because this test looks at which paths each call was given, not at
        // documents.
        return IngestResult{};
    };
    w->read({"/a"});
    // The second call comes while the first read is held. It adds /b, drops the repeated /a and
    // starts nothing yet.
    w->read({"/b", "/a"});  // what a drop does while the buttons are disabled
    EXPECT_EQ(shown(w->paths), (QStringList{"/a", "/b"}));
    release = true;
    // Both conditions are needed: the first read can be over before the second has made its call,
    // and the second call is recorded before that read ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->reading() && calls.size() == 2; }, 10000));
    // The running read keeps the list it was started with; the drop changes the next call alone.
    EXPECT_EQ(calls[0], QStringList{"/a"});
    EXPECT_EQ(calls[1], (QStringList{"/a", "/b"}));
}

TEST_F(WindowTest, ClosingDuringAReadOfALargeFolderEndsPromptly) {
    // Hundreds of distinct invoices: copies of a sample with a different trailing comment each.
    QFile sample(SAMPLES + "/2025-03/chefz-884512.pdf");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    QTemporaryDir big;
    for (int i = 0; i < 400; ++i) {
        QFile f(big.filePath(QString("chefz-%1.pdf").arg(i, 4, 10, QChar('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The number after the % sign makes the bytes of each copy differ. Identical copies could
        // be set aside as duplicates, and the read would be over too soon.
        f.write(bytes + "\n%" + QByteArray::number(i) + "\n");
    }
    QTemporaryDir cache;
    // The fixture turns the cache off; this test needs it on, to see what a stopped read leaves in
    // it.
    set_cache_dir(cache.path());
    w->show();
    w->read({big.path()});
    // Waits until the third file is reported, so that the close falls in the middle of the work,
    // with hundreds of files still to go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->prog->value() >= 3; }, 10000));
    ASSERT_TRUE(w->reading());
    QElapsedTimer timer;
    timer.start();
    w->close();
    EXPECT_LT(timer.elapsed(), 2000);
    // Checked with no turn of the event loop in between: when close returns, the read has already
    // ended.
    EXPECT_FALSE(w->reading());
    w.reset();
    QApplication::processEvents();  // a queued report for the gone window is dropped
    // Every cache entry written is whole: no temporary file is left behind.
    for (const QString& name : QDir(cache.path()).entryList(QDir::Files))
        EXPECT_TRUE(QRegularExpression("^4-[0-9a-f]{32}\\.bin$").match(name).hasMatch())
            << name.toStdString();
    // The cache folder is about to be deleted with its QTemporaryDir, so the setting must not go
    // on naming it.
    set_cache_dir({});
}

// Long documents in one archive: closing stops the read at the page being read, not at the end of the
// document or of the archive, and the parse cache keeps nothing of the document left half-read.
TEST_F(WindowTest, ClosingDuringAReadOfAnArchiveOfLongDocumentsEndsWithinASecond) {
    QTemporaryDir in, cache;
    std::vector<std::pair<QString, QByteArray>> members;
    // Three members, each made with a different last argument so that they are separate documents.
    // If a stop were looked at only between documents, the first one alone would take longer than
    // the limit.
    for (int i = 0; i < 3; ++i)
        members.emplace_back(QString("statement-%1.pdf").arg(i),
                             test::long_pdf(1500, 90, QByteArray::number(i)));
    test::write_zip(in.filePath("2025-03/statements.zip"), members);
    set_cache_dir(cache.path());
    w->show();
    w->read({in.path()});
    // The archive counts as one item however many documents it holds, so a maximum of 1 shows that
    // the read has reached it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->prog->maximum() == 1; }, 10000));  // the archive is reported
    QTest::qWait(300);  // into the pages of its first document, which take seconds
    ASSERT_TRUE(w->reading());
    QElapsedTimer timer;
    timer.start();
    w->close();
    // Taken once, straight after close, so the checks below do not add to the time.
    const qint64 took = timer.elapsed();
    EXPECT_LT(took, 1000);
    EXPECT_FALSE(w->reading());
    w.reset();
    QApplication::processEvents();
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty())
        << QDir(cache.path()).entryList(QDir::Files).join(' ').toStdString();
    set_cache_dir({});
}

// Each file is reported as its reading starts: while the second of two files is read (by a worker of its
// own), the status line and the bar name it.
TEST_F(WindowTest, TheStatusLineNamesTheFileBeingRead) {
    QTemporaryDir in;
    test::write_file(in.filePath("a.pdf"), "%PDF-1.4\napp=jahez inv=1");
    test::write_file(in.filePath("b.pdf"), "%PDF-1.4\napp=jahez inv=2");
    std::atomic<bool> release{false};
    w->read_fn = [&](const std::vector<ListedFile>& paths, const Progress& progress, std::stop_token stop) {
        const auto reader = [&](const PdfInput& pdf, const QString& display) {
            // Only b.pdf is held. The loop also ends when a stop is requested, so closing the
            // window cannot hang on it if a check fails before release is set.
            while (display.endsWith("b.pdf") && !release && !pdf.stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return test::fake_pdf(pdf, display);
        };
        return ingest_with(paths, progress, reader, 2, stop);
    };
    w->read({in.path()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->status->text() == "Reading 2 of 2: b.pdf"; }, 5000))
        << w->status->text().toStdString();
    // The bar counts files started, not finished: it stands at 2 while b.pdf is still being read.
    EXPECT_EQ(w->prog->value(), 2);
    EXPECT_TRUE(w->reading());
    release = true;
    ASSERT_TRUE(wait_idle());
    // The two files differ in their inv number, so neither is taken for a copy of the other.
    EXPECT_EQ(w->statements.size(), 2u);
}

// A read whose thread the system cannot give ends before it starts, with the reason in the status line;
// the window keeps its data, stays usable and reads the whole list once a thread can be had.
TEST_F(WindowTest, AReadWhoseThreadCannotStartEndsWithTheReason) {
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0)};
    w->refresh_all();
    const std::error_code no_thread = std::make_error_code(std::errc::resource_unavailable_try_again);
    // Throws what the std::thread constructor throws when the system has no thread to give,
    // without having to use up the real ones.
    w->start_thread = [&](std::function<void()>) -> std::thread { throw std::system_error(no_thread); };
    w->read({"/x"});
    // No waiting here: the failure happens inside read, so the window must be idle again when the
    // call returns.
    EXPECT_FALSE(w->reading());
    EXPECT_EQ(w->status->text(), "cannot start the read: " + QString::fromStdString(no_thread.message()));
    EXPECT_TRUE(w->prog->isHidden());
    for (const auto& [key, b] : w->btns) EXPECT_TRUE(b->isEnabled()) << key.toStdString();
    EXPECT_EQ(w->t_sum->rowCount(), 1);
    EXPECT_EQ(shown(w->paths), QStringList{"/x"});

    QStringList read;
    // Puts the real function back, so the next read gets its thread.
    w->start_thread = start_thread;
    w->read_fn = [&](const std::vector<ListedFile>& paths, const Progress&, std::stop_token) {
        read = shown(paths);
        IngestResult r;
        r.statements = {invoice("keeta", "2025-03", 50, 900.0)};
        return r;
    };
    w->read({"/y"});
    ASSERT_TRUE(wait_idle());
    // /x was kept in the list from the failed attempt, so one new read covers both paths.
    EXPECT_EQ(read, (QStringList{"/x", "/y"}));
    EXPECT_EQ(cell(w->t_sum, 0, 0), "Keeta");
}

TEST_F(WindowTest, ExportWritesAWorkbookOrSaysWhyNot) {
    int asked = 0;
    // The dialog lambda captures this by reference, so changing it before an export changes the
    // answer the next dialog gives.
    QString target = dir.filePath("out.xlsx");
    w->dialogs.save_file = [&](QWidget*, const QString& caption, const QString& proposed,
                               const QString& filter) {
        ++asked;
        EXPECT_EQ(caption, "Export Excel");
        EXPECT_EQ(QFileInfo(proposed).fileName(), "app-commissions-2025-03.xlsx");
        EXPECT_EQ(filter, "Excel (*.xlsx)");
        return target;
    };
    // With no statements the export stops before asking for a file name; the counter proves that
    // the dialog never opened.
    w->export_xlsx();  // nothing read yet: no dialog
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(w->status->text(), "Read some files first.");

    w->statements = {invoice("keeta", "2025-03", 230, 1150.0)};
    w->refresh_all();
    w->export_xlsx();
    // U+2066 and U+2069 isolate the path as left-to-right text, so it keeps its order inside a
    // right-to-left sentence too.
    EXPECT_EQ(w->status->text(), "Saved: \u2066" + target + "\u2069");
    XlsxReader book(target);
    ASSERT_EQ(book.titles().size(), 5);
    EXPECT_EQ(book.titles()[0], "Summary");
    // Sheets count from 0, so this is the last of the five, the one with the notes.
    const XlsxSheet notes = book.sheet(4);
    ASSERT_FALSE(notes.rows.empty());
    // The figures work out as 230 plus 15% VAT, 264.50, over sales without VAT, 1150 / 1.15 =
    // 1000: 26.45%, above the 22% set for Keeta by default.
    EXPECT_EQ(xlsx_text(notes.rows.back()[3]), "Commission above the contract (26.45% > 22.0%)");

    // A folder that does not exist: the reason in the status line, no file, the data kept.
    target = dir.filePath("missing/out.xlsx");
    w->export_xlsx();
    EXPECT_TRUE(w->status->text().startsWith("Could not save: ")) << w->status->text().toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(w->t_sum->rowCount(), 1);

    // The report goes the same way: written whole, or the reason and no file.
    w->dialogs.save_file = [&](QWidget*, const QString& caption, const QString& proposed,
                               const QString& filter) {
        EXPECT_EQ(caption, "PDF report");
        EXPECT_EQ(QFileInfo(proposed).fileName(), "app-commissions-2025-03.pdf");
        EXPECT_EQ(filter, "PDF (*.pdf)");
        return target;
    };
    target = dir.filePath("report.pdf");
    w->export_pdf();
    EXPECT_EQ(w->status->text(), "Saved: \u2066" + target + "\u2069");
    QFile report(target);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so this tells a document that was written from an
    // empty or foreign file.
    EXPECT_TRUE(report.read(5) == "%PDF-");
    target = dir.filePath("missing/report.pdf");
    w->export_pdf();
    EXPECT_TRUE(w->status->text().startsWith("Could not save: ")) << w->status->text().toStdString();
    EXPECT_FALSE(QFile::exists(target));

    // A cancelled dialog changes nothing.
    target.clear();
    w->status->setText("before");
    w->export_pdf();
    EXPECT_EQ(w->status->text(), "before");
}

// The settings file can be edited by hand, so the cap may hold text, NaN or infinity. Only a
// finite number may replace the built-in 22.0; comparisons with NaN are false, so a rate checked
// against it would never count as above.
TEST_F(WindowTest, AHandEditedKeetaCapThatIsNoNumberKeepsTheContractsCap) {
    const std::pair<std::function<void(Settings&)>, double> cases[] = {
        {[](Settings& s) { s.set("keeta_cap", 20.5); }, 20.5},
        {[](Settings& s) { s.set("keeta_cap", QString("twenty")); }, 22.0},
        {[](Settings& s) { s.set("keeta_cap", std::numeric_limits<double>::quiet_NaN()); }, 22.0},
        {[](Settings& s) { s.set("keeta_cap", std::numeric_limits<double>::infinity()); }, 22.0},
    };
    for (const auto& [edit, want] : cases) {
        // Each edit overwrites the one before it in the same settings. The first stores a valid
        // 20.5, so the later cases also show that a bad value falls back to 22.0 and not to the
        // last good one.
        edit(w->settings);
        EXPECT_EQ(w->contract().at("keeta").commission_rate, want);
    }
    EXPECT_EQ(DEFAULT_CONTRACT.at("keeta").commission_rate, 22.0);  // the default is never changed
}

TEST_F(WindowTest, ClearLeavesHeadersAndFirstFilterEntries) {
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0)};
    w->paths = listed_paths({"/a"});
    w->refresh_all();
    w->clear();
    EXPECT_TRUE(w->paths.empty());
    // The rows go but the columns stay: an emptied table still shows its headings.
    EXPECT_EQ(w->t_sum->rowCount(), 0);
    EXPECT_EQ(w->t_sum->columnCount(), 13);
    EXPECT_EQ(w->t_notes->columnCount(), 3);
    // The entry that stands for all apps is left, so the filter still has a valid choice.
    EXPECT_EQ(w->f_app->count(), 1);
    EXPECT_EQ(w->f_month->count(), 1);
    EXPECT_TRUE(w->bars->rows().empty());
}

TEST_F(WindowTest, NumbersShowTheSameUnderADecimalCommaLocale) {
    corvane::test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.reason();
    w->statements = {invoice("jahez", "2025-03", 1000.0, 10220.76)};
    w->refresh_all();
    EXPECT_EQ(cell(w->t_sum, 0, column(w->t_sum, "sales")), QString::fromUtf8("\u200E10,220.76"));
    // 1000 plus 15% VAT is 1150, and 10220.76 / 1.15 is 8887.62, which gives 12.94%, shown as
    // 12.9%. A locale that leaked in would turn the point into a comma.
    EXPECT_EQ(cell(w->t_sum, 0, column(w->t_sum, "comm_rate")), QString::fromUtf8("\u200E12.9%"));
}

namespace {
class ArabicWindowTest : public WindowTest {
    QString language() const override { return "ar"; }
};
}  // namespace

TEST_F(ArabicWindowTest, ArabicIsRightToLeftWithArabicTexts) {
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(w->lang->currentData().toString(), "ar");
    EXPECT_EQ(w->theme->currentData().toString(), "dark");
    EXPECT_EQ(w->tabs->tabText(0), QString::fromUtf8("الملخص"));
    // Entry 1 is the light look. Choosing it must change the style sheet of the application at
    // once and store the choice, with no Save step.
    w->theme->setCurrentIndex(1);
    EXPECT_TRUE(test_app().styleSheet().contains("#f6f7f9"));
    EXPECT_EQ(w->settings.text("theme"), "light");
}

TEST_F(WindowTest, SettingsCancelChangesNothingAndSaveStoresClampsAndReadsAgain) {
    // Above the 60 that the box allows, so a test can tell a value that was stored again from one
    // that was left alone.
    w->settings.set("keeta_cap", 75.0);
    w->status->setText("before");
    // Stands in for running the dialog modally: it fills the fields, clicks a button and returns
    // the result, so no user is needed.
    w->run_dialog = [](QDialog& d) {
        // The cast to a reference throws if another kind of dialog is opened, which fails the test
        // here and not at a later field.
        auto& s = dynamic_cast<SettingsDialog&>(d);
        EXPECT_EQ(s.rate("keeta")->text(), "60.00 %");  // a stored 75 shows clamped to the box
        s.rate("keeta")->setValue(30);
        s.rate("jahez")->setValue(12);
        s.rules->setPlainText("x = y");
        s.cancel->click();
        return d.result();
    };
    w->open_settings();
    // Still 75 and not 60: showing the clamped value in the box must not write it back.
    EXPECT_EQ(w->settings.number("keeta_cap", 0), 75.0);
    EXPECT_EQ(w->contract().count("jahez"), 0u);
    EXPECT_EQ(w->settings.text("branch_rules"), "");
    EXPECT_EQ(w->status->text(), "before");

    // Save with no paths: the reread text and no read; the clamped cap is stored and counts at once.
    int reads = 0;
    w->read_fn = [&](const std::vector<ListedFile>&, const Progress&, std::stop_token) {
        ++reads;
        return IngestResult{};
    };
    w->run_dialog = [](QDialog& d) {
        // Saves without touching a field, so the 60 stored below comes from the clamped box alone.
        dynamic_cast<SettingsDialog&>(d).save->click();
        return d.result();
    };
    w->open_settings();
    EXPECT_EQ(w->settings.number("keeta_cap", 0), 60.0);
    EXPECT_EQ(w->contract().at("keeta").commission_rate, 60.0);
    EXPECT_EQ(w->status->text(), "Read again to apply the changes.");
    EXPECT_FALSE(w->reading());
    EXPECT_EQ(reads, 0);
    // Opens the file anew, so the value must have reached the disk and not just the window's own
    // settings.
    EXPECT_EQ(Settings(dir.filePath("settings.json")).number("keeta_cap", 0), 60.0);  // saved to the file
}

TEST_F(WindowTest, ANewBranchRuleChangesTheBranchOfACachedDocumentAtTheReread) {
    QTemporaryDir cache;
    set_cache_dir(cache.path());
    w->read({SAMPLES + "/2025-03"});
    ASSERT_TRUE(wait_idle());
    // Without entries here, the second read would parse the files afresh and say nothing about
    // cached documents.
    ASSERT_FALSE(QDir(cache.path()).entryList(QDir::Files).isEmpty());  // the first read filled the cache
    const auto branches = [&] {
        QStringList out;
        for (int r = 0; r < w->t_branch->rowCount(); ++r) out << cell(w->t_branch, r, 2);
        return out;
    };
    // The name must be missing before the rule exists, or finding it afterwards would prove
    // nothing.
    EXPECT_FALSE(branches().contains("Munsiyah Branch"));

    w->run_dialog = [](QDialog& d) {
        auto& s = dynamic_cast<SettingsDialog&>(d);
        s.rules->setPlainText("munsiyah = Munsiyah Branch");
        s.save->click();
        return d.result();
    };
    w->open_settings();
    // This window has paths, so Save starts the read by itself, unlike Save with an empty list.
    EXPECT_TRUE(w->reading());
    ASSERT_TRUE(wait_idle());
    // The documents may now come from the cache, so the branch has to be worked out with the
    // present rules and not taken as it stood when the entry was written.
    EXPECT_TRUE(branches().contains("Munsiyah Branch")) << branches().join(", ").toStdString();
    // The rules apply to the whole process and would otherwise rename branches in later tests.
    set_custom_rules("");
    set_cache_dir({});
}

TEST_F(WindowTest, AboutShowsThePublisherOfTheLanguageAndThreeLinks) {
    QStringList publishers;
    w->run_dialog = [&](QDialog& d) {
        auto& a = dynamic_cast<AboutDialog&>(d);
        EXPECT_EQ(a.labels.size(), 5u);
        publishers << a.labels[0]->text();
        EXPECT_EQ(a.labels[4]->text().count("<a href="), 3);
        EXPECT_TRUE(a.labels[4]->openExternalLinks());
        // Ends the dialog with a result, as a click on its button would.
        d.accept();
        return d.result();
    };
    w->about();
    // The window is not rebuilt here: the dialog has to take its texts from the language in force
    // when it opens.
    set_lang("ar");
    w->about();
    ASSERT_EQ(publishers.size(), 2);
    EXPECT_TRUE(publishers[0].contains(PUBLISHER_EN));
    EXPECT_TRUE(publishers[1].contains(QString::fromUtf8(PUBLISHER)));
}

TEST_F(WindowTest, AnExportNamesTheCauseInTheUsersLanguage) {
    w->statements = {invoice("keeta", "2025-03", 100, 1150.0)};
    QString target;
    w->dialogs.save_file = [&](QWidget*, const QString&, const QString&, const QString&) { return target; };
    struct Case {
        const char* lang;
        const char* missing;  // the status line begins so for a folder that does not exist
        const char* locked;   // and so for one that may not be written
    };
    const Case cases[] = {
        {"en", "Could not save: the folder does not exist (",
         "Could not save: no permission to write to this folder ("},
        {"fr", "Enregistrement impossible : le dossier n'existe pas (",
         "Enregistrement impossible : pas d'autorisation d'écrire dans ce dossier ("},
        {"ar", "تعذّر الحفظ: المجلد غير موجود (", "تعذّر الحفظ: لا يُسمح بالكتابة في هذا المجلد ("},
    };
    QDir(dir.path()).mkdir("locked");
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
#ifdef _WIN32
    const bool locked = false;  // a folder's read-only mark stops no writer on Windows
#else
    const bool locked = geteuid() != 0;  // permission bits stop every user but root
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // The same order as in SetUp: settings first, then the look, then new widgets in that
        // language.
        w->settings.set("language", QString(c.lang));
        w->apply_look();
        w->build();
        // Pointers to member functions let the spreadsheet and the PDF export go through the same
        // checks, since both must give the same causes.
        for (void (MainWindow::*export_to)() : {&MainWindow::export_xlsx, &MainWindow::export_pdf}) {
            target = dir.filePath("missing/out");
            (w.get()->*export_to)();
            // Only the start is compared, because the words in brackets come from the system and
            // differ between platforms.
            EXPECT_TRUE(w->status->text().startsWith(QString::fromUtf8(c.missing)))
                << w->status->text().toStdString();
            EXPECT_TRUE(w->status->text().endsWith(')'));
            if (!locked) continue;
            target = dir.filePath("locked/out");
            (w.get()->*export_to)();
            EXPECT_TRUE(w->status->text().startsWith(QString::fromUtf8(c.locked)))
                << w->status->text().toStdString();
        }
    }
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(WriteFailureText, NamesEachCauseAndKeepsTheSystemsWords) {
    test_app();
    set_lang("en");
    // Two codes may share one text: a read-only file system reads as missing permission. The
    // input/output error has no cause of its own and gets the general sentence.
    const std::pair<std::error_code, const char*> cases[] = {
        {std::make_error_code(std::errc::no_space_on_device), "the disk is full"},
        {std::make_error_code(std::errc::read_only_file_system), "no permission to write to this folder"},
        {std::make_error_code(std::errc::text_file_busy), "the file is open in another program"},
        {std::make_error_code(std::errc::not_a_directory), "the folder does not exist"},
        {std::make_error_code(std::errc::io_error), "the file could not be written"},
    };
    for (const auto& [code, cause] : cases) {
        const WriteError e("/out/x.xlsx", code);
        // The system's message comes in the encoding of the locale, hence fromLocal8Bit.
        EXPECT_EQ(write_failure_text(e),
                  QString(cause) + " (" + QString::fromLocal8Bit(code.message()) + ")");
    }
    // A failure that is no system error keeps its own words.
    EXPECT_EQ(write_failure_text(WriteError("/out/x.pdf", "the PDF writer did not finish the document")),
              "the file could not be written (the PDF writer did not finish the document)");
    set_lang("ar");
}

namespace {

// Where each part of a text stands (the middle of its glyphs), laid out in one line as a right-to-left
// table lays out its cells.
std::function<qreal(const QString&)> positions(const QString& text, const QFont& font) {
    // Shared, because the returned function needs the layout after this one has ended, and
    // std::function must be copyable, which a QTextLayout is not.
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout->setTextOption(option);
    layout->beginLayout();
    // Wide enough to keep the whole period on one line; on two lines the positions could not be
    // compared.
    layout->createLine().setLineWidth(1000);
    layout->endLayout();
    return [=](const QString& part) {
        QRectF box;
        // A part can be split into several glyph runs, so their boxes are joined before the middle
        // is taken.
        for (const QGlyphRun& run : layout->glyphRuns(int(text.indexOf(part)), int(part.size())))
            box |= run.boundingRect();
        return box.center().x();
    };
}

}  // namespace

TEST_F(ArabicWindowTest, APeriodReadsFromStartToEnd) {
    Statement st = invoice("keeta", "2025-03", 100, 1150.0);
    st.period_from = QDate(2025, 3, 1);
    st.period_to = QDate(2025, 3, 31);
    // A copy with a start and no end date, to check that the arrow still follows the start when
    // nothing comes after it.
    Statement open_end = st;
    open_end.invoice_no = "2";
    open_end.period_to.reset();
    w->statements = {st, open_end};
    w->refresh_all();
    w->show();
    const int period = column(w->t_docs, tr("period"));
    ASSERT_GE(period, 0);
    ASSERT_EQ(w->t_docs->layoutDirection(), Qt::RightToLeft);

    // The dates and the arrow alone are laid out from the right: the end date comes first.
    const auto bare = positions("2025-03-01 → 2025-03-31", w->t_docs->font());
    // A control: if the plain text did not come out reversed, the checks on the table's texts
    // below would pass without proving anything.
    ASSERT_GT(bare("2025-03-01"), bare("2025-03-31"));

    // The table's texts read left to right: start date, arrow, end date.
    for (int r = 0; r < w->t_docs->rowCount(); ++r) {
        const QString text = cell(w->t_docs, r, period);
        const auto x = positions(text, w->t_docs->font());
        EXPECT_LT(x("2025-03-01"), x("→")) << text.toStdString();
        // The row order is not fixed, so the text itself tells whether this document has an end
        // date.
        if (text.contains("2025-03-31")) {
            EXPECT_LT(x("→"), x("2025-03-31")) << text.toStdString();
        }
    }
}

namespace {

// A read that returns the given documents and files set aside, as ingest would.
ReadFn returning(std::vector<Statement> statements, std::vector<Skipped> skipped = {}) {
    // Captures copies, so the function can be called after the arguments are gone and as often as
    // needed; the language loop below reads three times with one of them.
    return [=](const std::vector<ListedFile>&, const Progress&, std::stop_token) {
        IngestResult r;
        r.statements = statements;
        r.skipped = skipped;
        return r;
    };
}

QStringList row_texts(Table* t, int row) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c) out << (t->item(row, c) ? t->item(row, c)->text() : "<none>");
    return out;
}

// The row whose first cell reads `first` (with or without the warning sign), else -1.
int row_of(Table* t, const QString& first, int col = -1, const QString& at_col = {}) {
    // The warning sign is cut off before comparing, so a marked row and a plain one are found by
    // the same name. With col given, that column must match too, which tells apart the months of
    // one app.
    for (int r = 0; r < t->rowCount(); ++r) {
        QString text = t->item(r, 0)->text();
        if (text.startsWith(ALERT_SIGN)) text = text.mid(ALERT_SIGN.size());
        if (text == first && (col < 0 || t->item(r, col)->text() == at_col)) return r;
    }
    return -1;
}

}  // namespace

TEST_F(WindowTest, ADocumentThatDoesNotAddUpShowsInTheStatusLineAndTheNotesInEachLanguage) {
    Statement lines_and_vat = invoice("chefz", "2025-03", 100, 1000.0);
    lines_and_vat.file = "/in/2025-03/chefz-1.pdf";
    // Lines of 100 plus VAT of 15 make 115, not 116. The second warning stands for itself: 15% of
    // 100 is 15, not 16.
    lines_and_vat.warnings = {{WarningCode::sum_mismatch, {100.0, 15.0, 116.0}},
                              {WarningCode::vat_mismatch, {100.0, 16.0}}};
    Statement branches = invoice("hungerstation", "2025-03", 100, 1000.0);
    // The part after :: is the document inside the archive. The notes show both names and leave
    // out the folder.
    branches.file = "/in/2025-03/hs.zip::hs-7.pdf";
    branches.warnings = {{WarningCode::branches_mismatch}};
    // Over Keeta's built-in 22%: an alert, which stands before the documents in the notes.
    const Statement over = invoice("keeta", "2025-03", 230, 1150.0);
    const Skipped set_aside{"/in/orders.csv", {SkipCode::orders}, {}};
    // Three documents and one file set aside. Two of the documents do not add up, and the third
    // breaks its contract instead.
    w->read_fn = returning({lines_and_vat, over, branches}, {set_aside});

    struct Case {
        const char* lang;
        QStringList status;   // after the read_done line
        const char* label;    // of a document that does not add up
        const char* figures;  // of the first one
        const char* branch_figures;
    };
    const Case cases[] = {
        {"en",
         {"2 documents do not add up — see Notes", "One contract alert — see Notes"},
         "Does not add up",
         "Lines \u200E100.0 + VAT \u200E15.0 do not make the total \u200E116.0; "
         "VAT \u200E16.0 is not 15% of the lines \u200E100.0",
         "The branch pages do not add up to the brand total"},
        {"fr",
         {"2 documents ne tombent pas juste — voir Notes", "Une alerte de contrat — voir Notes"},
         "Ne tombe pas juste",
         "Lignes \u200E100.0 + TVA \u200E15.0 ne font pas le total \u200E116.0; "
         "La TVA \u200E16.0 n'est pas 15 % des lignes \u200E100.0",
         "Les pages des succursales ne donnent pas le total de la marque"},
        {"ar",
         {"مستندان لا تتطابق أرقامهما — راجع تبويب الملاحظات",
          "تنبيه واحد بتجاوز العقد — راجع تبويب الملاحظات"},
         "أرقام غير متطابقة",
         "البنود \u200E100.0 + الضريبة \u200E15.0 لا تساوي الإجمالي \u200E116.0; "
         "الضريبة \u200E16.0 ليست 15% من البنود \u200E100.0",
         "مجموع صفحات الفروع لا يساوي إجمالي العلامة التجارية"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        w->settings.set("language", QString(c.lang));
        w->apply_look();
        w->build();
        w->read({"/in"});
        ASSERT_TRUE(wait_idle());

        QStringList status = w->status->text().split('\n');
        // One line for the read, one for documents that do not add up and one for contract alerts.
        ASSERT_EQ(status.size(), 3) << w->status->text().toStdString();
        EXPECT_EQ(status[0], tr_count("read_docs", 3) + ' ' + tr_count("set_aside", 1));
        EXPECT_EQ(status.mid(1), c.status);

        // A row for each document that does not add up, beside the alert and the file set aside.
        ASSERT_EQ(w->t_notes->rowCount(), 4);
        std::vector<QStringList> rows;
        for (int r = 0; r < 4; ++r) rows.push_back(row_texts(w->t_notes, r));
        // Finds a row by its file name in the second column, since the order depends on the
        // sorting. An empty list means that no row matched.
        const auto find = [&](const QString& file) {
            for (const QStringList& row : rows)
                if (row[1] == file) return row;
            return QStringList();
        };
        EXPECT_EQ(find("chefz-1.pdf"),
                  (QStringList{QString::fromUtf8(c.label), "chefz-1.pdf", QString::fromUtf8(c.figures)}));
        EXPECT_EQ(find("hs.zip::hs-7.pdf"), (QStringList{QString::fromUtf8(c.label), "hs.zip::hs-7.pdf",
                                                         QString::fromUtf8(c.branch_figures)}));
        // The documents tab keeps the same texts.
        EXPECT_EQ(cell(w->t_docs, row_of(w->t_docs, app_name("chefz")), column(w->t_docs, tr("status"))),
                  QString::fromUtf8(c.figures));
    }
}

TEST_F(WindowTest, NotesListAlertsThenDocumentsThatDoNotAddUpThenDuplicatesThenFilesSetAside) {
    Statement unbalanced = invoice("chefz", "2025-03", 100, 1000.0);
    unbalanced.warnings = {{WarningCode::branches_mismatch}};
    w->statements = {unbalanced, invoice("keeta", "2025-03", 230, 1150.0)};
    // Three duplicates of one app also bring a warning row of their own, which carries no sign.
    // With the alert and the unbalanced document that makes 1 + 1 + 1 + 3 = 6 rows.
    for (int i = 0; i < 3; ++i)
        w->skipped.push_back({QString("/in/j%1.pdf").arg(i), {SkipCode::duplicate}, "jahez"});
    // Sorted by no column, the table keeps the rows in the order they were given.
    w->t_notes->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    w->refresh_all();
    ASSERT_EQ(w->t_notes->rowCount(), 6);
    QStringList labels;
    for (int r = 0; r < 6; ++r) labels << cell(w->t_notes, r, 0);
    EXPECT_EQ(labels, (QStringList{ALERT_SIGN + "Alerts", "Does not add up", "Alerts", "Duplicate",
                                   "Duplicate", "Duplicate"}));
    EXPECT_EQ(cell(w->t_notes, 2, 2), tr_count("dup_warning", 3));
}

TEST_F(WindowTest, AJahezRateSetInTheSettingsDialogRaisesAJahezAlert) {
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0)};
    w->refresh_all();
    // Jahez has no agreed rate at first, so its commission is compared with nothing and no alert
    // appears.
    EXPECT_EQ(w->t_notes->rowCount(), 0);
    w->run_dialog = [](QDialog& d) {
        auto& s = dynamic_cast<SettingsDialog&>(d);
        // Every app of the registry in its order, by its name; only Keeta has an agreement at first.
        QStringList keys;
        for (const auto& [key, box] : s.rates) {
            keys << key;
            EXPECT_EQ(box->accessibleName(), app_name(key));
            // A rate of 0 is shown as "No agreement" and means that the app has no contract, not
            // that its commission must be zero.
            EXPECT_EQ(box->text(), key == "keeta" ? "22.00 %" : "No agreement") << key.toStdString();
        }
        QStringList registry;
        for (const App& app : apps()) registry << app.key;
        EXPECT_EQ(keys, registry);
        s.rate("jahez")->setValue(5);
        s.rate("keeta")->setValue(0);  // no agreement with Keeta any more
        s.save->click();
        return d.result();
    };
    w->open_settings();
    w->refresh_all();
    ASSERT_EQ(w->t_notes->rowCount(), 1);
    // 100 plus VAT is 115, over 1000 / 1.15 = 869.57, which is 13.22% against the new limit of 5%.
    EXPECT_EQ(row_texts(w->t_notes, 0), (QStringList{ALERT_SIGN + "Alerts", "Jahez 2025-03",
                                                     "Commission above the contract (13.22% > 5.0%)"}));
    EXPECT_EQ(w->contract().count("keeta"), 0u);
    const Settings saved(dir.filePath("settings.json"));
    // The zero for Keeta is not stored as a rate, and it must not bring the built-in 22% back
    // either.
    EXPECT_EQ(saved.contract_rates(), (std::vector<std::pair<QString, double>>{{"jahez", 5.0}}));
}

TEST_F(WindowTest, ASettingsFileOfAnEarlierVersionKeepsItsKeetaCap) {
    QFile file(dir.filePath("earlier.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Holds the single Keeta cap and no list of rates, so the contract has to be made from this
    // one key.
    file.write(R"({"language": "en", "keeta_cap": 19.5})");
    file.close();
    w->settings = Settings(file.fileName());
    EXPECT_EQ(w->contract().size(), 1u);
    EXPECT_EQ(w->contract().at("keeta").commission_rate, 19.5);
    w->run_dialog = [](QDialog& d) {
        auto& s = dynamic_cast<SettingsDialog&>(d);
        EXPECT_EQ(s.rate("keeta")->text(), "19.50 %");
        EXPECT_EQ(s.rate("ninja")->text(), "No agreement");
        s.save->click();
        return d.result();
    };
    w->open_settings();
    // Saved where an earlier version reads it again.
    EXPECT_EQ(Settings(file.fileName()).number("keeta_cap", 0), 19.5);
    EXPECT_EQ(w->contract().at("keeta").commission_rate, 19.5);
}

namespace {

// Every cell of the row drawn on the alert fill with the reason as its tooltip, and the sign before the
// first; or none of it.
void expect_marked(Table* t, int row, bool marked, const QString& tip = {}) {
    // Ends this helper when row_of found nothing, before item is asked for a row that does not
    // exist.
    ASSERT_GE(row, 0);
    EXPECT_EQ(t->item(row, 0)->text().startsWith(ALERT_SIGN), marked)
        << t->item(row, 0)->text().toStdString();
    for (int c = 0; c < t->columnCount(); ++c) {
        const QTableWidgetItem* item = t->item(row, c);
        EXPECT_EQ(item->background().color() == ALERT_FILL, marked) << "column " << c;
        // The tooltip is compared on marked rows alone, since tip is empty by default for the
        // others.
        if (marked) {
            EXPECT_EQ(item->toolTip(), tip) << "column " << c;
        }
    }
}

}  // namespace

TEST_F(WindowTest, AnAppOverItsContractIsMarkedInTheTablesWhereverSortingPutsIt) {
    // A stored list replaces the built-in contract as a whole, so leaving Keeta out takes away its
    // 22%.
    w->settings.set_contract_rates({{"jahez", 5.0}});            // and no Keeta agreement
    w->statements = {invoice("jahez", "2025-03", 100, 1000.0),   // 13.22% > 5% + 1
                     invoice("jahez", "2025-04", 4, 1000.0),     // 0.53%
                     invoice("keeta", "2025-03", 230, 1150.0)};  // 26.45%, but no agreement
    w->refresh_all();
    const QString alert = "Commission above the contract (13.22% > 5.0%)";

    // -1 keeps the order the tables already have; the other values sort by that column. The mark
    // must move with its row and not stay at a row number.
    for (int sorted_by : {-1, 0, 1, 2}) {
        SCOPED_TRACE(sorted_by);
        for (Table* t : {w->t_sum, w->t_month})
            if (sorted_by >= 0) t->sortItems(sorted_by, Qt::AscendingOrder);
        // The summary row covers both months, so one month over the limit marks it and the tooltip
        // names that month. The monthly row below needs no such prefix.
        expect_marked(w->t_sum, row_of(w->t_sum, "Jahez"), true, "2025-03: " + alert);
        expect_marked(w->t_sum, row_of(w->t_sum, "Keeta"), false);
        expect_marked(w->t_month, row_of(w->t_month, "Jahez", 1, "2025-03"), true, alert);
        expect_marked(w->t_month, row_of(w->t_month, "Jahez", 1, "2025-04"), false);
        expect_marked(w->t_month, row_of(w->t_month, "Keeta", 1, "2025-03"), false);
    }
    // The sign does not move a name in its column: "Jahez" still sorts before "Keeta".
    w->t_sum->sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(cell(w->t_sum, 0, 0), ALERT_SIGN + "Jahez");
    EXPECT_EQ(cell(w->t_sum, 1, 0), "Keeta");

    // The alert's note is marked the same way.
    const int note = row_of(w->t_notes, "Alerts", 1, "Jahez 2025-03");
    expect_marked(w->t_notes, note, true, alert);
    EXPECT_EQ(cell(w->t_notes, note, 2), alert);
}
