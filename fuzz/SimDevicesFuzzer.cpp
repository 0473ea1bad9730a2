// The simulated-devices file named by VVM_SIM_DEVICES.

#include "fuzz/FuzzInput.h"
#include "platform/hidusb/HIDUsbSim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    // Computed once per process: the variable names the file before the first defaultDevices call,
    // and each later input overwrites that same file.
    static const QString path = [] {
        const QString file = FuzzInput::scratchPath(QStringLiteral("devices.ini"));
        qputenv("VVM_SIM_DEVICES", file.toLocal8Bit());
        return file;
    }();
    FuzzInput::write(path, data, size);
    HIDUsbSim::defaultDevices();
    return 0;
}
