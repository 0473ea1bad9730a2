#pragma once

#include "protocol/FlashDataMap.h"

#include <QFileInfo>
#include <QString>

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
// created. False, with nothing written, when the file cannot be written or the name names none.
bool WriteMacroFile(const QString& name, const QString& text);
// Before a device block replaces a macro's file: a file whose events differ from the block's is copied whole
// to a free name the macro page lists, the name with "-1" (or "-2" ...) after it, cut to the name field.
// Returns that name; empty when the file is missing, holds no events, holds the block's, or cannot be copied.
QString KeepUserMacroFile(const QString& name, const MacroBlock& block);
// The name in a block's 30-byte field up to its first zero byte (all 30 bytes without one), as UTF-8.
// The block's length byte is not read.
QString MacroBlockName(const MacroBlock& block);
