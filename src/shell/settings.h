// The data folder beside the executable (or in the user's profile) and the settings kept in it as one
// JSON file.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

// The folder that holds the running executable; works before (and without) a QCoreApplication.
QString base_dir();

// The data folder of this run: data_dir_in(base_dir()). Decided afresh on every call.
QString data_dir();

// "data" in base when it can be created and written and the program is not installed (no
// ../share/corvane beside base), else "Corvane" in $APPDATA (when set and not empty) or in the home folder.
// When even the fallback cannot be created its path is still returned: the program then runs on defaults, and
// saving the settings or the cache fails quietly.
QString data_dir_in(const QString& base);

// The settings: the defaults (language, theme, last_dir, keeta_cap, branch_rules, in that order), overlaid
// by the file's members. Unknown members are kept and written back after the known ones; `contract` (the
// agreed rates of the apps other than Keeta) is one of them until it is set.
// Where the window stood when it was last closed: its normal (not maximised) area in screen pixels, without
// the frame, and whether it was maximised.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;

    bool operator==(const WindowPlacement&) const = default;
};

// The largest settings file that is read. A few short values and the user's branch rules fit in a few
// kilobytes; a larger file is not one the window wrote, and is not worth the memory.
inline constexpr qint64 MAX_SETTINGS_BYTES = qint64(4) << 20;

class Settings {
  public:
    // Defaults, then settings.json in the data folder.
    Settings();
    // Defaults, then the given file; any problem reading it leaves the defaults. A file that is not a
    // regular one (a pipe, a device) reads as missing, without waiting; a file over 4 MiB or nested more
    // than 64 levels deep reads as damaged.
    explicit Settings(const QString& file_path);
    ~Settings();
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);
    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;

    QString path() const;

    // The value as text; empty when it is missing or not a JSON string.
    QString text(const QString& key) const;
    // The value when it is a JSON number, else fallback.
    double number(const QString& key, double fallback) const;

    void set(const QString& key, const QString& value);
    void set(const QString& key, double value);

    // The agreed commission rates in percent, app key -> rate, Keeta first. Keeta's is `keeta_cap`, the
    // member that earlier versions read and write: null means no agreement, and any other value that is no
    // finite number the built-in 22.0, so that a hand-edited cap never switches the alert off. The other
    // apps' rates are the members of the `contract` object that are finite numbers.
    std::vector<std::pair<QString, double>> contract_rates() const;
    // Stores the rates as contract_rates reads them: Keeta's in keeta_cap (null without one), the others
    // in `contract`, which is written only once it holds something.
    void set_contract_rates(const std::vector<std::pair<QString, double>>& rates);

    // The member `window`, an object {"x", "y", "w", "h", "maximised"}; absent unless x, y, w and h are whole
    // numbers that fit an int, w and h above 0. A missing or non-boolean `maximised` reads as false.
    std::optional<WindowPlacement> window_placement() const;
    void set_window_placement(const WindowPlacement& placement);

    // Writes the whole map, replacing the file in one step. False when it could not be written, when
    // something other than a regular file (a folder, a pipe, a device) stands in the file's place, or when
    // the text would be larger than MAX_SETTINGS_BYTES (then the old file stays, and loads as before).
    bool save() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
