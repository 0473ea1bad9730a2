#include "FifoWatch.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoWatch::FifoWatch(const QString& path, int patienceMs)
    : m_path(path)
{
    m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    if (m_made)
        m_thread = std::thread([this, patienceMs] { watch(patienceMs); });
}

FifoWatch::~FifoWatch()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    if (m_made)
        ::unlink(QFile::encodeName(m_path).constData());
}

bool FifoWatch::made() const
{
    return m_made;
}

bool FifoWatch::released() const
{
    return m_released;
}

void FifoWatch::watch(int patienceMs)
{
    const QByteArray name = QFile::encodeName(m_path);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::milliseconds(patienceMs), [this] { return m_stop; }))
        return;
    // Past the patience, every reader found on the fifo is let go, until the watch ends.
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; })) {
        // Opening the write end without blocking succeeds only while a reader has the fifo open.
        const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            m_released = true;
            ::close(writer);
        }
    }
}
