// Window mode: the application object, the settings, the language and the main window, until it closes.
#pragma once

namespace corvane {

// Runs the window and returns the event loop's exit code. Only the program name reaches the toolkit.
int run_window(const char* program);

}  // namespace corvane
