/*
 * Writes and reads the configuration export file: three QDataStream byte arrays holding a 12-byte
 * tag, a 12-byte sensor field and the raw FlashDataMap bytes. Reading checks each field's length
 * and that nothing follows, then the tag, then the sensor, then the record's counts, field values,
 * left click and macro names, and at last its DPI level count and macro space. The result is
 * ImportUnreadable, ImportOtherModel or ImportAccepted, and only an accepted record is copied into
 * out. The record checks are public functions, usable on any FlashDataMap.
 */
#include "ConfigExportFile.h"

#include "FlashImage.h"
#include "core/LogCategory.h"

#include "core/ButtonFunctionText.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/IdleTimes.h"
#include "core/MacroFile.h"
#include "core/MacroFiles.h"
#include "core/MacroNames.h"
#include "core/RecordFields.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
    constexpr int FieldLength = 12;
    // Five bytes, padded with zeros to FieldLength in the file.
    const QByteArray Tag("Quelb");

    QByteArray zeroPadded(QByteArray bytes)
    {
        // The tag's 5 bytes get 7 zeros; a 20-byte sensor text is cut to its first 12 bytes.
        bytes.truncate(FieldLength);
        bytes.append(QByteArray(FieldLength - bytes.size(), '\0'));
        return bytes;
    }

    // One field whose length must be exactly expected; a longer or shorter one is no export of ours.
    bool readField(QDataStream& in, quint32 expected, char* data)
    {
        quint32 length = 0;
        in >> length;
        if (in.status() != QDataStream::Ok || length != expected)
            return false;
        // A short read returns fewer bytes than expected and fails the field.
        return in.readRawData(data, static_cast<int>(expected)) == static_cast<int>(expected);
    }

    // The button page keeps a left click on one of its twelve buttons whatever is assigned.
    bool keepsLeftClick(const FlashDataMap& record)
    {
        constexpr int PageButtons = 12;
        // Only the first twelve functions are looked at; at least one must be a mouse button with
        // value 1.
        return std::any_of(record.keyFunctions, record.keyFunctions + PageButtons, [](const KeyFunction& function) {
            return function.type == KeyMouseButton && function.value1 == 1;
        });
    }

    // Block names become macro file names.
    bool macroNamesNameFiles(const FlashDataMap& record)
    {
        // Every block is checked, used or not.
        return std::all_of(std::begin(record.macroBlocks), std::end(record.macroBlocks),
                           [](const MacroBlock& block) { return MacroFileNameAllowed(MacroBlockName(block)); });
    }
} // namespace

QByteArray ConfigExportSensorField(const QString& sensor)
{
    return zeroPadded(sensor.toUtf8());
}

bool WriteConfigExportFile(const QString& path, const QString& sensor, const FlashDataMap& record, QString* error)
{
    return WholeFile::write(
        path,
        [&](QIODevice& file) {
            QDataStream out(&file);
            const QByteArray tag = zeroPadded(Tag);
            const QByteArray sensorField = ConfigExportSensorField(sensor);
            // writeBytes puts a quint32 length before the bytes, which readField reads back and
            // compares.
            out.writeBytes(tag.constData(), static_cast<uint>(tag.size()));
            out.writeBytes(sensorField.constData(), static_cast<uint>(sensorField.size()));
            // The record goes out as its bytes in memory; only the length before it follows
            // QDataStream's byte order.
            out.writeBytes(reinterpret_cast<const char*>(&record), sizeof(FlashDataMap));
            return out.status() == QDataStream::Ok;
        },
        error);
}

int ReadConfigExportFile(const QString& path, const QString& sensor, int maxLevels, FlashDataMap& out)
{
    QFile file(path);
    if (!RegularFile::open(file)) {
        qCDebug(vvmLog) << "failed";
        return ImportUnreadable;
    }
    QDataStream in(&file);
    char tag[FieldLength];
    char sensorField[FieldLength];
    FlashDataMap record;
    if (!readField(in, FieldLength, tag) || !readField(in, FieldLength, sensorField)
        || !readField(in, sizeof(FlashDataMap), reinterpret_cast<char*>(&record)) || !in.atEnd())
        return ImportUnreadable;
    if (QByteArray(tag, static_cast<int>(strnlen(tag, FieldLength))) != Tag)
        return ImportUnreadable;
    // Compared over all 12 bytes, padding included; a mismatch marks another model, not a broken
    // file.
    if (QByteArray(sensorField, FieldLength) != ConfigExportSensorField(sensor))
        return ImportOtherModel;
    // Counts are checked first, so the later checks see counts in their ranges.
    if (!RecordCountsPlausible(record) || !RecordFieldsKnown(record) || !keepsLeftClick(record)
        || !macroNamesNameFiles(record))
        return ImportUnreadable;
    // Too many DPI levels for this model, or macros too large for the flash image, mean a file
    // from another model.
    if (record.dpiLevelCount > maxLevels || !RecordFitsImage(record))
        return ImportOtherModel;
    out = record;
    return ImportAccepted;
}

bool RecordCountsPlausible(const FlashDataMap& record)
{
    // One to eight levels, and the current level must be one of them.
    if (record.dpiLevelCount < 1 || record.dpiLevelCount > 8 || record.currentDpiLevel >= record.dpiLevelCount)
        return false;
    for (const KeyRecord& key : record.keyRecords) {
        if (key.count > 6)
            return false;
    }
    for (const MacroBlock& block : record.macroBlocks) {
        if (block.count > 70 || block.nameLength > 30)
            return false;
    }
    return true;
}

bool RecordFitsImage(const FlashDataMap& record)
{
    // Per block that is not all zero: stored events, name length, 30 name bytes, count; then its events up to
    // the last one that is not all zero.
    constexpr int BlockHead = 33;
    const auto allZero = [](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        return std::all_of(bytes, bytes + size, [](char byte) { return byte == 0; });
    };
    int used = 0;
    for (const MacroBlock& block : record.macroBlocks) {
        // A block that is all zero costs nothing.
        if (allZero(&block, sizeof block))
            continue;
        int stored = int(std::size(block.events));
        while (stored > 0 && allZero(&block.events[stored - 1], sizeof(KeyEvent)))
            --stored;
        used += BlockHead + stored * int(sizeof(KeyEvent));
    }
    return used <= FlashImage::MacroCapacity;
}

bool RecordFieldsKnown(const FlashDataMap& record)
{
    using namespace RecordFields;
    const auto isSwitch = [](int value) { return value == 0 || value == 1; };
    // The light-off time must be one of the record values IdleTimes knows.
    const bool idleTime = IdleTimes::indexOfRecordValue(record.lightOffTime) >= 0;
    if (!contains(ReportRateCodes, record.reportRate) || !contains(LiftOffThreeEntries, record.liftOffDistance)
        || record.debounce >= DebounceEntries || record.sensorMode >= SensorModes || !idleTime
        || !contains(PerformanceTimes, record.performanceTime) || record.dpiLightMode >= DpiLightModes
        || !contains(DpiLightBrightnessCodes, record.dpiLightBrightness))
        return false;
    for (const int value : {record.motionSync, record.angleSnapping, record.rippleControl, record.lightOffWhileMoving,
                            record.performanceMode, record.dpiLightOn, record.lightOn}) {
        if (!isSwitch(value))
            return false;
    }
    // Without the range tables, any positive DPI passes; with them, it must lie between the lowest
    // low and the highest high.
    const bool rangeLoaded = !DpiRangeLows.isEmpty() && !DpiRangeHighs.isEmpty();
    for (int level = 0; level < record.dpiLevelCount && level < 8; ++level) {
        const DpiLevel& entry = record.dpiLevels[level];
        const int dpi = DecodeDpiValue(entry.code[0], entry.code[2]);
        // A level that decodes to zero or less rejects the record.
        if (dpi <= 0)
            return false;
        if (rangeLoaded
            && (dpi < *std::min_element(DpiRangeLows.begin(), DpiRangeLows.end())
                || dpi > *std::max_element(DpiRangeHighs.begin(), DpiRangeHighs.end())))
            return false;
    }
    // Only whether a button's function has a text matters here, not the text.
    const ButtonTextSources anyText{[](const QString&) { return QStringLiteral("-"); }, [](int) { return 0; },
                                    QString()};
    // All sixteen buttons must have a function with a text, using the same rules the button page
    // uses.
    for (int button = 0; button < 16; ++button) {
        const KeyFunction& function = record.keyFunctions[button];
        if (!ButtonFunctionText(function.type, function.value1, record.keyRecords[button], record.macroBlocks[button],
                                anyText))
            return false;
        // A macro's repeat value must come back unchanged from MacroFile::RepeatValue of its
        // decimal text.
        if (function.type == KeyMacro && MacroFile::RepeatValue(QString::number(function.value2)) != function.value2)
            return false;
    }
    return true;
}
