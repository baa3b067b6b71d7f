/*
 * Restores, shows, raises and activates a top-level window, keeping it maximised.
 */
#include "bringtofront.h"

#include <QWidget>

void bringToFront(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
