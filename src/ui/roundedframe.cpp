/*
 * Draws an antialiased one-pixel rounded outline whose corner radius is a quarter of the shorter
 * side: 16 for a 64 by 200 frame.
 */
#include "roundedframe.h"

#include "palette.h"

#include <QPainter>

RoundedFrame::RoundedFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void RoundedFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::InactiveTitleBar, 1));
    painter.setBrush(Qt::NoBrush);
    const qreal radius = qMin(width(), height()) / 4.0;
    // The half-pixel inset puts the one-pixel pen on whole pixels instead of splitting it over
    // two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
