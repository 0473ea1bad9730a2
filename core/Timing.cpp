#include "Timing.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
    std::atomic<double> timeScale{1.0};
    std::atomic<bool> manual{false};
    std::atomic<qint64> manualNow{0};
    std::atomic<qint64> steadyOffset{0}; // keeps now() from going back after a manual clock ran ahead

    qint64 steadyNow()
    {
        // Started on first use; QElapsedTimer is monotonic on every platform we build for.
        static const QElapsedTimer started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return started.elapsed() + steadyOffset.load();
    }
} // namespace

int Timing::scaled(int ms)
{
    const double s = timeScale.load();
    if (s == 1.0)
        return ms;
    return ms > 0 ? std::max(1, static_cast<int>(std::lround(ms * s))) : ms;
}

void Timing::setScale(double scale)
{
    timeScale.store(scale > 0 ? scale : 1.0);
}

double Timing::scale()
{
    return timeScale.load();
}

qint64 Timing::now()
{
    return manual.load() ? manualNow.load() : steadyNow();
}

void Timing::useManualClock()
{
    // Starts where the steady clock stands, so timers started before keep a sensible elapsed time.
    if (!manual.load()) {
        manualNow.store(steadyNow());
        manual.store(true);
    }
}

void Timing::useSteadyClock()
{
    if (manual.load()) {
        const qint64 behind = manualNow.load() - steadyNow();
        if (behind > 0)
            steadyOffset.fetch_add(behind);
        manual.store(false);
    }
}

bool Timing::manualClock()
{
    return manual.load();
}

void Timing::advance(qint64 ms)
{
    if (manual.load() && ms > 0)
        manualNow.fetch_add(ms);
}
