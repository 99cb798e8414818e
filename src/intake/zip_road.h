// ZIP archives: PDF members read through the parse cache, workbook members set aside as order data.
#pragma once

#include <QString>

#include "intake/ingest.h"

namespace corvane {

// Appends what the archive's members give to `out`. A damaged archive or member adds "unreadable: bad
// zip" after what earlier members gave; an encrypted member, an unsupported compression method or a
// failed temporary file throws Error and ends the read.
// Appends a PDF's result as read from `file`: its statements take the file and the month, its record
// the file. The cached result itself keeps what the parser gave.
void append_pdf_result(PdfResult result, const QString& file, const QString& month, IngestResult& out);

void read_zip(const QString& path, const PdfReader& read_pdf, IngestResult& out);

}  // namespace corvane
