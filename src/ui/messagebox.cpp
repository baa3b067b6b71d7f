/*
 * Sends each message, question and modal dialog either to a handler that tests installed or to a
 * right-to-left QMessageBox or the dialog's own exec. The three handlers sit in function-local
 * statics that the setters replace, and an empty function counts as none installed. confirm tries
 * the question handler first, then the message handler, and only then builds a box.
 */
#include "messagebox.h"

#include "texts.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Each handler is built on first use, and the setters and callers share that one instance.
MessageBox::MessageHandler &messageHandler()
{
    static MessageBox::MessageHandler handler;
    return handler;
}

MessageBox::DialogHandler &dialogHandler()
{
    static MessageBox::DialogHandler handler;
    return handler;
}

MessageBox::QuestionHandler &questionHandler()
{
    static MessageBox::QuestionHandler handler;
    return handler;
}
} // namespace

void MessageBox::show(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    if (messageHandler()) {
        messageHandler()(icon, title, text);
        return;
    }
    // Information and Warning map directly; any other value gives the Critical icon.
    const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                      : icon == Icon::Warning   ? QMessageBox::Warning
                                                                : QMessageBox::Critical;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

bool MessageBox::confirm(QWidget *parent, const QString &title, const QString &text, const QString &proceed,
                         const QString &keep)
{
    if (questionHandler()) {
        return questionHandler()(title, text);
    }
    if (messageHandler()) {
        messageHandler()(Icon::Warning, title, text);
        return false;
    }
    // NoButton starts the box empty, so only the two given answers appear on it.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    QPushButton *proceedButton = box.addButton(proceed, QMessageBox::DestructiveRole);
    QPushButton *keepButton = box.addButton(keep, QMessageBox::RejectRole);
    box.setDefaultButton(keepButton);
    box.setEscapeButton(keepButton);
    box.exec();
    // A box closed by Esc or its close box reports the escape button, keepButton, so only a click
    // on proceed returns true.
    return box.clickedButton() == proceedButton;
}

int MessageBox::execDialog(QDialog *dialog)
{
    if (dialogHandler()) {
        return dialogHandler()(dialog);
    }
    return dialog->exec();
}

void MessageBox::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void MessageBox::setDialogHandler(DialogHandler handler)
{
    dialogHandler() = std::move(handler);
}

void MessageBox::setQuestionHandler(QuestionHandler handler)
{
    questionHandler() = std::move(handler);
}

QString MessageBox::programTitle()
{
    return texts::programTitle();
}
