/*
 * Fixes the byte layout of the mouse's 10428-byte configuration record and of the records nested
 * in it: six-byte DPI levels, three-byte key functions, eight-byte key events, and the key records
 * and macro blocks built from those events. Each struct declares its fields in byte order. The
 * static_asserts below pin every field's offset and width and every struct's size, so a reordered
 * or resized field stops the build instead of shifting the bytes read from or written to the
 * device. The checking macro is undefined at the end so it does not leak into files that include
 * this header.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The mouse's whole configuration as the device library reads and writes it.
// Plain data: copied byte for byte; every offset and padding byte is fixed.

enum KeyFunctionType : uint8_t
{
    KeyNone = 0,
    KeyMouseButton = 1,
    KeyDpiSwitch = 2,
    KeyHorizontalScroll = 3,
    KeyFire = 4,
    KeyCombination = 5,
    KeyMacro = 6,
    KeyReportRateSwitch = 7,
    KeyLightToggle = 8,
    KeyProfileSwitch = 9,
    KeyDpiLock = 10,
    KeyVerticalScroll = 11,
};

// Six bytes with no padding: it has only single-byte members, so its alignment is 1 and the eight
// levels pack back to back inside FlashDataMap.
struct DpiLevel
{
    uint8_t code[3];
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct KeyFunction
{
    uint8_t type;
    uint8_t value1;
    uint8_t value2;
};

// The uint32_t delay gives this struct, and every struct that holds it, 4-byte alignment; action,
// kind and code fill bytes 0 to 3, so delay lands on offset 4 with no gap.
struct KeyEvent
{
    uint8_t action; // 0 press, 1 release
    uint8_t kind;   // 0 modifier mask, 1 keyboard usage, 2 consumer usage, 4 mouse buttons
    uint16_t code;
    uint32_t delay; // ms after this event
};

struct KeyRecord
{
    uint8_t count;
    // Named filler that starts events at offset 4, the alignment KeyEvent needs, so the compiler
    // inserts no hidden bytes of unknown value.
    uint8_t padding[3];
    KeyEvent events[6];
};

struct MacroBlock
{
    uint8_t nameLength;
    uint8_t name[30];
    // nameLength, the 30 name bytes and count take exactly 32 bytes, so events starts aligned at
    // offset 32 with no filler needed.
    uint8_t count;
    KeyEvent events[70];
};

struct FlashDataMap
{
    uint8_t reportRate;
    uint8_t dpiLevelCount;
    uint8_t currentDpiLevel;
    uint8_t reserved3;
    uint8_t reserved4;
    uint8_t liftOffDistance;
    uint8_t debounce;
    uint8_t motionSync;
    uint8_t lightOffTime;
    uint8_t angleSnapping;
    uint8_t rippleControl;
    uint8_t lightOffWhileMoving;
    uint8_t performanceMode;
    uint8_t performanceTime;
    uint8_t sensorMode;
    // Eight levels of six bytes: 0x0F plus 48 is 0x3F, where dpiLightMode starts.
    DpiLevel dpiLevels[8];
    uint8_t dpiLightMode;
    uint8_t dpiLightBrightness;
    uint8_t dpiLightSpeed;
    uint8_t dpiLightOn;
    uint8_t lightMode;
    uint8_t lightRed;
    uint8_t lightGreen;
    uint8_t lightBlue;
    uint8_t lightSpeed;
    uint8_t lightBrightness;
    uint8_t lightOn;
    KeyFunction keyFunctions[16];
    // keyFunctions ends at 0x4A plus 48, which is 0x7A; these two bytes move keyRecords to 0x7C, a
    // multiple of 4 as KeyRecord's alignment requires.
    uint8_t padding7A[2];
    KeyRecord keyRecords[16];
    MacroBlock macroBlocks[16];
};

// The layout the device library and the two file formats share, checked field by field: two single-byte
// fields swapped keep every size right, so each offset is fixed here, not only the sizes.
#define VVM_FIELD_AT(Type, member, offset, width)                                                                      \
    static_assert(offsetof(Type, member) == (offset) && sizeof(Type::member) == (width), #Type "::" #member)

static_assert(std::is_trivially_copyable<FlashDataMap>::value && std::is_standard_layout<FlashDataMap>::value,
              "copied byte for byte");
// Every gap is filled by a named field, so the 4-byte alignment can only add bytes at the end;
// 10428 is already a multiple of 4, so nothing follows macroBlocks.
static_assert(alignof(FlashDataMap) == 4, "natural 4-byte alignment, no hidden padding");

VVM_FIELD_AT(DpiLevel, code, 0, 3);
VVM_FIELD_AT(DpiLevel, red, 3, 1);
VVM_FIELD_AT(DpiLevel, green, 4, 1);
VVM_FIELD_AT(DpiLevel, blue, 5, 1);
static_assert(sizeof(DpiLevel) == 6, "DpiLevel");

VVM_FIELD_AT(KeyFunction, type, 0, 1);
VVM_FIELD_AT(KeyFunction, value1, 1, 1);
VVM_FIELD_AT(KeyFunction, value2, 2, 1);
static_assert(sizeof(KeyFunction) == 3, "KeyFunction");

VVM_FIELD_AT(KeyEvent, action, 0, 1);
VVM_FIELD_AT(KeyEvent, kind, 1, 1);
VVM_FIELD_AT(KeyEvent, code, 2, 2);
VVM_FIELD_AT(KeyEvent, delay, 4, 4);
static_assert(sizeof(KeyEvent) == 8, "KeyEvent");

VVM_FIELD_AT(KeyRecord, count, 0, 1);
VVM_FIELD_AT(KeyRecord, padding, 1, 3);
VVM_FIELD_AT(KeyRecord, events, 4, 6 * 8);
static_assert(sizeof(KeyRecord) == 52, "KeyRecord");

VVM_FIELD_AT(MacroBlock, nameLength, 0, 1);
VVM_FIELD_AT(MacroBlock, name, 1, 30);
VVM_FIELD_AT(MacroBlock, count, 31, 1);
VVM_FIELD_AT(MacroBlock, events, 32, 70 * 8);
static_assert(sizeof(MacroBlock) == 592, "MacroBlock");

VVM_FIELD_AT(FlashDataMap, reportRate, 0x00, 1);
VVM_FIELD_AT(FlashDataMap, dpiLevelCount, 0x01, 1);
VVM_FIELD_AT(FlashDataMap, currentDpiLevel, 0x02, 1);
VVM_FIELD_AT(FlashDataMap, reserved3, 0x03, 1);
VVM_FIELD_AT(FlashDataMap, reserved4, 0x04, 1);
VVM_FIELD_AT(FlashDataMap, liftOffDistance, 0x05, 1);
VVM_FIELD_AT(FlashDataMap, debounce, 0x06, 1);
VVM_FIELD_AT(FlashDataMap, motionSync, 0x07, 1);
VVM_FIELD_AT(FlashDataMap, lightOffTime, 0x08, 1);
VVM_FIELD_AT(FlashDataMap, angleSnapping, 0x09, 1);
VVM_FIELD_AT(FlashDataMap, rippleControl, 0x0A, 1);
VVM_FIELD_AT(FlashDataMap, lightOffWhileMoving, 0x0B, 1);
VVM_FIELD_AT(FlashDataMap, performanceMode, 0x0C, 1);
VVM_FIELD_AT(FlashDataMap, performanceTime, 0x0D, 1);
VVM_FIELD_AT(FlashDataMap, sensorMode, 0x0E, 1);
VVM_FIELD_AT(FlashDataMap, dpiLevels, 0x0F, 8 * 6);
VVM_FIELD_AT(FlashDataMap, dpiLightMode, 0x3F, 1);
VVM_FIELD_AT(FlashDataMap, dpiLightBrightness, 0x40, 1);
VVM_FIELD_AT(FlashDataMap, dpiLightSpeed, 0x41, 1);
VVM_FIELD_AT(FlashDataMap, dpiLightOn, 0x42, 1);
VVM_FIELD_AT(FlashDataMap, lightMode, 0x43, 1);
VVM_FIELD_AT(FlashDataMap, lightRed, 0x44, 1);
VVM_FIELD_AT(FlashDataMap, lightGreen, 0x45, 1);
VVM_FIELD_AT(FlashDataMap, lightBlue, 0x46, 1);
VVM_FIELD_AT(FlashDataMap, lightSpeed, 0x47, 1);
VVM_FIELD_AT(FlashDataMap, lightBrightness, 0x48, 1);
VVM_FIELD_AT(FlashDataMap, lightOn, 0x49, 1);
VVM_FIELD_AT(FlashDataMap, keyFunctions, 0x4A, 16 * 3);
VVM_FIELD_AT(FlashDataMap, padding7A, 0x7A, 2);
VVM_FIELD_AT(FlashDataMap, keyRecords, 0x7C, 16 * 52);
VVM_FIELD_AT(FlashDataMap, macroBlocks, 0x3BC, 16 * 592);
// The last macro block ends the record.
static_assert(sizeof(FlashDataMap) == 0x3BC + 16 * 592 && sizeof(FlashDataMap) == 10428, "FlashDataMap");

#undef VVM_FIELD_AT
