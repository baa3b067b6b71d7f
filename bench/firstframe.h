#pragma once

// The first finished frame of a top-level window: once the window has been exposed and painted,
// and the painted frame handed to the platform, prints "frame <monotonic ns> <peak KiB>" and,
// unless told to stay, ends the event loop. Shared by the bare window and the program so both are
// measured at the same moment.
// With BENCH_SMAPS_AT_FRAME=<file> set, the process's memory map at that moment (/proc/self/smaps)
// is copied into the file, to see where the program's memory above the floor's goes.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_STOP_COUNTING() CALLGRIND_STOP_INSTRUMENTATION
#else
#define BENCH_STOP_COUNTING()
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

namespace bench {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class FirstFrame : public QObject
{
public:
    // Watches every top-level window of the application. afterFrame runs once the frame is
    // reported; without it the event loop ends.
    explicit FirstFrame(std::function<void()> afterFrame = {}) : m_afterFrame(std::move(afterFrame))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            isExposedWindow(watched)) {
            m_seen = true;
            // The paint event comes before the flush of the same frame: report after it.
            QTimer::singleShot(0, this, &FirstFrame::report);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isExposedWindow(QObject *object)
    {
        const auto *widget = static_cast<QWidget *>(object);
        return widget->isWindow() && widget->windowHandle() && widget->windowHandle()->isExposed();
    }

    void report()
    {
        // Under callgrind, the instructions are counted up to the frame, not what runs after it.
        BENCH_STOP_COUNTING();
        std::printf("frame %lld %ld\n", monotonicNs(), peakKiB());
        if (const char *copy = std::getenv("BENCH_SMAPS_AT_FRAME")) {
            std::ofstream(copy) << std::ifstream("/proc/self/smaps").rdbuf();
        }
        std::fflush(stdout);
        if (m_afterFrame) {
            m_afterFrame();
        } else {
            QApplication::exit(0);
        }
    }

    std::function<void()> m_afterFrame;
    bool m_seen = false;
};

} // namespace bench
