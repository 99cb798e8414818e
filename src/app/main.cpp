// The process entry: the command-line run, the usage or version, or the window.
#include <QFile>
#include <QStringList>
#include <iostream>

#include "app/cli.h"
#include "app/window_loader.h"
#include "shell/build_info.h"

int main(int argc, char** argv) {
    using namespace corvane;
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);
    switch (choose_mode(args)) {
        case Mode::Analyze:
            // The folder by the argument's own bytes: a name that is no UTF-8 would not survive a QString.
            return cli_analyze(listed_native(argv[2]), args[2], std::cout, std::cerr);
        case Mode::Help:
            std::cout << usage_text() << std::flush;
            return std::cout ? 0 : 1;
        case Mode::Version:
            std::cout << APP_NAME << ' ' << APP_VERSION << std::endl;
            return std::cout ? 0 : 1;
        case Mode::Window:
            break;
    }
    return open_window(argc > 0 ? argv[0] : "corvane", std::cerr);
}
