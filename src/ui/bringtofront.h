#pragma once

class QWidget;

// Brings a top-level window in front of the others and gives it the focus: a minimised window is
// restored to the state it had before (maximised stays maximised).
void bringToFront(QWidget *window);
