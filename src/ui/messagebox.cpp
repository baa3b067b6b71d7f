#include "messagebox.h"

#include "texts.h"

#include <QDialog>
#include <QMessageBox>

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

QString MessageBox::programTitle()
{
    return texts::programTitle();
}
