#include "keypreview.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Handler handler) : QObject(window), m_handler(std::move(handler))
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

int KeyPreview::virtualKey(const QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return key;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        const char16_t c = text.at(0).unicode();
        if (c >= 0x06F0 && c <= 0x06F9) {
            return Qt::Key_0 + (c - 0x06F0);
        }
        if (c >= 0x0660 && c <= 0x0669) {
            return Qt::Key_0 + (c - 0x0660);
        }
    }
    // With Shift the digit row types symbols; on X11 the key codes 10 to 19 are that row.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && event->nativeScanCode() >= 10 &&
        event->nativeScanCode() <= 19) {
        const int code = int(event->nativeScanCode());
        return code == 19 ? int(Qt::Key_0) : int(Qt::Key_1) + (code - 10);
    }
    return key;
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
        // Every key from the keyboard is offered to the shortcuts first: a new key begins here.
        m_lastEvent = nullptr;
        // Left unaccepted, the key goes to the window's shortcuts instead of the text box.
        if (isReadOnlyTextBox(watched)) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // A key that the receiver ignores travels up to its parents, through this filter again:
        // the window acts on it only where it first arrives. A travelling key reaches exactly the
        // parent of the widget it reached last.
        QWidget *receiver = qobject_cast<QWidget *>(watched);
        const bool travelling =
            event == m_lastEvent && m_lastReached && receiver && receiver == m_lastReached->parentWidget();
        m_lastEvent = event;
        m_lastReached = receiver;
        if (!travelling) {
            return m_handler(static_cast<QKeyEvent *>(event));
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
