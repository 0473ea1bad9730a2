#pragma once

#include "protocol/FlashDataMap.h"

#include <QByteArray>
#include <QtTest>

#include <cstring>

// The bytes of a record as the device and the cache files hold them.
inline QByteArray recordBytes(const FlashDataMap& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof record));
}

// A record of zero bytes, padding included, so records compare byte for byte.
inline FlashDataMap zeroRecord()
{
    FlashDataMap record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// Settings the pages offer (1000 Hz, lift-off 1, lights off and full performance after a minute each,
// brightness step 5, the left click on the first button), so an export of the record imports.
inline void setOfferedValues(FlashDataMap& record)
{
    record.keyFunctions[0] = {KeyMouseButton, 1, 0};
    record.reportRate = 1;
    record.liftOffDistance = 1;
    record.lightOffTime = 6;
    record.performanceTime = 6;
    record.dpiLightBrightness = 128;
}

// Every macro block in use and full: a record beyond what the device's flash image holds.
inline void fillEveryMacroBlock(FlashDataMap& record)
{
    for (MacroBlock& block : record.macroBlocks) {
        block.nameLength = 1;
        block.name[0] = 'm';
        block.count = 70;
        for (KeyEvent& event : block.events)
            event = KeyEvent{0, 1, 0x04, 1};
    }
}

namespace QTest
{
    // QCOMPARE of two records, byte for byte, padding included; a failure names the first byte that differs
    // and shows sixteen bytes from there, where the whole record would bury it.
    inline bool qCompare(const FlashDataMap& t1, const FlashDataMap& t2, const char* actual, const char* expected,
                         const char* file, int line)
    {
        const QByteArray a = recordBytes(t1);
        const QByteArray e = recordBytes(t2);
        int first = 0;
        while (first < a.size() && a.at(first) == e.at(first))
            ++first;
        const QByteArray message = "Compared records differ from byte 0x" + QByteArray::number(first, 16);
        return compare_helper(first == a.size(), message.constData(), qstrdup(a.mid(first, 16).toHex(' ')),
                              qstrdup(e.mid(first, 16).toHex(' ')), actual, expected, file, line);
    }
} // namespace QTest
