#pragma once

#include "core/DeviceAllInfo.h"

#include <QList>

#include <array>
#include <cstdint>

// The receiver id a copy of the hand-over read last, and whether that read answered.
struct ReceiverIdState
{
    std::array<uint8_t, 3> idBytes{}; // OnlineStatus bytes 9, 8, 7
    bool valid = false;
};

namespace ReceiverIdHandOver
{
    // Reads every receiver of devices in list order and writes its id into every cable-connected mouse of
    // the list. The result is the last receiver read's answer, false when the list holds no receiver. Only
    // receiver classes 1, 2, 4 and 8 carry a class code: for any other class nothing is written.
    bool readAndHandOver(const QList<DeviceAllInfo>& devices, int receiverClass, ReceiverIdState& state);
    // Writes the kept id into every cable-connected mouse again; nothing while the state is not valid.
    void sendKept(const QList<DeviceAllInfo>& devices, int receiverClass, const ReceiverIdState& state);
} // namespace ReceiverIdHandOver
