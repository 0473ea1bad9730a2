/*
 * Reads a user's macro file, found by name through MacroFilePath, into a device MacroBlock, and
 * reads the first field of the file's head line. The head line is skipped for the block; after it,
 * a three-field key line fills the event at the current index, and a one-field delay line sets
 * that event's delay and moves on to the next event. Both readers open the file through
 * RegularFile and give a fixed result when the file is missing or cannot be read.
 */
#include "ButtonMacroFile.h"

#include "core/KeyCodes.h"
#include "core/MacroFiles.h"
#include "core/MacroNames.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace
{
    // Taken from the events array so the bound follows the struct's layout.
    constexpr int MaxEvents = int(sizeof(MacroBlock::events) / sizeof(KeyEvent));

    // Fields between blanks; the line break stays part of the last field.
    QStringList fieldsOf(const QByteArray& line)
    {
        // SkipEmptyParts keeps runs of blanks from making empty fields; the kept line feed is why
        // actions are compared with "0\n" and "1\n".
        return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
} // namespace

void SetMacroBlockName(MacroBlock& block, const QString& name)
{
    const QByteArray bytes = Utf8Prefix(name, MacroNameBytes).toUtf8();
    // Zeroing first leaves every byte after the name at zero, however short the name is.
    std::memset(block.name, 0, sizeof block.name);
    std::memcpy(block.name, bytes.constData(), std::min<size_t>(size_t(bytes.size()), sizeof block.name));
    block.nameLength = uint8_t(bytes.size());
}

MacroBlock ReadMacroFileBlock(const QString& name, bool& ok)
{
    MacroBlock block;
    // The zero block is what every failed read returns.
    std::memset(&block, 0, sizeof block);
    ok = false;
    const QString path = MacroFilePath(name);
    if (path.isEmpty())
        return block;
    QFile file(path);
    if (!RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Text))
        return block;
    ok = true;
    SetMacroBlockName(block, name);
    file.readLine(); // the repeat line
    int index = 0;
    // Past the last event nothing read changes the block: a long file is not read to its end.
    while (index < MaxEvents && !file.atEnd()) {
        const QStringList fields = fieldsOf(file.readLine());
        // A key line does not advance index, so a second key line before any delay line overwrites
        // the same event; an action text other than "0\n" or "1\n" leaves the action as it was.
        if (fields.size() == 3) {
            SetMacroEventCode(HexCodeToKeyName(fields.at(0), fields.at(1).toInt()), index, block,
                              FunctionKeyLookup::BeforeMouseNames);
            KeyEvent& event = block.events[index];
            if (fields.at(2) == QLatin1String("0\n"))
                event.action = 0;
            else if (fields.at(2) == QLatin1String("1\n"))
                event.action = 1;
            event.delay = 0;
        } else if (fields.size() == 1) {
            if (index < MaxEvents)
                block.events[index].delay =
                    uint32_t(QString(fields.at(0)).remove(QStringLiteral("ms")).trimmed().toInt());
            // Clamped so index never passes MaxEvents, which also ends the loop.
            index = std::min(index + 1, MaxEvents);
        }
    }
    // Three delay lines leave index 3, so the count is 4; seventy or more delay lines give 70.
    block.count = uint8_t(std::min(index + 1, MaxEvents));
    return block;
}

QString ReadMacroFileHeadText(const QString& name)
{
    const QString path = MacroFilePath(name);
    QFile file(path);
    // A missing path, a failed open or a zero-size file all read as "0".
    if (path.isEmpty() || !RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Text) || file.size() == 0)
        return QStringLiteral("0");
    const QByteArray line = file.readLine();
    if (line.isEmpty())
        return QStringLiteral("0");
    const QStringList fields = fieldsOf(line);
    // A line of blanks alone has no field and gives an empty text, not "0".
    return fields.isEmpty() ? QString() : QString(fields.first()).remove(QLatin1Char('\n'));
}
