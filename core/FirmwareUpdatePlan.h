#pragma once

#include "core/DeviceAllInfo.h"
#include "protocol/ReceiverKinds.h"
#include "FirmwareImageFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Catalogue;
struct CatalogueModel;

// The firmware update's rules without widgets: the failure record, the settings page's check and the
// repair check, the upgrade packets and the states a run and the update dialog go through.
namespace FirmwareUpdatePlan
{
    constexpr int KindMouse = FirmwareImageFormat::KindMouse;
    constexpr int KindReceiver = FirmwareImageFormat::KindReceiver;

    // Second argument of SigProgress: what the update dialog shows.
    enum class UpdateProgress : int
    {
        Percent = 0,        // the bar at the first argument
        Failed = 1,         // a run failed
        Done = 2,           // every image flashed: 100 %
        HideCancel = 3,
        Restart = 4,        // cancel hidden, the bar back at 0
        StoppedHalfWay = 5, // a failure at 50 %: the mouse image could not follow
        RepairFailed = 6,
    };
    // SigProgress(percent, state) through the hub.
    void EmitProgress(UpdateProgress state, int percent = 0);

    // ReceiverUpgradeState and MouseUpgradeState.
    namespace RunState
    {
        constexpr int Nothing = 0; // no target, or several
        constexpr int Flashing = 1;
        constexpr int Done = 2;
        constexpr int Failed = 3;
        constexpr int UpToDate = 4; // no different image
    } // namespace RunState

    // updateStep: one tick of the run's timer makes one step.
    namespace RunStep
    {
        constexpr int Prepare = 0;      // image and targets searched
        constexpr int Flash = 1;        // one target: the image handed to the library
        constexpr int MarkFlashing = 2;
        constexpr int Wait = 3;         // until the library's result changed the state
        constexpr int Finish = 4;       // the page restored, the next run chained
    } // namespace RunStep

    // A run that flashed its image or found none different: the other device's run may follow.
    bool RunLetsOtherFollow(int state);

    // What the settings page does when a run of this kind ends in this state.
    struct RunEnd
    {
        bool hideMarker = false;       // the row marker of the run's device
        bool upToDateText = false;     // the update button reads "up to date"
        bool removeFailRecord = false; // UpdateFailInfo
        bool plainLook = false;        // the update button loses its waiting look
        bool clearAvailable = false;   // the update of this kind is no longer available
    };
    RunEnd EndOfRun(int kind, int state);

    // UpdateFailInfo: "kind,receiver class,cid,mid" of the image that failed.
    struct UpdateFailRecord
    {
        QStringList items;
        int kind = 0;
        int receiverClass = 0; // 1, 2, 4 or 8
        int receiverKind = 0;  // its position in ReceiverKinds::All
        int cid = 0;
        int mid = 0;
    };
    // Nothing for a record that is not four items or names no receiver class 1, 2, 4 or 8: a damaged
    // record names no image to flash.
    std::optional<UpdateFailRecord> ParseUpdateFailInfo(const QString& text);

    // Receivers in boot mode that an image fits; the library's count unless a caller asks otherwise.
    using BootDeviceCount = std::function<int(const QByteArray& image)>;
    int LibraryBootDevices(const QByteArray& image);

    // The settings page's check before an update.
    enum class PageMessage
    {
        None,
        UpToDate,
        NoTarget,
        SeveralTargets,
        NoMatchingReceiver,
        NoCableMouse,
        NoDevice,
        SeveralMice,
        SeveralReceivers,
    };

    struct PageCheckInput
    {
        QList<DeviceAllInfo> devices; // AttachedDevices
        std::optional<UpdateFailRecord> record;
        const CatalogueModel& model; // the current device's model
        int cid = 0;                 // Option/CID
        QString receiverVersion;     // the version texts the page shows
        QString mouseVersion;
        BootDeviceCount bootDevices;
    };

    // What the check found; a value left empty is one the check did not come to.
    struct PageCheck
    {
        bool ready = false; // an update may start
        PageMessage message = PageMessage::None;
        int receiverClass = 0; // UpdateReceiverKind
        bool mouseRepairPending = false;
        bool receiverUpToDate = false;
        std::optional<bool> mouseDue;
        std::optional<int> pendingCount; // images due: 1 or 2
        std::optional<QString> receiverImageName;
        std::optional<QString> repairReceiverName;
    };
    // Searches bin/ (FindNewFirmware), so FoundFirmwareImages holds the last image it looked for.
    PageCheck CheckPageUpdate(const PageCheckInput& input);

    // The update and repair dialog's check of a failure record.
    enum class RepairMessage
    {
        None,
        NoRecieve,
        NoUSB,
        NoDevice,
        SameDevice,
        MultiMouse,
        MultiDongle,
        FileError,
    };

    struct RepairCheckInput
    {
        UpdateFailRecord record;
        QList<DeviceAllInfo> devices;     // FoundDevices
        QList<DeviceAllInfo> devicesCopy; // FoundDevicesCopy
        std::array<QStringList, ReceiverKinds::Count> receiverPids;
        bool repairMode = false;
        const Catalogue& catalogue;
        BootDeviceCount bootDevices;
    };

    // The images a repair flashes, named by the record's model and receiver class.
    struct RepairTargets
    {
        int driveIndex = -1; // -1: the catalogue lacks the model, and every name is empty
        QString mouseImageName;
        QString receiverImageName;
        int receiverClass = 0;
        int cid = 0;
        int mid = 0;
        int imageCount = 1;     // 2 when both images exist: each fills half the bar
        int lastImageIndex = 0; // 0 when the record names the receiver image, 1 the mouse image
    };

    struct RepairCheck
    {
        bool ready = false; // the ready look
        RepairMessage message = RepairMessage::None;
        bool devicesFit = false;      // the listed devices fit the record
        bool deviceCountExit = false; // an image, but no or several devices to flash
        std::optional<bool> upgradeReady;
        std::optional<RepairTargets> targets; // not named in repair mode
    };
    // Searches bin/ (FindFirmwareFile), so RepairFirmwareImages holds the image of the failed kind.
    RepairCheck CheckRepair(const RepairCheckInput& input);

    // The device library's upgrade report: byte 0 is 7, byte 1 is 1 (progress, byte 2 the percent) or 2
    // (result, byte 2 is 1 for success).
    struct UpgradePacket
    {
        bool result = false;
        int percent = 0;
        bool success = false;
    };
    // Nothing for a packet that is no upgrade report.
    std::optional<UpgradePacket> DecodeUpgradePacket(const unsigned char* packet);
    // From the library's thread: decodes the packet there and hands it to handle on the GUI thread.
    void HandUpgradePacketOver(const unsigned char* packet, void (*handle)(const UpgradePacket&));
} // namespace FirmwareUpdatePlan
