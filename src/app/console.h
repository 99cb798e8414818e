// The console of a window program. On Windows corvane.exe is one (opening it shows no console), so its
// command-line run borrows the console of the command prompt that started it.
#pragma once

namespace corvane {

// On Windows: joins the console of the parent process, if it has one, and points stdout and stderr at it;
// a stream the parent already redirected to a file, a pipe or a device stays where it points. Started from
// Explorer there is no parent console and output goes nowhere, as before. Elsewhere it does nothing.
void attach_parent_console();

}  // namespace corvane
