/*
 * Decides, without widgets, whether the settings page or the repair dialog may start a firmware
 * update. It also maps how a run ends to actions on the page, parses the failure record and
 * decodes the library's upgrade packets. CheckPageUpdate picks its path by the number of attached
 * devices, and both of its checks search through FindNewFirmware, so FoundFirmwareImages ends up
 * holding the result of the last search. CheckRepair first tests the listed devices against the
 * record. Outside repair mode it then names the images from the catalogue and searches them with
 * FindFirmwareFile, the failed kind last, so that RepairFirmwareImages holds that image when the
 * boot devices are counted.
 */
#include "FirmwareUpdatePlan.h"

#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/PostMsg.h"
#include "HIDUsb.h"

#include <QCoreApplication>

namespace FirmwareUpdatePlan
{
    namespace
    {
        int modelId(const DeviceAllInfo& device)
        {
            // ids holds the model above its low byte: 0x0703 gives model 7.
            return device.ids >> 8;
        }

        int customerId(const DeviceAllInfo& device)
        {
            // The low byte is the customer: 0x0703 gives customer 3.
            return device.ids & 0xFF;
        }

        int bootDevicesFor(const QList<QByteArray>& images, const BootDeviceCount& count)
        {
            // Without an image there is nothing to ask the library about.
            return images.isEmpty() || !count ? 0 : count(images.first());
        }

        PageCheck pageFailed(PageCheck check, PageMessage message)
        {
            // check is taken by value, so fields set before the failure stay in the result.
            check.message = message;
            return check;
        }

        RepairCheck repairFailed(RepairCheck check, RepairMessage message)
        {
            check.message = message;
            return check;
        }

        // The two-entry check: a cable mouse and its receiver of one model.
        PageCheck checkMouseAndReceiver(const PageCheckInput& in)
        {
            PageCheck check;
            const DeviceAllInfo& first = in.devices.at(0);
            const DeviceAllInfo& second = in.devices.at(1);
            // Fails only when neither entry is a cable device.
            if (!first.wired && !second.wired)
                return pageFailed(check, PageMessage::NoCableMouse);
            if (modelId(first) != modelId(second))
                return pageFailed(check, PageMessage::NoMatchingReceiver);
            // The first non-cable entry with receiver flags and a known mode sets the receiver
            // class and the image name. Classes are 1, 2, 4 or 8, so a class still at 0 means no
            // such entry was found.
            for (const DeviceAllInfo& device : in.devices) {
                const int kind = ReceiverKinds::indexOfMode(device.mode);
                if (device.receiverFlags.isEmpty() || device.wired || kind < 0)
                    continue;
                check.receiverClass = ReceiverKinds::All[kind].khz;
                check.receiverImageName = in.model.receiverImages[kind];
                break;
            }
            if (check.receiverClass == 0)
                return pageFailed(check, PageMessage::NoMatchingReceiver);
            const uint8_t cid = uint8_t(in.cid);
            const uint8_t mid = uint8_t(in.model.mid);
            // The receiver is searched first and the mouse second. Each search clears
            // FoundFirmwareImages, so the list ends with the mouse search's image, or empty when
            // no mouse image was found.
            const bool receiverDue = FindNewFirmware(KindReceiver, in.receiverVersion, *check.receiverImageName, cid, mid);
            const bool mouseDue = FindNewFirmware(KindMouse, in.mouseVersion, in.model.mouseImage, cid, mid);
            check.mouseDue = mouseDue;
            if (receiverDue || mouseDue) {
                check.ready = true;
                // Both due gives 2; one of them gives 1.
                check.pendingCount = receiverDue && mouseDue ? 2 : 1;
                return check;
            }
            check.receiverUpToDate = true;
            return pageFailed(check, PageMessage::UpToDate);
        }

        // One entry and a failure record: the failed image for the one device in boot mode.
        PageCheck checkRepairRecord(const PageCheckInput& in, const UpdateFailRecord& record)
        {
            PageCheck check;
            const DeviceAllInfo& entry = in.devices.first();
            if (record.kind == KindReceiver) {
                // A receiver record needs the one entry to be a cable device of the record's
                // model; a mouse record needs a non-cable one.
                if (!entry.wired || modelId(entry) != record.mid)
                    return pageFailed(check, PageMessage::NoCableMouse);
            } else if (record.kind == KindMouse) {
                // Set before the device test, so it stays true even when that test fails.
                check.mouseRepairPending = true;
                if (entry.wired || modelId(entry) != record.mid)
                    return pageFailed(check, PageMessage::NoMatchingReceiver);
            } else {
                return pageFailed(check, PageMessage::NoDevice);
            }
            check.receiverClass = record.receiverClass;
            // record.receiverKind indexes the model's receiver images; a record from
            // ParseUpdateFailInfo always has it between 0 and Count - 1.
            const QString receiverName = in.model.receiverImages[record.receiverKind];
            check.repairReceiverName = receiverName;
            // The customer check comes after receiverClass and repairReceiverName are set, so a
            // NoDevice result still carries them.
            if (customerId(entry) != record.cid)
                return pageFailed(check, PageMessage::NoDevice);
            const bool receiverFailed = record.kind == KindReceiver;
            const uint8_t mid = uint8_t(in.model.mid);
            // An empty version accepts any matching image. When nothing matches,
            // FoundFirmwareImages stays empty and the count below is 0, which gives NoTarget.
            FindNewFirmware(uint8_t(record.kind), QString(), receiverFailed ? receiverName : in.model.mouseImage,
                            uint8_t(record.cid), mid);
            const int count = bootDevicesFor(FoundFirmwareImages, in.bootDevices);
            // Exactly one boot device must fit: 0 gives NoTarget, 2 or more give SeveralTargets.
            if (count != 1)
                return pageFailed(check, count == 0 ? PageMessage::NoTarget : PageMessage::SeveralTargets);
            // The other image follows when it differs from what that device runs.
            const uint8_t cid = uint8_t(in.cid);
            // This search clears FoundFirmwareImages and refills it with the other kind's result.
            const bool otherDue = receiverFailed
                                      ? FindNewFirmware(KindMouse, in.mouseVersion, in.model.mouseImage, cid, mid)
                                      : FindNewFirmware(KindReceiver, in.receiverVersion, receiverName, cid, mid);
            check.ready = true;
            check.pendingCount = otherDue ? 2 : 1;
            return check;
        }

        // Devices that do not fit the record of this kind; None when they fit.
        RepairMessage listedDevicesMismatch(const QList<DeviceAllInfo>& devices, int failKind, int failMid)
        {
            // An empty list: a mouse record gives NoRecieve, a receiver record NoUSB, and any
            // other kind NoDevice.
            if (devices.isEmpty())
                return failKind == KindMouse      ? RepairMessage::NoRecieve
                       : failKind == KindReceiver ? RepairMessage::NoUSB
                                                  : RepairMessage::NoDevice;
            // A single entry passes here; CheckRepair tests its model afterwards.
            if (devices.size() == 1)
                return RepairMessage::None;
            int wiredCount = 0;
            int receiverCount = 0;
            DeviceAllInfo lastWired;
            DeviceAllInfo lastReceiver;
            for (const DeviceAllInfo& device : devices) {
                if (device.wired) {
                    ++wiredCount;
                    lastWired = device;
                } else {
                    ++receiverCount;
                    lastReceiver = device;
                }
            }
            if (wiredCount >= 2)
                return RepairMessage::MultiMouse;
            if (receiverCount >= 2)
                return RepairMessage::MultiDongle;
            // One cable device of model 5, one receiver and a mouse record with mid 7 give
            // MultiMouse.
            if (failKind == KindMouse && wiredCount == 1 && modelId(lastWired) != failMid)
                return RepairMessage::MultiMouse;
            if (failKind == KindReceiver && receiverCount == 1 && modelId(lastReceiver) != failMid)
                return RepairMessage::MultiDongle;
            return RepairMessage::None;
        }

        // Receivers of the selection page's copy that the repair may flash in normal mode.
        int listedReceivers(const RepairCheckInput& in)
        {
            // Listed receivers count only for a receiver record.
            if (in.record.kind != KindReceiver)
                return 0;
            const auto countIn = [&in](const QStringList& pids) {
                int count = 0;
                for (const DeviceAllInfo& device : in.devicesCopy)
                    count += pids.contains(device.pid) ? 1 : 0;
                return count;
            };
            QStringList anyReceiver;
            for (const QStringList& pids : in.receiverPids)
                anyReceiver += pids;
            // With exactly one receiver of any class listed, the count is taken again for the
            // record's class alone. For example, one class-2 receiver against a class-4 record
            // gives 0. A count of 0 or of several stands as it is.
            const int count = countIn(anyReceiver);
            return count == 1 ? countIn(in.receiverPids[std::size_t(in.record.receiverKind)]) : count;
        }

        RepairTargets nameTargets(const UpdateFailRecord& record, const Catalogue& catalogue)
        {
            RepairTargets targets;
            // A model the catalogue lacks names no image: nothing named for another record is flashed.
            targets.driveIndex = catalogue.indexOfMid(record.mid);
            const CatalogueModel& model = catalogue.model(targets.driveIndex);
            targets.mouseImageName = model.mouseImage;
            targets.receiverImageName = model.receiverImages[record.receiverKind];
            targets.receiverClass = record.receiverClass;
            targets.cid = record.cid;
            // mid comes from the catalogue model, not from the record.
            targets.mid = model.mid;
            return targets;
        }

        bool findImage(int kind, const RepairTargets& targets)
        {
            // An empty version accepts any matching image. Each call clears RepairFirmwareImages,
            // so only the last call's image remains.
            return FindFirmwareFile(uint8_t(kind), QString(),
                                    kind == KindMouse ? targets.mouseImageName : targets.receiverImageName,
                                    targets.cid, uint8_t(targets.mid));
        }
    } // namespace

    void EmitProgress(UpdateProgress state, int percent)
    {
        PostMsg::Instance()->EmitProgress(percent, int(state));
    }

    bool RunLetsOtherFollow(int state)
    {
        return state == RunState::Done || state == RunState::UpToDate;
    }

    RunEnd EndOfRun(int kind, int state)
    {
        RunEnd end;
        // Done: hides the marker, removes the record, restores the plain look and clears the
        // available update. Flashing: hides the marker and removes the record. UpToDate: hides the
        // marker and restores the plain look, plus the text for the mouse. Failed and Nothing
        // change nothing.
        end.hideMarker = state == RunState::UpToDate || state == RunState::Done || state == RunState::Flashing;
        end.upToDateText = state == RunState::UpToDate && kind == KindMouse;
        end.removeFailRecord = state == RunState::Done || state == RunState::Flashing;
        end.plainLook = state == RunState::UpToDate || state == RunState::Done;
        end.clearAvailable = state == RunState::Done;
        return end;
    }

    std::optional<UpdateFailRecord> ParseUpdateFailInfo(const QString& text)
    {
        const QStringList items = text.split(QLatin1Char(','));
        // "211,4,3,7" has four items and passes; any other count of commas fails.
        if (items.size() != 4)
            return std::nullopt;
        UpdateFailRecord record;
        record.items = items;
        record.receiverKind = -1;
        // Item 1 must equal a class's decimal text exactly, so "04" matches no class.
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind) {
            if (items.at(1) == QString::number(ReceiverKinds::All[kind].khz))
                record.receiverKind = kind;
        }
        if (record.receiverKind < 0)
            return std::nullopt;
        // toInt gives 0 for a field that is not a number, so a damaged kind, cid or mid reads as 0
        // instead of rejecting the record.
        record.kind = items.at(0).toInt();
        record.receiverClass = ReceiverKinds::All[record.receiverKind].khz;
        record.cid = items.at(2).toInt();
        record.mid = items.at(3).toInt();
        return record;
    }

    int LibraryBootDevices(const QByteArray& image)
    {
        int count = 5;
        // count is passed by address, and whatever it holds after the call is returned.
        UsbUpgradeC_FindBootDevices(reinterpret_cast<const uint8_t*>(image.constData()), &count);
        return count;
    }

    PageCheck CheckPageUpdate(const PageCheckInput& in)
    {
        // Two devices always take the mouse-and-receiver check, whether or not there is a record.
        if (in.devices.size() == 2)
            return checkMouseAndReceiver(in);
        if (in.devices.isEmpty())
            return pageFailed({}, PageMessage::NoDevice);
        if (in.devices.size() == 1 && in.record)
            return checkRepairRecord(in, *in.record);
        // A single cable device without a record lacks its receiver; a single non-cable device
        // lacks its mouse.
        if (in.devices.size() == 1)
            return pageFailed({}, in.devices.first().wired ? PageMessage::NoMatchingReceiver : PageMessage::NoCableMouse);
        int receivers = 0;
        int cableMice = 0;
        for (const DeviceAllInfo& device : in.devices)
            ++(device.wired ? cableMice : receivers);
        // Three devices, one cable and two receivers: there is only one mouse, so the result is
        // SeveralReceivers.
        if (cableMice > 1)
            return pageFailed({}, PageMessage::SeveralMice);
        return pageFailed({}, receivers > 1 ? PageMessage::SeveralReceivers : PageMessage::None);
    }

    RepairCheck CheckRepair(const RepairCheckInput& in)
    {
        RepairCheck check;
        const UpdateFailRecord& record = in.record;
        // The devices are matched against the record before anything else.
        const RepairMessage mismatch = listedDevicesMismatch(in.devices, record.kind, record.mid);
        if (mismatch != RepairMessage::None)
            return repairFailed(check, mismatch);
        const int receiverCount = listedReceivers(in);
        check.devicesFit = true;

        // In repair mode nothing is named or searched, so RepairFirmwareImages keeps what the last
        // FindFirmwareFile stored.
        if (in.repairMode) {
            check.upgradeReady = true;
        } else {
            const DeviceAllInfo& first = in.devices.first();
            if (record.kind == KindReceiver && (!first.wired || modelId(first) != record.mid))
                return repairFailed(check, RepairMessage::NoUSB);
            if (record.kind == KindMouse && (first.wired || modelId(first) != record.mid))
                return repairFailed(check, RepairMessage::NoRecieve);
            RepairTargets targets = nameTargets(record, in.catalogue);
            // imageCount is 2 only when both searches succeed. Any record kind other than the
            // receiver is treated as the mouse.
            const bool mouseImage = findImage(KindMouse, targets);
            const bool receiverImage = findImage(KindReceiver, targets);
            targets.imageCount = mouseImage && receiverImage ? 2 : 1;
            // The search of the failed kind comes last: its image is the one the boot count asks about.
            const int failedKind = record.kind == KindReceiver ? KindReceiver : KindMouse;
            targets.lastImageIndex = failedKind == KindReceiver ? 0 : 1;
            // The failed kind's search runs last, so RepairFirmwareImages holds its image when the
            // boot devices are counted.
            check.upgradeReady = findImage(failedKind, targets);
            check.targets = targets;
        }

        // Outside repair mode, 0 boot devices plus 1 listed receiver gives 1, which is ready.
        const int total = bootDevicesFor(RepairFirmwareImages, in.bootDevices) + receiverCount;
        // The ready look would offer an upgrade its button cannot start.
        if (!*check.upgradeReady)
            return repairFailed(check, RepairMessage::FileError);
        // 0 gives NoDevice; 2 or more give SameDevice.
        if (total != 1) {
            check.deviceCountExit = true;
            return repairFailed(check, total == 0 ? RepairMessage::NoDevice : RepairMessage::SameDevice);
        }
        check.ready = true;
        return check;
    }

    std::optional<UpgradePacket> DecodeUpgradePacket(const unsigned char* packet)
    {
        if (!packet || packet[0] != 7 || (packet[1] != 1 && packet[1] != 2))
            return std::nullopt;
        UpgradePacket decoded;
        decoded.result = packet[1] == 2;
        // A result packet reports percent 0; a progress packet never reports success.
        decoded.percent = decoded.result ? 0 : packet[2];
        decoded.success = decoded.result && packet[2] == 1;
        return decoded;
    }

    void HandUpgradePacketOver(const unsigned char* packet, void (*handle)(const UpgradePacket&))
    {
        const std::optional<UpgradePacket> decoded = DecodeUpgradePacket(packet);
        if (!decoded)
            return;
        // Run state, records, the log and the signals belong to the GUI thread.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [handle, packet = *decoded] { handle(packet); }, Qt::QueuedConnection);
    }
} // namespace FirmwareUpdatePlan
