// The command-line run: read one folder, write the workbook, print one summary line.
#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>

namespace corvane {

// Returns 0 when at least one statement was read and none carries a warning, else 1.
int cli_analyze(const QString& folder, const QString& out_xlsx, std::ostream& out, std::ostream& err);

// True when the arguments after the program name ask for the command-line run: at least three, the
// first exactly "--analyze".
bool wants_analyze(const QStringList& args);

// The process entry: `--analyze <folder> <out.xlsx>` runs the command line, anything else the window.
int run_main(int argc, char** argv);

}  // namespace corvane
