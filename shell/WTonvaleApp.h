// The application: start-up, the main loop and shut-down. main() only calls RunTunaraApp.
#pragma once

#include <functional>

class QMainWindow;

/** Runs the program with its command line; returns the process exit code. `onShown`, when given,
    is called once the main window is shown (a whole-program test uses it to drive the window). */
int RunTunaraApp(int argc, char** argv, std::function<void(QMainWindow&)> onShown = {});
