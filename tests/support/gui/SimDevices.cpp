/*
 * Finds simulated devices by product id through HIDUsbSim's handle list, can make a match the
 * current device path, and filters the simulator's recorded sends down to the ProtocolDataUpdate
 * calls.
 */
#include "SimDevices.h"

#include "HIDUsbSim.h"
#include "core/Globals.h"

int SimDevices::handleOfPid(uint16_t pid)
{
    for (int handle : HIDUsbSim::handles()) {
        if (HIDUsbSim::device(handle).pid == pid)
            return handle;
    }
    return -1;
}

int SimDevices::selectPid(uint16_t pid)
{
    const int handle = handleOfPid(pid);
    // When no device has the product id, the current device is left unchanged.
    if (handle >= 0)
        SetCurrentDevicePath(HIDUsbSim::path(handle));
    return handle;
}

QVector<HIDUsbSim::SentRecord> SimDevices::sentDataMaps()
{
    QVector<HIDUsbSim::SentRecord> out;
    for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords()) {
        if (sent.call == QLatin1String("ProtocolDataUpdate"))
            out << sent;
    }
    return out;
}
