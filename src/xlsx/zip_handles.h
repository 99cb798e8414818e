// Owning handles and error texts for libzip, shared by intake's ZIP archives and the XLSX reader.
#pragma once

#include <zip.h>

#include <QString>
#include <memory>

namespace corvane {

struct ZipArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipMemberCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipArchiveCloser>;
using ZipMember = std::unique_ptr<zip_file_t, ZipMemberCloser>;

// The archive reader's description of one of its error codes.
inline QString zip_error_text(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

}  // namespace corvane
