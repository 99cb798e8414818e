#include "app/cli.h"
#include "app/window_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <zip.h>

#include "pdf/rows.h"
#include "support/files.h"
#include "support/platform.h"
#include "xlsx/xlsx_reader.h"

using namespace corvane;

namespace {
// The program's and its modules' file names on this system.
const QString PROGRAM_FILE = QFileInfo(QStringLiteral(CORVANE_PROGRAM)).fileName();
const QString PDF_MODULE_FILE = QStringLiteral(CORVANE_PDF_MODULE_FILE);
const QString REPORT_MODULE_FILE = QStringLiteral(CORVANE_REPORT_MODULE_FILE);
const QString WINDOW_MODULE_FILE = QStringLiteral(CORVANE_WINDOW_MODULE_FILE);
}  // namespace

TEST(Cli, ModeChoice) {
    const std::pair<QStringList, Mode> cases[] = {
        {{"--analyze", "in", "out.xlsx"}, Mode::Analyze},
        {{"--analyze", "in", "out.xlsx", "extra"}, Mode::Analyze},
        {{"--analyze", "in"}, Mode::Window},
        {{"--Analyze", "in", "out.xlsx"}, Mode::Window},
        {{"-analyze", "in", "out.xlsx"}, Mode::Window},
        {{"in", "--analyze", "out.xlsx"}, Mode::Window},
        {{}, Mode::Window},
        {{"--help"}, Mode::Help},
        {{"--version"}, Mode::Version},
        {{"--help", "x"}, Mode::Window},  // only the bare request prints
        {{"-h"}, Mode::Window},
    };
    for (const auto& [args, want] : cases) EXPECT_EQ(choose_mode(args), want) << args.join(' ').toStdString();
}

TEST(Cli, SummaryLineAndExitCode) {
    QTemporaryDir dir, outdir;
    const QString xlsx = outdir.filePath("out.xlsx");
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(dir.path(), xlsx, out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=0 warnings=0\n");
    EXPECT_TRUE(QFile::exists(xlsx));

    test::write_file(dir.filePath("sales.csv"), "1,2");
    test::write_file(dir.filePath("b/orders.xlsx"), "x");
    test::write_file(dir.filePath("b/readme.txt"), "x");
    out.str({});
    EXPECT_EQ(cli_analyze(dir.path(), xlsx, out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=2 warnings=0\n");
    EXPECT_EQ(err.str(), "");

    // A missing folder is read as one file path: with a known ending it is unreadable. Either way the
    // workbook is written, and a line says that the path is not there.
    out.str({});
    EXPECT_EQ(cli_analyze(dir.filePath("missing.pdf"), xlsx, out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=1 warnings=0\n");
    EXPECT_EQ(err.str(),
              "corvane: " + dir.filePath("missing.pdf").toStdString() + ": no such file or folder\n");
    out.str({});
    err.str({});
    ASSERT_TRUE(QFile::remove(xlsx));
    EXPECT_EQ(cli_analyze(dir.filePath("mistyped"), xlsx, out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=0 warnings=0\n");
    EXPECT_EQ(err.str(), "corvane: " + dir.filePath("mistyped").toStdString() + ": no such file or folder\n");
    EXPECT_TRUE(QFile::exists(xlsx));

    // A workbook that cannot be written ends the run without a summary line.
    out.str({});
    EXPECT_EQ(cli_analyze(dir.path(), outdir.filePath("no/such/folder/out.xlsx"), out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

TEST(Cli, DocumentsThatAddUpExitWithZero) {
    QTemporaryDir dir, outdir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("2025-03")));
    ASSERT_TRUE(QFile::copy(CORVANE_FIXTURES "/jahez/jahez-invoice.pdf", dir.filePath("2025-03/jahez.pdf")));
    ASSERT_TRUE(
        QFile::copy(CORVANE_FIXTURES "/jahez/jahez-invoice.pdf", dir.filePath("2025-03/jahez-copy.pdf")));
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(dir.path(), outdir.filePath("out.xlsx"), out, err), 0);
    EXPECT_EQ(out.str(), "statements=1 skipped=1 warnings=0\n");
    EXPECT_TRUE(QFile::exists(outdir.filePath("out.xlsx")));

#ifndef _WIN32
    // A summary line that cannot be written (a full disk) is no success.
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    err.str({});
    EXPECT_EQ(cli_analyze(dir.path(), outdir.filePath("out.xlsx"), full, err), 1);
    EXPECT_NE(err.str().find("cannot write the summary line"), std::string::npos) << err.str();
#endif
}

TEST(Cli, ReadsAFolderByTheNameTheSystemGivesIt) {
#ifdef _WIN32
    // "فاتورة" as Windows names it, in UTF-16: no ANSI code page but Arabic ones holds it.
    const std::filesystem::path name = L"\u0641\u0627\u062a\u0648\u0631\u0629";
#else
    // "فاتورة" in Windows-1256, as an archive made on another system names it: no UTF-8, so a QString
    // cannot carry the name to the open.
    const std::filesystem::path name = "\xdd\xc7\xca\xe6\xd1\xc9";
#endif
    QTemporaryDir outdir;
    const std::filesystem::path folder = native_path(outdir.path()) / name;
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::filesystem::copy_file(CORVANE_FIXTURES "/jahez/jahez-invoice.pdf", folder / "jahez.pdf");
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(listed_native(folder), outdir.filePath("out.xlsx"), out, err), 0);
    EXPECT_EQ(out.str(), "statements=1 skipped=0 warnings=0\n");
    EXPECT_EQ(err.str(), "");
    std::filesystem::remove_all(folder);
}

namespace {

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A ZIP archive holding empty members of the given names.
void write_zip(const QString& path, const std::vector<const char*>& names) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const char* name : names) zip_file_add(z, name, zip_source_buffer(z, "", 0, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace

// Swapped arguments must not turn an invoice into a workbook or a report: only a file of the target's kind (a
// workbook; a report of ours), or a path where nothing is, is written over, and never the path being read.
TEST(Cli, ReplacesNothingButAFileOfTheTargetsKind) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in"), pdf = dir.filePath("in/2025-03/jahez.pdf");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("in/2025-03")));
    ASSERT_TRUE(QFile::copy(CORVANE_FIXTURES "/jahez/jahez-invoice.pdf", pdf));
    const QString orders = dir.filePath("mrsool-orders.xlsx");
    ASSERT_TRUE(QFile::copy(CORVANE_FIXTURES "/mrsool/orders-openpyxl.xlsx", orders));
    const QString letter = dir.filePath("letter.docx"), notes = dir.filePath("notes.txt");
    write_zip(letter, {"[Content_Types].xml", "word/document.xml"});
    test::write_file(notes, "keep me");
    const QString notes_pdf = dir.filePath("notes.pdf");
    test::write_file(notes_pdf, "not a PDF");
#ifdef _WIN32
    // A device: the writer would wait on it or write nowhere.
    const QString special = QStringLiteral("NUL");
#else
    const QString special = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(special).constData(), 0600), 0);
#endif

    struct Case {
        const char* why;
        QString read, target;
    };
    const Case cases[] = {
        {"the arguments swapped: the invoice as the workbook", dir.filePath("report.xlsx"), pdf},
        {"the arguments swapped: the invoice as the report", dir.filePath("report.pdf"), pdf},
        {"a ZIP archive that is not a workbook", in, letter},
        {"a text file", in, notes},
        {"a named pipe or a device", in, special},
        {"the folder being read", in, in},
        {"the workbook being read", orders, orders},
        {"a text file as the report", in, notes_pdf},
        {"the invoice being read as the report", pdf, pdf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const bool file = QFileInfo(c.target).isFile();
        const QByteArray before = file ? read_all(c.target) : QByteArray();
        std::ostringstream out, err;
        EXPECT_EQ(cli_analyze(c.read, c.target, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(c.target.toStdString() + ": "), std::string::npos) << err.str();
        if (file) {
            EXPECT_EQ(read_all(c.target), before);
        }
    }
#ifndef _WIN32
    struct stat st {};
    EXPECT_TRUE(stat(QFile::encodeName(special).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
#endif
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
              QStringList({"in", "letter.docx", "mrsool-orders.xlsx", "notes.pdf", "notes.txt"}) +
                  (special.startsWith(dir.path()) ? QStringList{"pipe"} : QStringList{}));

    // A workbook, even one another program wrote, is replaced.
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(in, orders, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(read_all(orders), read_all(CORVANE_FIXTURES "/mrsool/orders-openpyxl.xlsx"));
}

// The window asks for a display before the toolkit would end the process for want of one: an X11 or Wayland
// display, or a platform the user named.
TEST(Window, NeedsADisplayOrAPlatformTheUserNamed) {
    using Env = std::map<std::string, std::string>;
    const std::pair<Env, bool> cases[] = {
        {{}, false},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},  // set, but empty
        {{{"HOME", "/home/owner"}, {"SSH_CONNECTION", "10.0.0.2 52100 10.0.0.1 22"}}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
    };
    for (const auto& [env, want] : cases) {
        const bool got = has_display([&](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
#if defined(_WIN32) || defined(__APPLE__)
        EXPECT_TRUE(got);
#else
        EXPECT_EQ(got, want) << env.size();
#endif
    }
}

#ifdef __linux__
// The command line maps neither the window's libraries nor the PDF library (they double the time a short
// run takes to start) and reads PDFs through its reader module; the program alone, without its modules,
// says why the window does not open, and ends a read with the reason instead of setting every PDF aside
// (and caching that).
TEST(Program, CommandLineLeavesTheWindowAndThePdfLibraryInModules) {
    QProcess trace;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_TRACE_LOADED_OBJECTS", "1");  // the dynamic loader lists what it maps, then stops
    trace.setProcessEnvironment(env);
    trace.start(CORVANE_PROGRAM, {});
    ASSERT_TRUE(trace.waitForFinished(30000));
    const QString mapped = QString::fromLocal8Bit(trace.readAllStandardOutput());
    ASSERT_TRUE(mapped.contains("libQt6Core")) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains("libQt6Gui")) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains("libQt6Widgets")) << mapped.toStdString();
    EXPECT_FALSE(mapped.contains("libpoppler")) << mapped.toStdString();

    QTemporaryDir out;
    QProcess analyze;
    analyze.start(CORVANE_PROGRAM, {"--analyze", QStringLiteral(CORVANE_FIXTURES "/../../samples"),
                                    out.filePath("samples.xlsx")});
    ASSERT_TRUE(analyze.waitForFinished(120000));
    EXPECT_EQ(analyze.readAllStandardOutput().trimmed(), "statements=11 skipped=6 warnings=0");
    EXPECT_EQ(analyze.exitCode(), 0) << analyze.readAllStandardError().toStdString();

    QTemporaryDir dir;
    const QString alone = dir.filePath("corvane");
    ASSERT_TRUE(QFile::copy(CORVANE_PROGRAM, alone));
    QProcess window;
    window.start(alone, {});
    ASSERT_TRUE(window.waitForFinished(30000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 1);
    EXPECT_TRUE(window.readAllStandardError().contains("the window cannot open"));

    QProcess read;
    read.setProcessChannelMode(QProcess::MergedChannels);
    read.start(alone,
               {"--analyze", QStringLiteral(CORVANE_FIXTURES "/../../samples"), out.filePath("alone.xlsx")});
    ASSERT_TRUE(read.waitForFinished(120000));
    EXPECT_EQ(read.exitCode(), 1);
    const QByteArray said = read.readAll();
    EXPECT_TRUE(said.contains("the PDF reader cannot be loaded")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath("alone.xlsx")));
    EXPECT_TRUE(QDir(dir.filePath("data/cache")).isEmpty());
}

// Started with no display at all (over SSH, say), the window says so and the program ends with 1, rather
// than being ended by the toolkit.
TEST(Program, WithoutADisplayTheWindowSaysSoAndEndsWithOne) {
    QProcess window;
    window.setProcessEnvironment(QProcessEnvironment());  // nothing at all
    window.start(CORVANE_PROGRAM, {"--bogus"});
    ASSERT_TRUE(window.waitForFinished(30000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 1);
    const QString said = QString::fromUtf8(window.readAllStandardError());
    EXPECT_TRUE(said.startsWith("corvane: the window cannot open: it needs a display")) << said.toStdString();
    EXPECT_TRUE(said.contains("corvane --analyze")) << said.toStdString();
    EXPECT_TRUE(window.readAllStandardOutput().isEmpty());
}
#endif

// A target whose name ends in ".pdf", in any case, gets the PDF report, written with no display (its module
// makes an application on Qt's offscreen platform) and in the language of the settings (the module keeps a
// language of its own); a second run replaces the report of the first. The program runs from a folder of its
// own, with its modules and its settings.
TEST(Program, CommandLineWritesTheReportWithoutADisplay) {
    QTemporaryDir dir;
    const QString built = QFileInfo(CORVANE_PROGRAM).absolutePath();
    for (const QString& file : {PROGRAM_FILE, PDF_MODULE_FILE, REPORT_MODULE_FILE})
        ASSERT_TRUE(QFile::copy(built + "/" + file, dir.filePath(file))) << file.toStdString();
    const QString program = dir.filePath(PROGRAM_FILE);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    test::write_file(dir.filePath("data/settings.json"), R"({"language": "en"})");
    const QString report = dir.filePath("Report.PDF");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        QProcess analyze;
        analyze.setProcessEnvironment(env);
        analyze.start(program, {"--analyze", QStringLiteral(CORVANE_FIXTURES "/../../samples"), report});
        ASSERT_TRUE(analyze.waitForFinished(120000));
        EXPECT_EQ(analyze.readAllStandardOutput().trimmed(), "statements=11 skipped=6 warnings=0");
        EXPECT_EQ(analyze.exitCode(), 0) << analyze.readAllStandardError().toStdString();
        EXPECT_TRUE(read_all(report).startsWith("%PDF-"));
        const std::vector<TextRow> rows = read_rows(report);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].text().simplified(), "Delivery apps commission report");
    }
}

// The command line takes the agreed rates from the settings, as the window does: a Ninja rate of 5% raises a
// Ninja alert in the workbook (the sample Jahez invoices state no sales, so Jahez has no rate to compare).
// The program runs from a folder of its own, with its modules and its settings.
TEST(Program, CommandLineUsesTheAgreedRatesOfTheSettings) {
    QTemporaryDir dir;
    const QString built = QFileInfo(CORVANE_PROGRAM).absolutePath();
    for (const QString& file : {PROGRAM_FILE, PDF_MODULE_FILE, WINDOW_MODULE_FILE})
        ASSERT_TRUE(QFile::copy(built + "/" + file, dir.filePath(file))) << file.toStdString();
    const QString program = dir.filePath(PROGRAM_FILE);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    test::write_file(dir.filePath("data/settings.json"),
                     R"({"language": "en", "keeta_cap": null, "contract": {"jahez": 5, "ninja": 5}})");

    QProcess analyze;
    analyze.start(program,
                  {"--analyze", QStringLiteral(CORVANE_FIXTURES "/../../samples"), dir.filePath("out.xlsx")});
    ASSERT_TRUE(analyze.waitForFinished(120000));
    ASSERT_EQ(analyze.readAllStandardOutput().trimmed(), "statements=11 skipped=6 warnings=0")
        << analyze.readAllStandardError().toStdString();
    const XlsxSheet notes = XlsxReader(dir.filePath("out.xlsx")).sheet(4);
    QStringList alerts;
    for (const auto& row : notes.rows)
        if (row.size() > 3) alerts << xlsx_text(row[0]) + " " + xlsx_text(row[1]) + ": " + xlsx_text(row[3]);
    EXPECT_TRUE(alerts.contains("Ninja 2025-04: Commission above the contract (25.1% > 5.0%)"))
        << alerts.join("\n").toStdString();
    EXPECT_TRUE(alerts.filter("Keeta").filter("Commission above").isEmpty()) << "no Keeta agreement";
}
