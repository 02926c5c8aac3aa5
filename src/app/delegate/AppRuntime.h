#pragma once

// Starts the program: a Qt application that lives without windows until ended.
namespace AppRuntime {
// True when a display server can be reached (X11, or Qt's platform chosen explicitly).
bool hasDisplay();
int run(int argc, char** argv);
} // namespace AppRuntime
