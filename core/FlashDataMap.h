/*
 * Lays out the configuration record field by field, from the report rate and eight DPI levels
 * through lighting, sixteen key assignments, sixteen key-combination records and sixteen macros.
 * The static_asserts at the end pin every size and offset, so any change that shifts the layout
 * fails to compile instead of changing the bytes exchanged with the device.
 */
#pragma once

#include <cstddef>
#include <cstdint>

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

struct KeyEvent
{
    uint8_t action; // 0 press, 1 release
    uint8_t kind;   // 0 modifier mask, 1 keyboard usage, 2 consumer usage, 4 mouse buttons
    uint16_t code;
    uint32_t delay; // ms after this event
};

struct KeyRecord
{
    // Number of used events: ParseKeyCombination stores twice the number of keys, at most 6.
    uint8_t count;
    // Puts events at offset 4, as the static_assert requires.
    uint8_t padding[3];
    // Presses in key order, then releases in reverse order, as KeyNameToCode fills them.
    KeyEvent events[6];
};

struct MacroBlock
{
    uint8_t nameLength;
    uint8_t name[30];
    uint8_t count;
    // SetMacroEventCode limits its index to these 70 events.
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
    // Two bytes move keyRecords from 0x7A to the 4-aligned 0x7C.
    uint8_t padding7A[2];
    KeyRecord keyRecords[16];
    MacroBlock macroBlocks[16];
};

static_assert(sizeof(DpiLevel) == 6, "DpiLevel");
static_assert(sizeof(KeyFunction) == 3, "KeyFunction");
static_assert(sizeof(KeyEvent) == 8, "KeyEvent");
static_assert(offsetof(KeyEvent, code) == 2 && offsetof(KeyEvent, delay) == 4, "KeyEvent fields");
static_assert(sizeof(KeyRecord) == 52 && offsetof(KeyRecord, events) == 4, "KeyRecord");
static_assert(sizeof(MacroBlock) == 592, "MacroBlock");
static_assert(offsetof(MacroBlock, name) == 1 && offsetof(MacroBlock, count) == 31
                  && offsetof(MacroBlock, events) == 32,
              "MacroBlock fields");
// 0x3BC (956) + 16 × 592 bytes of macro blocks gives 10428, so the macros end the record.
static_assert(sizeof(FlashDataMap) == 10428, "FlashDataMap");
static_assert(offsetof(FlashDataMap, sensorMode) == 0x0E, "sensorMode");
// 0x0F + 8 × 6 bytes ends the DPI levels at 0x3F.
static_assert(offsetof(FlashDataMap, dpiLevels) == 0x0F, "dpiLevels");
static_assert(offsetof(FlashDataMap, dpiLightMode) == 0x3F, "dpiLightMode");
static_assert(offsetof(FlashDataMap, lightMode) == 0x43, "lightMode");
static_assert(offsetof(FlashDataMap, lightOn) == 0x49, "lightOn");
// 0x4A + 16 × 3 bytes ends the key functions at 0x7A.
static_assert(offsetof(FlashDataMap, keyFunctions) == 0x4A, "keyFunctions");
static_assert(offsetof(FlashDataMap, padding7A) == 0x7A, "padding7A");
// 0x7C + 16 × 52 bytes ends the key records at 0x3BC, where the macro blocks start.
static_assert(offsetof(FlashDataMap, keyRecords) == 0x7C, "keyRecords");
static_assert(offsetof(FlashDataMap, macroBlocks) == 0x3BC, "macroBlocks");
// KeyEvent's uint32_t delay sets the alignment; the offsets above leave no padding for the
// compiler to add.
static_assert(alignof(FlashDataMap) == 4, "natural 4-byte alignment, no hidden padding");

