/*
 * Copies a wireless receiver's id into cable-connected mice. readAndHandOver asks each non-wired
 * device in the list for its online status, keeps the id bytes in the caller's state and writes
 * them to every wired device. sendKept repeats that write from the kept state. The state passes
 * from one call to the other, so sendKept sends something only after a read has answered.
 */
#include "ReceiverIdHandOver.h"

#include "platform/hidusb/HIDUsb.h"
#include "protocol/ReceiverKinds.h"

namespace
{
    void writeToCableMice(const QList<DeviceAllInfo>& devices, int receiverClass, const ReceiverIdState& state)
    {
        // Byte 4 has no value for a class outside the table: such an id is never written.
        if (!ReceiverKinds::ofKhz(receiverClass))
            return;
        DongleId id{};
        id.id[0] = state.idBytes[0];
        id.id[1] = state.idBytes[1];
        id.id[2] = state.idBytes[2];
        id.zero = 0;
        id.receiverClass = DongleClassCode(receiverClass);
        for (const DeviceAllInfo& device : devices) {
            if (device.wired)
                UsbFinderC_SetDongleIDToMouse(device.path.toUtf8().constData(), &id);
        }
    }
} // namespace

bool ReceiverIdHandOver::readAndHandOver(const QList<DeviceAllInfo>& devices, int receiverClass, ReceiverIdState& state)
{
    // Cleared first, so a list with no receiver returns false.
    state.valid = false;
    for (const DeviceAllInfo& receiver : devices) {
        if (receiver.wired)
            continue;
        OnlineStatus status{};
        // Each receiver's answer overwrites valid. A later failed read makes it false even though
        // idBytes still hold an earlier read's bytes.
        state.valid = UsbFinderC_GetDeviceOnLineWithUsbAddress(receiver.path.toUtf8().constData(), &status);
        if (!state.valid)
            continue;
        // The bytes are stored in reverse order and sent in that stored order. For example, a
        // receiverId starting {a, b, c} gives idBytes {c, b, a}.
        state.idBytes = {status.receiverId[2], status.receiverId[1], status.receiverId[0]};
        writeToCableMice(devices, receiverClass, state);
    }
    return state.valid;
}

void ReceiverIdHandOver::sendKept(const QList<DeviceAllInfo>& devices, int receiverClass, const ReceiverIdState& state)
{
    if (state.valid)
        writeToCableMice(devices, receiverClass, state);
}
