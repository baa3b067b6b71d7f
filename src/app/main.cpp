#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    startup::configureApplication();
    auto window = startup::createMainWindow();
    if (!window) {
        return 1;
    }
    // Restored, the window stands centred on the screen; it opens maximised.
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
    window->showMaximized();
    return QApplication::exec();
}
