#pragma once

#include "HIDUsbSim.h"

#include <QVector>

#include <cstdint>

// Finding the simulated devices a test works with.
namespace SimDevices
{
    // The first attached device with this product id, or -1.
    int handleOfPid(uint16_t pid);
    // Makes the first device with this product id the current device; its handle, or -1.
    int selectPid(uint16_t pid);
    // The whole records the program sent (ProtocolDataUpdate), in order.
    QVector<HIDUsbSim::SentRecord> sentDataMaps();
} // namespace SimDevices
