// The floor of the start-up benchmark: a window of Qt Widgets alone, at the program's design size,
// showing the same background picture. Prints its first finished frame.
#include "firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window;
    window.setScaledContents(true);
    window.setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
    window.resize(1016, 610);
    bench::FirstFrame frame;
    window.showMaximized();
    return QApplication::exec();
}
