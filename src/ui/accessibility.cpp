/*
 * Routes accessibility events through an optional observer before handing them to Qt. It also
 * strips arrow art from captions for screen readers. Focus-mark drawing and the flat button that
 * uses both are here too.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QPainter>
#include <QRegularExpression>

namespace ui {

namespace {
std::function<void(QAccessibleEvent &)> &observer()
{
    // A function-local static, so the observer exists on first use and starts empty.
    static std::function<void(QAccessibleEvent &)> observer;
    return observer;
}
} // namespace

void notifyAccessibility(QAccessibleEvent &event)
{
    if (observer()) {
        observer()(event);
    }
    // Qt receives every event whether or not an observer is set.
    QAccessible::updateAccessibility(&event);
}

void setAccessibilityObserver(std::function<void(QAccessibleEvent &)> newObserver)
{
    observer() = std::move(newObserver);
}

QString spokenCaption(const QString &caption)
{
    // Removes each run of two or more hyphens together with any |, < or > touching it, then
    // collapses the spaces left behind.
    static const QRegularExpression arrow(QStringLiteral("[|<>]*-{2,}[|<>]*"));
    return QString(caption).remove(arrow).simplified();
}

void drawFocusMark(QWidget *widget, QPainter &painter)
{
    QPen pen(widget->palette().color(widget->foregroundRole()), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by 1 and 2 pixels so the one-pixel pen stays inside the widget's
    // edge.
    painter.drawRect(widget->rect().adjusted(1, 1, -2, -2));
}

FlatButton::FlatButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setFlat(true);
    setAccessibleName(spokenCaption(caption));
}

void FlatButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusMark(this, painter);
    }
}

} // namespace ui
