// The command-line run: read one folder, write the workbook or the PDF report, print one summary line.
#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>
#include <optional>

#include "intake/ingest.h"

namespace corvane {

// True when the run writes the PDF report to `target` (its name ends in ".pdf", in any case) rather than the
// workbook.
bool writes_report(const QString& target);

// Why the workbook or the report may not be written at `target` when `read` is the path to read, or nothing:
// only a file of the target's kind (an XLSX workbook; for the report, a report of this program, since any
// other PDF may be an invoice) or a path where nothing is may be replaced, and never the path being read (nor
// the folder).
std::optional<QString> refuse_target(const QString& read, const QString& target);
std::optional<QString> refuse_target(const std::filesystem::path& read, const QString& target);

// Reads `folder` and writes the workbook to `target`, or the PDF report when writes_report(target), in the
// language of the settings. Returns 0 when at least one statement was read and none carries a warning,
// else 1. A target that refuse_target refuses is left as it is: the reason goes to `err`, and the result
// is 1. A path to read that does not exist is read all the same (nothing, or one unreadable file), with a
// line on `err` that says so.
int cli_analyze(const QString& folder, const QString& target, std::ostream& out, std::ostream& err);
// The same run for a path given as the system names it: the bytes of the argument, which need not be UTF-8.
int cli_analyze(const ListedFile& folder, const QString& target, std::ostream& out, std::ostream& err);

// True when the arguments after the program name ask for the command-line run: at least three, the
// first exactly "--analyze".
bool wants_analyze(const QStringList& args);

// What the arguments after the program name ask for. "--help" or "--version" alone print and exit 0; every
// other list that is not a command-line run opens the window, whatever it holds.
enum class Mode { Window, Analyze, Help, Version };
Mode choose_mode(const QStringList& args);

const char* usage_text();

}  // namespace corvane
