// The window as a module of its own, loaded by the program only when the window opens.
#include <QtGlobal>

#include "ui/start.h"

extern "C" Q_DECL_EXPORT int corvane_window_main(const char* program) {
    return corvane::run_window(program);
}
