#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

// The device library's callback thread in a test: call runs on a thread of its own while this thread serves
// events, so a blocking-queued hand-over to an object here returns once the object has taken it. A call
// that has not returned within five seconds fails the test; the thread is waited for all the same, so a
// failure never leaves it running.
namespace LibraryThread
{
    inline void run(const std::function<void()>& call)
    {
        std::atomic<bool> returned{false};
        std::thread library([&] {
            call();
            returned = true;
        });
        const QDeadlineTimer deadline(5000);
        while (!returned.load() && !deadline.hasExpired())
            QTest::qWait(1);
        if (!returned.load())
            QTest::qFail("the call on the library thread did not return", __FILE__, __LINE__);
        while (!returned.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        library.join();
    }
} // namespace LibraryThread
