#pragma once

#include <QString>

// Macro names are kept within the 30-byte name field of a device macro block, in UTF-8.
constexpr int MacroNameBytes = 30;

// The longest prefix of text whose UTF-8 form has at most maxBytes bytes; never ends inside a character.
QString Utf8Prefix(const QString& text, int maxBytes);

// A name as the name prompt keeps it after each edit: without '/' and control characters (a paste brings
// them, no key types them), every blank dropped when the text ends in one, then at most MacroNameBytes bytes.
QString FitMacroName(const QString& edited);

// Characters the name prompt refuses: typed (a key's text) or committed by an input method.
bool RefusedNameKeyText(const QString& text);
bool RefusedNameCommit(const QString& commit);

// A name that can name a macro file: no '/', no control character, neither "." nor "..". Whatever else a
// name holds, typed, pasted, set on the mouse elsewhere or a kept copy's, is a macro's. The empty name is the
// file ".ini".
bool MacroFileNameAllowed(const QString& name);
