/*
 * Converts a macro between three forms: the bytes of its file, a list of MacroItem rows with a
 * repeat value, and the device's fixed MacroBlock. Parse splits the bytes into lines, treats the
 * first line as the repeat line, and sorts each later line by its field count; Read caps the bytes
 * before handing them to Parse. ItemLines and Text turn rows back into file lines. BuildBlock
 * pairs the rows by position, a key and then its delay, and BlockItems turns a block back into
 * rows without the final delay.
 */
#include "MacroFile.h"

#include "core/KeyCodes.h"
#include "core/MacroNames.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace
{
    // Every index into block.events is kept below this, in both BuildBlock and BlockItems.
    constexpr int MaxBlockEvents = 70;

    QString delayText(quint32 ms)
    {
        // A delay of 250 gives "250ms", and isDelay recognises that row by its "ms".
        return QString::number(ms) + QStringLiteral("ms");
    }
} // namespace

bool MacroItem::isDelay() const
{
    return text.contains(QLatin1String("ms"));
}

bool MacroItem::operator==(const MacroItem& other) const
{
    return text == other.text && type == other.type;
}

int MacroFile::RepeatValue(const QString& firstLine)
{
    const int value = firstLine.trimmed().toInt();
    // 251 and 252 fall to the default: each gives 1, as do 0, negatives and text toInt cannot
    // read.
    if (value >= 253 && value <= 255)
        return value;
    if (value >= 1 && value <= 250)
        return value;
    return 1;
}

bool MacroFile::IsRepeatText(const QString& text)
{
    bool number = false;
    const int value = text.toInt(&number);
    // The round trip rejects forms toInt accepts but the page never writes: "012" gives 12, whose
    // text "12" differs. "251" is read as a number but maps to 1, so it fails too.
    return number && QString::number(value) == text && RepeatValue(text) == value;
}

MacroFileContent MacroFile::Parse(const QByteArray& bytes)
{
    MacroFileContent content;
    int start = 0;
    bool first = true;
    // Each pass takes one line. A last line without LF runs to the end of the bytes and gets no
    // line end appended.
    while (start < bytes.size()) {
        const int newline = bytes.indexOf('\n', start);
        const bool ended = newline >= 0;
        QByteArray line = bytes.mid(start, ended ? newline - start : -1);
        start = ended ? newline + 1 : bytes.size();
        // Only a CR directly before an LF is dropped, so CR LF and LF files give the same fields.
        if (ended && line.endsWith('\r'))
            line.chop(1);
        // The line end stays on the last field, as a text-mode read leaves it: a key line needs one.
        const QString text = QString::fromUtf8(line) + (ended ? QStringLiteral("\n") : QString());
        // Runs of spaces count as one separator, so "A 3 1" and "A  3  1" both give three fields.
        const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The first line is always taken as the repeat line, even when it is blank: no fields
        // gives RepeatValue("") and so a repeat of 1.
        if (first) {
            first = false;
            content.hasRepeatLine = true;
            content.repeat = RepeatValue(parts.value(0));
            continue;
        }
        MacroItem row;
        if (parts.size() == 3) {
            const QString direction = parts.at(2);
            // "A 3 1\n" keeps the field "1\n" and becomes a release with type 1; "A 3 2\n" is
            // skipped.
            if (direction != QLatin1String("0\n") && direction != QLatin1String("1\n"))
                continue;
            row = {HexCodeToKeyName(parts.at(0), parts.at(1).toInt()), direction.at(0) == '1'};
        } else if (parts.size() == 1) {
            // Any single field becomes a row with type 0 once its line end is cut: "20ms\n" gives
            // "20ms".
            QString delay = parts.at(0);
            if (delay.endsWith(QLatin1Char('\n')))
                delay.chop(1);
            row = {delay, 0};
        } else {
            continue;
        }
        // The limit is checked before appending, so overflow is set only when a 141st row is
        // found; exactly 140 rows leave it false.
        if (content.items.size() == MaxRows) {
            content.overflow = true;
            break;
        }
        content.items.append(row);
    }
    return content;
}

MacroFileContent MacroFile::Read(QIODevice& file)
{
    // One byte past MaxBytes is read only to learn whether the file is longer.
    QByteArray bytes = file.read(MaxBytes + 1);
    const bool cut = bytes.size() > MaxBytes;
    if (cut)
        bytes.truncate(bytes.lastIndexOf('\n', MaxBytes - 1) + 1);
    MacroFileContent content = Parse(bytes);
    content.overflow = content.overflow || cut;
    return content;
}

QByteArray MacroFile::ItemLines(const QVector<MacroItem>& items, const QByteArray& lineEnd)
{
    QByteArray out;
    for (const MacroItem& item : items) {
        if (item.isDelay()) {
            out += item.text.toUtf8();
        } else {
            // A key row's name expands to the fields KeyNameToHexCode gives, each followed by a
            // space, and then the direction digit.
            for (const QString& part : KeyNameToHexCode(item.text))
                out += part.toUtf8() + ' ';
            out += item.type != 0 ? '1' : '0';
        }
        out += lineEnd;
    }
    return out;
}

QByteArray MacroFile::Text(const QString& repeatText, const QVector<MacroItem>& items)
{
    const QByteArray crlf("\r\n");
    // The repeat text is written as given, with no check against IsRepeatText.
    return repeatText.toUtf8() + crlf + ItemLines(items, crlf);
}

MacroBlock MacroFile::BuildBlock(const QString& name, const QVector<MacroItem>& items)
{
    MacroBlock block;
    // Zeroing first leaves unused events and the name's tail at 0, so equal content gives equal
    // bytes when blocks are compared with memcmp.
    std::memset(&block, 0, sizeof block);
    // Cut on a character boundary, so the device gives back a name that reads as the one stored.
    const QByteArray nameBytes = Utf8Prefix(name, MacroNameBytes).toUtf8();
    std::memcpy(block.name, nameBytes.constData(), size_t(nameBytes.size()));
    block.nameLength = uint8_t(nameBytes.size());
    int event = 0;
    for (int row = 0; row < items.size(); ++row) {
        const MacroItem& item = items.at(row);
        // Even rows are taken as keys and odd rows as delays, whatever their text. For rows key,
        // 10ms, key, event 0 gets delay 10, event 1 gets delay 0, and count comes out as 2.
        if (row % 2 == 0) {
            if (event < MaxBlockEvents) {
                block.events[event].action = item.type != 0 ? 1 : 0;
                SetMacroEventCode(item.text, event, block, FunctionKeyLookup::AfterMouseNames);
                block.events[event].delay = 0;
            }
        } else {
            if (event < MaxBlockEvents)
                block.events[event].delay = QString(item.text).remove(QStringLiteral("ms")).toUInt();
            ++event;
        }
    }
    // event counts the key-delay pairs that were finished; the +1 covers the key row after the
    // last delay. An empty list gives 0.
    block.count = items.isEmpty() ? 0 : uint8_t(std::min(event + 1, MaxBlockEvents));
    return block;
}

QVector<MacroItem> MacroFile::BlockItems(const MacroBlock& block)
{
    QVector<MacroItem> items;
    // The count byte comes from the block, so it is clamped before events is indexed.
    const int count = std::min<int>(block.count, MaxBlockEvents);
    for (int e = 0; e < count; ++e) {
        const KeyEvent& event = block.events[e];
        // Events of kind 4 are named by MouseCodeToName; every other kind goes with its code to
        // KeyCodeToSideName.
        const QString name = event.kind == 4 ? MouseCodeToName(event.code) : KeyCodeToSideName(event.code, event.kind);
        items.append({name, event.action == 0 ? 0 : 1});
        // No delay row follows the last event, so N events give 2N-1 rows: 3 events give 5 rows.
        if (e != count - 1)
            items.append({delayText(event.delay), 0});
    }
    return items;
}
