/*
 * Finds HID devices by vendor and product id through the library and asks each one for its
 * customer and model ids. It then matches those ids against the catalogue. Two paths share
 * forEachFoundDevice. The selection page's scan runs ScanForSelection, IdentifyForSelection and
 * IdentifyRecord, and returns the listed records. The device pages' rescan runs FindDevicesByPid
 * and MatchDeviceInfo, appends to the shared AttachedDevices and refreshes the current device
 * record. IdentifyRecord alone holds the rules and makes no library call.
 */
#include "DeviceEnumeration.h"

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "platform/hidusb/HIDUsb.h"
#include "protocol/ReceiverKinds.h"

#include <QMap>
#include <QPair>

#include <algorithm>

QStringList UsbPids;
QStringList WirelessPids;
QStringList Wireless2Pids;
QStringList Wireless4Pids;
QStringList Wireless8Pids;
QString ScreenPanelVid;
QStringList ScreenPanelPids;

// kind follows the order of ReceiverKinds::All and is not range-checked here.
QStringList& ReceiverPidList(int kind)
{
    static QStringList* const lists[ReceiverKinds::Count] = {&WirelessPids, &Wireless2Pids, &Wireless4Pids,
                                                             &Wireless8Pids};
    return *lists[kind];
}

namespace
{
    constexpr int MaxIdentifyCalls = 10;
    constexpr int PathCapacity = 5;

    // Hands every device find returns for each product id to handle, with its path, ids and USB version;
    // find is asked for PathCapacity paths at most.
    template <typename Find, typename Handle>
    void forEachFoundDevice(const QString& vid, const QStringList& pids, Find find, Handle handle)
    {
        const QByteArray vidText = vid.toLatin1();
        for (const QString& pid : pids) {
            // count goes in as the capacity and comes back as the number found.
            int count = PathCapacity;
            char** paths = find(vidText.constData(), pid.toLatin1().constData(), &count);
            // The array holds at most the capacity we gave, whatever count says.
            const int found = paths ? std::clamp(count, 0, PathCapacity) : 0;
            for (int i = 0; i < found; ++i) {
                const char* path = paths[i];
                if (!path)
                    continue;
                // Each path gets a fresh record: ids, mode and driveIndex keep their defaults
                // until identification.
                DeviceAllInfo record;
                record.path = QString::fromUtf8(path);
                record.vid = vid;
                record.pid = pid;
                record.version = UsbVersionText(path);
                record.online = false;
                handle(record, path);
            }
        }
    }

    // Row of the duplicate count: 0 a cable, 1 + the receiver kind's position for receivers; -1 not counted.
    int CountRow(const DeviceAllInfo& device)
    {
        // A cable goes to row 0 whatever its mode byte.
        if (device.wired)
            return 0;
        const int kind = ReceiverKinds::indexOfMode(device.mode);
        // A receiver whose kind sits at position 2 counts in row 3.
        return kind < 0 ? -1 : kind + 1;
    }
} // namespace

DeviceIdentity IdentifyDeviceIds(const char* path)
{
    DeviceIdentity identity;
    uint8_t scratch[8] = {};
    for (int calls = 1;; ++calls) {
        const DeviceIds* answer = UsbFinderC_GetDeviceInfo(scratch, path);
        // A null answer counts as all zeros, so the device is asked again.
        const DeviceIds ids = answer ? *answer : DeviceIds{0, 0, 0};
        identity.mode = ids.mode;
        // The mode is stored before this check, so the tenth answer's mode survives while its ids
        // are ignored.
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

Identification IdentifyRecord(const DeviceAllInfo& record, const DeviceIdentity& identity, const Catalogue& catalogue)
{
    Identification found;
    found.record = record;
    DeviceAllInfo& out = found.record;
    out.wired = IsWiredMode(identity.mode);
    // Traced cases: ids found in the catalogue give MatchFound. No ids keep MatchNoIds at the
    // uncatalogued index. Ids with an empty catalogue are not listed and keep the old index. Our
    // customer id with a model the catalogue lacks gives MatchUnknownModel; another customer id
    // gives MatchForeignCustomer.
    const int group = identity.identified ? catalogue.indexOfIds(identity.cid, identity.mid) : -1;
    if (group >= 0) {
        // Customer id 3 and model id 2 pack as 3 + 512 = 515 (0x0203).
        out.ids = uint16_t(identity.cid + 256 * identity.mid);
        out.mode = identity.mode;
        out.driveIndex = group;
        found.result = MatchFound;
    } else if (!identity.identified) {
        out.driveIndex = catalogue.size();
    } else if (catalogue.size() <= 0) {
        found.listed = false;
    } else {
        out.driveIndex = catalogue.size();
        found.result = identity.cid == catalogue.option().cid ? MatchUnknownModel : MatchForeignCustomer;
    }
    return found;
}

bool IdentifyForSelection(DeviceAllInfo& record)
{
    const QByteArray path = record.path.toUtf8();
    const Identification found = IdentifyRecord(record, IdentifyDeviceIds(path.constData()), Catalogue::load());
    if (!found.listed)
        return false;
    record = found.record;
    // Only a catalogued device is asked whether it is online; the others stay offline.
    if (found.result == MatchFound && UsbFinderC_GetDeviceOnLine(path.constData()))
        record.online = true;
    return true;
}

QList<DeviceAllInfo> ScanForSelection(const QString& vid, const QStringList& pids)
{
    QList<DeviceAllInfo> listed;
    const auto find = [](const char* vidText, const char* pid, int* count) {
        return UsbFinderC_FindHidDevicesByDefaultDeviceId(vidText, pid, count);
    };
    forEachFoundDevice(vid, pids, find, [&listed](DeviceAllInfo& record, const char*) {
        if (IdentifyForSelection(record))
            listed.append(record);
    });
    return listed;
}

bool ListsDuplicates(const QList<DeviceAllInfo>& devices)
{
    // Keyed by (row, catalogue index), so a catalogue of any size fits.
    QMap<QPair<int, int>, int> counts;
    for (const DeviceAllInfo& device : devices) {
        const int row = CountRow(device);
        if (row >= 0 && ++counts[qMakePair(row, int(device.driveIndex))] > 1)
            return true;
    }
    return false;
}

void DropReceiversBehindCables(QList<DeviceAllInfo>& devices, int catalogueSize)
{
    QMap<int, int> cables; // catalogue index -> mice on their cables
    for (const DeviceAllInfo& device : qAsConst(devices)) {
        if (device.wired)
            ++cables[device.driveIndex];
    }
    // Exactly one cable: one mouse on its cable drops its receivers, but two keep them. The range
    // check keeps uncatalogued receivers.
    const auto behindCable = [&cables, catalogueSize](const DeviceAllInfo& device) {
        return !device.wired && device.driveIndex >= 0 && device.driveIndex < catalogueSize
               && cables.value(device.driveIndex) == 1;
    };
    // The erase-remove idiom keeps the remaining devices in order.
    devices.erase(std::remove_if(devices.begin(), devices.end(), behindCable), devices.end());
}

int MatchDeviceInfo(DeviceAllInfo& record, const char* path)
{
    // record takes the rules' result even when the match fails, so callers get the wired flag and
    // index.
    const Identification found = IdentifyRecord(record, IdentifyDeviceIds(path), Catalogue::load());
    record = found.record;
    if (found.result != MatchFound)
        return found.result;
    // With no current device, only the online flag is asked.
    if (CurrentDeviceInfo().path.isEmpty()) {
        if (UsbFinderC_GetDeviceOnLine(path))
            record.online = true;
        return MatchFound;
    }

    record.receiverFlags.clear();
    // The library fills the shared OnlineStatusBuffer; only the value 1 means online, and its
    // first three receiver id bytes are kept.
    UsbFinderC_GetDeviceOnLineWithUsbAddress(path, &OnlineStatusBuffer);
    record.online = OnlineStatusBuffer.online == 1;
    record.receiverFlags = QByteArray(reinterpret_cast<const char*>(OnlineStatusBuffer.receiverId), 3);
    // Only the current entry with the same path changes. Its version texts survive when non-empty,
    // since a rescanned record carries an empty firmware version.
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
    // Byte 8 is the low byte and byte 9 the high: 0x1A and 0x01 give 0x011A, read "v1.1a".
    return VersionText(UsbDeviceAttribute[8] | (UsbDeviceAttribute[9] << 8));
}

void FindDevicesByPid(const QString& vid, const QStringList& pids)
{
    const auto find = [](const char* vidText, const char* pid, int* count) {
        return UsbFinderC_FindHidDevicesByDeviceId(vidText, pid, 1, PathCapacity, count);
    };
    forEachFoundDevice(vid, pids, find, [](DeviceAllInfo& record, const char* path) {
        const DeviceAllInfo current = CurrentDeviceInfo();
        // With no current device, every found device is appended unidentified, without asking its
        // ids.
        if (current.path.isEmpty()) {
            AttachedDevices.append(record);
            return;
        }
        // Unmatched devices are appended with the rules' result. Matched ones are appended only
        // when they are the current device's model, and other catalogued models are left out. The
        // current device's own path is then stored again from these bytes.
        if (MatchDeviceInfo(record, path) != MatchFound) {
            AttachedDevices.append(record);
        } else if (record.driveIndex == current.driveIndex) {
            AttachedDevices.append(record);
            if (record.path == current.path)
                SetCurrentDevicePath(QByteArray(path));
        }
    });
}
