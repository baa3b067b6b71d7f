#include "twips.h"

#include <QWidget>

#include <cmath>

namespace twips {

float fromPixels(int pixels, qreal dpi)
{
    return float(pixels) * 15.0f * 96.0f / float(dpi);
}

int toPixels(float twips, qreal dpi)
{
    return int(std::lround(double(twips) / 15.0 * dpi / 96.0));
}

QRect toPixels(const TwipsRect &rect, qreal dpi)
{
    const int left = toPixels(rect.left, dpi);
    const int top = toPixels(rect.top, dpi);
    // Right and bottom edges are rounded on their own so that neighbours never overlap by a pixel.
    return QRect(QPoint(left, top), QPoint(toPixels(rect.left + rect.width, dpi) - 1,
                                           toPixels(rect.top + rect.height, dpi) - 1));
}

void place(QWidget *widget, const TwipsRect &rect)
{
    widget->setGeometry(toPixels(rect, widget->logicalDpiX()));
}

float outerWidth(const QWidget *window)
{
    // The frame's width with the window in it at its own width: a page held in a scroll area is
    // as wide as its controls need, however little of it the frame shows.
    const QWidget *content = window;
    for (const QWidget *parent = window->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent->inherits("QMdiSubWindow")) {
            const int frameExtra = parent->frameGeometry().width() - content->width();
            return fromPixels(window->width() + frameExtra, window->logicalDpiX());
        }
        content = parent;
    }
    return fromPixels(window->frameGeometry().width(), window->logicalDpiX());
}

} // namespace twips
