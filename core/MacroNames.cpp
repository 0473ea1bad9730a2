#include "MacroNames.h"

QString Utf8Prefix(const QString& text, int maxBytes)
{
    int bytes = 0;
    int end = 0;
    while (end < text.size()) {
        const QChar unit = text.at(end);
        int units = 1;
        int size = 0;
        if (unit.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        } else {
            const ushort code = unit.unicode();
            // A lone surrogate is written as U+FFFD, three bytes.
            size = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        }
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

QString FitMacroName(const QString& edited)
{
    QString name = edited;
    if (name.endsWith(QLatin1Char(' ')))
        name.remove(QLatin1Char(' '));
    return Utf8Prefix(name, MacroNameBytes);
}
