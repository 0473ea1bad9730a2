// A record file that a simulated-devices file names with record= (a bare record or a device cache file).

#include "fuzz/FuzzInput.h"
#include "platform/hidusb/HIDUsbSim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString devices = [] {
        const QString file = FuzzInput::scratchPath(QStringLiteral("record-devices.ini"));
        const QByteArray text = "[Device1]\nrecord=record.bin\n";
        FuzzInput::write(file, reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()));
        return file;
    }();
    static const QString record = FuzzInput::scratchPath(QStringLiteral("record.bin"));
    FuzzInput::write(record, data, size);
    HIDUsbSim::parseDevicesFile(devices);
    return 0;
}
