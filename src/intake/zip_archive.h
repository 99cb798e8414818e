// ZIP archives: PDF members read through the parse cache, workbook members set aside as order data.
#pragma once

#include <QString>

#include "intake/ingest.h"

namespace corvane {

// What one archive may make us inflate. An invoice is a few hundred KiB, a long statement a few MiB: only
// a bomb comes near these, a member that inflates to gigabytes or many directory entries that share one
// member's data. Past either, the archive counts as damaged.
struct ZipLimits {
    qint64 member_bytes = 256LL << 20;  // one member
    qint64 archive_bytes = 1LL << 30;   // every member of one archive together
};

// Appends a PDF's result as read from `file`: its statements take the file and the month, its record
// the file. The cached result itself keeps what the parser gave.
void append_pdf_result(PdfResult result, const QString& file, const QString& month, IngestResult& out);

// Appends what the archive's members give to `out`. A ".pdf" member that does not begin like a PDF is
// set aside as one without being written out. A damaged archive or member, or one past the limits, adds
// "unreadable: bad zip" after what earlier members gave; an encrypted member, an unsupported compression
// method or a failed temporary file throws Error and ends the read. Once `stop` is asked, throws
// ReadStopped before the next member (and between the blocks of a member being written out). The archive is
// opened by its native name; it and its members are shown by its shown name.
void read_zip(const ListedFile& file, const PdfReader& read_pdf, IngestResult& out,
              const ZipLimits& limits = {}, std::stop_token stop = {});

}  // namespace corvane
