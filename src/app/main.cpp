#include "shell/fonts.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelvar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    fonts::install();
    QApplication::setFont(fonts::make("Tahoma", 9));
    auto window = startup::createMainWindow();
    if (!window) {
        return 1;
    }
    window->showMaximized();
    return QApplication::exec();
}
