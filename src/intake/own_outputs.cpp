/*
 * The lower-case extension only picks which check runs; after a regular-file test, a bounded piece
 * of the content is read into memory, and pdf_is_own or core_properties_are_own decides on it.
 */
#include "intake/own_outputs.h"

#include <QByteArray>
#include <filesystem>
#include <fstream>

#include "common/own_output.h"
#include "xlsx/zip_handles.h"

namespace corvane {

namespace {

bool regular_file(const std::filesystem::path& path) {
    // A named pipe or a device is never opened here: a pipe would wait for a writer.
    std::error_code ec;
    // With `ec` given, a failed lookup returns false instead of throwing, so a missing file counts
    // as not ours.
    return std::filesystem::is_regular_file(path, ec);
}

bool own_report(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    QByteArray head(OWN_PDF_HEAD_BYTES, '\0');
    in.read(head.data(), head.size());
    // A file shorter than the buffer fails the read, yet gcount still tells how many bytes came; a
    // file that did not open gives 0 and an empty head.
    head.truncate(static_cast<qsizetype>(in.gcount()));
    return pdf_is_own(head);
}

bool own_workbook(const std::filesystem::path& path) {
    int error = 0;
    const ZipArchive archive(zip_open_native(path, ZIP_RDONLY, &error));
    if (!archive) return false;
    const zip_int64_t index = zip_name_locate(archive.get(), "docProps/core.xml", 0);
    zip_stat_t stat;
    // The index is tested first because a missing part gives -1, which the cast would turn into a
    // huge number. The declared size is bounded before it sizes the buffer below.
    if (index < 0 || zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(OWN_CORE_PROPERTIES_MAX))
        return false;
    const ZipMember member(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!member) return false;
    QByteArray core(static_cast<qsizetype>(stat.size), '\0');
    const zip_int64_t got = zip_fread(member.get(), core.data(), stat.size);
    if (got < 0) return false;
    core.truncate(static_cast<qsizetype>(got));
    return core_properties_are_own(core);
}

}  // namespace

bool is_own_output(const ListedFile& file, const QString& lower) {
    const bool pdf = lower.endsWith(QLatin1String(".pdf"));
    if (!pdf && !lower.endsWith(QLatin1String(".xlsx"))) return false;
    if (!regular_file(file.native)) return false;
    return pdf ? own_report(file.native) : own_workbook(file.native);
}

}  // namespace corvane
