/*
 * Parses driver_sensor.h into the support lists and the named constant lists, one line at a time.
 * keyIn decides whether a line is a support line, and number turns a constant's text into an int.
 * SensorSupported then tests a model against one of those lists.
 */
#include "DriverSensorFile.h"

#include <QFile>

const QStringList& DriverSensorFile::SupportKeys()
{
    static const QStringList keys{
        QStringLiteral("SUPPORT_SENSOR_MODE_SEL"), QStringLiteral("SUPPORT_LOD_CAL"),
        QStringLiteral("SUPPORT_RIPPLE"),          QStringLiteral("SUPPORT_FIXLINE"),
        QStringLiteral("SUPPORT_MOTION_SYNC"),     QStringLiteral("SUPPORT_MOUSEPAD_CAL"),
    };
    return keys;
}

namespace
{
    // The first key, in SupportKeys order, that the text contains; a longer name holding a key
    // counts as that key.
    int keyIn(const QString& part)
    {
        const QStringList& keys = DriverSensorFile::SupportKeys();
        for (int i = 0; i < keys.size(); ++i) {
            if (part.contains(keys.at(i)))
                return i;
        }
        return -1;
    }

    int number(QString text, bool hexAllowed)
    {
        text.remove(QLatin1Char('\n'));
        bool ok = false;
        // Hexadecimal is chosen when the text holds "0x" anywhere; a value that fails to parse
        // gives 0.
        const int value = hexAllowed && text.contains(QLatin1String("0x")) ? text.toInt(&ok, 16) : text.toInt(&ok, 10);
        return ok ? value : 0;
    }
} // namespace

DriverSensorFile ReadDriverSensorFile(const QString& path)
{
    DriverSensorFile result;
    QFile file(path);
    // Text mode turns a carriage return and line feed into a single line feed, so the line-break
    // test below also works on Windows line ends.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 2) {
            const QStringList pieces = parts.at(1).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            // The support test comes first, so a SUPPORT_ line never lands among the names, even
            // when it has too few pieces to give a list.
            const int key = keyIn(parts.at(1));
            if (key >= 0) {
                if (pieces.size() >= 2)
                    result.supportLists[key] = QString(pieces.at(1)).remove(QLatin1Char('\n'));
            } else if (parts.at(0) == QLatin1String("#define") && pieces.size() == 2
                       && pieces.at(1).contains(QLatin1Char('\n'))) {
                result.names << pieces.at(0);
                result.values << number(pieces.at(1), true);
            }
        } else if (parts.size() == 3 && parts.at(2).contains(QLatin1String("//"))) {
            const QStringList pieces = parts.at(1).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            if (pieces.size() == 2) {
                result.names << pieces.at(0);
                result.values << number(pieces.at(1), false);
            }
        }
    }
    return result;
}

bool SensorSupported(const QString& modelList, const QString& model)
{
    return modelList.contains(model, Qt::CaseSensitive);
}
