// One QApplication for every UI test in the binary, made on first use: widgets need one, and the test
// binary's main() comes from GoogleTest.
#pragma once

#include <QApplication>

namespace corvane::test {

inline QApplication& test_app() {
    // QApplication keeps argc by reference and argv by pointer: both must outlive it.
    static int argc = 1;
    static char name[] = "corvane_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone, and tearing the application down after
    // them crashes the test binary on its way out.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace corvane::test
