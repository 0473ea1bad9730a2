#pragma once

#include "protocol/FlashDataMap.h"

#include <QString>

#include <cstdint>

// The last configuration image read from each device model, one file per customer and model id in
// <per-user folder>/Device_Info/: a 32-bit big-endian length (10,428) followed by the record.

// "Device_CID" + CC + "_MID" + MM + ".bin" from the low (customer) and high (model) byte of ids.
QString DeviceCacheName(uint16_t ids);
QString DeviceCacheFile(const QString& name);

// Replaces the file atomically, unless it holds these bytes already; a file that cannot be written is dropped
// without a word.
void WriteDeviceInfoFile(QString name, FlashDataMap record);
// True only when a whole record was read; a missing, short or damaged file leaves record untouched.
// A longer block yields its first 10,428 bytes.
bool ReadDeviceInfoFile(QString name, FlashDataMap& record);
