#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// Lets a window see every key press before the focused control does, as long as the focus is in
// the window or one of its descendants. The handler runs first; the key then goes
// on to the focused control unless the handler returns true.
//
// It also keeps read-only text boxes from claiming the main window's shortcuts (a focused text
// box would otherwise take Ctrl+A for itself).
class KeyPreview : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(QKeyEvent *event)>;

    KeyPreview(QWidget *window, Handler handler);

    // The key as its key code names it: a digit key is that digit whatever Shift or the keyboard
    // layout (Persian digits) makes of it.
    static int virtualKey(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    Handler m_handler;
    // The key press last seen and the widget it last reached on its way up. A new event may be
    // created at the address of one that has finished, so an address alone never proves that a
    // key is still travelling.
    const QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReached;
};
