// Device event packets through DeviceEventCallback, with the model-1 cable mouse selected and its
// record loaded, as the library hands them over: byte 0 gives the header's length (0 to 7), the
// header follows, the rest is the payload. Header and payload each sit in a buffer of exactly their size.

#include "core/DeviceEvents.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "fuzz/FuzzInput.h"
#include "platform/hidusb/HIDUsbSim.h"

#include <algorithm>
#include <vector>

namespace
{
    void selectCableMouse()
    {
        HIDUsbSim::resetEmpty();
        const int handle = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        const QByteArray path = HIDUsbSim::path(handle);
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        DeviceAllInfo info;
        info.path = QString::fromUtf8(path);
        info.ids = uint16_t(device.cid | device.mid << 8);
        info.mode = device.mode;
        info.wired = IsWiredMode(device.mode);
        info.driveIndex = 0;
        SetCurrentDeviceInfo(info);
        SetCurrentDevicePath(path);
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const bool selected = (selectCableMouse(), true);
    Q_UNUSED(selected);
    SetCurrentDataMap(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
    EditDongleRGB([](DongleRGB& rgb) { rgb = DongleRGB{}; });
    RecordLoaded = true;
    AfterResetClearKeys = false;
    AfterResetSkipReceiver = false;
    KeyRecordDefaultButtons.clear();

    if (size == 0)
        return 0;
    const std::size_t headerLen = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::vector<uint8_t> header(data + 1, data + 1 + headerLen);
    const std::vector<uint8_t> payload(data + 1 + headerLen, data + size);
    DeviceEventCallback(header.empty() ? nullptr : header.data(), int(header.size()),
                        payload.empty() ? nullptr : payload.data(), int(payload.size()));
    return 0;
}
