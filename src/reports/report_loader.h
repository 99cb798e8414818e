// The PDF report for a program that links no QtGui (the command line): the report's module, loaded by the
// first report, lays it out on Qt's offscreen platform, so that no display is needed. And how a report is
// known again from its first bytes, before one is written over it.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "analysis/contract.h"
#include "common/own_output.h"
#include "model/statement.h"

namespace corvane {

// Writes the report of to_pdf (reports/report.h) to `path` in `language`, replacing any file there. Throws
// Error with the reason when the module cannot be loaded or the report cannot be written.
void write_pdf_report(const QString& path, const std::vector<Statement>& statements, const Contract& contract,
                      const QString& language);

// How many bytes from a file's start is_report needs.
constexpr qsizetype REPORT_HEAD_BYTES = OWN_PDF_HEAD_BYTES;

// True when `head`, the first REPORT_HEAD_BYTES of a file (or the whole of a shorter one), belongs to a
// report of this program: a PDF document whose information, which Qt's PDF writer puts first, names the
// program as its creator. Another PDF at a report's place is likely an invoice named by swapped arguments.
bool is_report(const QByteArray& head);

}  // namespace corvane
