// Start-up benchmark: time from entering main() to the first paint of the main window, and the
// process's peak resident memory, for the program on its delivered content or for a bare window
// that only shows the same background picture.
//   startup_bench --program   (needs XDG_DATA_HOME pointed at a scratch folder)
//   startup_bench --bare
#include "platform/systemdirectory.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {
QElapsedTimer startClock;

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            const qint64 elapsed = startClock.nsecsElapsed();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.2f %ld\n", double(elapsed) / 1e6, usage.ru_maxrss);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};
} // namespace

int main(int argc, char *argv[])
{
    startClock.start();
    QApplication app(argc, argv);
    const bool bare = app.arguments().contains(QStringLiteral("--bare"));
    FirstPaint firstPaint;
    if (bare) {
        QLabel window;
        window.setScaledContents(true);
        window.setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
        window.resize(1016, 610);
        window.installEventFilter(&firstPaint);
        window.show();
        return QApplication::exec();
    }
    startup::configureApplication();
    auto window = startup::createMainWindow();
    if (!window) {
        return 1;
    }
    window->installEventFilter(&firstPaint);
    window->showMaximized();
    return QApplication::exec();
}
