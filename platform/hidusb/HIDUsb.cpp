// Placeholder translation unit until the simulated device library lands.
#include "FirmwareImageFormat.h"
#include "HIDUsb.h"
#include "HIDUsbSim.h"

extern "C" HIDUSB_API int HIDUsb_Placeholder()
{
    return 0;
}
