/*
 * Turns each parameter change into an edit of the live record, followed by a send of the whole
 * record. Every setter goes through checkWriteAndSend, which asks deviceOnline and RecordLoaded
 * and runs the edit inside EditCurrentDataMap. It then sends the record that call returns through
 * ProtocolDataUpdate and, on refusal, puts the earlier record back. setByte and setLevelByte wrap
 * the one-byte fields. The setters that take several fields or whole entries capture their
 * arguments by value before the edit runs. No setter can succeed until RecordLoaded is set.
 */
#include "DeviceSetters.h"

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "HIDUsb.h"

#include <cstring>
#include <functional>

// Read before each edit in checkWriteAndSend, and by SendRefusedByDevice and SendDataMap.
std::atomic<bool> RecordLoaded{false};

namespace
{
    // Bounds the button index, which indexes keyFunctions, keyRecords and macroBlocks of the
    // record.
    constexpr int ButtonCount = 16;
    constexpr int LevelCount = 8;

    bool validButton(int button)
    {
        return button >= 0 && button < ButtonCount;
    }

    bool validLevel(int level)
    {
        return level >= 0 && level < LevelCount;
    }

    // Keeps the low 8 bits, so 300 lands as 44 and -1 as 255.
    uint8_t low8(int value)
    {
        return uint8_t(value & 0xFF);
    }

    // Asks the library about the current path. When offline, the notice is held back while
    // ButtonFilling or SensorFilling is set, so a page filling its own controls does not raise it.
    bool deviceOnline()
    {
        const QByteArray path = CurrentDevicePath();
        if (UsbFinderC_GetDeviceOnLine(path.constData()))
            return true;
        if (!ButtonFilling && !SensorFilling)
            PostMsg::Instance()->EmitMouseOffLineo(0);
        return false;
    }

    // The DPI levels the selected model has; the record's eight when the catalogue gives no usable number.
    int modelLevelCount()
    {
        // A dpiMaxGrade of 5 gives 5; 0 or 12 gives 8.
        const int grades = Catalogue::load().model(CurrentDeviceInfo().driveIndex).dpiMaxGrade;
        return grades >= 1 && grades <= LevelCount ? grades : LevelCount;
    }

    // The steps every setter shares; the record is sent as edited, outside the state lock. An edit that
    // returns false finds the live record rules it out: nothing is written or sent. A record the device
    // refuses (beyond its image's capacity) is undone, so the live record stays what the device holds;
    // a record parsed in meanwhile is left as it came.
    bool checkWriteAndSend(const std::function<bool(FlashDataMap&)>& edit)
    {
        // deviceOnline is asked first, so an offline device raises its notice even before any
        // record has been loaded.
        if (!deviceOnline() || !RecordLoaded)
            return false;
        FlashDataMap before;
        bool edited = false;
        // before is copied inside the edit, so it is exactly the live record the edit saw; a
        // refusing edit puts it back and the live record ends unchanged.
        const FlashDataMap record = EditCurrentDataMap([&](FlashDataMap& live) {
            before = live;
            edited = edit(live);
            if (!edited)
                live = before;
        });
        if (!edited)
            return false;
        if (ProtocolDataUpdate(&record)) {
            NoteDeviceMacros(record); // a macro file holding what the mouse took is no edit it missed
            return true;
        }
        EditCurrentDataMap([&](FlashDataMap& live) {
            // The byte comparison tells a record parsed since the send apart from the one sent:
            // any differing byte skips the undo.
            if (std::memcmp(&live, &record, sizeof live) == 0)
                live = before;
        });
        return false;
    }

    // For edits that are always allowed: the wrapped edit reports true, so only the online, loaded
    // and device checks can fail.
    bool writeAndSend(const std::function<void(FlashDataMap&)>& edit)
    {
        return checkWriteAndSend([&](FlashDataMap& record) {
            edit(record);
            return true;
        });
    }

    // A count outside 1 to the model's levels is refused before anything is asked; a count or level that would
    // leave the active level outside the count is refused under the lock, after the online question.
    bool setLevelByte(uint8_t FlashDataMap::*field, int value)
    {
        // Only dpiLevelCount gets the model bound; currentDpiLevel arrives already checked against
        // 0-7 by SetDPIIndex.
        const bool count = field == &FlashDataMap::dpiLevelCount;
        if (count && (value < 1 || value > modelLevelCount()))
            return false;
        return checkWriteAndSend([=](FlashDataMap& record) {
            // Works on a copy so a refused value leaves record as it was. Example: with a count of
            // 4, making level 4 active gives 4 >= 4 and is refused; lowering the count to 2 while
            // level 3 is active is refused the same way.
            FlashDataMap changed = record;
            changed.*field = low8(value);
            if (changed.currentDpiLevel >= changed.dpiLevelCount)
                return false;
            record = changed;
            return true;
        });
    }

    bool setByte(uint8_t FlashDataMap::*field, int value)
    {
        return writeAndSend([field, value](FlashDataMap& record) { record.*field = low8(value); });
    }
} // namespace

bool CheckMouseOnLine()
{
    return deviceOnline();
}

bool SetReportRate(int code)
{
    return setByte(&FlashDataMap::reportRate, code);
}

bool SetDPICount(int count)
{
    return setLevelByte(&FlashDataMap::dpiLevelCount, count);
}

bool SetDPIIndex(int level)
{
    if (!validLevel(level))
        return false;
    return setLevelByte(&FlashDataMap::currentDpiLevel, level);
}

bool SetFlashByte3(int value)
{
    return setByte(&FlashDataMap::reserved3, value);
}

bool SetFlashByte4(int value)
{
    return setByte(&FlashDataMap::reserved4, value);
}

bool SetLOD(int code)
{
    return setByte(&FlashDataMap::liftOffDistance, code);
}

bool SetDebounceTime(int index)
{
    return setByte(&FlashDataMap::debounce, index);
}

bool SetMotionSync(int on)
{
    return setByte(&FlashDataMap::motionSync, on);
}

bool SetStopCloseTime(int tenSeconds)
{
    return setByte(&FlashDataMap::lightOffTime, tenSeconds);
}

bool SetStraightLine(int on)
{
    return setByte(&FlashDataMap::angleSnapping, on);
}

bool SetRippeControl(int on)
{
    return setByte(&FlashDataMap::rippleControl, on);
}

bool SetLightRipple(int on)
{
    return setByte(&FlashDataMap::lightOffWhileMoving, on);
}

bool SetPerformance(int on)
{
    return setByte(&FlashDataMap::performanceMode, on);
}

bool SetPerformanceOpen(int tenSeconds)
{
    return setByte(&FlashDataMap::performanceTime, tenSeconds);
}

bool SetSensorModel(int mode)
{
    return setByte(&FlashDataMap::sensorMode, mode);
}

bool SetDPIValue(int level, int code0, int code1, int code2)
{
    if (!validLevel(level))
        return false;
    return writeAndSend([=](FlashDataMap& record) {
        // Replaces all three code bytes of the level; its colour bytes stay.
        DpiLevel& entry = record.dpiLevels[level];
        entry.code[0] = low8(code0);
        entry.code[1] = low8(code1);
        entry.code[2] = low8(code2);
    });
}

bool SetDPIColor(int level, int red, int green, int blue)
{
    if (!validLevel(level))
        return false;
    return writeAndSend([=](FlashDataMap& record) {
        DpiLevel& entry = record.dpiLevels[level];
        entry.red = low8(red);
        entry.green = low8(green);
        entry.blue = low8(blue);
    });
}

bool SetDPILevels(const DpiLevel& entryA, const DpiLevel& entryB, int indexB, int indexA, int current)
{
    if (!validLevel(indexA) || !validLevel(indexB) || !validLevel(current))
        return false;
    // Copies first: the sensor page may pass entries of the live record itself, exchanged.
    const DpiLevel a = entryA;
    const DpiLevel b = entryB;
    return writeAndSend([=](FlashDataMap& record) {
        record.dpiLevels[indexA] = a;
        record.dpiLevels[indexB] = b;
        record.currentDpiLevel = low8(current);
        // current is 0-7 after the check, so the count lands as 1-8 and the active level is always
        // the last counted one.
        record.dpiLevelCount = low8(current + 1);
    });
}

bool SetDPILedModel(int mode)
{
    return writeAndSend([mode](FlashDataMap& record) {
        if (mode == 0) {
            record.dpiLightOn = 0;
            return;
        }
        record.dpiLightOn = 1;
        record.dpiLightMode = low8(mode);
    });
}

bool SetDPILedLight(int brightness)
{
    return setByte(&FlashDataMap::dpiLightBrightness, brightness);
}

bool SetDPILedSpeed(int speed)
{
    return setByte(&FlashDataMap::dpiLightSpeed, speed);
}

bool SetLightModel(int mode)
{
    return writeAndSend([mode](FlashDataMap& record) {
        if (mode == 0) {
            record.lightOn = 0;
            return;
        }
        record.lightOn = 1;
        record.lightMode = low8(mode);
    });
}

bool SetLightColor(int red, int green, int blue)
{
    return writeAndSend([=](FlashDataMap& record) {
        record.lightRed = low8(red);
        record.lightGreen = low8(green);
        record.lightBlue = low8(blue);
    });
}

bool SetLightSpeed(int speed)
{
    return setByte(&FlashDataMap::lightSpeed, speed);
}

bool SetLightBrightness(int brightness)
{
    return setByte(&FlashDataMap::lightBrightness, brightness);
}

bool SetKeyFunction(int button, int type, int value1, int value2)
{
    if (!validButton(button))
        return false;
    return writeAndSend([=](FlashDataMap& record) {
        record.keyFunctions[button] = KeyFunction{low8(type), low8(value1), low8(value2)};
    });
}

bool SetKeyEvent(int button, const KeyFunction& function, const KeyRecord& keyRecord)
{
    if (!validButton(button))
        return false;
    // Copied before the edit, as in SetDPILevels, so arguments that refer into the live record are
    // read before it changes.
    const KeyFunction f = function;
    const KeyRecord k = keyRecord;
    return writeAndSend([=](FlashDataMap& record) {
        record.keyFunctions[button] = f;
        record.keyRecords[button] = k;
    });
}

bool SetKeyMacro(int button, const KeyFunction& function, const MacroBlock& block)
{
    if (!validButton(button))
        return false;
    const KeyFunction f = function;
    const MacroBlock m = block;
    return writeAndSend([=](FlashDataMap& record) {
        record.keyFunctions[button] = f;
        record.macroBlocks[button] = m;
    });
}

bool SetDataMap(const FlashDataMap& record)
{
    // Every byte of the live record is replaced, the DPI count and active level included, without
    // the bounds setLevelByte applies.
    return writeAndSend([&](FlashDataMap& live) { live = record; });
}

bool SendRefusedByDevice()
{
    return RecordLoaded && UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData());
}

bool SendDataMap()
{
    if (!RecordLoaded)
        return false;
    // Held in a local so ProtocolDataUpdate gets a pointer to this function's own copy.
    const FlashDataMap record = CurrentDataMap();
    return ProtocolDataUpdate(&record);
}
