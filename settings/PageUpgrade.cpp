/*
 * Keeps the state the settings page shares with its firmware update runs and turns the library's
 * upgrade packets into progress and results. StartPageUpgrade copies the image into RunningImage
 * and hands the library a pointer into that copy plus one of two event callbacks, each passing
 * packets to HandUpgradePacketOver with handlePacket as handler. handlePacket scales progress when
 * two images are pending, marks the flashing image done or failed, reports the version from the
 * running image's header and records logs and failure details. The receiver id functions delegate
 * to ReceiverIdHandOver.
 */
#include "PageUpgrade.h"

#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdatePlan.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "platform/hidusb/HIDUsb.h"
#include "settings/FormSetting.h"

#include <QStringList>
#include <QTimer>

int UpdateReceiverKind = 0;
int PendingUpdateCount = 1;
int ReceiverUpgradeState = 0;
int MouseUpgradeState = 0;
int UpdateKind = 0;
int UpdateMid = 0;
ReceiverIdState PageReceiverId;

namespace
{
    // The image the library is flashing: it may still read it, and its header names the success version.
    QByteArray RunningImage;

    // Registered at static initialisation so a process state reset restores the starting values;
    // RunningImage is not reset here.
    [[maybe_unused]] const bool pageUpgradeReset = RegisterProcessStateReset([] {
        UpdateReceiverKind = 0;
        PendingUpdateCount = 1;
        ReceiverUpgradeState = 0;
        MouseUpgradeState = 0;
        UpdateKind = 0;
        UpdateMid = 0;
        PageReceiverId = ReceiverIdState();
    });

    // Empty when the running image has no readable header, so the success labels then get an empty
    // version.
    QString runningVersion()
    {
        FirmwareImageHeader header;
        if (!ReadFirmwareImageHeader(RunningImage, header))
            return QString();
        return FirmwareVersionText(header.version);
    }

    void handlePacket(const FirmwareUpdatePlan::UpgradePacket& packet)
    {
        using namespace FirmwareUpdatePlan;
        // Packets without a result carry progress. With two images pending the receiver fills 0-50
        // and the mouse 50-100: percent 60 shows 30 for the receiver and 80 for the mouse.
        if (!packet.result) {
            if (ReceiverUpgradeState == RunState::Flashing)
                EmitProgress(UpdateProgress::Percent, PendingUpdateCount == 1 ? packet.percent : packet.percent / 2);
            if (MouseUpgradeState == RunState::Flashing)
                EmitProgress(UpdateProgress::Percent,
                             PendingUpdateCount == 1 ? packet.percent : packet.percent / 2 + 50);
            return;
        }
        PostMsg* hub = PostMsg::Instance();
        if (packet.success) {
            const QString version = runningVersion();
            if (ReceiverUpgradeState == RunState::Flashing) {
                ReceiverUpgradeState = RunState::Done;
                // With two images pending, Done waits for the mouse image, which reports it in its
                // own branch.
                if (PendingUpdateCount == 1)
                    EmitProgress(UpdateProgress::Done);
                hub->EmitLabelText(0, version);
            }
            if (MouseUpgradeState == RunState::Flashing) {
                MouseUpgradeState = RunState::Done;
                WriteMouseVersion(CurrentDeviceInfo().driveIndex, version);
                EmitProgress(UpdateProgress::Done);
                hub->EmitLabelText(1, version);
            }
            RemoveUpdateFailInfo();
        } else {
            QStringList lines;
            const char* const* logs = UsbUpgradeC_GetLogs();
            // Exactly eight log lines are written; missing entries become empty lines.
            for (int line = 0; line < 8; ++line)
                lines << QString::fromUtf8(logs && logs[line] ? logs[line] : "");
            WriteUpdateLog(lines);
            // A failure clears both availability flags, whichever image failed.
            MouseUpdateAvailable = false;
            ReceiverUpdateAvailable = false;
            if (ReceiverUpgradeState == RunState::Flashing)
                ReceiverUpgradeState = RunState::Failed;
            if (MouseUpgradeState == RunState::Flashing)
                MouseUpgradeState = RunState::Failed;
            EmitProgress(UpdateProgress::Failed);
            WriteUpdateFailInfo(UpdateKind, UpdateReceiverKind, UpdateCid, UpdateMid);
        }
    }
} // namespace

void UpgradeEvent(const unsigned char* packet)
{
    FirmwareUpdatePlan::HandUpgradePacketOver(packet, handlePacket);
}

void UpgradeEvent2(const unsigned char* packet)
{
    FirmwareUpdatePlan::HandUpgradePacketOver(packet, handlePacket);
}

bool StartPageUpgrade(int kind, const QByteArray& image)
{
    // The library reads through a pointer into this copy, which is kept until the next start.
    RunningImage = image;
    // Receiver images get UpgradeEvent and any other kind UpgradeEvent2; both hand packets to the
    // same handler.
    const bool started = UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(RunningImage.constData()),
                                          kind == FirmwareUpdatePlan::KindReceiver ? UpgradeEvent : UpgradeEvent2, Timing::scaled(10000));
    if (!started)
        RunningImage.clear();
    return started;
}

QByteArray PageRunningImage()
{
    return RunningImage;
}

void MarkFirmwareUpdateRunning()
{
    FirmwareUpdateRunning = true;
}

void StopFirmwareUpdateTimers()
{
    if (DongleCheckTimer)
        DongleCheckTimer->stop();
    if (MouseCheckTimer)
        MouseCheckTimer->stop();
    // Stops whichever check timers exist and clears the running flag.
    FirmwareUpdateRunning = false;
}

bool IsReceiverUpgrading()
{
    return ReceiverUpgradeState == FirmwareUpdatePlan::RunState::Flashing;
}

bool IsMouseUpgrading()
{
    return MouseUpgradeState == FirmwareUpdatePlan::RunState::Flashing;
}

bool IsUpgrading()
{
    return IsReceiverUpgrading() || IsMouseUpgrading();
}

bool PageSetDongleIdToMouse()
{
    return ReceiverIdHandOver::readAndHandOver(AttachedDevices, UpdateReceiverKind, PageReceiverId);
}

void SendPairId()
{
    ReceiverIdHandOver::sendKept(AttachedDevices, UpdateReceiverKind, PageReceiverId);
}
