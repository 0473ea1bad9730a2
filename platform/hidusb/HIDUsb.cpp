/*
 * Implements the exported C entry points over the process-wide SimLibrary instance. Each function
 * first records its name, its arguments as text and, for some, a labelled byte range through
 * logCall. It then forwards to one SimLibrary method. The UsbServer read, set and pairing calls
 * all go through request, with a Request code and, for some, one byte. The record conversions use
 * no library state beyond the log: ProtocolDataParser decodes with FlashImage, and the payload
 * helpers copy bytes directly.
 */
#include "HIDUsb.h"

#include "FlashImage.h"
#include "SimLibrary.h"
#include "protocol/FlashDataMap.h"

#include <cstring>

namespace
{
    SimLibrary& library()
    {
        return SimLibrary::instance();
    }

    // A null text is logged as "(null)" instead of being read.
    QString text(const char* value)
    {
        return value ? QString::fromUtf8(value) : QStringLiteral("(null)");
    }

    QString number(int value)
    {
        return QString::number(value);
    }

    // fromRawData wraps the caller's bytes without copying them, so the array is valid only while
    // the entry point runs. A null data pointer logs an empty array, whatever size says.
    void logCall(const char* name, const QStringList& args = {}, const char* label = nullptr, const void* data = nullptr,
                 int size = 0)
    {
        library().logCall(name, args, label,
                          data ? QByteArray::fromRawData(static_cast<const char*>(data), size) : QByteArray());
    }
} // namespace

char** UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count)
{
    // *count is the capacity going in: it is read for the log and passed by value, and the pointer
    // is handed on to receive the result. A null count gives capacity 0.
    logCall(__func__, {text(vid), text(pid), count ? number(*count) : QStringLiteral("(null)")});
    return library().findDevices(vid, pid, count ? *count : 0, count);
}

char** UsbFinderC_FindHidDevicesByDeviceId(const char* vid, const char* pid, int interfaceId, int maxDevices,
                                           int* count)
{
    logCall(__func__, {text(vid), text(pid), number(interfaceId), number(maxDevices),
                       count ? number(*count) : QStringLiteral("(null)")});
    // The capacity is the smaller of *count and maxDevices, so a count of 8 with maxDevices 3
    // gives 3. interfaceId only reaches the log.
    return library().findDevices(vid, pid, count ? std::min(*count, maxDevices) : 0, count);
}

const DeviceIds* UsbFinderC_GetDeviceInfo(uint8_t* scratch, const char* path)
{
    Q_UNUSED(scratch);
    logCall(__func__, {text(path)});
    return library().deviceInfo(path);
}

bool UsbFinderC_GetUsbDeviceAttribute(const char* path, uint8_t* attribute)
{
    logCall(__func__, {text(path)});
    return library().usbAttribute(path, attribute);
}

bool UsbFinderC_GetDeviceOnLine(const char* path)
{
    logCall(__func__, {text(path)});
    return library().online(path);
}

bool UsbFinderC_GetDeviceOnLineWithUsbAddress(const char* path, OnlineStatus* status)
{
    logCall(__func__, {text(path)});
    return library().onlineWithAddress(path, status);
}

int UsbFinderC_GetVersion(const char* path)
{
    logCall(__func__, {text(path)});
    return library().version(path);
}

bool UsbFinderC_GetSlaveVersion(const char* path, int* version)
{
    logCall(__func__, {text(path)});
    return library().slaveVersion(path, version);
}

bool UsbFinderC_OpenDevice(const char* path)
{
    logCall(__func__, {text(path)});
    return library().openDevice(path);
}

bool UsbFinderC_ReadWriteDeviceData(const uint8_t* packet, uint8_t* reply, uint8_t length)
{
    // The packet is logged as length bytes of hex separated by spaces; a null packet logs "(null)"
    // and is still passed on.
    logCall(__func__,
            {packet ? QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(packet), length).toHex(' '))
                    : QStringLiteral("(null)"),
             number(length)});
    return library().readWrite(packet, reply, length);
}

bool UsbFinderC_Get4KDongleRGBValue(const char* path, DongleRGB* rgb)
{
    logCall(__func__, {text(path)});
    return library().receiverLed(path, rgb);
}

bool UsbFinderC_Set4KDongleRGB(const char* path, const DongleRGB* rgb)
{
    // Logs the meaning byte as a number and the whole record under "record". A null rgb logs
    // neither and is still handed to setReceiverLed.
    logCall(__func__, {text(path), rgb ? number(rgb->meaning) : QStringLiteral("(null)")}, "record", rgb,
            rgb ? int(sizeof(DongleRGB)) : 0);
    return library().setReceiverLed(path, rgb);
}

bool UsbFinderC_GetLongRangeMode(const char* path, uint8_t* state)
{
    logCall(__func__, {text(path)});
    return library().longRange(path, state);
}

bool UsbFinderC_SetLongRangeMode(const char* path, bool on)
{
    logCall(__func__, {text(path), number(on)});
    return library().setLongRange(path, on);
}

bool UsbFinderC_SetDongleIDToMouse(const char* path, const DongleId* id)
{
    // Logs the five DongleId bytes as hex; the id itself is handed on as given.
    logCall(__func__, {text(path), id ? QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(id), 5).toHex(' '))
                                      : QStringLiteral("(null)")});
    return library().setDongleId(path, id);
}

void StartUsbChanged(UsbChangedCallback callback, int intervalMs)
{
    // intervalMs only reaches the log; startUsbChanged receives the callback alone.
    logCall(__func__, {callback ? QStringLiteral("callback") : QStringLiteral("(null)"), number(intervalMs)});
    library().startUsbChanged(callback);
}

void StopUsbChanged()
{
    logCall(__func__);
    library().stopUsbChanged();
}

bool UsbServerC_Start(const char* path, const char* secondPath, UsbEventCallback callback)
{
    // secondPath only reaches the log; start receives path and callback.
    logCall(__func__, {text(path), text(secondPath)});
    return library().start(path, callback);
}

void UsbServer_Exit()
{
    logCall(__func__);
    library().exit();
}

bool UsbServer_SetPCDriverStatus(uint8_t status)
{
    logCall(__func__, {number(status)});
    // Requests that carry a byte pass it as the second argument of request; the others pass only
    // the Request code.
    return library().request(SimLibrary::Request::SetPcDriverStatus, status);
}

bool UsbServer_ReadAllFlashData()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadAllFlashData);
}

bool UsbServer_ReadBatteryLevel()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadBatteryLevel);
}

bool UsbServer_ReadConfig()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadConfig);
}

bool UsbServer_ReadVersion()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadVersion);
}

bool UsbServer_ReadCurrentDPI()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadCurrentDpi);
}

bool UsbServer_ReadReportRate()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadReportRate);
}

bool UsbServer_ReadDPILed()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadDpiLed);
}

bool UsbServer_ReadLedBar()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadLedBar);
}

bool UsbServer_ReadDonglePairStatus()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ReadPairStatus);
}

bool UsbServer_SetBatteryOptimizeEnable(uint8_t enable)
{
    logCall(__func__, {number(enable)});
    return library().request(SimLibrary::Request::SetBatteryOptimize, enable);
}

bool UsbServer_SetClearSetting()
{
    logCall(__func__);
    return library().request(SimLibrary::Request::ClearSetting);
}

bool UsbServer_SetCurrentConfig(uint8_t profile)
{
    logCall(__func__, {number(profile)});
    return library().request(SimLibrary::Request::SetCurrentConfig, profile);
}

bool UsbServer_EnterDonglePairOnlyCid(uint8_t cid)
{
    logCall(__func__, {number(cid)});
    return library().request(SimLibrary::Request::EnterPairing, cid);
}

bool ProtocolDataParser(const uint8_t* image, FlashDataMap* record)
{
    // The parser needs no library state: it logs the full image size and decodes here. A null
    // record fails before decode runs, and decode itself rejects a null image.
    logCall(__func__, {}, "image", image, image ? HIDUSB_FLASH_IMAGE_SIZE : 0);
    return record && FlashImage::decode(reinterpret_cast<const char*>(image), *record);
}

bool ProtocolDataUpdate(const FlashDataMap* record)
{
    // Logs the whole record; update decides whether it is stored.
    logCall(__func__, {}, "record", record, record ? int(sizeof(FlashDataMap)) : 0);
    return library().update(record);
}

void BufferToDPILed(const uint8_t* payload, uint8_t* dpiLightGroup)
{
    // All 8 payload bytes are logged, but only the first 4 are copied: mode, brightness, speed and
    // on. With either pointer null nothing is written.
    logCall(__func__, {}, "payload", payload, payload ? 8 : 0);
    if (payload && dpiLightGroup)
        std::memcpy(dpiLightGroup, payload, 4);
}

void BufferToLedBar(const uint8_t* payload, uint8_t* lightGroup)
{
    // Logs 9 bytes and copies the first 7 (mode, R, G, B, speed, brightness, on); the two trailing
    // bytes are dropped.
    logCall(__func__, {}, "payload", payload, payload ? 9 : 0);
    if (payload && lightGroup)
        std::memcpy(lightGroup, payload, 7);
}

void GetDeviceBatteryStatus(const uint8_t* payload, BatteryStatus* status)
{
    logCall(__func__, {}, "payload", payload, payload ? 2 : 0);
    // The struct is built field by field so that its two reserved bytes are always written as
    // zero.
    if (!payload || !status)
        return;
    *status = BatteryStatus{payload[0], payload[1], {0, 0}};
}

void GetDeviceStatusChanged(const uint8_t* payload, StatusChanged* status)
{
    logCall(__func__, {}, "payload", payload, payload ? 7 : 0);
    // Copies exactly sizeof(StatusChanged), 7 bytes, one flag per byte in payload order.
    if (payload && status)
        std::memcpy(status, payload, sizeof(StatusChanged));
}

bool UsbUpgradeC_FindBootDevices(const uint8_t* image, int* count)
{
    // Only *count is logged; the image goes on without being logged.
    logCall(__func__, {count ? number(*count) : QStringLiteral("(null)")});
    return library().findBootDevices(image, count);
}

bool UsbUpgrade_Start(const uint8_t* image, UsbUpgradeCallback callback, int timeoutMs)
{
    // The header only: the payload's length is not known before the header is checked.
    logCall(__func__, {number(timeoutMs)}, "header", image, image ? HIDUSB_FIRMWARE_HEADER_SIZE : 0);
    return library().startUpgrade(image, callback, timeoutMs);
}

bool UsbLibrary_Shutdown(int waitMs)
{
    logCall(__func__, {number(waitMs)});
    // waitMs is logged and passed on; the waiting and joining happen in shutdown.
    return library().shutdown(waitMs);
}

const char* const* UsbUpgradeC_GetLogs()
{
    logCall(__func__);
    return library().upgradeLogs();
}
