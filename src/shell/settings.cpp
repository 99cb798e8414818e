#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/small_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

// Keeta's agreed rate lives in its own member, which earlier versions read; the other apps' in one object.
constexpr char KEETA[] = "keeta";
constexpr char KEETA_CAP[] = "keeta_cap";
constexpr char CONTRACT[] = "contract";
constexpr double DEFAULT_KEETA_CAP = 22.0;
constexpr char WINDOW[] = "window";

// The fallback data folder bears the product name.
constexpr char FALLBACK_NAME[] = "Corvane";

// The window writes a flat object of texts and numbers. A hand-edited file nested deeper than this is
// damaged: kept, a value nested 100,000 levels deep would overflow the stack of the JSON writer, which
// recurses once per level, at the next save.
constexpr int MAX_DEPTH = 64;

Json defaults() {
    Json d = Json::object();
    d["language"] = "ar";
    d["theme"] = "dark";
    d["last_dir"] = "";
    d[KEETA_CAP] = DEFAULT_KEETA_CAP;
    d["branch_rules"] = "";
    return d;
}

std::string key_of(const QString& key) {
    return key.toStdString();
}

// True when the folder exists (made if needed) and takes a file: the probe is written, then removed.
bool writable_dir(const QString& dir) {
    if (!QDir().mkpath(dir)) return false;
    QFile probe(QDir(dir).filePath(QStringLiteral(".w")));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool written = probe.write("1", 1) == 1 && probe.flush();
    probe.close();
    // A probe that cannot be removed means the folder is not ours to manage: take the fallback.
    return written && probe.error() == QFileDevice::NoError && probe.remove();
}

// The file's object, or nothing when the file cannot be read (read_small_file) or is not a JSON object in
// clean UTF-8 nested at most MAX_DEPTH levels.
std::optional<Json> read_object(const QString& path) {
    const std::optional<QByteArray> file = read_small_file(path, MAX_SETTINGS_BYTES);
    if (!file) return std::nullopt;
    const QByteArray& bytes = *file;
    // nlohmann would skip a byte-order mark silently; the file format has none.
    if (bytes.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(bytes));
    if (utf8.hasError()) return std::nullopt;
    // The parser itself keeps its levels on the heap; the callback drops what lies too deep, so that the
    // deep value is never built, and marks the file damaged.
    bool too_deep = false;
    const auto depth_limit = [&too_deep](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_DEPTH) too_deep = true;
        return !too_deep;
    };
    Json parsed = Json::parse(bytes.begin(), bytes.end(), depth_limit, /*allow_exceptions=*/false);
    if (too_deep || parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

}  // namespace

QString base_dir() {
#ifdef _WIN32
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return QDir::currentPath();
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return QFileInfo(QDir::fromNativeSeparators(QString::fromStdWString(buf))).absolutePath();
#else
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (exe.isEmpty()) return QDir::currentPath();
    return QFileInfo(exe).absolutePath();
#endif
}

QString data_dir() {
    return data_dir_in(base_dir());
}

QString data_dir_in(const QString& base) {
    // An installed program keeps its data in the user's profile. On Linux its files lie in ../share/corvane
    // beside bin/: run as root it could otherwise create /usr/bin/data, which no package owns. On Windows
    // the installer leaves a file "installed" beside the program: a per-user install's folder can be
    // written, but uninstalling must not take the owner's settings and cache with it.
    const bool installed = QFileInfo(QDir(base).filePath(QStringLiteral("../share/corvane"))).isDir() ||
                           QFileInfo(QDir(base).filePath(QStringLiteral("installed"))).isFile();
    const QString own = QDir(base).filePath(QStringLiteral("data"));
    if (!installed && writable_dir(own)) return own;
    const QString appdata = qEnvironmentVariable("APPDATA");
    const QString root = appdata.isEmpty() ? QDir::homePath() : QDir::fromNativeSeparators(appdata);
    const QString fallback = QDir(root).filePath(QString::fromLatin1(FALLBACK_NAME));
    QDir().mkpath(fallback);
    return fallback;
}

struct Settings::Impl {
    QString path;
    Json values = defaults();
};

Settings::Settings() : Settings(QDir(data_dir()).filePath(QStringLiteral("settings.json"))) {}

Settings::Settings(const QString& file_path) : impl_(std::make_unique<Impl>()) {
    impl_->path = file_path;
    if (auto file = read_object(file_path)) {
        // Known keys keep their place; others follow in the file's order.
        for (auto& [k, v] : file->items()) impl_->values[k] = std::move(v);
    }
}

Settings::~Settings() = default;
Settings::Settings(const Settings& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Settings& Settings::operator=(const Settings& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

QString Settings::path() const {
    return impl_->path;
}

QString Settings::text(const QString& key) const {
    const auto it = impl_->values.find(key_of(key));
    if (it == impl_->values.end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

double Settings::number(const QString& key, double fallback) const {
    const auto it = impl_->values.find(key_of(key));
    if (it == impl_->values.end() || !it->is_number()) return fallback;
    return it->get<double>();
}

void Settings::set(const QString& key, const QString& value) {
    impl_->values[key_of(key)] = value.toStdString();
}

void Settings::set(const QString& key, double value) {
    impl_->values[key_of(key)] = value;
}

std::vector<std::pair<QString, double>> Settings::contract_rates() const {
    std::vector<std::pair<QString, double>> out;
    const auto cap = impl_->values.find(KEETA_CAP);
    if (cap != impl_->values.end() && !cap->is_null()) {
        const double rate = cap->is_number() ? cap->get<double>() : DEFAULT_KEETA_CAP;
        out.emplace_back(QString::fromLatin1(KEETA), std::isfinite(rate) ? rate : DEFAULT_KEETA_CAP);
    }
    const auto contract = impl_->values.find(CONTRACT);
    if (contract == impl_->values.end() || !contract->is_object()) return out;
    for (const auto& [app, rate] : contract->items()) {
        if (app == KEETA || !rate.is_number()) continue;
        const double value = rate.get<double>();
        if (std::isfinite(value)) out.emplace_back(QString::fromStdString(app), value);
    }
    return out;
}

void Settings::set_contract_rates(const std::vector<std::pair<QString, double>>& rates) {
    Json others = Json::object();
    Json cap = nullptr;
    for (const auto& [app, rate] : rates) {
        if (app == QLatin1String(KEETA))
            cap = rate;
        else
            others[key_of(app)] = rate;
    }
    impl_->values[KEETA_CAP] = cap;
    if (!others.empty() || impl_->values.contains(CONTRACT)) impl_->values[CONTRACT] = others;
}

std::optional<WindowPlacement> Settings::window_placement() const {
    const auto window = impl_->values.find(WINDOW);
    if (window == impl_->values.end() || !window->is_object()) return std::nullopt;
    // A hand-edited 1e12 or 10.5 is no place on any screen.
    const auto whole = [&](const char* name) -> std::optional<int> {
        const auto it = window->find(name);
        if (it == window->end() || !it->is_number_integer()) return std::nullopt;
        const auto value = it->get<long long>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(value);
    };
    const auto x = whole("x"), y = whole("y"), w = whole("w"), h = whole("h");
    if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    const auto maximised = window->find("maximised");
    return WindowPlacement{*x, *y, *w, *h,
                           maximised != window->end() && maximised->is_boolean() && maximised->get<bool>()};
}

void Settings::set_window_placement(const WindowPlacement& placement) {
    Json window = Json::object();
    window["x"] = placement.x;
    window["y"] = placement.y;
    window["w"] = placement.width;
    window["h"] = placement.height;
    window["maximised"] = placement.maximised;
    impl_->values[WINDOW] = window;
}

bool Settings::save() const {
    const QFileInfo info(impl_->path);
    // A folder, pipe or device in the file's place (or at the end of its link) was read as no file; it is
    // not ours to replace, and the save would follow a link to /dev/zero into /dev.
    if (info.exists() && !info.isFile()) return false;
    if (!QDir().mkpath(info.absolutePath())) return false;
    // Every string is clean UTF-8 (from Qt, or from a file checked on loading); should one not be, a
    // replacement character beats an exception.
    const std::string out = impl_->values.dump(2, ' ', false, Json::error_handler_t::replace);
    // A long list in a hand-edited file grows several times when written one value to a line: a file the
    // loader would refuse would lose every setting at the next start.
    if (qint64(out.size()) > MAX_SETTINGS_BYTES) return false;
    // Written through a temporary file that replaces the old one at commit, so a crash mid-save never
    // leaves a damaged settings file.
    QSaveFile f(impl_->path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(out.data(), qint64(out.size())) != qint64(out.size())) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace corvane
