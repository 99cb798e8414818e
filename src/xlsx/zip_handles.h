// Owning handles and error texts for libzip, shared by intake's ZIP archives and the XLSX reader.
#pragma once

#include <zip.h>

#include <QString>
#include <filesystem>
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

// Opens an archive by its native name (zip_open's flags and error code). On Windows through the wide-name
// source, so that every name the system gives opens, even one that is no valid UTF-16.
inline zip_t* zip_open_native(const std::filesystem::path& file, int flags, int* error) {
#ifdef _WIN32
    zip_error_t why;
    zip_error_init(&why);
    zip_source_t* source = zip_source_win32w_create(file.c_str(), 0, -1, &why);
    zip_t* archive = source ? zip_open_from_source(source, flags, &why) : nullptr;
    if (source && !archive) zip_source_free(source);
    if (!archive) *error = zip_error_code_zip(&why);
    zip_error_fini(&why);
    return archive;
#else
    return zip_open(file.c_str(), flags, error);
#endif
}

// The archive reader's description of one of its error codes.
inline QString zip_error_text(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

}  // namespace corvane
