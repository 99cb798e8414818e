#include "app/cli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sstream>

#include "support/files.h"

using namespace corvane;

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

    // A missing folder is read as one file path: with a known ending it is unreadable.
    out.str({});
    EXPECT_EQ(cli_analyze(dir.filePath("missing.pdf"), xlsx, out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=1 warnings=0\n");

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
    ASSERT_TRUE(QFile::copy(CORVANE_FIXTURES "/jahez/jahez-invoice.pdf", dir.filePath("2025-03/jahez-copy.pdf")));
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(dir.path(), outdir.filePath("out.xlsx"), out, err), 0);
    EXPECT_EQ(out.str(), "statements=1 skipped=1 warnings=0\n");
    EXPECT_TRUE(QFile::exists(outdir.filePath("out.xlsx")));
}

