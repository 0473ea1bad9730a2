/*
 * Stores the shared state behind one mutex and hands it out only as copies: each getter copies the
 * value while holding the lock, each setter replaces it while holding the lock, and the Edit
 * functions change a record in place and return the edited copy in one locked step. Lists, texts,
 * status buffers and atomics below the locked group are plain globals with no lock of their own.
 */
#include "Globals.h"

#include <mutex>

namespace
{
    // One non-recursive mutex guards all six locked values, so an Edit callback must not call any
    // getter or setter here: std::mutex may not be locked twice by the same thread.
    std::mutex stateMutex;
    FlashDataMap liveRecord{};
    QByteArray devicePath;
    DeviceAllInfo deviceInfo;
    QString selectedCacheName;
    QString openedCacheName;
} // namespace

FlashDataMap CurrentDataMap()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // The returned copy is built before the guard releases the lock.
    return liveRecord;
}

void SetCurrentDataMap(const FlashDataMap& record)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    liveRecord = record;
}

FlashDataMap EditCurrentDataMap(const std::function<void(FlashDataMap&)>& edit)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    edit(liveRecord);
    // The copy returned is the record as this edit left it, even if another thread changes it
    // right after.
    return liveRecord;
}

QByteArray CurrentDevicePath()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return devicePath;
}

void SetCurrentDevicePath(const QByteArray& path)
{
    // Keep our own bytes: the caller's buffer may be reused while other threads still use the path.
    QByteArray own(path.constData(), path.size());
    std::lock_guard<std::mutex> lock(stateMutex);
    // The old bytes end up in own, which is destroyed after the lock guard, so the old buffer is
    // freed after the lock is released.
    devicePath.swap(own);
}

DeviceAllInfo CurrentDeviceInfo()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return deviceInfo;
}

void SetCurrentDeviceInfo(const DeviceAllInfo& info)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    deviceInfo = info;
}

DeviceAllInfo EditCurrentDeviceInfo(const std::function<void(DeviceAllInfo&)>& edit)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    edit(deviceInfo);
    return deviceInfo;
}

QString SelectedCacheName()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return selectedCacheName;
}

void SetSelectedCacheName(const QString& name)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    selectedCacheName = name;
}

QString OpenedCacheName()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return openedCacheName;
}

void SetOpenedCacheName(const QString& name)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    openedCacheName = name;
}

// Declared extern in the header so other files can reach it; the two functions below still take
// the state lock for it.
DongleRGB DongleRGBBuffer{};

DongleRGB CurrentDongleRGB()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return DongleRGBBuffer;
}

DongleRGB EditDongleRGB(const std::function<void(DongleRGB&)>& edit)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    edit(DongleRGBBuffer);
    return DongleRGBBuffer;
}

QList<DeviceAllInfo> AttachedDevices;
QList<DeviceAllInfo> FoundDevices;
QList<DeviceAllInfo> FoundDevicesCopy;
DeviceAllInfo SelectedDeviceInfo;
QList<int> KeyRecordDefaultButtons;

QString NewestFirmwareText;
QString WiredModeText;

QString MouseLeftName;
QString MouseRightName;
QString MouseMiddleName;
QString MouseForwardName;
QString MouseBackName;

QString SensorModel;
QStringList SensorDefineNames;
QList<int> SensorDefineValues;

OnlineStatus OnlineStatusBuffer{};
OnlineStatus PageOnlineStatus{{0x31}, 0, {}};
BatteryStatus BatteryStatusBuffer{};
StatusChanged StatusChangedBuffer{};

ElapsedTimer ReReadThrottle;

std::atomic<int> DevicePageActive{0};
std::atomic<bool> UiMaySend{false};
std::atomic<bool> SensorFilling{false};
std::atomic<bool> ButtonFilling{false};
std::atomic<bool> LightFilling{false};
std::atomic<bool> SensorApplied{false};
std::atomic<bool> ButtonApplied{false};
std::atomic<bool> WorkerRunRequested{false};
std::atomic<bool> WaitingForOnline{false};
std::atomic<bool> RestartPending{false};
std::atomic<bool> LastOnline{false};
std::atomic<bool> PassOnline{false};
std::atomic<bool> OpenedOnline{false};
std::atomic<bool> ScanAllowed{true};
std::atomic<bool> ReReadRequested{false};
std::atomic<bool> ParamDialogBusy{false};
std::atomic<bool> AfterResetClearKeys{false};
std::atomic<bool> AfterResetSkipReceiver{false};
std::atomic<int> BatteryAsText{0};
std::atomic<int> CurrentLanguage{0};
std::atomic<int> OfflineNoticeIndex{0};
std::atomic<int> ImportResult{0};
std::atomic<int> WaitTextIndex{0};
std::atomic<bool> PairSelectedDevice{false};
std::atomic<bool> MacroRecording{false};
std::atomic<bool> MouseUpdateAvailable{false};
std::atomic<bool> ReceiverUpdateAvailable{false};
std::atomic<bool> FirmwareUpdateRunning{false};
