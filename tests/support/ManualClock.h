#pragma once

#include "core/Timing.h"

// While it lives, Timing::now() moves only when the test advances it. Inline, so vvm_testsupport stays
// free of vvm_core: only core and gui tests include it.
class ManualClock
{
public:
    ManualClock()
    {
        Timing::useManualClock();
    }
    ~ManualClock()
    {
        Timing::useSteadyClock();
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void advance(qint64 ms)
    {
        Timing::advance(ms);
    }
    qint64 now() const
    {
        return Timing::now();
    }
};
