#pragma once

#include <QWidget>

// The frame with rounded corners about a window's button row: a one-pixel outline in the colour
// of an inactive title bar, transparent to the mouse so the buttons under it stay clickable.
class RoundedFrame : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
