// Not a benchmark: saves a picture of the question window for every question of every practice
// topic of the delivered content, at the window sizes given, so that two builds can be compared
// pixel for pixel (identical pictures give identical files).
//   question_grabs <folder> [WIDTHxHEIGHT ...]
// With STALE_CHECK=1 in the environment it saves nothing and instead compares, after every move,
// what the screen shows of the question window with the window painted afresh, and names every
// question where they differ: pixels an earlier question left behind.
// With --moves N it instead moves N times through a topic, each move to its painted frame, inside
// moveThroughTopic() alone: what a profiler should collect (valgrind --tool=callgrind
// --toggle-collect='*moveThroughTopic*').
#include "music/musicplayer.h"
#include "questions/questionwindow.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

namespace {
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// Each move runs until the window has painted it.
[[gnu::noinline]] void moveThroughTopic(QuestionWindow *questions, int moves)
{
    for (int i = 0; i < moves; ++i) {
        const auto role = i % 10 == 9 ? QuestionWindow::Button::First : QuestionWindow::Button::Next;
        questions->button(role)->click();
        settle();
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toLocal8Bit());
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: question_grabs <folder> [WIDTHxHEIGHT ...]\n");
        return 2;
    }
    const bool movesOnly = QByteArray(argv[1]) == "--moves";
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.append(QString::fromLocal8Bit(argv[i]));
    }
    if (sizes.isEmpty()) {
        sizes = {QStringLiteral("1280x800"), QStringLiteral("1024x768")};
    }
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &) {});
    mdlMusic::setCommandSender([](const QString &) { return 0; });
    startup::configureApplication();
    auto window = startup::createMainWindow();
    if (!window) {
        return 1;
    }
    if (movesOnly) {
        window->examSession().random().setFixed(true);
        window->showMaximized();
        settle();
        window->menuAction(QStringLiteral("Hooshyari"))->trigger();
        settle();
        moveThroughTopic(window->loadedQuestionWindow(), argc > 2 ? atoi(argv[2]) : 40);
        return 0;
    }
    const QStringList topics{QStringLiteral("Hooshyari"), QStringLiteral("Hedayat"),
                             QStringLiteral("Barkhord"),  QStringLiteral("Khatarat"),
                             QStringLiteral("Aberin"),    QStringLiteral("Rah"),
                             QStringLiteral("Tabloha"),   QStringLiteral("Tasadofat"),
                             QStringLiteral("Bar"),       QStringLiteral("mnuHagheTaghaddom")};
    int saved = 0;
    int stale = 0;
    const bool staleCheck = qEnvironmentVariableIsSet("STALE_CHECK");
    for (const QString &size : std::as_const(sizes)) {
        const QStringList wh = size.split(QLatin1Char('x'));
        window->showNormal();
        window->resize(wh.value(0).toInt(), wh.value(1).toInt());
        settle();
        for (const QString &topic : topics) {
            // The same order of the choices in every run.
            window->examSession().random().setFixed(true);
            window->examSession().random().seed(1);
            window->menuAction(topic)->trigger();
            settle();
            QuestionWindow *questions = window->loadedQuestionWindow();
            const int count = questions->questionCount();
            for (int n = 1; n <= count; ++n) {
                const QString name =
                    QStringLiteral("%1-%2-%3.png").arg(size, topic).arg(n, 4, 10, QLatin1Char('0'));
                if (staleCheck) {
                    const QPoint origin = questions->mapTo(window.get(), QPoint(0, 0));
                    const QImage onScreen = window->screen()
                                                ->grabWindow(window->winId(), origin.x(), origin.y(),
                                                             questions->width(), questions->height())
                                                .toImage()
                                                .convertToFormat(QImage::Format_RGB32);
                    const QImage fresh = questions->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    if (onScreen != fresh) {
                        std::printf("stale pixels: %s\n", qPrintable(name));
                        ++stale;
                    }
                } else {
                    questions->grab().save(folder.filePath(name));
                }
                ++saved;
                questions->button(QuestionWindow::Button::Next)->click();
                settle();
            }
        }
    }
    if (staleCheck) {
        std::printf("%d of %d questions showed pixels of an earlier one\n", stale, saved);
        return stale == 0 ? 0 : 1;
    }
    std::printf("%d pictures saved\n", saved);
    return 0;
}
