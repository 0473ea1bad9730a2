#pragma once

#include "protocol/FlashDataMap.h"

#include <QByteArray>
#include <QString>

// The configuration export file: three length-prefixed fields as QDataStream::writeBytes writes them
// (32-bit big-endian length, then the bytes): a 12-byte tag "Quelb", a 12-byte sensor-name field and
// the 10,428-byte record.

enum ConfigImportResult
{
    ImportAccepted = 0,
    ImportUnreadable = 1, // cannot be read, not an export file, or a damaged record
    ImportOtherModel = 2, // another sensor model, more DPI levels than the model has, or more than it can hold
};

// The sensor text in UTF-8, cut to 12 bytes or filled up with zero bytes. Export and import both
// compare this form, so a model whose text is longer than the field still takes back its own export.
QByteArray ConfigExportSensorField(const QString& sensor);

// Replaces the file atomically; false, with the system's reason in error, when it cannot be written whole
// (the old file stays then).
bool WriteConfigExportFile(const QString& path, const QString& sensor, const FlashDataMap& record,
                           QString* error = nullptr);

// Reads an export file made for the given sensor model and level limit. Only an accepted file
// touches out; anything else leaves it as it was.
int ReadConfigExportFile(const QString& path, const QString& sensor, int maxLevels, FlashDataMap& out);

// Counts a record must hold before a page may use them as bounds: 1 to 8 DPI levels with the
// current one among them, at most 6 events per key record, 70 per macro block, 30 name bytes.
bool RecordCountsPlausible(const FlashDataMap& record);

// The record fits the device's flash image: its macro blocks, counted as the device stores them, take no
// more than the image's macro capacity. A record beyond it is refused by the device.
bool RecordFitsImage(const FlashDataMap& record);

// Every enumerated setting holds a value the pages show and send: report rate, lift-off, debounce, sensor
// mode, the switches, idle and full-performance times, the DPI light, each used level's DPI code (within the
// range the sensor page last loaded) and each button's function with its values.
bool RecordFieldsKnown(const FlashDataMap& record);
