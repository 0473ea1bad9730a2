#pragma once

#include "core/DeviceAllInfo.h"
#include "core/ElapsedTimer.h"
#include "platform/hidusb/HIDUsb.h"
#include "protocol/FlashDataMap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Process-wide state shared by the GUI thread, the device thread and the device library's thread.
// The live record, the current device and its path sit behind one state lock: callers copy in and
// out through the functions below and never hold the lock across a hub emit or a library call.

constexpr char AppName[] = "Vorn Vuzoza Mouse";

// The live configuration record (all zero at start).
FlashDataMap CurrentDataMap();
void SetCurrentDataMap(const FlashDataMap& record);
// Runs edit on the live record under the lock and returns the record as edited, ready to send.
FlashDataMap EditCurrentDataMap(const std::function<void(FlashDataMap&)>& edit);

// The opened device's path as the library takes it, zero-terminated; empty when none.
QByteArray CurrentDevicePath();
void SetCurrentDevicePath(const QByteArray& path);

DeviceAllInfo CurrentDeviceInfo();
void SetCurrentDeviceInfo(const DeviceAllInfo& info);
// Runs edit on the current device record under the lock; returns the record as edited.
DeviceAllInfo EditCurrentDeviceInfo(const std::function<void(DeviceAllInfo&)>& edit);

// Image-cache file names of the chosen device and of the device whose image was last read.
QString SelectedCacheName();
void SetSelectedCacheName(const QString& name);
QString OpenedCacheName();
void SetOpenedCacheName(const QString& name);

// Lists used on one thread only (the GUI thread, or the library's thread for the reset defaults).
extern QList<DeviceAllInfo> AttachedDevices;
extern QList<DeviceAllInfo> FoundDevices;
extern QList<DeviceAllInfo> FoundDevicesCopy;
extern DeviceAllInfo SelectedDeviceInfo;
extern QList<int> KeyRecordDefaultButtons;

// Texts one window takes from its language row and another shows (GUI thread).
extern QString NewestFirmwareText;
extern QString WiredModeText;

// Display names of the five mouse buttons for the key-name lookups; the macro page sets them from its
// language row, and they stay empty until it has (GUI thread).
extern QString MouseLeftName;
extern QString MouseRightName;
extern QString MouseMiddleName;
extern QString MouseForwardName;
extern QString MouseBackName;

// What the sensor page and its DPI editor share (GUI thread).
extern QString SensorModel;
extern QStringList SensorDefineNames;
extern QList<int> SensorDefineValues;

// The receiver LED record. The library's thread and the GUI thread both change it, so changes go through
// the state lock and the writer sends its own copy. It travels by pointer in SigRGBValue, read there while
// the library's thread waits in the blocking hand-over; elsewhere read it with CurrentDongleRGB().
extern DongleRGB DongleRGBBuffer;
DongleRGB CurrentDongleRGB();
// Runs edit on the record under the lock and returns the record as edited, ready to send.
DongleRGB EditDongleRGB(const std::function<void(DongleRGB&)>& edit);

// Buffers the device library fills: the battery and change flags belong to the library's thread, the
// online buffers to the GUI thread.
extern OnlineStatus OnlineStatusBuffer;
extern OnlineStatus PageOnlineStatus;
extern BatteryStatus BatteryStatusBuffer;
extern StatusChanged StatusChangedBuffer;

// Started by the device thread's constructor before the library thread first reads it.
extern ElapsedTimer ReReadThrottle;

// State flags and counters; all start false or 0 except ScanAllowed.
extern std::atomic<int> DevicePageActive;
extern std::atomic<bool> UiMaySend;
extern std::atomic<bool> SensorFilling;
extern std::atomic<bool> ButtonFilling;
// Set while the lighting page fills itself; its frames then send nothing.
extern std::atomic<bool> LightFilling;
extern std::atomic<bool> SensorApplied;
extern std::atomic<bool> ButtonApplied;
extern std::atomic<bool> WorkerRunRequested;
extern std::atomic<bool> WaitingForOnline;
extern std::atomic<bool> RestartPending;
extern std::atomic<bool> LastOnline;
extern std::atomic<bool> PassOnline;
extern std::atomic<bool> OpenedOnline;
extern std::atomic<bool> ScanAllowed;
extern std::atomic<bool> ReReadRequested;
extern std::atomic<bool> ParamDialogBusy;
extern std::atomic<bool> AfterResetClearKeys;
extern std::atomic<bool> AfterResetSkipReceiver;
extern std::atomic<int> BatteryAsText;
extern std::atomic<int> CurrentLanguage;
extern std::atomic<int> OfflineNoticeIndex;
extern std::atomic<int> ImportResult;
extern std::atomic<int> WaitTextIndex;
extern std::atomic<bool> PairSelectedDevice;
extern std::atomic<bool> MacroRecording;
extern std::atomic<bool> MouseUpdateAvailable;
extern std::atomic<bool> ReceiverUpdateAvailable;
extern std::atomic<bool> FirmwareUpdateRunning;
