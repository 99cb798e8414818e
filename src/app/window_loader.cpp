/*
 * Checks for a display first, then loads the window's module, finds its entry function by name and
 * returns what that function returns; a failure at either step gives a message and 1.
 */
#include "app/window_loader.h"

#include <cstdlib>
#include <ostream>

#include "common/module.h"

namespace corvane {

bool has_display(const std::function<const char*(const char*)>& env) {
#if defined(_WIN32) || defined(__APPLE__)
    (void)env;
    return true;
#else
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = env(name);
        // A variable set to empty text counts as not set.
        if (value && *value) return true;
    }
    return false;
#endif
}

int open_window(const char* argv0, std::ostream& err) {
    if (!has_display([](const char* name) -> const char* { return std::getenv(name); })) {
        err << "corvane: the window cannot open: it needs a display, and neither DISPLAY nor WAYLAND_DISPLAY "
               "is set.\nWithout a display, read a folder with: corvane --analyze <folder> <out.xlsx>"
            << std::endl;
        return 1;
    }
    using WindowMain = int (*)(const char*);
    QString why;
    // Nothing checks this cast: WindowMain must match the signature of corvane_window_main in the
    // module.
    const auto run = reinterpret_cast<WindowMain>(
        load_module_symbol(QStringLiteral(CORVANE_WINDOW_MODULE), "corvane_window_main", &why));
    if (run) return run(argv0 ? argv0 : "corvane");
    err << "corvane: the window cannot open: " << why.toStdString() << std::endl;
    return 1;
}

}  // namespace corvane
