#pragma once

#include "protocol/FlashDataMap.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

// The user's macros, one file each: <AppDataFolder>/usersetting/MacroPage/<name>.ini. Every file operation
// on a macro takes its path from MacroFilePath, whatever the name's source (typed, imported, a device block).

QString MacroFolderPath();
// The folder's files as every page lists them, by name without regard to case: files only, no symbolic
// links, and names starting with a dot as well (the empty name's ".ini" among them).
QFileInfoList MacroFolderEntries();
// Empty for a name that names no file: one holding "/" would reach outside the folder, one holding a zero
// character would cut the path short. Callers then act as when the file cannot be opened. A backslash
// and the empty name (the file ".ini") are ordinary.
QString MacroFilePath(const QString& name);
// Replaces the macro's file, written whole, by the one line text in UTF-8 with CR LF; a missing file is
// created. False, with nothing written, when the file cannot be written (the system's reason in error) or the
// name names none.
bool WriteMacroFile(const QString& name, const QString& text, QString* error = nullptr);
// What a fill from a device block leaves in a macro's file: the repeat text's line ended by CR LF, then the
// block's event rows (MacroFile::BlockItems), each ended by LF.
QByteArray FilledMacroFileBytes(const QString& repeatText, const MacroBlock& block);
// True when the macro's file exists and holds exactly these bytes; false for a name that names no file.
bool MacroFileHolds(const QString& name, const QByteArray& bytes);
// The macro blocks the mouse holds or held, by name: those of every button with a macro function in a record
// it was read with or took. A file holding the events of one of them is no edit the mouse missed.
// Kept for the process; GUI thread.
void NoteDeviceMacros(const FlashDataMap& record);
// Before a device block replaces a macro's file: a file whose events are neither the block's nor those of a
// block of that name the mouse held (NoteDeviceMacros) holds an edit the mouse never received. It is copied
// whole to a free name the macro page lists, the name with "-1" (or "-2" ...) after it, cut to the name
// field, and kept is that name; kept is empty when nothing needed keeping (the file missing, unreadable,
// holding no events or the mouse's). False when an edit could not be kept (no free name left, the copy
// failed, with the system's reason in error): the file must not be replaced then.
bool KeepUserMacroFile(const QString& name, const MacroBlock& block, QString& kept, QString* error = nullptr);
// A fill from a device record writes the macro files from two pages: the reasons its writes failed, noted as
// they fail and taken, each once, when the fill ends. GUI thread.
void NoteMacroFillFailure(const QString& reason);
QStringList TakeMacroFillFailures();
// The name in a block's 30-byte field up to its first zero byte (all 30 bytes without one), as UTF-8.
// The block's length byte is not read.
QString MacroBlockName(const MacroBlock& block);
