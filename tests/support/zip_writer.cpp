#include <zip.h>

#include <stdexcept>

#include "support/files.h"

namespace corvane::test {

void write_zip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& members) {
    QDir().mkpath(QFileInfo(path).path());
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("zip_open failed");
    for (const auto& [name, bytes] : members) {
        const QByteArray n = name.toUtf8();
        if (n.endsWith('/')) {
            zip_dir_add(z, n.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), bytes.size(), 0);
        zip_int64_t idx = zip_file_add(z, n.constData(), src, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, idx, ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
}

}  // namespace corvane::test
