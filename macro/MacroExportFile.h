#pragma once

#include <QIcon>
#include <QString>
#include <QVector>

class QIODevice;

// One event-list row as a macro export file carries it: its text, its icon and its type (1 for a release).
struct MacroExportItem
{
    QString text;
    QIcon icon;
    int type = 0;
};

// What a macro export file holds: a data stream (version 17, big-endian) of a 12-byte tag field ("Quelb"), a
// 48-byte name field and a 12-byte repeat field, each a length word and its bytes, then the item count and per
// item its text, its icon and, for a key row, its direction as a zero-terminated "0" (down) or "1" (up).
struct MacroExportContent
{
    QString tag;
    QString name;
    QString repeat;
    QVector<MacroExportItem> items; // the icons are left null: the page draws a row's icon from its type
    // A field, a row text or an icon beyond what a macro's export holds, an icon of a kind the page never
    // writes, or more rows than a macro holds: nothing of the file may be used.
    bool outOfBounds = false;
};

namespace MacroExportFile
{
    // The stream version the file is written and read at; Qt 5.15's default differs.
    constexpr int StreamVersion = 17;
    // A macro's 70 events, each a key row and its delay row.
    constexpr int MaxItems = 140;
    // An icon's picture is never decoded; its header is checked against this side length and it is skipped.
    constexpr int MaxIconSide = 256;
    // The name field's size in bytes.
    constexpr int NameBytes = 48;
    // A name the import takes: one that names a macro file and fits the name field, so every name an export
    // writes (cut to the field) is one.
    bool ImportableName(const QString& name);
    // A name longer than its field keeps its first NameBytes bytes, cut on a character boundary.
    // False when a write failed.
    bool Write(QIODevice& device, const QString& name, const QString& repeat, const QVector<MacroExportItem>& items);
    // The text fields end at their first zero byte; a field missing at the end reads empty. Items are read up to
    // the end of the file: an item cut short is left out, those before it stay. A key row is a down row only
    // when its direction reads as the one character U+3000 ("0" and its zero byte). Reads no more than the
    // bounds allow: anything past them sets outOfBounds.
    MacroExportContent Read(QIODevice& device);
} // namespace MacroExportFile
