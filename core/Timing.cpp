#include "Timing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
    std::atomic<double> timeScale{1.0};
}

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
