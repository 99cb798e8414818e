#include "app/cli.h"

#include <gtest/gtest.h>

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
    QTemporaryDir dir;
    std::ostringstream out, err;
    EXPECT_EQ(cli_analyze(dir.path(), dir.filePath("out.xlsx"), out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=0 warnings=0\n");

    test::write_file(dir.filePath("sales.csv"), "1,2");
    test::write_file(dir.filePath("b/orders.xlsx"), "x");
    test::write_file(dir.filePath("b/readme.txt"), "x");
    out.str({});
    EXPECT_EQ(cli_analyze(dir.path(), dir.filePath("out.xlsx"), out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=2 warnings=0\n");
    EXPECT_EQ(err.str(), "");

    // A missing folder is read as one file path: with a known ending it is unreadable.
    out.str({});
    EXPECT_EQ(cli_analyze(dir.filePath("missing.pdf"), dir.filePath("out.xlsx"), out, err), 1);
    EXPECT_EQ(out.str(), "statements=0 skipped=1 warnings=0\n");
}
