#include "app/commandline.h"
#include "platform/singleinstance.h"
#include "platform/systemdirectory.h"
#include "shell/bringtofront.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    commandline::describeApplication();
    if (const auto status = commandline::answerInformationRequest(argc, argv)) {
        return *status;
    }
    QApplication app(argc, argv);
    startup::configureApplication();
    // A second start on the same learner folder raises the running window and leaves.
    platform::SingleInstance instance(platform::systemDirectory());
    if (!instance.claim()) {
        return 0;
    }
    auto window = startup::createMainWindow();
    if (!window) {
        return 1;
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, window.get(),
                     [target = window.get()] { bringToFront(target); });
    // Restored, the window stands centred on the screen; it opens maximised.
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
    window->showMaximized();
    return QApplication::exec();
}
