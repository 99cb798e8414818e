#include "app/cli.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sstream>

#include "support/files.h"

using namespace corvane;

TEST(Cli, ModeChoice) {
    const std::pair<QStringList, bool> cases[] = {
        {{"--analyze", "in", "out.xlsx"}, true},
        {{"--analyze", "in", "out.xlsx", "extra"}, true},
        {{"--analyze", "in"}, false},
        {{"--Analyze", "in", "out.xlsx"}, false},
        {{"-analyze", "in", "out.xlsx"}, false},
        {{"in", "--analyze", "out.xlsx"}, false},
        {{}, false},
    };
    for (const auto& [args, want] : cases) EXPECT_EQ(wants_analyze(args), want) << args.join(' ').toStdString();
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

