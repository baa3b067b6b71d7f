#pragma once

#include <optional>

namespace commandline {

// Names the program to the system before anything else runs: application and organisation
// names, version and the desktop entry's id, which window managers match to the running window.
void describeApplication();

// Answers --help and --version by printing to standard output, before any QApplication exists, so
// they work without a display; returns the exit status then. Anything else on the command line,
// including options the program does not know, returns nothing and the program starts as usual.
std::optional<int> answerInformationRequest(int argc, char *argv[]);

// "--instructor": the instructor's view of a school's results instead of the trainer.
bool instructorViewRequested(int argc, char *argv[]);

} // namespace commandline
