// settings.json through the loader and the saver. Whatever the file holds, loading gives the defaults or
// its members, a saved change reads back, and a second save writes the same bytes as the first (the saver
// keeps every member it does not know, so it must give back what it wrote).
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common.h"
#include "shell/settings.h"

namespace {

// Deep nesting and long lists take a few bytes through the repetition syntax; a settings file is a few
// hundred bytes, and this is thousands of times that.
constexpr qsizetype MAX_FILE = 8 << 20;

const char* const KEYS[] = {"language", "theme", "last_dir", "keeta_cap", "branch_rules", "unknown"};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = corvane::fuzz::scratch() + QStringLiteral("/settings.json");
    corvane::fuzz::write_file(path, corvane::fuzz::expand(data, size, MAX_FILE));

    const QString folder = QStringLiteral("/home/owner/فواتير 2025");
    {
        corvane::Settings settings(path);
        for (const char* key : KEYS) {
            settings.text(QString::fromLatin1(key));
            settings.number(QString::fromLatin1(key), 0);
        }
        settings.set(QStringLiteral("last_dir"), folder);
        // A large file may grow past what loads when written with one value to a line (deep nesting adds
        // two blanks a level); then the saver refuses and keeps the old file.
        if (!settings.save()) {
            if (QFileInfo(path).size() < corvane::MAX_SETTINGS_BYTES / 256)
                fault("the settings could not be saved in a writable folder");
            return 0;
        }
    }
    const QByteArray first = corvane::fuzz::read_file(path);
    corvane::Settings reread(path);
    if (reread.text(QStringLiteral("last_dir")) != folder) fault("a saved setting did not read back");
    if (!reread.save()) fault("the settings could not be saved a second time");
    if (corvane::fuzz::read_file(path) != first) fault("saving what was loaded changed the file");
    return 0;
}
