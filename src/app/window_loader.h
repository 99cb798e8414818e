// Opens the window from its module (see common/module.h).
#pragma once

#include <iosfwd>

namespace corvane {

// Loads the window's module and runs the window, returning its exit code; without a module that loads,
// says why on `err` and returns 1.
int open_window(const char* argv0, std::ostream& err);

}  // namespace corvane
