#include "app/console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <iostream>
#endif

namespace corvane {

void attach_parent_console() {
#ifdef _WIN32
    // Asked before attaching, which may hand out console handles of its own: `corvane --version > out.txt`
    // must keep writing to out.txt.
    const auto redirected = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
               GetFileType(handle) != FILE_TYPE_UNKNOWN;
    };
    const bool out_redirected = redirected(STD_OUTPUT_HANDLE);
    const bool err_redirected = redirected(STD_ERROR_HANDLE);
    if (out_redirected && err_redirected) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out_redirected && std::freopen("CONOUT$", "w", stdout)) std::cout.clear();
    if (!err_redirected && std::freopen("CONOUT$", "w", stderr)) std::cerr.clear();
#endif
}

}  // namespace corvane
