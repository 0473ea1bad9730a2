#pragma once

#include "platform/hidusb/HIDUsb.h"

#include <QByteArray>
#include <QVector>

#include <functional>

// Collects what the device library delivers to its C callbacks, with the thread it came on.
namespace EventRecorder
{
    struct Event
    {
        QByteArray header;
        QByteArray payload;
        Qt::HANDLE thread = nullptr;

        int kind() const;
        int command() const;
    };

    void clear();
    // Runs inside the event callback, after the event is recorded (for blocking or calling back in).
    void setHook(std::function<void(const Event&)> hook);

    void eventCallback(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen);
    void upgradeCallback(const uint8_t* packet);
    // An event callback that keeps nothing, for a connection whose events the test does not read.
    void ignoreEvent(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen);

    QVector<Event> events();
    QVector<Event> eventsOfKind(int kind);
    QVector<QByteArray> upgradePackets(); // three bytes each
    QVector<Qt::HANDLE> upgradeThreads();
    // Most event callbacks seen running at once.
    int maxConcurrent();
} // namespace EventRecorder
