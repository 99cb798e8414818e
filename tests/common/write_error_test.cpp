/*
 * Checks how a failed write is reported to the user. The first test feeds plain error numbers to
 * the classifier through a table. The second makes a real open fail, then follows its system error
 * into a WriteError and reads back the cause, the description and the full message. It ends with
 * an error built from no system code, where the caller's own words take over.
 */
#include "common/write_error.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane {
namespace {

TEST(WriteError, SortsTheSystemsErrorsIntoTheCausesAUserCanActOn) {
    struct Case {
        int value;
        WriteCause cause;
        // Printed when a row fails, since every row is checked by the same lines.
        const char* why;
    };
    const Case cases[] = {
        {ENOSPC, WriteCause::disk_full, "no space left"},
        {EACCES, WriteCause::no_permission, "a folder the user may not write"},
        {EPERM, WriteCause::no_permission, "an operation the user may not do"},
        {EROFS, WriteCause::no_permission, "a read-only disk"},
        {EBUSY, WriteCause::in_use, "a busy file"},
        {ETXTBSY, WriteCause::in_use, "a running program's file"},
        {ENOENT, WriteCause::no_folder, "a folder that does not exist"},
        {ENOTDIR, WriteCause::no_folder, "a file where a folder should be"},
        {EIO, WriteCause::other, "a failing disk has no text of its own"},
        {0, WriteCause::other, "no error at all"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write_cause({c.value, std::generic_category()}), c.cause) << c.why;
#ifndef _WIN32
        // On POSIX both categories number errors by errno, so one table serves; Windows' system
        // category holds its own codes instead.
        EXPECT_EQ(write_cause({c.value, std::system_category()}), c.cause) << c.why << " (system category)";
#endif
    }
}

TEST(WriteError, KeepsTheCauseAndTheWordsOfTheCallThatFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Clears what earlier calls left, so that the error read below can only come from later ones.
    clear_system_error();
    EXPECT_FALSE(last_system_error());
    const QByteArray missing = QFile::encodeName(dir.filePath("missing/out.xlsx"));
    // Mode "wb" creates a file but not its parent folder, so the open fails.
    ASSERT_EQ(std::fopen(missing.constData(), "wb"), nullptr);
    const WriteError e(dir.filePath("missing/out.xlsx"), last_system_error());
    EXPECT_EQ(e.cause(), WriteCause::no_folder);
#ifdef _WIN32
    // Windows' own words for its own code.
    EXPECT_EQ(e.description(), system_text(std::error_code(ERROR_PATH_NOT_FOUND, std::system_category())));
#else
    EXPECT_EQ(e.description(), system_text(std::make_error_code(std::errc::no_such_file_or_directory)));
#endif
    EXPECT_EQ(e.message(), "cannot write " + dir.filePath("missing/out.xlsx") + ": " + e.description());

    // Without a system error the given words stand, and the cause is other.
    const WriteError unfinished("/out/r.pdf", std::error_code(),
                                "the PDF writer did not finish the document");
    EXPECT_EQ(unfinished.cause(), WriteCause::other);
    EXPECT_EQ(unfinished.description(), "the PDF writer did not finish the document");
}

}  // namespace
}  // namespace corvane
