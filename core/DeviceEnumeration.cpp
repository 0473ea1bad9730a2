#include "DeviceEnumeration.h"

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "platform/hidusb/HIDUsb.h"

#include <algorithm>

namespace
{
    constexpr int MaxIdentifyCalls = 10;
    constexpr int PathCapacity = 5;
} // namespace

DeviceIdentity IdentifyDeviceIds(const char* path)
{
    DeviceIdentity identity;
    uint8_t scratch[8] = {};
    for (int calls = 1;; ++calls) {
        const DeviceIds* answer = UsbFinderC_GetDeviceInfo(scratch, path);
        const DeviceIds ids = answer ? *answer : DeviceIds{0, 0, 0};
        identity.mode = ids.mode;
        if (calls >= MaxIdentifyCalls)
            return identity;
        if (ids.cid != 0 || ids.mid != 0) {
            identity.identified = true;
            identity.cid = ids.cid;
            identity.mid = ids.mid;
            return identity;
        }
    }
}

int FindCatalogueGroup(int cid, int mid)
{
    return Catalogue::load().indexOfIds(cid, mid);
}

int MatchDeviceInfo(DeviceAllInfo& record, const char* path)
{
    const DeviceIdentity identity = IdentifyDeviceIds(path);
    const Catalogue catalogue = Catalogue::load();
    const int total = catalogue.size();
    if (!identity.identified) {
        record.wired = IsWiredMode(identity.mode);
        record.driveIndex = total;
        return MatchNoIds;
    }

    const int group = catalogue.indexOfIds(identity.cid, identity.mid);
    if (group < 0) {
        record.wired = IsWiredMode(identity.mode);
        if (total <= 0)
            return MatchNoIds;
        record.driveIndex = total;
        return identity.cid == catalogue.option().cid ? MatchUnknownModel : MatchForeignCustomer;
    }

    record.wired = IsWiredMode(identity.mode);
    record.ids = uint16_t(identity.cid + 256 * identity.mid);
    record.mode = identity.mode;
    record.driveIndex = group;
    if (CurrentDeviceInfo().path.isEmpty()) {
        if (UsbFinderC_GetDeviceOnLine(path))
            record.online = true;
        return MatchFound;
    }

    record.receiverFlags.clear();
    UsbFinderC_GetDeviceOnLineWithUsbAddress(path, &OnlineStatusBuffer);
    record.online = OnlineStatusBuffer.online == 1;
    record.receiverFlags = QByteArray(reinterpret_cast<const char*>(OnlineStatusBuffer.receiverId), 3);
    EditCurrentDeviceInfo([&record](DeviceAllInfo& current) {
        if (current.path != record.path)
            return;
        const QString version = current.version;
        const QString firmwareVersion = current.firmwareVersion;
        current = record;
        if (!version.isEmpty())
            current.version = version;
        if (!firmwareVersion.isEmpty())
            current.firmwareVersion = firmwareVersion;
    });
    return MatchFound;
}

QString UsbVersionText(const char* path)
{
    uint8_t UsbDeviceAttribute[12] = {};
    UsbFinderC_GetUsbDeviceAttribute(path, UsbDeviceAttribute);
    return VersionText(UsbDeviceAttribute[8] | (UsbDeviceAttribute[9] << 8));
}

void FindDevicesByPid(const QString& vid, const QStringList& pids)
{
    const QByteArray vidText = vid.toLatin1();
    for (const QString& pid : pids) {
        int count = PathCapacity;
        char** paths = UsbFinderC_FindHidDevicesByDeviceId(vidText.constData(), pid.toLatin1().constData(), 1,
                                                           PathCapacity, &count);
        // The array holds at most the capacity we gave, whatever count says.
        const int found = paths ? std::clamp(count, 0, PathCapacity) : 0;
        for (int i = 0; i < found; ++i) {
            const char* path = paths[i];
            if (!path)
                continue;
            DeviceAllInfo record;
            record.path = QString::fromUtf8(path);
            record.vid = vid;
            record.pid = pid;
            record.version = UsbVersionText(path);
            record.online = false;

            const DeviceAllInfo current = CurrentDeviceInfo();
            if (current.path.isEmpty()) {
                AttachedDevices.append(record);
                continue;
            }
            if (MatchDeviceInfo(record, path) != MatchFound) {
                AttachedDevices.append(record);
            } else if (record.driveIndex == current.driveIndex) {
                AttachedDevices.append(record);
                if (record.path == current.path)
                    SetCurrentDevicePath(QByteArray(path));
            }
        }
    }
}
