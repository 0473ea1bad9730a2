#pragma once

#include "HIDUsb.h"

#include <cstdint>

// The opened device's events, on the device library's thread, one at a time. Each event becomes a
// change of the live record, follow-up requests and hub signals; records reach the pages through
// blocking-queued signals, so this must never run on the GUI thread.
void DeviceEventCallback(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen);
// Acts on the flags the last status-change event left in StatusChangedBuffer (core/Globals.h).
void ReadChangedStatus();
