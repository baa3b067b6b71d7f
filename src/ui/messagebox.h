#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every message box and modal dialog of the program goes through here, so that tests can
// answer them instead of a person.
class MessageBox
{
public:
    enum class Icon
    {
        Information,
        Warning,
        Critical
    };

    // Shows a message with a single OK button and waits until it is closed.
    static void show(QWidget *parent, Icon icon, const QString &title, const QString &text);

    // Asks a question with two answers and waits for one: true when the learner takes the
    // proceed answer. The keep answer is the default button and what Esc and the close box give.
    static bool confirm(QWidget *parent, const QString &title, const QString &text, const QString &proceed,
                        const QString &keep);

    // Runs a modal dialog and returns its result.
    static int execDialog(QDialog *dialog);

    using MessageHandler = std::function<void(Icon icon, const QString &title, const QString &text)>;
    using DialogHandler = std::function<int(QDialog *dialog)>;
    using QuestionHandler = std::function<bool(const QString &title, const QString &text)>;
    // Tests install handlers; while one is installed, nothing modal is shown.
    static void setMessageHandler(MessageHandler handler);
    static void setDialogHandler(DialogHandler handler);
    // Without a question handler, a question goes to the message handler (when there is one) and
    // is answered with keep.
    static void setQuestionHandler(QuestionHandler handler);

    // The program's title, used on its message boxes.
    static QString programTitle();
};
