#include "SimDevices.h"

#include "core/Globals.h"
#include "HIDUsbSim.h"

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
    if (handle >= 0)
        SetCurrentDevicePath(HIDUsbSim::path(handle));
    return handle;
}
