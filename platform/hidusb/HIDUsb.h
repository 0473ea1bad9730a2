#pragma once

#include <cstddef>
#include <cstdint>

// The device library: discovery, the event connection to one opened device, record conversions
// and firmware upgrade. Plain C entry points; paths and ids are 8-bit C texts.
//
// Threads: requests (UsbServer_Read*, UsbServer_Set*, pairing) are answered by events on one
// library thread, never the caller's, one at a time. Every direct call (UsbFinderC_*,
// ProtocolDataUpdate, UsbServerC_Start, UsbServer_Exit, StartUsbChanged, StopUsbChanged) answers
// from the library's own state and never waits for that thread, so it may be made from inside any
// callback and from the GUI thread while the library thread is blocked in a callback.
// No lock of the library is held while a callback runs.

#define HIDUSB_API __attribute__((visibility("default")))

struct FlashDataMap;

// [0] customer id, [1] model id, [2] connection mode (receivers 0/4/1/5 for 1/2/4/8 kHz, else a cable).
struct DeviceIds
{
    uint8_t cid;
    uint8_t mid;
    uint8_t mode;
};

// Filled whole (10 bytes) by UsbFinderC_GetDeviceOnLineWithUsbAddress.
struct OnlineStatus
{
    uint8_t reserved[6];
    uint8_t online;        // [6] 1 when the device answers
    uint8_t receiverId[3]; // [7], [8], [9] receiver id bytes
};

// The receiver LED record of a 4 kHz receiver; the library reads and writes all 10 bytes.
struct DongleRGB
{
    uint8_t meaning; // [0] 1, 2 or 3; 0 = none
    uint8_t reserved[9];
};

// Written into a cable-connected mouse so it pairs with that receiver.
struct DongleId
{
    uint8_t id[3];         // OnlineStatus [9], [8], [7]
    uint8_t zero;          // [3]
    uint8_t receiverClass; // [4] class 1 kHz: 0, 2 or 4 kHz: 1, 8 kHz: 4
};

struct BatteryStatus
{
    uint8_t level;    // [0] percent
    uint8_t charging; // [1] charging when greater than 0
    uint8_t reserved[2];
};

// Change flags of a status-change event (kind 10), each set when greater than 0.
struct StatusChanged
{
    uint8_t dpiLevel;   // [0] current DPI level
    uint8_t reportRate; // [1]
    uint8_t profile;    // [2]
    uint8_t dpiLight;   // [3]
    uint8_t unused4;    // [4]
    uint8_t lightBar;   // [5]
    uint8_t battery;    // [6]
};

static_assert(sizeof(DeviceIds) == 3, "DeviceIds");
static_assert(sizeof(OnlineStatus) == 10 && offsetof(OnlineStatus, online) == 6, "OnlineStatus");
static_assert(sizeof(DongleRGB) == 10, "DongleRGB");
static_assert(sizeof(DongleId) == 5, "DongleId");
static_assert(sizeof(BatteryStatus) == 4, "BatteryStatus");
static_assert(sizeof(StatusChanged) == 7, "StatusChanged");

// Event header bytes: [1] kind, [3] sub-code, [4] command; [0] and [2] unused.
constexpr int HIDUSB_EVENT_HEADER_LENGTH = 5;
constexpr int HIDUSB_FLASH_IMAGE_SIZE = 6912;
constexpr int HIDUSB_PROFILE_COUNT = 4;
constexpr int HIDUSB_FIRMWARE_HEADER_SIZE = 728;
constexpr int HIDUSB_UPGRADE_LOG_LINES = 8;

// Event kinds.
constexpr int HIDUSB_EVENT_BATTERY = 4;         // payload: [0] percent, [1] charging
constexpr int HIDUSB_EVENT_PAIRING = 6;         // payload: [0] 1 pending, 2 failed, 3 paired
constexpr int HIDUSB_EVENT_READ_REPLY = 8;      // sub-code 0; command and payload length say what was read
constexpr int HIDUSB_EVENT_RESET_DONE = 9;      // empty payload
constexpr int HIDUSB_EVENT_STATUS_CHANGED = 10; // payload: the 7 StatusChanged flags
constexpr int HIDUSB_EVENT_PROFILE = 14;        // payload: [0] active profile 0..3
constexpr int HIDUSB_EVENT_VERSION = 18;        // then UsbFinderC_GetVersion gives the version
constexpr int HIDUSB_EVENT_RECEIVER_LED = 21;   // payload not meant to be read
constexpr int HIDUSB_EVENT_LONG_RANGE_OFF = 23; // payload: exactly 10 bytes

// Read-reply commands (kind 8, sub-code 0).
constexpr int HIDUSB_CMD_FLASH_OR_RATE = 0x00; // 6,912-byte image, or 1 byte report rate
constexpr int HIDUSB_CMD_CURRENT_DPI = 0x04;   // 1 byte level
constexpr int HIDUSB_CMD_DPI_LED = 0x4C;       // 8 bytes: mode, brightness, speed, on, 4 zeros
constexpr int HIDUSB_CMD_LED_BAR = 0xA0;       // 9 bytes: mode, R, G, B, speed, brightness, on, 2 zeros

extern "C" {
typedef void (*UsbChangedCallback)();
typedef void (*UsbEventCallback)(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen);
// Upgrade packets: [0] 7, [1] 1 progress ([2] percent) or 2 result ([2] 1 success).
typedef void (*UsbUpgradeCallback)(const uint8_t* packet);

// --- discovery ---
// *count goes in as the capacity and comes out as the number of paths (never more). The array and
// its texts belong to the library and stay valid until the process ends.
HIDUSB_API char** UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count);
// As above; the result is also capped at maxDevices. interfaceId is accepted and not used.
HIDUSB_API char** UsbFinderC_FindHidDevicesByDeviceId(const char* vid, const char* pid, int interfaceId, int maxDevices,
                                                      int* count);
// Ids of the device; all zero while the device is not yet ready and for an unknown path. The result
// lives until the process ends. scratch is never written and may be null.
HIDUSB_API const DeviceIds* UsbFinderC_GetDeviceInfo(uint8_t* scratch, const char* path);
// Writes 12 bytes: zeros, the little-endian USB version word at byte 8.
HIDUSB_API bool UsbFinderC_GetUsbDeviceAttribute(const char* path, uint8_t* attribute);
// A cable mouse: attached. A receiver: its paired mouse is switched on and in range.
HIDUSB_API bool UsbFinderC_GetDeviceOnLine(const char* path);
// Writes 10 bytes; true when the device answered.
HIDUSB_API bool UsbFinderC_GetDeviceOnLineWithUsbAddress(const char* path, OnlineStatus* status);
// The mouse firmware version word (through a receiver: its paired mouse); 0 when unknown.
HIDUSB_API int UsbFinderC_GetVersion(const char* path);
// The receiver's own firmware version word; false (nothing written) for a cable mouse.
HIDUSB_API bool UsbFinderC_GetSlaveVersion(const char* path, int* version);
HIDUSB_API bool UsbFinderC_OpenDevice(const char* path);
// Writes length bytes of packet to the opened device and places length bytes of reply in reply.
HIDUSB_API bool UsbFinderC_ReadWriteDeviceData(const uint8_t* packet, uint8_t* reply, uint8_t length);

// --- receiver ---
// Writes 10 bytes on a receiver with an LED record; otherwise leaves the buffer alone and returns false.
HIDUSB_API bool UsbFinderC_Get4KDongleRGBValue(const char* path, DongleRGB* rgb);
HIDUSB_API bool UsbFinderC_Set4KDongleRGB(const char* path, const DongleRGB* rgb);
// Writes one byte, 0 or 1, when the receiver answers and supports long range; else leaves it.
HIDUSB_API bool UsbFinderC_GetLongRangeMode(const char* path, uint8_t* state);
HIDUSB_API bool UsbFinderC_SetLongRangeMode(const char* path, bool on);
// Stores the receiver id in a cable-connected mouse; false for anything else.
HIDUSB_API bool UsbFinderC_SetDongleIDToMouse(const char* path, const DongleId* id);

// --- hot-plug ---
// Replaces the one callback and calls it once before returning; later one call per attach or
// detach, queued to the GUI thread (the application object's thread). intervalMs is not used.
HIDUSB_API void StartUsbChanged(UsbChangedCallback callback, int intervalMs);
// Clears the callback; calls already queued are dropped.
HIDUSB_API void StopUsbChanged();

// --- connection to one device ---
// Opens the device at path; its events go to callback until the next start or exit. Events of an
// earlier connection still queued are dropped. secondPath is accepted and not used.
HIDUSB_API bool UsbServerC_Start(const char* path, const char* secondPath, UsbEventCallback callback);
// Closes the connection at once, also while the library thread is inside the callback.
HIDUSB_API void UsbServer_Exit();
HIDUSB_API bool UsbServer_SetPCDriverStatus(uint8_t status);
// Requests: each is answered later by one event (none while the mouse is offline, except the whole
// image, which is answered when the mouse comes back). False without an open connection.
HIDUSB_API bool UsbServer_ReadAllFlashData();     // kind 8, cmd 0, 6,912 bytes
HIDUSB_API bool UsbServer_ReadBatteryLevel();     // kind 4
HIDUSB_API bool UsbServer_ReadConfig();           // kind 14
HIDUSB_API bool UsbServer_ReadVersion();          // kind 18
HIDUSB_API bool UsbServer_ReadCurrentDPI();       // kind 8, cmd 4
HIDUSB_API bool UsbServer_ReadReportRate();       // kind 8, cmd 0, 1 byte
HIDUSB_API bool UsbServer_ReadDPILed();           // kind 8, cmd 0x4C
HIDUSB_API bool UsbServer_ReadLedBar();           // kind 8, cmd 0xA0
HIDUSB_API bool UsbServer_ReadDonglePairStatus(); // kind 6
HIDUSB_API bool UsbServer_SetBatteryOptimizeEnable(uint8_t enable);
// Factory reset of the active profile; kind 9 follows.
HIDUSB_API bool UsbServer_SetClearSetting();
// Switches the active profile (0..3); the device reports it as a status change (kind 10, flag [2]).
HIDUSB_API bool UsbServer_SetCurrentConfig(uint8_t profile);
// Pairs the receiver with a mouse of that customer id in pairing mode; kind 6 follows.
HIDUSB_API bool UsbServer_EnterDonglePairOnlyCid(uint8_t cid);

// --- records ---
// Expands a 6,912-byte image into the record; false (record untouched) when the image is invalid.
HIDUSB_API bool ProtocolDataParser(const uint8_t* image, FlashDataMap* record);
// Stores the record as the active profile of the opened device. False (the device keeps its flash)
// without a connection, while the mouse is offline, or when the record does not fit the image.
HIDUSB_API bool ProtocolDataUpdate(const FlashDataMap* record);
// Reads 8 payload bytes, writes 4 (dpiLightMode .. dpiLightOn).
HIDUSB_API void BufferToDPILed(const uint8_t* payload, uint8_t* dpiLightGroup);
// Reads 9 payload bytes, writes 7 (lightMode .. lightOn).
HIDUSB_API void BufferToLedBar(const uint8_t* payload, uint8_t* lightGroup);
// Reads 2 payload bytes, writes 4.
HIDUSB_API void GetDeviceBatteryStatus(const uint8_t* payload, BatteryStatus* status);
// Reads 7 payload bytes, writes 7.
HIDUSB_API void GetDeviceStatusChanged(const uint8_t* payload, StatusChanged* status);

// --- firmware upgrade (image layout: FirmwareImageFormat.h) ---
// Sets *count to the number of boot-mode devices the image fits; the value going in is ignored.
HIDUSB_API bool UsbUpgradeC_FindBootDevices(const uint8_t* image, int* count);
// Copies the image and returns at once; true when flashing started (one upgrade at a time). Packets
// come on a library thread: progress, then exactly one result, a failure when the device stays
// silent for timeoutMs.
HIDUSB_API bool UsbUpgrade_Start(const uint8_t* image, UsbUpgradeCallback callback, int timeoutMs);
// Eight texts describing the last upgrade; they stay valid until the process ends.
HIDUSB_API const char* const* UsbUpgradeC_GetLogs();

// --- ending (ours, beside the calls above) ---
// Ends the library for good, before any static object goes away. From the first call on no callback
// starts: queued events, upgrade packets and hot-plug calls are dropped, requests and UsbServerC_Start
// return false and StartUsbChanged does nothing. The library thread ends once a callback it is running
// returns; this waits up to waitMs for that and returns true once the thread has ended and been joined.
// A callback may be waiting for the caller's thread in a blocking hand-over: between calls the caller
// lets it through (the program drops the calls queued to its thread) and calls again. Inside a callback
// it returns false at once.
HIDUSB_API bool UsbLibrary_Shutdown(int waitMs);
}
