/*
 * Names the program to the system, answers --help or --version before any display exists, then
 * runs either the instructor's view or the trainer.
 */
#include "app/commandline.h"
#include "shell/schoolstart.h"
#include "shell/startup.h"
#include "ui/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    commandline::describeApplication();
    if (const auto status = commandline::answerInformationRequest(argc, argv)) {
        return *status;
    }
    fonts::startFontSystem();
    const bool instructor = commandline::instructorViewRequested(argc, argv);
    QApplication app(argc, argv);
    return instructor ? startup::runInstructorView() : startup::runProgram();
}
