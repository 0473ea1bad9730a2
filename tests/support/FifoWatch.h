#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A fifo the test makes at a path, for code that must never wait on one. A read that waits on it all the same
// is let go after a while (a writer opens the other end and closes it again, so the reader sees an empty file)
// rather than holding the test up for ever, and released() tells it had to. The fifo goes with the watch.
class FifoWatch
{
public:
    explicit FifoWatch(const QString& path, int patienceMs = 5000);
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // True when the fifo was made.
    bool made() const;
    // True when a reader still held the fifo open once the patience ran out.
    bool released() const;

private:
    void watch(int patienceMs);

    const QString m_path;
    bool m_made = false;
    std::atomic<bool> m_released{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
