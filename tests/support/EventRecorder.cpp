/*
 * Collects library callbacks into process-wide lists under one mutex. Tests on the main thread
 * read copies while callbacks arrive on other threads. eventCallback stores each event's header,
 * payload and thread, then runs the optional hook. running and mostRunning record how many
 * eventCallback calls overlapped. clear resets everything except running.
 */
#include "EventRecorder.h"

#include <QThread>

#include <atomic>
#include <mutex>

namespace
{
    std::mutex mutex;
    QVector<EventRecorder::Event> recorded;
    QVector<QByteArray> packets;
    QVector<Qt::HANDLE> packetThreads;
    std::function<void(const EventRecorder::Event&)> currentHook;
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
} // namespace

int EventRecorder::Event::kind() const
{
    // kind is header byte 1 and command is header byte 4, each 0 when the header is too short. A
    // 2-byte header gives a kind but command 0.
    return header.size() > 1 ? static_cast<uint8_t>(header[1]) : 0;
}

int EventRecorder::Event::command() const
{
    return header.size() > 4 ? static_cast<uint8_t>(header[4]) : 0;
}

void EventRecorder::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
    packets.clear();
    packetThreads.clear();
    currentHook = nullptr;
    mostRunning = 0;
}

void EventRecorder::setHook(std::function<void(const Event&)> hook)
{
    std::lock_guard<std::mutex> lock(mutex);
    currentHook = std::move(hook);
}

void EventRecorder::eventCallback(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen)
{
    const int now = ++running;
    mostRunning = std::max(mostRunning.load(), now);
    Event event{QByteArray(reinterpret_cast<const char*>(header), headerLen),
                QByteArray(reinterpret_cast<const char*>(payload), payloadLen), QThread::currentThreadId()};
    // The hook is copied under the lock and called after it is released. That way a hook may call
    // events() or setHook without blocking on the same mutex.
    std::function<void(const Event&)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex);
        recorded.append(event);
        hook = currentHook;
    }
    if (hook)
        hook(event);
    --running;
}

void EventRecorder::upgradeCallback(const uint8_t* packet)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Each upgrade packet is recorded as exactly 3 bytes, with the calling thread alongside.
    packets.append(QByteArray(reinterpret_cast<const char*>(packet), 3));
    packetThreads.append(QThread::currentThreadId());
}

QVector<EventRecorder::Event> EventRecorder::events()
{
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

QVector<EventRecorder::Event> EventRecorder::eventsOfKind(int kind)
{
    QVector<Event> result;
    // Filters a copy taken from events(), so the mutex is held only while copying.
    for (const Event& event : events()) {
        if (event.kind() == kind)
            result.append(event);
    }
    return result;
}

QVector<QByteArray> EventRecorder::upgradePackets()
{
    std::lock_guard<std::mutex> lock(mutex);
    return packets;
}

QVector<Qt::HANDLE> EventRecorder::upgradeThreads()
{
    std::lock_guard<std::mutex> lock(mutex);
    return packetThreads;
}

int EventRecorder::maxConcurrent()
{
    return mostRunning;
}

// A callback that discards every event.
void EventRecorder::ignoreEvent(const uint8_t*, int, const uint8_t*, int)
{
}
