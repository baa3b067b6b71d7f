#pragma once

#include <memory>

class MainWindow;

namespace startup {

// The application-wide settings every window relies on: right to left, the bundled fonts (their
// registration goes on in the background until the main window is built), Qt's own texts in
// Persian.
void configureApplication();

// Installs Qt's Persian translation of its own texts; false when it is not installed.
bool installQtTranslation();

// Everything before the main window is shown: installs the content on first start, checks the
// database, creates and loads the main window. On failure the learner has been told why, in one
// message, and no window is returned.
std::unique_ptr<MainWindow> createMainWindow();

// The program, once the application object exists: configures it, starts, shows the main window
// maximised and runs until it closes. Returns the exit status: 1 when the program cannot start
// (the learner has been told why), otherwise that of the event loop.
int runProgram();

} // namespace startup
