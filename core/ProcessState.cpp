/*
 * Puts the process-wide state back to its start values in three steps: the current records go
 * through their setters, the global lists, records and atomics are cleared or zeroed, and then
 * each reset function another file registered is run. The registered resets live in a list that
 * any file can append to during static initialisation. They run last, after the core state is
 * back, in the order they were registered.
 */
#include "ProcessState.h"

#include "core/DeviceSetters.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/Timing.h"
#include "platform/ScreenDpi.h"

#include <vector>

namespace
{
    std::vector<void (*)()>& registeredResets()
    {
        // A function-local static is built on the first call, so a registration from another
        // file's static initialiser never reaches an unbuilt vector.
        static std::vector<void (*)()> resets;
        return resets;
    }
} // namespace

bool RegisterProcessStateReset(void (*reset)())
{
    registeredResets().push_back(reset);
    // Returning a value lets a file register by initialising a static bool with this call. Nothing
    // checks for duplicates, so a function registered twice runs twice.
    return true;
}

void ResetProcessState()
{
    SetCurrentDataMap(FlashDataMap{});
    SetCurrentDevicePath({});
    SetCurrentDeviceInfo(DeviceAllInfo());
    SetSelectedCacheName({});
    SetOpenedCacheName({});
    EditDongleRGB([](DongleRGB& rgb) { rgb = DongleRGB{}; });

    AttachedDevices.clear();
    FoundDevices.clear();
    FoundDevicesCopy.clear();
    SelectedDeviceInfo = DeviceAllInfo();
    KeyRecordDefaultButtons.clear();
    // The key-name lookups read these: a name left from an earlier macro page would shadow key names.
    for (QString* name : {&MouseLeftName, &MouseRightName, &MouseMiddleName, &MouseForwardName, &MouseBackName})
        name->clear();

    OnlineStatusBuffer = OnlineStatus{};
    PageOnlineStatus = OnlineStatus{{0x31}, 0, {}};
    BatteryStatusBuffer = BatteryStatus{};
    StatusChangedBuffer = StatusChanged{};
    ReReadThrottle.invalidate();

    for (std::atomic<bool>* flag :
         {&UiMaySend, &SensorFilling, &ButtonFilling, &LightFilling, &SensorApplied, &ButtonApplied, &WorkerRunRequested,
          &WaitingForOnline, &RestartPending, &LastOnline, &PassOnline, &OpenedOnline, &ReReadRequested,
          &ParamDialogBusy, &AfterResetClearKeys, &AfterResetSkipReceiver, &PairSelectedDevice, &MacroRecording,
          &MouseUpdateAvailable, &ReceiverUpdateAvailable, &FirmwareUpdateRunning, &RecordLoaded})
        flag->store(false);
    // Of the flags this function resets, this is the only one whose start value is true, so it is
    // set after the loop that stores false.
    ScanAllowed = true;
    for (std::atomic<int>* counter :
         {&DevicePageActive, &BatteryAsText, &CurrentLanguage, &OfflineNoticeIndex, &ImportResult, &WaitTextIndex})
        counter->store(0);

    SetFirmwareFolder(QString());
    FoundFirmwareImages.clear();
    RepairFirmwareImages.clear();
    UpdateCid = 0;
    setLogicalDpiXOverride(0);
    Timing::useSteadyClock();

    // These run after the core state has been reset, in the order the functions were registered.
    for (void (*reset)() : registeredResets())
        reset();
}
