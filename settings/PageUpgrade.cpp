#include "PageUpgrade.h"

#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "platform/hidusb/HIDUsb.h"
#include "settings/FormSetting.h"

#include <QCoreApplication>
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

    [[maybe_unused]] const bool pageUpgradeReset = RegisterProcessStateReset([] {
        UpdateReceiverKind = 0;
        PendingUpdateCount = 1;
        ReceiverUpgradeState = 0;
        MouseUpgradeState = 0;
        UpdateKind = 0;
        UpdateMid = 0;
        PageReceiverId = ReceiverIdState();
    });

    QString runningVersion()
    {
        FirmwareImageHeader header;
        if (!ReadFirmwareImageHeader(RunningImage, header))
            return QString();
        return FirmwareVersionText(header.version);
    }

    void handlePacket(int type, int what, int value)
    {
        if (type != 7)
            return;
        PostMsg* hub = PostMsg::Instance();
        if (what == 1) {
            if (ReceiverUpgradeState == 1)
                hub->EmitProgress(PendingUpdateCount == 1 ? value : value / 2, 0);
            if (MouseUpgradeState == 1)
                hub->EmitProgress(PendingUpdateCount == 1 ? value : value / 2 + 50, 0);
            return;
        }
        if (what != 2)
            return;
        if (value == 1) {
            const QString version = runningVersion();
            if (ReceiverUpgradeState == 1) {
                ReceiverUpgradeState = 2;
                if (PendingUpdateCount == 1)
                    hub->EmitProgress(0, 2);
                hub->EmitLabelText(0, version);
            }
            if (MouseUpgradeState == 1) {
                MouseUpgradeState = 2;
                WriteMouseVersion(CurrentDeviceInfo().driveIndex, version);
                hub->EmitProgress(0, 2);
                hub->EmitLabelText(1, version);
            }
            RemoveUpdateFailInfo();
        } else {
            QStringList lines;
            const char* const* logs = UsbUpgradeC_GetLogs();
            for (int line = 0; line < 8; ++line)
                lines << QString::fromUtf8(logs && logs[line] ? logs[line] : "");
            WriteUpdateLog(lines);
            MouseUpdateAvailable = false;
            ReceiverUpdateAvailable = false;
            if (ReceiverUpgradeState == 1)
                ReceiverUpgradeState = 3;
            if (MouseUpgradeState == 1)
                MouseUpgradeState = 3;
            hub->EmitProgress(0, 1);
            WriteUpdateFailInfo(UpdateKind, UpdateReceiverKind, UpdateCid, UpdateMid);
        }
    }

    void handOver(const unsigned char* packet)
    {
        if (!packet)
            return;
        const int type = packet[0];
        const int what = packet[1];
        const int value = packet[2];
        // Run state, records, the log and the signals belong to the GUI thread.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [=] { handlePacket(type, what, value); }, Qt::QueuedConnection);
    }
} // namespace

void UpgradeEvent(const unsigned char* packet)
{
    handOver(packet);
}

void UpgradeEvent2(const unsigned char* packet)
{
    handOver(packet);
}

bool StartPageUpgrade(int kind, const QByteArray& image)
{
    RunningImage = image;
    const bool started = UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(RunningImage.constData()),
                                          kind == 211 ? UpgradeEvent : UpgradeEvent2, Timing::scaled(10000));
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
    FirmwareUpdateRunning = false;
}

bool IsReceiverUpgrading()
{
    return ReceiverUpgradeState == 1;
}

bool IsMouseUpgrading()
{
    return MouseUpgradeState == 1;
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
