#pragma once

#include "protocol/FlashDataMap.h"

#include <QString>

// The button page's reading of the user's macro files (core/MacroFiles names their paths).

// Name field and length byte of a block: the name in UTF-8 cut on a character boundary to the field's 30
// bytes, zero bytes after it.
void SetMacroBlockName(MacroBlock& block, const QString& name);

// The block of the macro's file: its name, then one event per delay line, a key line setting the kind,
// code and action of the event its delay line closes. The count is one more than the delay lines, as
// the button page always sent it; events past the block's 70 are dropped and the count is at most 70.
// ok false, and a zero block, when the name names no file or the file cannot be opened.
MacroBlock ReadMacroFileBlock(const QString& name, bool& ok);

// The first field of the file's first line, line feed removed; "0" for a missing, unreadable or empty file.
QString ReadMacroFileHeadText(const QString& name);
