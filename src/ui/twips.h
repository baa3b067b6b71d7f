#pragma once

#include <QRect>

class QWidget;

// Control geometry is kept in twips, in single precision, exactly as the layout rules compute it;
// pixels are derived only when a widget is placed (15 twips a pixel at 96 dpi).
struct TwipsRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

namespace twips {

float fromPixels(int pixels, qreal dpi);
int toPixels(float twips, qreal dpi);
QRect toPixels(const TwipsRect &rect, qreal dpi);

// Sets the widget's geometry from a rectangle in twips, at the widget's logical dpi. Positions
// are absolute: right-to-left layout does not mirror them.
void place(QWidget *widget, const TwipsRect &rect);

// The window's full outer width in twips, frame included (for a child window, its sub-window's
// frame about the window at its full width, even where the sub-window shows only part of it).
float outerWidth(const QWidget *window);

} // namespace twips
