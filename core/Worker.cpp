/*
 * Runs device passes on a thread of their own and answers hot-plug changes on the GUI thread.
 * StartPass starts the thread, or sets m_passAgain while a pass runs so that passFinished starts
 * one more after it. run opens the current path only while the device pages are active and the
 * selection, its mode or its online state changed since the last open, or a re-read was asked for.
 * The timer's SlotCheckOnline polls a device that went offline and then starts any pending
 * restart. UsbChangedCallback rescans and folds a burst of calls into one more rescan through
 * scanSettling, rescanPending and settlingRegistration.
 */
#include "Worker.h"

#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/DeviceEvents.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/LogCategory.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "HIDUsb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

Worker* TheWorker = nullptr;

namespace
{
    // Period of the offline watch; it passes through Timing::scaled, so tests can shorten it.
    constexpr int OnlineCheckMs = 1300;

    // Empty until SetUpdateRepairDialogShown is called, and UpdateRepairDialogShown answers false
    // while it is.
    std::function<bool()> updateRepairDialogShown;

    // A rescan ran and the hot-plug calls queued behind it are still being served: they join one rescan
    // after them, so a burst of calls costs two rescans however long it is. Only while the registration
    // the burst began under stands: a page that registered its own callback (or a stop) ends it.
    bool scanSettling = false;
    bool rescanPending = false;
    // The HotPlugCallback generation the current burst began under; a call under any other
    // generation starts a new burst.
    quint64 settlingRegistration = 0;

    // The selected device is gone: forget it so no later write or pass goes to a stale path.
    void forgetSelection()
    {
        SetCurrentDeviceInfo(DeviceAllInfo());
        SetCurrentDevicePath(QByteArray(placeholderPath));
        PostMsg::Instance()->EmitChangeMainDialog(0);
    }

    // For a selected cable mouse: whether bin/ holds newer images for it or its receiver.
    void checkFirmware()
    {
        const DeviceAllInfo selected = CurrentDeviceInfo();
        if (!selected.wired)
            return;
        QString receiverVersion;
        int receiverClass = 0;
        // The receiver is looked up only with exactly two devices attached, taking the first
        // record with receiverFlags that is not wired; otherwise receiverVersion stays empty and
        // receiverClass stays 0.
        if (AttachedDevices.size() == 2) {
            for (const DeviceAllInfo& record : qAsConst(AttachedDevices)) {
                if (!record.receiverFlags.isEmpty() && !record.wired) {
                    receiverVersion = record.version;
                    receiverClass = ReceiverClass(record.mode);
                    break;
                }
            }
        }
        PostMsg* hub = PostMsg::Instance();
        // Without the folder, both update flags keep their earlier values and the label's second
        // text is empty.
        if (!QDir(FirmwareFolder()).exists()) {
            hub->EmitLabelTextB(receiverVersion, QString());
            return;
        }
        // The mouse image is checked against the receiver's class as well.
        ReceiverUpdateAvailable = CheckFirmwareFile(FirmwareImageFormat::KindReceiver, receiverVersion, receiverClass);
        MouseUpdateAvailable =
            CheckFirmwareFile(FirmwareImageFormat::KindMouse, selected.firmwareVersion, receiverClass);
        hub->EmitLabelTextB(receiverVersion,
                            ReceiverUpdateAvailable || MouseUpdateAvailable ? QStringLiteral("true") : QString());
    }

    // The device pages' answer to a hot-plug change: keeps the current path on the selected device.
    void rescanForDevicePages()
    {
        PostMsg* hub = PostMsg::Instance();
        hub->EmitSetver(4);
        const CatalogueOption option = Catalogue::load().option();
        // Refilled by FindDevicesByPid for the catalogue's vid and product ids.
        AttachedDevices.clear();
        FindDevicesByPid(option.vid, option.productIds());

        if (AttachedDevices.isEmpty()) {
            // With nothing attached, the selection is dropped only while ScanAllowed.
            if (ScanAllowed)
                forgetSelection();
        } else {
            // The loop walks this copy, so later changes to AttachedDevices do not alter it.
            const QList<DeviceAllInfo> attached = AttachedDevices;
            int others = 0;
            for (const DeviceAllInfo& record : attached) {
                // Read again on each record because RestartWorkerForPath may have replaced the
                // selection. An empty path ends the loop early, which leaves others below
                // attached.size(), so the selection is kept.
                const DeviceAllInfo selected = CurrentDeviceInfo();
                if (selected.path.isEmpty())
                    break;
                // The selected wireless mouse now shows up on its cable: the record must be wired,
                // online, on the same driveIndex and carry the same three receiver flags.
                const bool sameMouseOnCable = !selected.wired && record.wired && record.online
                                              && record.driveIndex == selected.driveIndex
                                              && record.receiverFlags.size() == 3
                                              && record.receiverFlags == selected.receiverFlags;
                if (sameMouseOnCable)
                    RestartWorkerForPath(record);
                if (record.path != CurrentDeviceInfo().path)
                    ++others;
            }
            // Example: two records attached and neither path equals the current one gives others
            // == 2 == attached.size(), so the selection is forgotten.
            if (others == attached.size() && ScanAllowed && !CurrentDeviceInfo().path.isEmpty())
                forgetSelection();
            checkFirmware();
        }

        if (UpdateRepairDialogShown() && !FirmwareUpdateRunning)
            hub->EmitCheckUpdate();
    }
} // namespace

Worker::Worker(QObject* /*parent*/)
    : QThread(nullptr)
{
    WorkerRunRequested = true;
    ReReadThrottle.start();
    SetCurrentDevicePath(QByteArray(placeholderPath));
    LastOnline = false;

    OnlineCheckTimer = new QTimer(this);
    connect(OnlineCheckTimer, &QTimer::timeout, this, &Worker::SlotCheckOnline);
    // 1300 ms at scale 1; at scale 0.5 it is 650 ms.
    OnlineCheckTimer->start(Timing::scaled(OnlineCheckMs));

    connect(PostMsg::Instance(), &PostMsg::SigSelectMouseInfo, this, &Worker::SlotSelectMouseInfo);
    connect(PostMsg::Instance(), &PostMsg::SigMainPageChange, this, &Worker::SlotMainPageChange);
    // Lets a pass that was requested during a running one start once that pass ends.
    connect(this, &QThread::finished, this, &Worker::passFinished);

    BatteryAsText = Catalogue::load().option().showBatteryValue;
}

Worker::~Worker()
{
    StopWork();
    // StopWork only clears the flags; wait() blocks until a pass already past its check returns.
    wait();
}

void Worker::StartPass()
{
    WorkerRunRequested = true;
    // A running thread ignores start(): remember the request and run it when this pass ends.
    if (isRunning())
        m_passAgain = true;
    else
        start();
}

void Worker::StopWork()
{
    // Drops an extra pass that was queued behind a running one.
    m_passAgain = false;
    WorkerRunRequested = false;
}

void Worker::passFinished()
{
    // exchange reads and clears the flag in one step, so each request made during a pass gives
    // exactly one extra pass.
    if (m_passAgain.exchange(false))
        StartPass();
}

void Worker::run()
{
    // A StopWork between start() and this check makes the pass return at once.
    if (!WorkerRunRequested)
        return;
    const QByteArray path = CurrentDevicePath();
    // Once LastOnline is true, it is not probed again here.
    if (!LastOnline)
        LastOnline = UsbFinderC_GetDeviceOnLine(path.constData());

    const DeviceAllInfo info = CurrentDeviceInfo();
    // Example: on the device pages, with the same path and mode as the last open but OpenedOnline
    // false and LastOnline true, the pass is due.
    const bool due = DevicePageActive == 1
                     && (info.path != lastPath || info.mode != lastMode || OpenedOnline != LastOnline
                         || ReReadRequested);
    if (due) {
        PostMsg* hub = PostMsg::Instance();
        if (UsbFinderC_GetDeviceOnLine(path.constData())) {
            EditCurrentDeviceInfo([](DeviceAllInfo& current) { current.online = true; });
            // Consumes the re-read request: 1 is sent for a requested re-read, and 0 otherwise
            // unless ParamDialogBusy.
            if (ReReadRequested.exchange(false))
                hub->EmitUpDataParam(1);
            else if (!ParamDialogBusy)
                hub->EmitUpDataParam(0);
        } else {
            // Hands the device to SlotCheckOnline. Meanwhile the pages show the cached record
            // under SelectedCacheName, or are reset when no cache reads.
            WaitingForOnline = true;
            EditCurrentDeviceInfo([](DeviceAllInfo& current) { current.online = false; });
            FlashDataMap cached{};
            if (ReadDeviceInfoFile(SelectedCacheName(), cached)) {
                hub->EmitUpDataLightUIButton(cached);
                hub->EmitUpDataLightLight(cached);
                hub->EmitUpDataLightSensor(cached);
                hub->EmitForm();
            } else {
                hub->EmitFormReset();
            }
        }
        // Kept so that the next pass does not reopen an unchanged selection.
        lastPath = info.path;
        lastMode = info.mode;

        // The library is started and the whole image is asked for even when the device is offline.
        UsbServerC_Start(path.constData(), path.constData(), DeviceEventCallback);
        qCDebug(vvmLog, "OnlinA");
        UsbServer_SetPCDriverStatus(1);
        UsbServer_ReadAllFlashData();
        // A later change of LastOnline away from this value makes the next pass due again.
        OpenedOnline = LastOnline.load();
        qCDebug(vvmLog, "OnlinB");
    }
    PassOnline = LastOnline.load();
    // Cleared here, so another pass runs only after a new StartPass or RestartWorkerForPath.
    WorkerRunRequested = false;
}

void Worker::SlotSelectMouseInfo(DeviceAllInfo SelectInfo)
{
    RecordLoaded = false;
    SetCurrentDeviceInfo(SelectInfo);
    SetSelectedCacheName(DeviceCacheName(SelectInfo.ids));
}

void Worker::SlotMainPageChange()
{
    // With OpenedOnline false, the next pass that sees LastOnline true is due again.
    OpenedOnline = false;
}

void Worker::SlotCheckOnline()
{
    if (WaitingForOnline) {
        if (DevicePageActive == 0) {
            // Off the device pages, the wait ends once the selection has a nonzero mode.
            if (CurrentDeviceInfo().mode != 0)
                WaitingForOnline = false;
        } else if (ScanAllowed) {
            LastOnline = UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData());
            OpenedOnline = false;
            // Still offline: WaitingForOnline and RestartPending stay set for the next tick.
            if (!LastOnline)
                return;
            PostMsg::Instance()->EmitCloseOffOnline();
            WaitingForOnline = false;
        }
    }
    if (LastOnline && RestartPending) {
        RestartPending = false;
        StartPass();
    }
}

void Worker::UsbChangedCallback()
{
    const quint64 registration = HotPlugCallback::generation();
    // Example: calls A, B and C are queued. A rescans and queues the single shot, B and C only set
    // rescanPending, and the single shot then calls once more, which makes two rescans in all.
    if (scanSettling && settlingRegistration == registration) {
        rescanPending = true;
        return;
    }
    scanSettling = true;
    rescanPending = false;
    settlingRegistration = registration;
    // Queued behind the hot-plug calls already waiting for the GUI thread.
    QTimer::singleShot(0, QCoreApplication::instance(), [registration] {
        if (!scanSettling || settlingRegistration != registration)
            return; // a later registration's burst owns the flags now
        scanSettling = false;
        // The second rescan is skipped if a new callback was registered in between.
        const bool due = rescanPending && HotPlugCallback::generation() == registration;
        rescanPending = false;
        if (due)
            UsbChangedCallback();
    });
    rescanForDevicePages();
}

void SetUpdateRepairDialogShown(std::function<bool()> shown)
{
    updateRepairDialogShown = std::move(shown);
}

bool UpdateRepairDialogShown()
{
    return updateRepairDialogShown && updateRepairDialogShown();
}

void RestartWorkerForPath(DeviceAllInfo record)
{
    const QByteArray path = record.path.toUtf8();
    // The selection moves only when the record's path answers; the pass is requested in any case.
    if (UsbFinderC_GetDeviceOnLine(path.constData())) {
        SetCurrentDeviceInfo(record);
        SetCurrentDevicePath(path);
    }
    WorkerRunRequested = true;
    if (TheWorker)
        TheWorker->StartPass();
}

void EndDeviceThreads()
{
    if (TheWorker)
        TheWorker->StopWork();
    // Repeats in 10 ms steps until the library reports it has ended and the pass thread has
    // finished.
    for (;;) {
        // A hand-over waiting for this thread returns once its queued call is dropped; the event loop
        // has ended, so nothing here would run it.
        QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
        const bool libraryEnded = UsbLibrary_Shutdown(10);
        if (libraryEnded && (!TheWorker || TheWorker->wait(10)))
            return;
    }
}
