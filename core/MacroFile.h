#pragma once

#include "protocol/FlashDataMap.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;

// One row of a macro's event list: a key press or release by its key name, or a delay ("<n>ms").
struct MacroItem
{
    QString text;
    int type = 0; // 1 for a release; 0 for a press and for every delay

    // A row whose text holds "ms" is a delay, whatever its type.
    bool isDelay() const;
    bool operator==(const MacroItem& other) const;
};

// What a macro file holds: the repeat line, when there is one, and the rows.
struct MacroFileContent
{
    bool hasRepeatLine = false;
    int repeat = 1; // 253, 254, 255 or a count 1 to 250
    QVector<MacroItem> items;
    bool overflow = false; // the file holds more than a macro can: reading stopped at MacroFile::MaxRows
};

// The text of a macro file (<name>.ini: a repeat line, then one line a row) and the macro block a button
// carries in the device. Widget-free; key names as core/KeyCodes has them.
namespace MacroFile
{
    // A macro's 70 events, each a key row and the delay row after it.
    constexpr int MaxRows = 140;
    // More than a file of MaxRows rows takes, however long its delays; a longer file is read this far.
    constexpr int MaxBytes = 16 * 1024;

    // The repeat value a first line stands for: 253, 254, 255 or 1 to 250; anything else is a count of 1.
    int RepeatValue(const QString& firstLine);
    // A repeat text exactly as the page writes one: "253", "254", "255" or "1" to "250".
    bool IsRepeatText(const QString& text);
    // Reads CR LF and LF line ends alike. A key line has three fields, the last exactly "0" or "1" and a
    // line end; a line of one field is a delay row with that text; every other line is skipped.
    // Stops at MaxRows rows, with overflow set when another row follows.
    MacroFileContent Parse(const QByteArray& bytes);
    // Parses at most MaxBytes of the file, up to the last whole line in them; a longer file sets overflow.
    MacroFileContent Read(QIODevice& file);
    // The rows' lines, each ended by lineEnd: a key row as its code, kind and direction; a delay as its text.
    QByteArray ItemLines(const QVector<MacroItem>& items, const QByteArray& lineEnd);
    // A whole file as the save writes it, every line ended by CR LF.
    QByteArray Text(const QString& repeatText, const QVector<MacroItem>& items);

    // The block of a macro: its name cut to the name field on a character boundary, with the length of
    // what was kept, and one event a key row, the delay row after it giving the event's delay. Rows are
    // taken by position (keys at even rows); at most the block's 70 events.
    MacroBlock BuildBlock(const QString& name, const QVector<MacroItem>& items);
    // The rows of a block's events (at most 70), a delay row between two events; the last delay is not shown.
    QVector<MacroItem> BlockItems(const MacroBlock& block);
} // namespace MacroFile
