// The process entry: the command-line run, the usage or version, or the window.
#include <QStringList>
#include <iostream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/cli.h"
#include "app/console.h"
#include "app/window_loader.h"
#include "common/native_file.h"
#include "shell/build_info.h"

int main(int argc, char** argv) {
    using namespace corvane;
#ifdef __GLIBC__
    // glibc maps every block above 128 KiB afresh and hands freed memory back at once, so that a run that
    // opens hundreds of documents (or compresses a workbook's parts, a few hundred KiB of state each) pays
    // page faults for the same memory again and again. Such blocks come from the heap instead, and up to
    // 32 MiB freed stays for the next one.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
    const std::vector<std::filesystem::path> native = native_arguments(argc, argv);
    QStringList args;
    for (const std::filesystem::path& arg : native) args << shown_path(arg);
    const Mode mode = choose_mode(args);
    if (mode != Mode::Window) attach_parent_console();
    switch (mode) {
        case Mode::Analyze:
            // The folder by the argument's own bytes: a name that is no UTF-8 would not survive a QString.
            return cli_analyze(listed_native(native[1]), args[2], std::cout, std::cerr);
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
