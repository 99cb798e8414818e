#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/error.h"
#include "common/native_file.h"
#include "common/sha256.h"
#include "common/small_file.h"
#include "intake/ingest.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The digest is fed in blocks of this size, so a file of any size costs one block of memory. The block lives
// on the stack: a fresh megabyte per file was mapped and zeroed by the allocator, which cost a cached read
// more than the hashing itself.
constexpr size_t HASH_BLOCK = 1 << 16;

// A name below a folder, written with the separator the folder's path uses: a Windows path given with
// backslashes (C:\Invoices) keeps them.
QString join(const QString& folder, const QString& name) {
    const QChar separator = folder.contains(u'\\') && !folder.contains(u'/') ? u'\\' : u'/';
    if (folder.endsWith(separator)) return folder + name;
    return folder + separator + name;
}

void walk(const ListedFile& folder, Listing& out) {
    std::vector<ListedFile> files, folders;
    std::error_code ec;
    fs::directory_iterator it(folder.native, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        ListedFile listed{entry.path(), join(folder.shown, shown_path(entry.path().filename()))};
        // A link to a folder is neither a file nor walked; any other entry that is no folder is a file.
        std::error_code e1;
        if (entry.is_directory(e1)) {
            std::error_code e2;
            if (!entry.is_symlink(e2)) folders.push_back(std::move(listed));
        } else {
            files.push_back(std::move(listed));
        }
    }
    // A folder that cannot be listed, or stops part-way, says why; what it listed is still read.
    if (ec) {
        const QString why = QString::fromLocal8Bit(ec.message().c_str());
        out.unlisted.push_back({folder.shown, {SkipCode::unreadable, why}, {}});
    }
    // Sub-folders too go in code-point order: when copies of one invoice sit in two month folders, the copy
    // read first counts, and its month must not depend on the file system. The names' bytes are compared:
    // for UTF-8 that is code-point order, and names in other encodings still get one fixed place.
    const auto by_name = [](const ListedFile& a, const ListedFile& b) {
        return a.native.native() < b.native.native();
    };
    std::sort(files.begin(), files.end(), by_name);
    std::sort(folders.begin(), folders.end(), by_name);
    out.files.insert(out.files.end(), files.begin(), files.end());
    for (const ListedFile& sub : folders) walk(sub, out);
}

}  // namespace

ListedFile listed_native(const fs::path& native) {
    return {native, shown_path(native)};
}

std::vector<ListedFile> listed_paths(const QStringList& paths) {
    std::vector<ListedFile> given;
    for (const QString& p : paths) given.push_back({native_path(p), p});
    return given;
}

Listing iter_files(const QStringList& paths) {
    return iter_files(listed_paths(paths));
}

Listing iter_files(const std::vector<ListedFile>& paths) {
    Listing out;
    for (const ListedFile& given : paths) {
        std::error_code ec;
        if (!given.native.empty() && fs::is_directory(given.native, ec)) {
            walk(given, out);
        } else {
            out.files.push_back(given);
        }
    }
    return out;
}

QString file_hash(const fs::path& file, QByteArray* keep, qint64 keep_max) {
    const auto fail = [&](int code) {
        return Error(QString::fromLocal8Bit(std::strerror(code)) + ": " + shown_path(file));
    };
    bool special = false;
    const int fd = open_regular(file, &special);
    if (special) throw Error(QStringLiteral("not a regular file"));
    if (fd < 0) throw fail(errno);
    struct Closer {
        int fd;
        ~Closer() { close_fd(fd); }
    } closer{fd};

    if (keep) {
        keep->clear();
        const std::optional<long long> size = fd_size(fd);
        if (!size || *size > keep_max) keep = nullptr;
        // One byte more than the file holds, so that the read that finds its end needs no new room.
        if (keep) keep->reserve(static_cast<qsizetype>(*size) + 1);
    }
    char block[HASH_BLOCK];
    Sha256 sha;
    for (;;) {
        // A kept file is read straight into its buffer; a file that grows past the limit while it is read
        // is hashed to its end all the same, and its bytes are not kept.
        const bool into_keep = keep && keep->capacity() - keep->size() > 0;
        char* to = into_keep ? keep->data() + keep->size() : block;
        const size_t room = into_keep ? static_cast<size_t>(keep->capacity() - keep->size()) : sizeof block;
        const long long n = read_fd(fd, to, room);
        if (n < 0) throw fail(errno);
        if (n == 0) break;
        sha.update(to, static_cast<size_t>(n));
        if (into_keep) {
            keep->resize(keep->size() + n);
        } else if (keep) {
            if (keep->size() + n > keep_max) {
                keep->clear();
                keep->squeeze();
                keep = nullptr;
            } else {
                keep->append(block, n);
            }
        }
    }
    return sha.hex();
}

}  // namespace corvane
