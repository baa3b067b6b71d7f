// The program's side of the start-up benchmark: the program exactly as main() runs it, on the
// learner folder XDG_DATA_HOME names, reporting its first finished frame.
//   startup_bench                 ends at the first frame
//   startup_bench --stay MS       stays MS milliseconds longer and then reports the longest
//                                 music command, the longest wait between two turns of the
//                                 event loop after the frame, and the most processor time the
//                                 application's thread used between two turns ("after <music ms>
//                                 <wait ms> <work ms>"): a wait longer than the work is time the
//                                 system gave to other threads or processes
#include "firstframe.h"
#include "music/musicplayer.h"
#include "platform/mediacommands.h"
#include "shell/startup.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace {
// The processor time the calling thread has used: what it did itself, without the time the
// system gave to other threads and processes.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Watches the event loop once the frame is there: a precise timer that should run every
// millisecond, and every music command the program sends.
class AfterFrame : public QObject
{
public:
    explicit AfterFrame(int stayMs) : m_stayMs(stayMs)
    {
        mdlMusic::setCommandSender([this](const QString &command) {
            QElapsedTimer clock;
            clock.start();
            const int result = platform::sendMediaCommand(command);
            m_longestCommandMs = std::max(m_longestCommandMs, double(clock.nsecsElapsed()) / 1e6);
            return result;
        });
    }

    void start()
    {
        m_clock.start();
        m_lastTurn = 0;
        auto *tick = new QTimer(this);
        tick->setTimerType(Qt::PreciseTimer);
        m_lastWork = threadCpuNs();
        connect(tick, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 work = threadCpuNs();
            m_longestGapMs = std::max(m_longestGapMs, double(now - m_lastTurn) / 1e6);
            m_longestWorkMs = std::max(m_longestWorkMs, double(work - m_lastWork) / 1e6);
            m_lastTurn = now;
            m_lastWork = work;
        });
        tick->start(1);
        QTimer::singleShot(m_stayMs, this, [this] {
            std::printf("after %.2f %.2f %.2f\n", m_longestCommandMs, m_longestGapMs, m_longestWorkMs);
            std::fflush(stdout);
            QApplication::exit(0);
        });
    }

private:
    int m_stayMs;
    QElapsedTimer m_clock;
    qint64 m_lastTurn = 0;
    qint64 m_lastWork = 0;
    double m_longestWorkMs = 0;
    double m_longestCommandMs = 0;
    double m_longestGapMs = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    // As src/app/main.cpp once the command line is answered.
    fonts::startFontSystem();
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int stayAt = int(arguments.indexOf(QStringLiteral("--stay")));
    if (stayAt < 0) {
        bench::FirstFrame frame;
        return startup::runProgram();
    }
    AfterFrame after(arguments.value(stayAt + 1).toInt());
    bench::FirstFrame frame([&after] { after.start(); });
    return startup::runProgram();
}
