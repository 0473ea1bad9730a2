/*
 * Dispatches the library's device events by header byte 1, and read replies by command and payload
 * length. A whole-image reply is parsed and stored as the current record. It then starts follow-up
 * reads, queries the receiver light and long-range mode, and clears non-default keys after a reset
 * before updating the device and signalling the pages. handleResetDone and the next whole image
 * share the AfterReset flags, so their order matters: the flags are set before the image is
 * requested. RecordLoaded gates sending single-field replies back. ReadChangedStatus turns a
 * status-change bitfield into targeted reads and a throttled profile re-read.
 */
#include "DeviceEvents.h"

#include "core/Catalogue.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/Timing.h"

#include <QStringList>

#include <cstring>

namespace
{
    // The long-range state is preset to this value. If the library leaves it unchanged, or answers
    // 0, no long-range signal is sent.
    constexpr uint8_t LongRangeNoAnswer = 0x73;
    constexpr int ProfileReReadGapMs = 3000;

    bool isLedReceiver(const DeviceAllInfo& info)
    {
        // Only receivers with mode byte 1 have the light that is read and set here.
        return !info.wired && info.mode == 1;
    }

    // Sends the live record only once the device's own image has arrived: before that it holds zeros
    // or another device's configuration.
    void sendIfLoaded(const FlashDataMap& record)
    {
        if (RecordLoaded)
            ProtocolDataUpdate(&record);
    }

    void handleWholeImage(const uint8_t* payload)
    {
        FlashDataMap record{};
        // An image the library refuses is no configuration: sending it back would wipe the mouse.
        if (!ProtocolDataParser(payload, &record))
            return;
        const DeviceAllInfo info = CurrentDeviceInfo();
        // The record is stored before the follow-up reads, so their replies edit this new record.
        SetCurrentDataMap(record);
        SetOpenedCacheName(DeviceCacheName(info.ids));

        UsbServer_ReadDPILed();
        UsbServer_ReadBatteryLevel();
        UsbServer_ReadVersion();
        UsbServer_ReadConfig();

        PostMsg* hub = PostMsg::Instance();
        // handleResetDone has just set the receiver light and long-range mode, so the first image
        // after a reset skips reading them back.
        if (!AfterResetSkipReceiver) {
            const QByteArray path = info.path.toLatin1();
            if (isLedReceiver(info)) {
                // Read into our own copy: the GUI thread may change the shared record meanwhile.
                DongleRGB led = CurrentDongleRGB();
                UsbFinderC_Get4KDongleRGBValue(path.constData(), &led);
                EditDongleRGB([&](DongleRGB& shared) { shared = led; });
                if (led.meaning != 0)
                    hub->EmitRGBValue(&DongleRGBBuffer);
            }
            uint8_t LongRangeState = LongRangeNoAnswer;
            UsbFinderC_GetLongRangeMode(path.constData(), &LongRangeState);
            if (LongRangeState != LongRangeNoAnswer && LongRangeState != 0)
                hub->EmitLongRangeMode(true);
        }
        AfterResetSkipReceiver = false;

        // Buttons with a catalogue key default are kept and all others are zeroed. A default for
        // key 3 (1-based) keeps button 2.
        if (AfterResetClearKeys) {
            const CatalogueModel model = Catalogue::load().model(info.driveIndex);
            for (int k = 1; k <= CatalogueModel::KeyParamCount; ++k) {
                if (model.hasKeyDefault(k))
                    KeyRecordDefaultButtons.append(k - 1);
            }
            // record takes the edited copy, so the update and the signals below carry the cleared
            // keys.
            record = EditCurrentDataMap([](FlashDataMap& live) {
                for (int button = 0; button < 16; ++button) {
                    if (KeyRecordDefaultButtons.contains(button))
                        continue;
                    std::memset(&live.keyRecords[button], 0, sizeof live.keyRecords[button]);
                    std::memset(&live.macroBlocks[button], 0, sizeof live.macroBlocks[button]);
                }
            });
            AfterResetClearKeys = false;
        }

        // This is set before the update so later single-field replies go through sendIfLoaded.
        RecordLoaded = true;
        ProtocolDataUpdate(&record);
        KeyRecordDefaultButtons.clear();
        SensorApplied = false;
        ButtonApplied = false;

        hub->EmitUpDataLightUIButton(record);
        hub->EmitUpDataLightLight(record);
        hub->EmitUpDataLightSensor(record);
        hub->EmitForm();

        // WorkerRunRequested stays as it is: a pass asked for meanwhile (a rescan switching to the cable)
        // must still run.
        PassOnline = true;
    }

    void handleReadReply(int command, const uint8_t* payload, int payloadLen)
    {
        PostMsg* hub = PostMsg::Instance();
        // One command carries both the whole image and the report rate; the payload length tells
        // them apart.
        if (command == HIDUSB_CMD_FLASH_OR_RATE && payloadLen == HIDUSB_FLASH_IMAGE_SIZE) {
            handleWholeImage(payload);
        } else if (command == HIDUSB_CMD_FLASH_OR_RATE && payloadLen == 1) {
            const FlashDataMap record = EditCurrentDataMap([&](FlashDataMap& live) { live.reportRate = payload[0]; });
            hub->EmitUpDataReportRate(payload[0]);
            sendIfLoaded(record);
        } else if (command == HIDUSB_CMD_CURRENT_DPI && payloadLen == 1) {
            const FlashDataMap record =
                EditCurrentDataMap([&](FlashDataMap& live) { live.currentDpiLevel = payload[0]; });
            hub->EmitUpDataDPI(payload[0]);
            sendIfLoaded(record);
        } else if (command == HIDUSB_CMD_DPI_LED && payloadLen == 8) {
            const FlashDataMap record =
                EditCurrentDataMap([&](FlashDataMap& live) { BufferToDPILed(payload, &live.dpiLightMode); });
            // Light replies only refresh the pages; nothing is sent back to the device.
            hub->EmitUpDataDPILed(record);
        } else if (command == HIDUSB_CMD_LED_BAR && payloadLen == 9) {
            const FlashDataMap record =
                EditCurrentDataMap([&](FlashDataMap& live) { BufferToLedBar(payload, &live.lightMode); });
            hub->EmitUpDataLightLight(record);
        }
    }

    void handleResetDone()
    {
        UsbServer_SetBatteryOptimizeEnable(1);
        const DeviceAllInfo info = CurrentDeviceInfo();
        const CatalogueModel model = Catalogue::load().model(info.driveIndex);
        // The defaults list is read at positions 1 and 0, so it must hold at least two entries.
        if (model.hasAdveanced()) {
            const QStringList& defaults = model.adveanced;
            PostMsg* hub = PostMsg::Instance();
            const QByteArray path = info.path.toLatin1();
            const int led = defaults.at(1).toInt();
            if (led > 0 && isLedReceiver(info)) {
                const DongleRGB record = EditDongleRGB([&](DongleRGB& shared) { shared.meaning = uint8_t(led); });
                UsbFinderC_Set4KDongleRGB(path.constData(), &record);
                if (record.meaning != 0)
                    hub->EmitRGBValue(&DongleRGBBuffer);
            }
            const int longRange = defaults.at(0).toInt();
            // Values other than 0 and 1 leave the long-range mode untouched.
            if (longRange == 0 || longRange == 1) {
                UsbFinderC_SetLongRangeMode(path.constData(), longRange == 1);
                hub->EmitLongRangeMode(longRange == 1);
            }
        }
        // Set before asking: the image that answers must find them.
        AfterResetClearKeys = true;
        AfterResetSkipReceiver = true;
        UsbServer_ReadAllFlashData();
    }

    void handleVersion()
    {
        const DeviceAllInfo info = CurrentDeviceInfo();
        const int version = UsbFinderC_GetVersion(info.path.toUtf8().constData());
        const QString text = VersionText(version);
        EditCurrentDeviceInfo([&](DeviceAllInfo& current) { current.firmwareVersion = text; });
        PostMsg::Instance()->EmitSetver(0);
        // The firmware text is also stored for the model's entry.
        WriteMouseVersion(info.driveIndex, text);
    }
} // namespace

void DeviceEventCallback(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen)
{
    // A null or short header reads as zeros, so no byte past headerLen is read.
    const auto headerByte = [&](int index) -> int { return header && index < headerLen ? header[index] : 0; };
    // A null payload counts as empty, so every length check below rejects it.
    if (!payload)
        payloadLen = 0;
    PostMsg* hub = PostMsg::Instance();
    switch (headerByte(1)) {
    case HIDUSB_EVENT_BATTERY:
        // Too short to hold a level and a charging flag: nothing to read.
        if (payloadLen < 2)
            return;
        GetDeviceBatteryStatus(payload, &BatteryStatusBuffer);
        hub->EmitBattery(BatteryStatusBuffer.charging > 0, BatteryStatusBuffer.level, BatteryAsText == 1);
        return;
    case HIDUSB_EVENT_READ_REPLY:
        // Only replies whose header byte 3 is 0 are handled; byte 4 holds the command.
        if (headerByte(3) == 0)
            handleReadReply(headerByte(4), payload, payloadLen);
        return;
    case HIDUSB_EVENT_RESET_DONE:
        handleResetDone();
        return;
    case HIDUSB_EVENT_STATUS_CHANGED:
        if (payloadLen < int(sizeof(StatusChanged)))
            return;
        GetDeviceStatusChanged(payload, &StatusChangedBuffer);
        ReadChangedStatus();
        return;
    case HIDUSB_EVENT_PROFILE:
        // A one-byte payload carries the active profile; anything else switches the profile
        // display off.
        if (payloadLen == 1)
            hub->EmitUpDataConfigUI(HIDUSB_PROFILE_COUNT, payload[0], true);
        else
            hub->EmitUpDataConfigUI(0, 0, false);
        return;
    case HIDUSB_EVENT_VERSION:
        handleVersion();
        return;
    case HIDUSB_EVENT_RECEIVER_LED:
        hub->EmitRGBValue(&DongleRGBBuffer);
        return;
    case HIDUSB_EVENT_LONG_RANGE_OFF:
        if (payloadLen == 10)
            hub->EmitLongRangeMode(false);
        return;
    default:
        return;
    }
}

void ReadChangedStatus()
{
    // Works on a copy of the shared buffer, so a later event cannot change the flags halfway
    // through.
    const StatusChanged flags = StatusChangedBuffer;
    if (flags.dpiLevel > 0)
        UsbServer_ReadCurrentDPI();
    if (flags.reportRate > 0)
        UsbServer_ReadReportRate();
    if (flags.battery > 0)
        UsbServer_ReadBatteryLevel();
    if (flags.lightBar > 0)
        UsbServer_ReadLedBar();
    if (flags.dpiLight > 0)
        UsbServer_ReadDPILed();
    if (flags.profile > 0) {
        // Profile switches closer together than this give one re-read.
        if (!ReReadThrottle.isValid() || ReReadThrottle.elapsed() > Timing::scaled(ProfileReReadGapMs)) {
            ReReadThrottle.restart();
            RestartPending = true;
            ReReadRequested = true;
        }
    }
}
