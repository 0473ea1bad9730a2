/*
 * Converts between a DPI value and a level's three code bytes, and writes the result into the live
 * record. EncodeDpiValue takes its multiplier from the shared DPI range state. It then takes a
 * code either from the sensor's table, looked up by name, or from the 50-DPI formula.
 * DecodeDpiValue reverses both paths, reading the multiplier back from byte 2. ApplyDPIValue
 * chains the encoder to SetDPIValue.
 */
#include "DpiCodes.h"

#include "core/DeviceSetters.h"
#include "core/DpiRange.h"
#include "core/Globals.h"

#include <QString>

namespace
{
    constexpr uint8_t Doubled = 0x22;      // the formula counts in 100 DPI
    constexpr uint8_t DoubledAgain = 0x11; // doubled once more
    constexpr uint8_t HighBits = 0xC0;     // code bits 8 and 9 of the ten-bit models

    struct Multiplier
    {
        int flags = 0;
        int step = 1;
    };

    // Flags and step of a value by the range's mode; a range without 1-4 segments has none.
    Multiplier multiplierFor(int dpi)
    {
        const int segments = DpiRangeSegments;
        if (segments < 1 || segments > 4 || DpiRangeLows.size() < segments || DpiRangeHighs.size() < segments)
            return {};
        // With mode 0x33 the highest segment whose low the value reaches picks the flags. Segments
        // 1 to 4 give no flag, 0x22, 0x11 and both, with steps 1, 2, 2 and 4. Example: with lows
        // 100 and 10100, 12000 DPI gives {0x22, 2}.
        if (DpiRangeMode == 0x33) {
            static const Multiplier bySegment[] = {{0, 1}, {0x22, 2}, {0x11, 2}, {0x33, 4}};
            for (int k = segments; k >= 1; --k) {
                if (dpi >= DpiRangeLows.at(k - 1))
                    return bySegment[k - 1];
            }
            return {};
        }
        // The other modes flag only values above the first segment's high.
        if ((DpiRangeMode == 0x22 || DpiRangeMode == 0x11) && dpi > DpiRangeHighs.at(0))
            return {DpiRangeMode, 2};
        return {};
    }

    QString tablePrefix()
    {
        return QStringLiteral("SENSOR_") + SensorModel + QStringLiteral("_DPI");
    }

    bool modelHasTable()
    {
        const QString prefix = tablePrefix();
        for (const QString& name : SensorDefineNames) {
            if (name.contains(prefix))
                return true;
        }
        return false;
    }

    bool tenBitModel()
    {
        return SensorModel == QLatin1String("3395") || SensorModel == QLatin1String("3950");
    }
} // namespace

DpiCode EncodeDpiValue(int dpi, uint8_t presentByte2)
{
    // Kept as the code only when the table has no entry for the value.
    const int preliminary = (presentByte2 & Doubled) ? dpi / 100 : dpi / 50;
    const Multiplier multiplier = multiplierFor(dpi);
    int flags = multiplier.flags;
    int code = 0;
    if (modelHasTable()) {
        code = preliminary;
        // The table is keyed by the value divided by the step: 12000 with step 2 looks up the
        // _6000 entry, which decoding doubles back.
        const QString name = tablePrefix() + QLatin1Char('_') + QString::number(dpi / multiplier.step);
        const int at = SensorDefineNames.indexOf(name);
        if (at >= 0 && at < SensorDefineValues.size())
            code = SensorDefineValues.at(at);
    } else {
        // Example: 800 DPI with step 1 gives 15, and 12000 with step 2 gives 119, which decodes as
        // (119 + 1) * 100.
        code = qMax(0, dpi / (multiplier.step * 50) - 1);
        if (tenBitModel()) {
            const int high = code >> 8;
            // Bits 8 and 9 of the code go into byte 2 twice. Example: 25000 DPI gives code 499,
            // high 1, flags 0x44 and byte 0 0xF3; decoding takes 0x40 back into bit 8, giving 499.
            flags |= (high * 16 + high) * 4;
        }
    }
    const auto low8 = [](int value) { return uint8_t(value & 0xFF); };
    // Bytes 0 and 1 carry the same code.
    return {low8(code), low8(code), low8(flags)};
}

int DecodeDpiValue(uint8_t byte0, uint8_t byte2)
{
    const QString prefix = tablePrefix();
    bool hasTable = false;
    int dpi = 0;
    bool found = false;
    for (int i = 0; i < SensorDefineNames.size() && !found; ++i) {
        const QString& name = SensorDefineNames.at(i);
        const int at = name.indexOf(prefix);
        if (at < 0)
            continue;
        hasTable = true;
        if (i < SensorDefineValues.size() && SensorDefineValues.at(i) == byte0) {
            // The value stands after the prefix and its separator, whatever letters the model holds.
            dpi = name.mid(at + prefix.size() + 1).toInt();
            if (byte2 & Doubled)
                dpi *= 2;
            found = true;
        }
    }
    if (!hasTable) {
        int code = byte0;
        if (tenBitModel())
            code |= (byte2 & HighBits) << 2;
        dpi = (code + 1) * ((byte2 & Doubled) ? 100 : 50);
    }
    // Applied after either path, so with both flag bits a table value is multiplied by four, and a
    // missing entry stays 0.
    if (byte2 & DoubledAgain)
        dpi *= 2;
    return dpi;
}

void ApplyDPIValue(int level, int dpi)
{
    if (level < 0 || level > 7)
        return;
    // The level's byte 2 as it stands now decides the preliminary code, so the value is encoded
    // before SetDPIValue replaces it.
    const DpiCode code = EncodeDpiValue(dpi, CurrentDataMap().dpiLevels[level].code[2]);
    SetDPIValue(level, code.byte0, code.byte1, code.byte2);
}
