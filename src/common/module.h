// Parts of the program that only some runs need live in modules of their own, loaded when first needed:
// the window (its widget and drawing libraries) and the PDF reader (the PDF library and the image, font and
// signature libraries it brings). A command-line run that finds every document in the parse cache then
// maps neither, and starts in half the time.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// Where a module is looked for, in order, given the program's own path: beside the program (a build or a
// portable folder), then in ../lib/corvane (an installed package).
QStringList module_candidates(const QString& program_path, const QString& module_file);

// Loads the first module found and returns the address of `symbol` in it, or nullptr with the reason in
// `why`. A loaded module stays loaded until the process ends.
void* load_module_symbol(const QString& module_file, const char* symbol, QString* why);

}  // namespace corvane
