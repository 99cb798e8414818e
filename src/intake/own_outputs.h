// The program's own workbooks and reports, which a read leaves out: an export saved into the folder that
// is read is no document of an app.
#pragma once

#include "intake/ingest.h"

namespace corvane {

// True when the file is a workbook or a PDF report written by this program, known by the creator it
// names (common/own_output.h), never by its name. `lower` is the file's shown path in lower case. Reads
// only a PDF's first bytes or a workbook's core-properties part; a file that cannot be read is not ours.
bool is_own_output(const ListedFile& file, const QString& lower);

}  // namespace corvane
