// The operations benchmark: the program on its delivered content, in a scratch learner folder,
// timing what a learner does most, each from the command to its frame on the screen, as medians
// of repeated runs, printed against their goals.
//   operations_bench [runs]
#include "music/musicplayer.h"
#include "questions/questionwindow.h"
#include "results/resultswindow.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "store/paths.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Any widget painted since the last reset.
class PaintWatch : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

PaintWatch *paintWatch = nullptr;

// Runs the event loop until the frame the action asked for has been painted and flushed.
void untilPainted()
{
    const QDeadlineTimer deadline(2000);
    while (!paintWatch->painted && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    // Outside a running event loop closed windows are deleted only when asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The processor time this thread has used: on a machine shared with other work it shows what
// the program did itself, where the wall time also holds the time given to other processes.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

Timing timed(const std::function<void()> &action, bool toFrame)
{
    settle();
    paintWatch->painted = false;
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = threadCpuNs();
    action();
    if (toFrame) {
        untilPainted();
    }
    return {double(clock.nsecsElapsed()) / 1e6, double(threadCpuNs() - cpuStart) / 1e6};
}

Timing timedToFrame(const std::function<void()> &action)
{
    return timed(action, true);
}

// The command alone, for one whose frame may not come at once (on X11 the graded window can wait
// for the window system).
Timing timedCommand(const std::function<void()> &action)
{
    return timed(action, false);
}

double medianOf(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

Timing median(const QVector<Timing> &timings)
{
    QVector<double> walls;
    QVector<double> cpus;
    for (const Timing &timing : timings) {
        walls.append(timing.wallMs);
        cpus.append(timing.cpuMs);
    }
    return {medianOf(walls), medianOf(cpus)};
}

// Bytes the program holds on its heap now: unlike the resident size, it falls when memory is
// freed and rises with each allocation.
double heapMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The benchmark's own changes to the scratch database: filler rows, never the program's code.
void execAll(const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(store::getDatabasePath());
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("begin"));
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                std::fprintf(stderr, "bench statement failed: %s\n", qPrintable(query.lastError().text()));
            }
        }
        query.exec(QStringLiteral("commit"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

void fillResults(int rows)
{
    execAll(
        {QStringLiteral("delete from tblNatayejeAzmoonha"),
         QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                        "insert into tblNatayejeAzmoonha (zamaneetmam, dorost, nadorost, bijavab, natije) "
                        "select (i % 60) || ' : ' || (i % 20), 27, 2, 1, 'قبول' from n")
             .arg(rows)});
}

// Questions beyond the exam bands, in a topic of their own, until the bank holds this many.
void growBank(int questions)
{
    execAll(
        {QStringLiteral("with recursive n(i) as (select 1000 union all select i + 1 from n "
                        "where i < 999 + %1 - (select count(*) from tblsoalat)) "
                        "insert into tblsoalat (id, noesoal, sooratesoal, G1, G2, G3, G4, G_Sahih, Shekl) "
                        "select i, 'Filler', 'question ' || i, 'a', 'b', 'c', 'd', 1 + i % 4, null from n")
             .arg(questions)});
}

struct Line
{
    QString name;
    double value;
    QString unit;
    QString goal;
    double cpuMs = -1; // the thread's own processor time, for a timing
};

Line timingLine(const QString &name, const Timing &timing, const QString &goal = {})
{
    return {name, timing.wallMs, QStringLiteral("ms"), goal, timing.cpuMs};
}

void print(const QVector<Line> &lines)
{
    std::printf("%-48s %12s %12s   %s\n", "operation (median)", "wall", "own cpu", "goal");
    for (const Line &line : lines) {
        const QByteArray cpu = line.cpuMs < 0 ? QByteArray() : QByteArray::number(line.cpuMs, 'f', 2) + " ms";
        std::printf("%-48s %9.2f %-3s %12s   %s\n", qPrintable(line.name), line.value, qPrintable(line.unit),
                    cpu.constData(), qPrintable(line.goal));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toLocal8Bit());
    // A frame is drawn as soon as it is asked for, so the timings hold no idle wait.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &) {});
    // The music is the start-up benchmark's concern: silent commands here.
    mdlMusic::setCommandSender([](const QString &) { return 0; });
    PaintWatch watch;
    paintWatch = &watch;

    startup::configureApplication();
    auto window = startup::createMainWindow();
    if (!window) {
        return 1;
    }
    window->showMaximized();
    const QDeadlineTimer exposed(5000);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && !exposed.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    settle();

    const auto trigger = [&window](const char *name) {
        window->menuAction(QLatin1String(name))->trigger();
    };
    const auto topicOpen = [&] {
        QVector<Timing> times;
        trigger("Hooshyari"); // the first opening also loads the window
        for (int i = 0; i < runs; ++i) {
            times.append(timedToFrame([&] { trigger(i % 2 ? "Hooshyari" : "Khatarat"); }));
        }
        return median(times);
    };
    const auto examStart = [&] {
        QVector<Timing> times;
        trigger("mnuDoAzmoon");
        for (int i = 0; i < runs; ++i) {
            times.append(timedToFrame([&] { trigger("mnuDoAzmoon"); }));
        }
        return median(times);
    };

    QVector<Line> lines;
    const Timing topicDelivered = topicOpen();
    lines.append(timingLine(QStringLiteral("topic open, delivered bank"), topicDelivered));

    QVector<Timing> moves;
    trigger("Hooshyari");
    QuestionWindow *questions = window->loadedQuestionWindow();
    for (int i = 0; i < 2 * runs; ++i) {
        const auto role = i % 10 == 9 ? QuestionWindow::Button::First : QuestionWindow::Button::Next;
        moves.append(timedToFrame([&] { questions->button(role)->click(); }));
    }
    lines.append(timingLine(QStringLiteral("question move"), median(moves), QStringLiteral("<= 1 ms")));

    const Timing examDelivered = examStart();
    lines.append(
        timingLine(QStringLiteral("exam start, delivered bank"), examDelivered, QStringLiteral("<= 5 ms")));

    QVector<Timing> grades;
    for (int i = 0; i < runs; ++i) {
        trigger("mnuDoAzmoon");
        grades.append(timedCommand(
            [&] { window->loadedQuestionWindow()->button(QuestionWindow::Button::Grade)->click(); }));
    }
    lines.append(timingLine(QStringLiteral("grade, the command (stores the row)"), median(grades)));
    window->loadedQuestionWindow()->closeWindow();
    settle();

    for (int rows : {10, 10000, 100000}) {
        fillResults(rows);
        QVector<Timing> times;
        QVector<double> grown;
        for (int i = 0; i < std::max(3, runs / 2); ++i) {
            settle();
            const double before = heapMiB();
            double during = 0;
            times.append(timedToFrame([&] {
                auto *results = new ResultsWindow(window.get());
                QString error;
                results->load(&error);
                results->show();
                untilPainted();
                during = heapMiB();
                delete results;
            }));
            grown.append(during - before);
        }
        const QString name = QStringLiteral("results window, %1 rows").arg(rows);
        lines.append(timingLine(name + QStringLiteral(": open, paint, close"), median(times),
                                rows == 100000 ? QStringLiteral("<= 50 ms") : QString()));
        lines.append(
            {name + QStringLiteral(": heap while open"), medianOf(grown), QStringLiteral("MiB"), {}});
    }

    growBank(10000);
    // The growth is compared in processor time: the wall times of two stretches apart also hold
    // whatever else the machine did meanwhile.
    const auto growth = [](const Timing &grown, const Timing &delivered) {
        return QStringLiteral("%1 % (wall %2 %)")
            .arg((grown.cpuMs / delivered.cpuMs - 1) * 100, 0, 'f', 0)
            .arg((grown.wallMs / delivered.wallMs - 1) * 100, 0, 'f', 0);
    };
    const Timing topicGrown = topicOpen();
    lines.append(timingLine(QStringLiteral("topic open, 10,000-question bank"), topicGrown,
                            QStringLiteral("<= +10 %: ") + growth(topicGrown, topicDelivered)));
    const Timing examGrown = examStart();
    lines.append(timingLine(QStringLiteral("exam start, 10,000-question bank"), examGrown,
                            QStringLiteral("<= 5 ms and <= +10 %: ") + growth(examGrown, examDelivered)));
    print(lines);
    window->close();
    return 0;
}
