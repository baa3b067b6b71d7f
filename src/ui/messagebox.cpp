#include "messagebox.h"

#include "texts.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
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

MessageBox::ConfirmHandler &confirmHandler()
{
    static MessageBox::ConfirmHandler handler;
    return handler;
}
} // namespace

void MessageBox::show(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    if (messageHandler()) {
        messageHandler()(icon, title, text);
        return;
    }
    const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                      : icon == Icon::Warning   ? QMessageBox::Warning
                                                                : QMessageBox::Critical;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.exec();
}

bool MessageBox::confirm(QWidget *parent, const QString &title, const QString &text,
                         const QString &acceptText, const QString &rejectText)
{
    if (confirmHandler()) {
        return confirmHandler()(text);
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box.setLayoutDirection(Qt::RightToLeft);
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton *reject = box.addButton(rejectText, QMessageBox::RejectRole);
    // The safe choice is the default: Enter or Esc keeps the program open.
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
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

void MessageBox::setConfirmHandler(ConfirmHandler handler)
{
    confirmHandler() = std::move(handler);
}

void MessageBox::setDialogHandler(DialogHandler handler)
{
    dialogHandler() = std::move(handler);
}

QString MessageBox::programTitle()
{
    return texts::programTitle();
}
