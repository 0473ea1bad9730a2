#pragma once

#include <QtGlobal>

#include <atomic>
#include <limits>

// An elapsed-time timer on Timing::now(), so tests can advance the time it measures by hand.
// Starts invalid; safe to start on one thread and read on another.
class ElapsedTimer
{
public:
    ElapsedTimer() = default;
    ElapsedTimer(const ElapsedTimer&) = delete;
    ElapsedTimer& operator=(const ElapsedTimer&) = delete;

    void start();
    // Milliseconds since the last start; restarts.
    qint64 restart();
    void invalidate();
    bool isValid() const;
    // Milliseconds since the last start; 0 when not started.
    qint64 elapsed() const;

private:
    static constexpr qint64 Invalid = std::numeric_limits<qint64>::min();
    std::atomic<qint64> m_start{Invalid};
};
