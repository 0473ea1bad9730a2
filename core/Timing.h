#pragma once

#include <QtGlobal>

// Fixed waits of the program (2500 ms, 12 x 500 ms, 1300 ms ...) pass through here so tests can shorten them.
// Measured intervals read now(), which tests can replace with a clock they advance by hand.
namespace Timing
{
    int scaled(int ms);
    void setScale(double scale); // tests only; 1 keeps the real waits
    double scale();

    // Monotonic milliseconds from an arbitrary start; safe to call from any thread.
    qint64 now();

    // Tests only: now() stands still at its current value and moves only by advance(), until
    // useSteadyClock() goes back to the monotonic clock.
    void useManualClock();
    void useSteadyClock();
    bool manualClock();
    void advance(qint64 ms); // ignored unless the manual clock is in use; never moves backwards
} // namespace Timing
