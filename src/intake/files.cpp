#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/error.h"
#include "common/sha256.h"
#include "common/text.h"
#include "intake/ingest.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

QString from_native(const fs::path& p) { return QFile::decodeName(QByteArray::fromStdString(p.native())); }

QString join(const QString& folder, const QString& name) {
    if (folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

void walk(const QString& folder, QStringList& out) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec);
    if (ec) return;  // a folder that cannot be listed is passed over
    QStringList files;
    std::vector<QString> folders;
    for (const fs::directory_entry& entry : it) {
        std::error_code e1;
        const QString name = from_native(entry.path().filename());
        // A link to a folder is neither a file nor walked; any other entry that is no folder is a file.
        if (entry.is_directory(e1)) {
            std::error_code e2;
            if (!entry.is_symlink(e2)) folders.push_back(join(folder, name));
        } else {
            files.push_back(join(folder, name));
        }
    }
    // Sub-folders too go in code-point order: when copies of one invoice sit in two month folders, the copy
    // read first counts, and its month must not depend on the file system.
    const auto by_name = [&](const QString& a, const QString& b) {
        return code_point_less(a.mid(folder.size()), b.mid(folder.size()));
    };
    std::sort(files.begin(), files.end(), by_name);
    std::sort(folders.begin(), folders.end(), by_name);
    out += files;
    for (const QString& sub : folders) walk(sub, out);
}

}  // namespace

QStringList iter_files(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) {
        std::error_code ec;
        if (!p.isEmpty() && fs::is_directory(fs::path(QFile::encodeName(p).toStdString()), ec)) {
            walk(p, out);
        } else {
            out.push_back(p);
        }
    }
    return out;
}

QString file_hash(const QString& path) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!f) throw Error(QString::fromLocal8Bit(std::strerror(errno)) + ": " + path);
    std::vector<char> block(1 << 20);
    Sha256 sha;
    for (;;) {
        size_t n = std::fread(block.data(), 1, block.size(), f.get());
        if (n > 0) sha.update(block.data(), n);
        if (n < block.size()) {
            if (std::ferror(f.get())) throw Error(QString::fromLocal8Bit(std::strerror(errno)) + ": " + path);
            break;
        }
    }
    return sha.hex();
}

}  // namespace corvane
