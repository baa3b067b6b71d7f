#include "keypreview.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    watch(window);
}

void KeyPreview::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType()) {
            watch(child);
        }
    }
}

static bool isReadOnlyTextBox(QObject *object)
{
    if (auto *edit = qobject_cast<QTextEdit *>(object)) {
        return edit->isReadOnly();
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(object)) {
        return edit->isReadOnly();
    }
    if (object->objectName() == QLatin1String("qt_scrollarea_viewport")) {
        return object->parent() && isReadOnlyTextBox(object->parent());
    }
    return false;
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType()) {
            watch(child);
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // Left unaccepted, the key goes to the window's shortcuts instead of the text box.
        if (isReadOnlyTextBox(watched)) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // A key that the receiver ignores travels up to its parents, through this filter again:
        // the window acts on it only where it first arrives.
        QWidget *receiver = qobject_cast<QWidget *>(watched);
        const bool travelling = event == m_lastEvent && m_lastReceiver && receiver &&
                                receiver != m_lastReceiver && receiver->isAncestorOf(m_lastReceiver);
        if (!travelling) {
            m_lastEvent = event;
            m_lastReceiver = receiver;
            return m_handler(static_cast<QKeyEvent *>(event));
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
