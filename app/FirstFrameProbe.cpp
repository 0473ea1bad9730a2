#include "FirstFrameProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <unistd.h>

void FirstFrameProbe::installFromEnvironment()
{
    bool valid = false;
    const double since = qgetenv("VVM_FIRST_FRAME_SINCE").toDouble(&valid);
    if (!valid || !QCoreApplication::instance())
        return;
    // Lives as long as the application: the filter must see the first window appear.
    QCoreApplication::instance()->installEventFilter(new FirstFrameProbe(since));
}

FirstFrameProbe::FirstFrameProbe(double since)
    : QObject(QCoreApplication::instance())
    , m_since(since)
{
}

bool FirstFrameProbe::eventFilter(QObject* watched, QEvent* event)
{
    // A window paints and flushes its first frame while it takes its first expose event; a posted call
    // runs once that has returned.
    if (!m_exposed && event->type() == QEvent::Expose && watched->isWindowType()
        && static_cast<QWindow*>(watched)->isExposed()) {
        m_exposed = true;
        QMetaObject::invokeMethod(this, &FirstFrameProbe::report, Qt::QueuedConnection);
    }
    return false;
}

void FirstFrameProbe::report()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(now).count() - m_since;
    const auto cpuSeconds = [](clockid_t clock) {
        timespec cpu{};
        clock_gettime(clock, &cpu);
        return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
    };
    // Runs on the main thread: its own processor time is the part a helper thread cannot take over.
    std::printf("first-frame %.4f %.4f %.4f\n", seconds, cpuSeconds(CLOCK_PROCESS_CPUTIME_ID),
                cpuSeconds(CLOCK_THREAD_CPUTIME_ID));
    std::fflush(stdout);
    // Only the way to the first frame is measured: end at once, as the tray's exit does.
    ::_exit(0);
}
