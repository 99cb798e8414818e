#include "app/window_loader.h"

#include <ostream>

#include "common/module.h"

namespace corvane {

int open_window(const char* argv0, std::ostream& err) {
    using WindowMain = int (*)(const char*);
    QString why;
    const auto run = reinterpret_cast<WindowMain>(
        load_module_symbol(QStringLiteral(CORVANE_WINDOW_MODULE), "corvane_window_main", &why));
    if (run) return run(argv0 ? argv0 : "corvane");
    err << "corvane: the window cannot open: " << why.toStdString() << std::endl;
    return 1;
}

}  // namespace corvane
