#pragma once

#include "HIDUsb.h"
#include "protocol/FlashDataMap.h"
#include "protocol/ReceiverKinds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

// Control of the simulated devices behind the device library, for tests and manual runs.
// Every function is safe from any thread and, like the library's own calls, never waits for the
// library thread. Device-side actions send their events to the open connection when it is that device's.
namespace HIDUsbSim
{
    constexpr uint16_t DefaultVid = 0x39A1;
    constexpr uint8_t DefaultCid = 0x2B;
    constexpr uint8_t Model1Mid = 0x11; // sensor "3395"
    constexpr uint8_t Model2Mid = 0x12; // sensor "3950"
    constexpr uint16_t CablePidModel1 = 0xC001;
    constexpr uint16_t CablePidModel2 = 0xC002;
    constexpr uint16_t Receiver1kPid = 0xD001;
    constexpr uint16_t Receiver2kPid = 0xD002;
    constexpr uint16_t Receiver4kPid = 0xD004;
    constexpr uint16_t Receiver8kPid = 0xD008;
    constexpr uint8_t CableMode = ReceiverKinds::CableMode;

    enum class UpgradeOutcome;

    // One USB device: a mouse on its cable, or a receiver with the mouse paired to it.
    struct Device
    {
        bool receiver = false;
        uint16_t vid = DefaultVid;
        uint16_t pid = CablePidModel1;
        uint8_t cid = DefaultCid; // ids the device reports (a receiver: those of its mouse model)
        uint8_t mid = Model1Mid;
        uint8_t mode = CableMode;            // receivers 0/4/1/5 for 1/2/4/8 kHz
        uint16_t version = 0x0100;           // this USB device's firmware (a receiver: its own)
        uint16_t mouseVersion = 0x0100;      // the mouse's firmware (a receiver: its paired mouse's)
        std::array<uint8_t, 3> receiverId{}; // a receiver: its id; a cable mouse: the id it was given
        uint8_t receiverClassCode = 0;       // a cable mouse: DongleId[4] it was given
        bool paired = true;                  // a receiver has a paired mouse
        bool mousePowered = true;            // the mouse is switched on
        bool mouseInRange = true;            // the mouse answers the receiver
        uint8_t battery = 100;
        bool charging = false;
        uint8_t ledMeaning = 0; // receivers with an LED record (mode 1): 1..3
        bool longRangeSupported = false;
        bool longRange = false;
        bool slaveVersionAnswers = true;
        int zeroAnswers = 0;   // leading all-zero identification answers still to give
        bool bootMode = false; // waiting for firmware; invisible to normal discovery
        uint8_t activeProfile = 0;
        std::array<FlashDataMap, HIDUSB_PROFILE_COUNT> profiles{};
        FlashDataMap factory{};
        // The outcome of an upgrade of this device, in place of scriptUpgrade's.
        std::optional<UpgradeOutcome> upgradeOutcome;
        int upgradePercent = 50;
    };

    // A mouse of a given model: factory record filled, every profile a copy of it.
    HIDUSB_API Device cableMouse(uint8_t mid);
    // A receiver of class 1, 2, 4 or 8 kHz paired with a mouse of that model.
    HIDUSB_API Device receiver(int khz, uint8_t mid);
    HIDUSB_API FlashDataMap factoryRecord(uint8_t mid);
    // The set described by the file named in VVM_SIM_DEVICES, else the built-in set: a model-1 cable
    // mouse; a 4 kHz receiver with a model-2 mouse (battery 80 %); a 1 kHz receiver whose model-1
    // mouse is switched off.
    HIDUSB_API QVector<Device> defaultDevices();

    // The default set (or the set of the file named by VVM_SIM_DEVICES) and one model-1 mouse in pairing
    // mode. Closes the connection, clears scripts, delays and the call log. No hot-plug calls.
    HIDUSB_API void resetToDefaults();
    // No devices at all; otherwise as resetToDefaults.
    HIDUSB_API void resetEmpty();

    // Attach and detach each give one hot-plug call. Handles and paths are never reused.
    HIDUSB_API int attach(const Device& device);
    HIDUSB_API bool detach(int handle);
    HIDUSB_API QList<int> handles();
    HIDUSB_API QByteArray path(int handle);
    HIDUSB_API int handleOf(const QByteArray& path); // -1 when unknown
    HIDUSB_API Device device(int handle);            // a copy; default Device when unknown
    // Changes a device silently (no event, no hot-plug call). change runs under the library's lock:
    // it must call nothing of the library.
    HIDUSB_API bool modify(int handle, const std::function<void(Device&)>& change);

    // The mouse switched on/off, or in/out of range. Not USB changes: no hot-plug call. A whole-image
    // read held back while offline is answered when the mouse comes back.
    HIDUSB_API void setPower(int handle, bool on);
    HIDUSB_API void setOnline(int handle, bool inRange);
    HIDUSB_API void setZeroAnswers(int handle, int count);

    // Device-side changes: update the device, then a status change (kind 10) with that flag.
    HIDUSB_API void setBattery(int handle, uint8_t percent, bool charging);                               // flag [6]
    HIDUSB_API void pressDpi(int handle, uint8_t level);                                                  // flag [0]
    HIDUSB_API void changeReportRate(int handle, uint8_t rate);                                           // flag [1]
    HIDUSB_API void switchProfile(int handle, uint8_t profile);                                           // flag [2]
    HIDUSB_API void changeDpiLight(int handle, uint8_t mode, uint8_t brightness, uint8_t speed, bool on); // [3]
    HIDUSB_API void changeLightBar(int handle, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed,
                                   uint8_t brightness, bool on);    // flag [5]
    HIDUSB_API void changeReceiverLed(int handle, uint8_t meaning); // kind 21
    HIDUSB_API void switchLongRangeOff(int handle);                 // kind 23, 10-byte payload
    // Any event, as it stands, to the open connection.
    HIDUSB_API void injectEvent(const QByteArray& header, const QByteArray& payload);

    // Delay before each event of the library thread is delivered (default 5 ms).
    HIDUSB_API void setAnswerDelay(int ms);
    // Waits until the library thread has nothing queued and nothing running: no answer, delayed event,
    // pairing result or upgrade step (a running upgrade's time limit included) is left to deliver, and
    // no callback is running. Hot-plug calls already handed to the GUI thread are not counted. On the
    // GUI thread it processes events meanwhile, so a callback waiting for that thread in a blocking
    // hand-over gets through. False when the library is still busy after timeoutMs (and at once inside
    // a callback).
    HIDUSB_API bool waitIdle(int timeoutMs = 5000);

    // Pairing: mice in pairing mode in range. EnterDonglePairOnlyCid pairs with the first of that
    // customer id after the pairing delay (default 300 ms).
    HIDUSB_API void addPairingMouse(uint8_t cid, uint8_t mid, uint16_t version);
    HIDUSB_API void clearPairingMice();
    HIDUSB_API void setPairingDelay(int ms);
    enum class PairOutcome
    {
        Natural, // success when a mouse of that customer id is in pairing mode
        Fail,
        Silent, // no result event
    };
    HIDUSB_API void scriptPairing(PairOutcome outcome);

    // Firmware upgrade.
    enum class UpgradeOutcome
    {
        Succeed,
        FailAt, // failure result once progress reaches the given percent
        Silent, // progress stops at the given percent; the time limit ends it with a failure
        Refuse, // UsbUpgrade_Start returns false
    };
    HIDUSB_API void scriptUpgrade(UpgradeOutcome outcome, int percent = 50);
    HIDUSB_API void setUpgradeStepDelay(int ms); // between progress packets (default 5 ms, 10 % steps)
    HIDUSB_API bool upgradeRunning();
    // A valid image (header fields, our length and checksum) with a payload of payloadLength bytes.
    HIDUSB_API QByteArray firmwareImage(uint8_t kind, uint8_t cid, uint8_t mid, uint32_t version,
                                        const QByteArray& name, uint8_t receiverClassKhz, int payloadLength = 256);

    // Screen devices: UsbFinderC_ReadWriteDeviceData answers the opened device's packet with its bytes and
    // a valid checksum in the last byte, unless scripted otherwise for the next exchanges.
    enum class ScreenAnswer
    {
        Echo,
        WrongChecksum, // the echo with a last byte that is not its checksum
        ChangedByte3,  // byte 3 differs from the packet's; the checksum fits the changed bytes
    };
    // The next count exchanges answer this way, then the device echoes again.
    HIDUSB_API void scriptScreenAnswers(ScreenAnswer answer, int count);

    // The hot-plug callback registered now; null when none.
    HIDUSB_API UsbChangedCallback usbChangedCallback();

    // The call log and the records sent (below) are kept only while recording, which is on from the start
    // when VVM_SIM_RECORD is set (the tests' home sets it). The program, which never reads them, would
    // otherwise hold up to 20,000 calls and 1,000 records, some 15 MB, for nothing. Switching it off keeps
    // what was recorded.
    HIDUSB_API void setRecording(bool on);

    // Every library call, in order, while recording.
    struct Call
    {
        QString name;
        QStringList args;
        Qt::HANDLE thread = nullptr;
    };
    HIDUSB_API QVector<Call> calls();
    HIDUSB_API QStringList callNames();
    HIDUSB_API void clearCalls();

    // Every record the program sent while recording, in order, with its bytes as they went out, refused ones
    // included: ProtocolDataUpdate (a FlashDataMap), UsbFinderC_Set4KDongleRGB (a DongleRGB) and
    // UsbFinderC_SetDongleIDToMouse (a DongleId). The latest 1,000 are kept; resetToDefaults and
    // resetEmpty clear them, like the call log.
    struct SentRecord
    {
        QString call;
        QByteArray path;       // the device it went to; ProtocolDataUpdate: the open connection's, empty without one
        QByteArray bytes;
        bool accepted = false; // what the call returned
    };
    HIDUSB_API QVector<SentRecord> sentRecords();
    HIDUSB_API void clearSentRecords();

    // A VVM_SIM_DEVICES file gives at most this many devices; the rest are left out with a message.
    constexpr int MaxFileDevices = 64;
    // The devices a VVM_SIM_DEVICES file describes, in group number order. Problems (an unreadable file,
    // a refused record file, an unknown upgrade outcome, groups beyond MaxFileDevices) are reported as
    // warnings, which go to stderr.
    HIDUSB_API QVector<Device> parseDevicesFile(const QString& path);
    // Devices whose state the library holds: the attached ones. A detached device keeps only its path text.
    HIDUSB_API int storedDevices();
} // namespace HIDUsbSim
