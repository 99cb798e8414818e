// A decimal-comma locale for tests of what must not follow the user's locale: the window's toolkit turns the
// user's locale on (setlocale(LC_ALL, "")), so a desktop set to German writes 1.5 as "1,5" through the C
// library.
#pragma once

#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace corvane::test {

// While it lives the process is in a decimal-comma LC_ALL (1.5 prints as "1,5"); it restores the old one.
// It takes de_DE.UTF-8 or fr_FR.UTF-8, else makes de_DE.UTF-8 with localedef in a temporary folder (pointing
// LOCPATH there, restored too). Switch it while no other thread runs: setlocale is process-wide. Use:
//     DecimalCommaLocale comma;
//     if (!comma.active()) GTEST_SKIP() << comma.reason();
class DecimalCommaLocale {
  public:
#ifdef _WIN32
    // Windows' C runtime knows every locale by name.
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de-DE", "German_Germany.1252", "fr-FR"})
            if (std::setlocale(LC_ALL, name) && writes_comma()) return;
        reason_ = "Windows' C runtime has no German or French locale here";
        std::setlocale(LC_ALL, previous_.c_str());
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
    }
#else
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (const char* path = std::getenv("LOCPATH")) previous_path_ = path;
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name) && writes_comma()) return;
        const std::string& folder = made_folder();
        if (folder.empty()) {
            reason_ =
                "no decimal-comma locale: the machine has none and `localedef -i de_DE -f UTF-8` made "
                "none (Debian's locales package brings its sources)";
            restore();
            return;
        }
        ::setenv("LOCPATH", folder.c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") && writes_comma()) return;
        reason_ = "the de_DE.UTF-8 made by localedef in " + folder + " does not write 1.5 as \"1,5\"";
        restore();
    }
    ~DecimalCommaLocale() {
        restore();
    }
#endif
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const {
        return reason_.empty();
    }
    // Why the locale could not be had; empty when active.
    const std::string& reason() const {
        return reason_;
    }

    // True when the C library now writes 1.5 as "1,5".
    static bool writes_comma() {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        return std::string(text) == "1,5";
    }

  private:
#ifndef _WIN32
    // The folder of the de_DE.UTF-8 made once per process, removed at exit; empty when localedef failed.
    static const std::string& made_folder() {
        struct Folder {
            std::string path;
            ~Folder() {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove_all(path, ignored);
            }
        };
        static const Folder folder{make_locale()};
        return folder.path;
    }

    // Makes de_DE.UTF-8 in a new temporary folder and gives the folder; empty when localedef failed.
    static std::string make_locale() {
        std::error_code ec;
        std::string folder = (std::filesystem::temp_directory_path(ec) / "corvane-locale-XXXXXX").string();
        if (ec || !::mkdtemp(folder.data())) return {};
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        // localedef may exit non-zero over mere warnings; what it wrote decides.
        [[maybe_unused]] const int status = std::system(command.c_str());
        if (std::filesystem::exists(folder + "/de_DE.UTF-8/LC_NUMERIC", ec)) return folder;
        std::filesystem::remove_all(folder, ec);
        return {};
    }

    void restore() {
        if (previous_path_)
            ::setenv("LOCPATH", previous_path_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        std::setlocale(LC_ALL, previous_.c_str());
    }
    std::optional<std::string> previous_path_;
#endif

    std::string previous_;
    std::string reason_;
};

}  // namespace corvane::test
