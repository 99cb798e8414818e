// Opens the window from its module. The window's toolkit libraries (widgets, drawing, fonts, the display
// connection) are only mapped when the window opens: a command-line run never loads them, which halves
// the time a short run takes to start.
#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>

namespace corvane {

// Where the module is looked for, in order, given the program's own path: beside the program (a build or
// a portable folder), then in ../lib/corvane (an installed package).
QStringList window_module_candidates(const QString& program_path);

// Loads the first module found and runs the window, returning its exit code; without a module that loads,
// says why on `err` and returns 1.
int open_window(const char* argv0, std::ostream& err);

}  // namespace corvane
