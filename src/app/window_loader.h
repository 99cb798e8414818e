// Opens the window from its module (see common/module.h).
#pragma once

#include <functional>
#include <iosfwd>

namespace corvane {

// True when the window has somewhere to show: on Linux and the other X11 or Wayland systems, DISPLAY or
// WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM names a platform (such as offscreen) that the user chose;
// elsewhere always. The toolkit's X11 platform ends the process when it finds no display, so this is asked
// before the toolkit starts. `env` reads a variable, nullptr when it is not set.
bool has_display(const std::function<const char*(const char*)>& env);

// Loads the window's module and runs the window, returning its exit code; without a display, or without a
// module that loads, says why on `err` and returns 1.
int open_window(const char* argv0, std::ostream& err);

}  // namespace corvane
