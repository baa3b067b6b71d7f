#include "app/commandline.h"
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
    QApplication app(argc, argv);
    return startup::runProgram();
}
