// An archive through the ZIP reader: members listed, PDF members extracted to files of our own naming and
// handed to the PDF reader, workbooks set aside as order data, damage turned into "bad zip". The PDF reader
// here only checks that the member arrived whole (the PDF target fuzzes what comes after).
//
// The input is an archive (it begins "PK"), or a list of members that the harness writes with libzip, so
// that their CRCs hold and mutations of names, methods, counts and contents get past the checksums
// (fuzz/common.h). The road's own failures that end a read (an encrypted member, an unsupported method)
// are Error; anything else that escapes is a fault.
#include <QDir>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common.h"
#include "common/error.h"
#include "intake/zip_archive.h"

namespace {

// Big enough for a member whose inflated size passes the limits of the road; the time of writing the
// archive with libzip grows with it.
constexpr qsizetype MAX_ARCHIVE = corvane::fuzz::input_cap(16 << 20);

const QString& archive_path() {
    static const QString path = [] {
        // In a month's folder, as the owner keeps them.
        const QString folder = corvane::fuzz::scratch() + QStringLiteral("/2025-03");
        QDir().mkpath(folder);
        return folder + QStringLiteral("/fuzz.zip");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = corvane::fuzz::expand(data, size, MAX_ARCHIVE);
    const QString& path = archive_path();
    if (!corvane::fuzz::write_input_archive(path, input)) return 0;

    const corvane::PdfReader reader = [](const corvane::PdfInput& pdf, const QString& display) {
        if (!QFileInfo(pdf.file).isFile()) {
            std::fprintf(stderr, "the member %s was handed over without its file\n", qPrintable(display));
            std::abort();
        }
        return corvane::PdfResult{{}, corvane::Skipped{display, {corvane::SkipCode::unknown}, {}}};
    };
    corvane::IngestResult out;
    try {
        corvane::read_zip({corvane::native_path(path), path}, reader, out);
    } catch (const corvane::Error&) {
    }
    QFile::remove(path);
    return 0;
}
