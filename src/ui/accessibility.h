#pragma once

#include <QPushButton>
#include <QString>

#include <functional>

class QAccessibleEvent;
class QPainter;

namespace ui {

// A caption as a screen reader should say it: the words without the arrow art drawn around them
// ("|<-- اولين (Home)" is "اولين (Home)").
QString spokenCaption(const QString &caption);

// Tells assistive technology of a change (a choice checked, a description added). An observer,
// when set, sees every event first: tests watch them there, as a session without assistive
// technology delivers none.
void notifyAccessibility(QAccessibleEvent &event);
void setAccessibilityObserver(std::function<void(QAccessibleEvent &)> observer);

// Draws the keyboard focus on a control the style leaves unmarked (a flat button painted in its
// own colour, a picture): a dotted rectangle just inside its edge, in its text colour.
void drawFocusMark(QWidget *widget, QPainter &painter);

// A flat navigation button painted in its own colour. The style marks no focus on a flat button,
// so it draws the focus mark itself, and it tells screen readers its caption without arrows.
class FlatButton : public QPushButton
{
    Q_OBJECT

public:
    FlatButton(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ui
