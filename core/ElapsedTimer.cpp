/*
 * Measures milliseconds since the last start using Timing::now(). The start time is kept in one
 * atomic, and the lowest qint64 value marks a timer that was never started or was invalidated,
 * which reads as 0.
 */
#include "ElapsedTimer.h"

#include "core/Timing.h"

void ElapsedTimer::start()
{
    m_start.store(Timing::now());
}

qint64 ElapsedTimer::restart()
{
    const qint64 now = Timing::now();
    const qint64 previous = m_start.exchange(now);
    return previous == Invalid ? 0 : now - previous;
}

void ElapsedTimer::invalidate()
{
    m_start.store(Invalid);
}

bool ElapsedTimer::isValid() const
{
    return m_start.load() != Invalid;
}

qint64 ElapsedTimer::elapsed() const
{
    const qint64 started = m_start.load();
    return started == Invalid ? 0 : Timing::now() - started;
}

