#pragma once

#include "protocol/FlashDataMap.h"

#include <atomic>

// The device parameter setters: each asks whether the selected device is online, writes its field of
// the live record and sends the whole record. Offline they change nothing, return false and, unless a
// page is filling itself, raise SigMouseOffLineo(0). Integer arguments land as their low 8 bits.
// Button indexes outside 0-15 and DPI levels outside 0-7 are refused: false, no write, no send, no signal.
// A record the device refuses (beyond its image's capacity) is undone: false, and the live record is what
// the device holds.
// GUI thread.

// Set once the selected device's whole image has been parsed into the live record; cleared when another
// device is chosen. Until then a setter or a cache write would hand the mouse a zero record or another
// device's, so setters refuse (false, no send) and the cache is not written.
extern std::atomic<bool> RecordLoaded;

bool CheckMouseOnLine();
bool SetReportRate(int code);
bool SetDPICount(int count);
bool SetDPIIndex(int level);
bool SetFlashByte3(int value);
bool SetFlashByte4(int value);
bool SetLOD(int code);
bool SetDebounceTime(int index);
bool SetMotionSync(int on);
bool SetStopCloseTime(int tenSeconds);
bool SetStraightLine(int on);
bool SetRippeControl(int on);
bool SetLightRipple(int on);
bool SetPerformance(int on);
bool SetPerformanceOpen(int tenSeconds);
bool SetSensorModel(int mode);
bool SetDPIValue(int level, int code0, int code1, int code2);
bool SetDPIColor(int level, int red, int green, int blue);
// Level indexA takes entryA, then level indexB takes entryB (B wins when they are equal); the active
// level becomes current and the count current + 1. The entries may alias the live record.
bool SetDPILevels(const DpiLevel& entryA, const DpiLevel& entryB, int indexB, int indexA, int current);
// Mode 0 only switches the effect off; it never clears the last mode.
bool SetDPILedModel(int mode);
bool SetDPILedLight(int brightness);
bool SetDPILedSpeed(int speed);
bool SetLightModel(int mode);
bool SetLightColor(int red, int green, int blue);
bool SetLightSpeed(int speed);
bool SetLightBrightness(int brightness);
bool SetKeyFunction(int button, int type, int value1, int value2);
bool SetKeyEvent(int button, const KeyFunction& function, const KeyRecord& record);
bool SetKeyMacro(int button, const KeyFunction& function, const MacroBlock& block);
// The whole record, an imported configuration, becomes the live record and is sent.
bool SetDataMap(const FlashDataMap& record);
// After a setter returned false: true when the device is online and its image was read, so the device itself
// refused the record (more than its image holds). Asks without raising the offline notice.
bool SendRefusedByDevice();
// Sends the live record without asking whether the device is online; the library's result.
bool SendDataMap();
