/*
 * Checks how Settings loads, repairs and saves its JSON file, and how data_dir_in and base_dir
 * choose folders, using real files in temporary folders. A typical settings test writes raw bytes,
 * constructs a Settings, which loads them at once, changes values in memory and calls save(). The
 * result is then judged by its exact bytes or through a second Settings built on the same path, so
 * values held in memory cannot hide a failed write. The folder tests share the process environment
 * and current directory, so they put back what they change.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/platform.h"

namespace corvane {
namespace {

// An unreadable file and an empty one both give empty bytes, so comparing with non-empty text also
// proves that the file is there.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The parent folder must already exist. A failed ASSERT returns from this helper only, and the
// calling test carries on. Destroying f flushes and closes the file, so a Settings built after the
// call sees the whole content.
void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The exact bytes of a saved default file: member order, two-space indent, 22.0 with its decimal,
// and no newline at the end. A changed default must be changed both here and in expect_defaults.
const QByteArray DEFAULT_FILE =
    "{\n"
    "  \"language\": \"ar\",\n"
    "  \"theme\": \"dark\",\n"
    "  \"last_dir\": \"\",\n"
    "  \"keeta_cap\": 22.0,\n"
    "  \"branch_rules\": \"\"\n"
    "}";

void expect_defaults(const Settings& s) {
    EXPECT_EQ(s.text("language"), "ar");
    EXPECT_EQ(s.text("theme"), "dark");
    EXPECT_EQ(s.text("last_dir"), "");
    // The fallback of -1 differs from the default, so a cap that is missing or not a number fails
    // here instead of passing by chance.
    EXPECT_EQ(s.number("keeta_cap", -1), 22.0);
    EXPECT_EQ(s.text("branch_rules"), "");
}

TEST(Settings, MissingFileGivesDefaultsAndRoundTrips) {
    QTemporaryDir tmp;
    // The folder does not exist yet: saving makes it.
    const QString path = tmp.filePath("sub/settings.json");
    Settings s(path);
    EXPECT_EQ(s.path(), path);
    expect_defaults(s);
    EXPECT_FALSE(QFileInfo::exists(path)) << "loading must not write";
    EXPECT_EQ(s.text("keeta_cap"), "") << "a number is not text";
    EXPECT_EQ(s.number("theme", 7.5), 7.5) << "text is not a number";
    EXPECT_EQ(s.number("absent", 1.5), 1.5);

    s.set("language", "fr");
    s.set("last_dir", "/home/u/فواتير");
    s.set("keeta_cap", 18.5);
    // This key is not among the defaults; a member first added by set() must survive the round
    // trip too.
    s.set("window_width", 1200.0);
    ASSERT_TRUE(s.save());

    const Settings back(path);
    EXPECT_EQ(back.text("language"), "fr");
    EXPECT_EQ(back.text("theme"), "dark");
    EXPECT_EQ(back.text("last_dir"), QString::fromUtf8("/home/u/فواتير"));
    EXPECT_EQ(back.number("keeta_cap", -1), 18.5);
    EXPECT_EQ(back.number("window_width", -1), 1200.0);
}

TEST(Settings, AgreedRatesKeepKeetaInTheMemberEarlierVersionsRead) {
    using Rates = std::vector<std::pair<QString, double>>;
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    // A file of an earlier version: its Keeta cap is Keeta's agreed rate, and no other app has one.
    write_all(path, R"({"language": "en", "keeta_cap": 20.5})");
    Settings s(path);
    // The rates come from two places: keeta's from "keeta_cap", the others from the "contract"
    // object. This file has no "contract", so only one pair results.
    EXPECT_EQ(s.contract_rates(), (Rates{{"keeta", 20.5}}));
    EXPECT_EQ(Settings(tmp.filePath("none.json")).contract_rates(), (Rates{{"keeta", 22.0}}));

    s.set_contract_rates({{"keeta", 19.0}, {"jahez", 5.0}, {"hungerstation", 18.25}});
    ASSERT_TRUE(s.save());
    const QByteArray file = read_all(path);
    EXPECT_TRUE(file.contains("\"keeta_cap\": 19.0")) << file.toStdString();
    // The other apps keep the order they were given in, jahez before hungerstation, and keeta is
    // not repeated in this object.
    EXPECT_TRUE(file.contains("\"contract\": {\n    \"jahez\": 5.0,\n    \"hungerstation\": 18.25\n  }"))
        << file.toStdString();
    EXPECT_EQ(Settings(path).contract_rates(),
              (Rates{{"keeta", 19.0}, {"jahez", 5.0}, {"hungerstation", 18.25}}));
    EXPECT_EQ(Settings(path).number("keeta_cap", -1), 19.0) << "as an earlier version reads it";

    // No Keeta agreement is a null cap, which an earlier version reads as its default.
    s.set_contract_rates({{"jahez", 5.0}});
    // Setting rates replaces the whole list: keeta and hungerstation, present a moment ago, are
    // gone. The null cap is not a number, so number() below returns its fallback.
    EXPECT_EQ(s.contract_rates(), (Rates{{"jahez", 5.0}}));
    EXPECT_EQ(s.number("keeta_cap", -1), -1);

    // Hand-edited values: a cap that is no number keeps the built-in rate; other rates that are no numbers
    // are no agreement.
    write_all(path, R"({"keeta_cap": "high", "contract": {"jahez": "5", "ninja": 7, "keeta": 30}})");
    // "high" leaves keeta at 22.0, jahez's "5" is text and is dropped, and the integer 7 becomes
    // 7.0. The 30 under "contract" is ignored, because keeta's rate is taken from "keeta_cap"
    // alone.
    EXPECT_EQ(Settings(path).contract_rates(), (Rates{{"keeta", 22.0}, {"ninja", 7.0}}));
    write_all(path, R"({"contract": [1, 2]})");
    EXPECT_EQ(Settings(path).contract_rates(), (Rates{{"keeta", 22.0}}));
}

TEST(Settings, TheWindowsPlacementRoundTripsBesideUnknownMembers) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    write_all(path, R"({"zeta": 1, "language": "en"})");
    Settings s(path);
    EXPECT_FALSE(s.window_placement());
    // A negative x is a valid position and must not be taken for a missing one.
    s.set_window_placement({-8, 30, 1180, 700, true});
    ASSERT_TRUE(s.save());
    const QByteArray file = read_all(path);
    // The expected text runs to the closing brace of the file, so it also proves that "window"
    // comes after the unknown "zeta" and is the last member.
    EXPECT_TRUE(
        file.contains("\"zeta\": 1,\n  \"window\": {\n    \"x\": -8,\n    \"y\": 30,\n    \"w\": 1180,\n"
                      "    \"h\": 700,\n    \"maximised\": true\n  }\n}"))
        << file.toStdString();
    EXPECT_EQ(Settings(path).window_placement(), (WindowPlacement{-8, 30, 1180, 700, true}));

    // Hand-edited members: no place on a screen unless four whole numbers and a size.
    const std::pair<const char*, std::optional<WindowPlacement>> cases[] = {
        {R"({"window": {"x": 1, "y": 2, "w": 300, "h": 200}})", WindowPlacement{1, 2, 300, 200, false}},
        {R"({"window": {"x": 1, "y": 2, "w": 300, "h": 200, "maximised": "yes"}})",
         WindowPlacement{1, 2, 300, 200, false}},
        {R"({"window": {"x": 1, "y": 2, "w": 0, "h": 200}})", std::nullopt},
        {R"({"window": {"x": 1, "y": 2, "w": 300}})", std::nullopt},
        {R"({"window": {"x": 1.5, "y": 2, "w": 300, "h": 200}})", std::nullopt},
        {R"({"window": {"x": "1", "y": 2, "w": 300, "h": 200}})", std::nullopt},
        {R"({"window": {"x": 1e12, "y": 2, "w": 300, "h": 200}})", std::nullopt},
        {R"({"window": {"x": 1, "y": 2, "w": 30000000000, "h": 200}})", std::nullopt},
        {R"({"window": [1, 2, 300, 200]})", std::nullopt},
    };
    // A missing or non-boolean "maximised" just counts as false, while a bad x, y, w or h voids
    // the whole placement. Both 1e12 and 30000000000 exceed 2147483647, the largest 32-bit
    // integer, and must be refused rather than wrapped.
    for (const auto& [text, expected] : cases) {
        write_all(path, text);
        EXPECT_EQ(Settings(path).window_placement(), expected) << text;
    }
}

TEST(Settings, PartialFileIsCompletedByDefaults) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    write_all(path, R"({"language": "en"})");
    Settings s(path);
    EXPECT_EQ(s.text("language"), "en");
    EXPECT_EQ(s.text("theme"), "dark");
    EXPECT_EQ(s.number("keeta_cap", -1), 22.0);
    ASSERT_TRUE(s.save());
    QByteArray expected = DEFAULT_FILE;
    // The quotes are part of the pattern because replace() changes each match: a bare ar would
    // also hit the middle of "dark".
    expected.replace("\"ar\"", "\"en\"");
    EXPECT_EQ(read_all(path), expected);
}

TEST(Settings, UnknownMembersFollowKnownOnesInFileOrder) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    // An integer cap is still a number; values keep the type the file gives them.
    write_all(path, R"({"zeta": {"x": [1, 2]}, "theme": "light", "alpha": true, "keeta_cap": 25})");
    Settings s(path);
    EXPECT_EQ(s.number("keeta_cap", -1), 25.0);
    ASSERT_TRUE(s.save());
    // "theme" moves ahead of "zeta" into its fixed place, and missing members are filled in. The
    // unknown ones follow as read, "zeta" before "alpha", not sorted. The cap stays 25, not 25.0.
    EXPECT_EQ(read_all(path),
              "{\n"
              "  \"language\": \"ar\",\n"
              "  \"theme\": \"light\",\n"
              "  \"last_dir\": \"\",\n"
              "  \"keeta_cap\": 25,\n"
              "  \"branch_rules\": \"\",\n"
              "  \"zeta\": {\n"
              "    \"x\": [\n"
              "      1,\n"
              "      2\n"
              "    ]\n"
              "  },\n"
              "  \"alpha\": true\n"
              "}");
}

TEST(Settings, BadFilesGiveDefaultsAndAreReplacedOnSave) {
    // Where a case names a language it is "en", while the default is "ar", so keeping even part of
    // a bad file would show. The oversized case holds 5 << 20 = 5242880 filler bytes, above the
    // 4194304 of 4 MiB.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", ""},
        {"garbage", "not json at all {"},
        {"truncated", R"({"language": "en", "theme": )"},
        {"byte-order mark", "\xEF\xBB\xBF{\"language\": \"en\"}"},
        {"list at top level", R"([{"language": "en"}])"},
        {"string at top level", R"("en")"},
        {"invalid UTF-8 in a string", "{\"language\": \"en\", \"last_dir\": \"\xC3\x28\"}"},
        {"overlong UTF-8", "{\"language\": \"en\", \"last_dir\": \"\xC0\xAF\"}"},
        {"trailing text", R"({"language": "en"} x)"},
        {"over 4 MiB", "{\"language\": \"en\", \"last_dir\": \"" + QByteArray(5 << 20, 'x') + "\"}"},
        // Written back, a value this deep would overflow the stack of the JSON writer.
        {"nested 100,000 levels deep",
         "{\"language\": \"en\", \"x\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("settings.json");
        write_all(path, bytes);
        Settings s(path);
        expect_defaults(s);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(read_all(path), DEFAULT_FILE);
    }
}

// A pipe or a device in the file's place is read as no file, without waiting for a writer or reading without
// end, and is not replaced by a save.
TEST(Settings, ASpecialFileReadsAsMissingAndIsLeftAlone) {
#ifdef _WIN32
    POSIX_ONLY("named pipes and /dev/zero");
#else
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath("pipe"), to_fifo = tmp.filePath("link-to-pipe"),
                  to_zero = tmp.filePath("link-to-zero");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, to_fifo));
    ASSERT_TRUE(QFile::link("/dev/zero", to_zero));
    // The pipe is tried directly and through a link, since a check that looked only at the link
    // itself would miss what it leads to.
    for (const QString& path : {fifo, to_fifo, to_zero}) {
        SCOPED_TRACE(path.toStdString());
        Settings s(path);
        expect_defaults(s);
        s.set("theme", "light");
        EXPECT_FALSE(s.save());
    }
    struct stat st {};
    // lstat looks at the entry itself without following links or opening it, so a regular file put
    // in the pipe's place would be noticed.
    EXPECT_TRUE(lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(QFileInfo(to_fifo).symLinkTarget(), fifo);
    // QDir::System is needed for pipes to be listed. Three entries are the pipe and the two links,
    // so a failed save left no temporary file behind.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size(), 3);
#endif
}

TEST(Settings, ArabicIsWrittenAsIs) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("settings.json");
    const QString rules = QString::fromUtf8("المونسية|الملك فهد = الرياض\nالعليا = العليا");
    Settings s(path);
    s.set("branch_rules", rules);
    ASSERT_TRUE(s.save());
    const QByteArray bytes = read_all(path);
    // The line break inside the value must appear as the two characters \n, while the Arabic
    // letters stay plain UTF-8.
    EXPECT_TRUE(bytes.contains("\"branch_rules\": \"" +
                               QString::fromUtf8("المونسية|الملك فهد = الرياض").toUtf8() + "\\n"));
    EXPECT_FALSE(bytes.contains("\\u"));
    EXPECT_EQ(Settings(path).text("branch_rules"), rules);
}

TEST(Settings, FailedSaveReportsAndKeepsTheOldFile) {
    QTemporaryDir tmp;
    write_all(tmp.filePath("blocker"), "a file, not a folder");
    // The parent of this path is a regular file, so the folder cannot be created and the save has
    // to fail.
    Settings s(tmp.filePath("blocker/settings.json"));
    s.set("theme", "light");
    EXPECT_FALSE(s.save());
    // A failed save does not undo the change in memory.
    EXPECT_EQ(s.text("theme"), "light");
    EXPECT_EQ(read_all(tmp.filePath("blocker")), "a file, not a folder");

    // A hand-edited list that loads, but would grow past what loads when written a value to a line.
    const QByteArray list = "{\"list\": [" + QByteArray("1,").repeated(800000) + "1]}";
    // The list takes about 1.6 million bytes on one line. With each element on its own line,
    // indented by four spaces, an entry grows from 2 bytes to 7, about 5.6 million in total.
    ASSERT_LT(list.size(), MAX_SETTINGS_BYTES);
    write_all(tmp.filePath("long.json"), list);
    Settings long_list(tmp.filePath("long.json"));
    long_list.set("theme", "light");
    EXPECT_FALSE(long_list.save());
    EXPECT_EQ(read_all(tmp.filePath("long.json")), list);

    // The settings path itself taken by a folder: nothing is written, and the folder stays.
    QDir(tmp.path()).mkdir("taken");
    EXPECT_FALSE(Settings(tmp.filePath("taken")).save());
    EXPECT_TRUE(QFileInfo(tmp.filePath("taken")).isDir());
}

// Sets environment variables for one scope and puts back what was there.
class EnvGuard {
  public:
    // Construct the guard before changing a variable, as the values found here are the ones
    // restored. The names are kept as pointers, not copied, so they must outlive the guard, as
    // string literals do.
    explicit EnvGuard(std::initializer_list<const char*> names) {
        for (const char* n : names) saved_.push_back({n, qEnvironmentVariableIsSet(n), qgetenv(n)});
    }
    ~EnvGuard() {
        // was_set tells an empty variable from an absent one. Running in the destructor, this also
        // happens when an ASSERT leaves the test early.
        for (const auto& v : saved_) v.was_set ? qputenv(v.name, v.value) : qunsetenv(v.name);
    }

  private:
    struct Saved {
        const char* name;
        bool was_set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

TEST(DataDir, WritableBaseGetsDataFolderWithoutProbe) {
    QTemporaryDir tmp;
    const QString base = tmp.filePath("deep/program");
    // Neither "deep" nor "program" exists yet, so the call has to create the missing parents as
    // well.
    const QString dir = data_dir_in(base);
    EXPECT_EQ(dir, base + "/data");
    EXPECT_TRUE(QFileInfo(dir).isDir());
    // Hidden entries are listed too, so a leftover file from testing whether the folder is
    // writable would be found.
    EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A second call finds the folder already there.
    EXPECT_EQ(data_dir_in(base), dir);
}

TEST(DataDir, UnwritableBaseFallsBackToProfile) {
    EnvGuard guard({"APPDATA", "HOME"});
    QTemporaryDir tmp;
    // "data" taken by a file makes the folder impossible to create, even for root.
    const QString base = tmp.filePath("program");
    QDir().mkpath(base);
    write_all(base + "/data", "x");

    // Both variables point into the temporary folder, which keeps the real profile untouched. With
    // both set, APPDATA wins over HOME.
    qputenv("APPDATA", tmp.filePath("roaming").toUtf8());
    qputenv("HOME", tmp.filePath("home").toUtf8());
    EXPECT_EQ(data_dir_in(base), tmp.filePath("roaming/Corvane"));
    EXPECT_TRUE(QFileInfo(tmp.filePath("roaming/Corvane")).isDir());

#ifndef _WIN32
    // Windows takes the home folder from the user's account, not from a variable a test could point away.
    for (bool unset : {false, true}) {
        unset ? qunsetenv("APPDATA") : qputenv("APPDATA", "");
        EXPECT_EQ(data_dir_in(base), tmp.filePath("home/Corvane")) << (unset ? "unset" : "empty");
        EXPECT_TRUE(QFileInfo(tmp.filePath("home/Corvane")).isDir());
    }
#endif
}

TEST(DataDir, AnInstalledProgramKeepsItsDataInTheProfileEvenWhenItsFolderIsWritable) {
    EnvGuard guard({"APPDATA"});
    // A Linux package beside ../share/corvane; the Windows installer's marker beside the program.
    for (const bool package : {true, false}) {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath("usr/bin"));
        // One sign of an installation is present per round, so each must be enough alone. The
        // marker is an empty file: its presence counts, not its content.
        if (package)
            QDir().mkpath(tmp.filePath("usr/share/corvane/assets"));
        else
            write_all(tmp.filePath("usr/bin/installed"), "");
        qputenv("APPDATA", tmp.filePath("roaming").toUtf8());
        EXPECT_EQ(data_dir_in(tmp.filePath("usr/bin")), tmp.filePath("roaming/Corvane")) << package;
        // The program's folder is an ordinary one the test has just created, so a missing "data"
        // shows that the installation check decided, not a failed write.
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("usr/bin/data"))) << package;
    }
}

TEST(DataDir, BaseIsTheExecutablesFolderWhereverWeRunFrom) {
    const QString before = QDir::currentPath();
    QTemporaryDir tmp;
    // With the current directory moved to an empty folder, a base derived from it would not
    // contain the test program looked for below.
    QDir::setCurrent(tmp.path());
    const QString base = base_dir();
    // Restored before the checks and before tmp is removed, since Windows will not delete a folder
    // that is some process's current directory.
    QDir::setCurrent(before);
    EXPECT_TRUE(QFileInfo(base).isAbsolute());
#ifdef _WIN32
    EXPECT_TRUE(QFileInfo(base + "/shell_test.exe").isFile()) << base.toStdString();
#else
    EXPECT_TRUE(QFileInfo(base + "/shell_test").isFile()) << base.toStdString();
#endif
}

}  // namespace
}  // namespace corvane
