#pragma once

#include <QString>

// Macro names are kept within the 30-byte name field of a device macro block, in UTF-8.
constexpr int MacroNameBytes = 30;

// The longest prefix of text whose UTF-8 form has at most maxBytes bytes; never ends inside a character.
QString Utf8Prefix(const QString& text, int maxBytes);

// A name as the name prompt keeps it after each edit: every blank dropped when the text ends in one,
// then at most MacroNameBytes bytes.
QString FitMacroName(const QString& edited);

// Characters the name prompt refuses: typed (a key's text) or committed by an input method.
bool RefusedNameKeyText(const QString& text);
bool RefusedNameCommit(const QString& commit);

// A name the name prompt can give: not empty, kept as it is by FitMacroName, and free of the characters the
// prompt refuses and of control characters.
bool MacroNameAllowed(const QString& name);

// A name the program gives a macro: one the name prompt can give, or that of a copy kept of such a macro (the
// name, cut to make room, then "-<n>"; a copy of a copy has two).
bool MacroNameOfProgram(const QString& name);
