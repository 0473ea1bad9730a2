/*
 * Maps a DPI-lock resolution to its code and back from the sensor definitions passed in. Only the
 * first min(names, values) pairs are looked at.
 */
#include "DpiLockCodes.h"

#include <algorithm>

namespace
{
    QString modelPrefix(const QString& model)
    {
        return QStringLiteral("SENSOR_") + model + QStringLiteral("_DPI");
    }
} // namespace

int DpiValueToCode(int value, const QString& model, const QStringList& names, const QList<int>& values)
{
    const int base = value / 50;
    const QString prefix = modelPrefix(model);
    const int count = std::min(names.size(), values.size());
    bool modelHasDefinitions = false;
    for (int i = 0; i < count && !modelHasDefinitions; ++i)
        modelHasDefinitions = names.at(i).contains(prefix);
    // Example: 800 DPI gives 15 without definitions, a code DpiCodeToValue turns back into (15 +
    // 1) * 50.
    if (!modelHasDefinitions)
        return base - 1;
    const QString exact = prefix + QLatin1Char('_') + QString::number(value);
    for (int i = 0; i < count; ++i) {
        if (names.at(i) == exact)
            return values.at(i);
    }
    // A model with definitions but no name for this exact value gets value / 50.
    return base;
}

int DpiCodeToValue(int code, const QString& model, const QStringList& names, const QList<int>& values)
{
    const QString prefix = modelPrefix(model);
    const int count = std::min(names.size(), values.size());
    bool modelHasDefinitions = false;
    for (int i = 0; i < count; ++i) {
        const int at = names.at(i).indexOf(prefix);
        if (at < 0)
            continue;
        modelHasDefinitions = true;
        if (values.at(i) == code) {
            // The resolution follows the prefix and its separator; a model text holding a capital "I"
            // must not move where it is read.
            bool ok = false;
            const int resolution = names.at(i).mid(at + prefix.size() + 1).toInt(&ok, 10);
            // A tail that is not a decimal number gives 0.
            return ok ? resolution : 0;
        }
    }
    return modelHasDefinitions ? 0 : (code + 1) * 50;
}
