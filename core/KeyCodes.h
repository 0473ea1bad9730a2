#pragma once

#include "protocol/FlashDataMap.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The one key vocabulary: key names, HID keyboard usages, modifier and mouse-button bits, macro-file
// texts ("0x" and two upper-case hexadecimal digits) and Windows virtual keys, and the conversions between
// them. Names compare exactly: case-sensitive, whole text. The mouse names are the process-wide texts of
// core/Globals, read at each call. GUI thread.

struct KeyTableRow
{
    QString name;
    int usage;      // HID keyboard usage (kind 1)
    int virtualKey; // what the keyboard hook reports for the key
};

struct ModifierRow
{
    int bit;           // kind 0
    QString sideName;  // "LCtrl" ... "RWin", used by macros
    QString plainName; // "Ctrl", "Shift", "Alt", "Win", used by combinations
    int virtualKey;
};

struct MediaKeyRow
{
    int usage;                // HID consumer usage; its low byte identifies the key
    const char* optionButton; // the multimedia panel's option button
};

// The 96 keys; the empty name (usage 0, virtual key 12) is a row of its own.
const std::vector<KeyTableRow>& KeyTable();
// Bits 1, 2, 4, ... 128; the right-hand bits encode from no plain name.
const std::vector<ModifierRow>& ModifierTable();
// The eighteen multimedia keys in the order of the multimedia list.
const std::vector<MediaKeyRow>& MediaKeyTable();

// "0x" and the code's two upper-case hexadecimal digits.
QString MacroText(int code);

// Combinations of a button (modifiers without a side). KeyNameToCode sets the press at index and the
// matching release at 2 * count - 1 - index, both with delay 10 ms; a name in no table keeps the code.
// Only 0 <= index < count <= 3 fits a record; anything else returns the record unchanged.
KeyRecord KeyNameToCode(const QString& name, int index, int count, KeyRecord record);
// The names joined by "+" as one record: presses in text order, releases in reverse. "Num+" followed by
// "+" or the end is one name; of more than three names the first three are kept.
KeyRecord ParseKeyCombination(const QString& text);
// The names of a combination text as ParseKeyCombination reads them, all of them ("Num+" is one name).
QStringList SplitKeyCombination(const QString& text);
// The name shown for one event of a combination.
QString KeyCodeToPlainName(int code, int kind);
// Press and release of the consumer usage high * 256 + low, 10 ms each.
KeyRecord MakeMediaRecord(int high, int low);
// The multimedia row whose usage has this low byte; -1 when none.
int MediaKeyRowOfLowByte(int lowByte);

// Macro files and macro blocks (modifiers with their side, and the mouse buttons).
// [macro text, kind digit], or empty for a name in no table (a plain modifier name included).
QStringList KeyNameToHexCode(const QString& name);
// The exact inverse of KeyNameToHexCode; the empty name when nothing matches.
QString HexCodeToKeyName(const QString& text, int kind);
// The name shown for one event of a macro.
QString KeyCodeToSideName(int code, int kind);
// Mouse bits 1, 2, 4, 8, 16; any other value gives the empty name.
QString MouseCodeToName(int bits);

// Where "F1" ... "F12" stand in the lookup of a macro event's name: mouse names come after the key and
// side names, so a mouse name equal to one of them is shadowed; these twelve are looked up after
// the mouse names by the macro page and before them by the button page.
enum class FunctionKeyLookup
{
    BeforeMouseNames,
    AfterMouseNames,
};
// Sets kind and code of event index (0 to 69) of the block; a name in no table gives kind 1 and keeps
// the code. Action and delay stay.
void SetMacroEventCode(const QString& name, int index, MacroBlock& block, FunctionKeyLookup order);

// The key named by a virtual key; with side modifiers the modifier keys count too. Others: empty.
QString VirtualKeyToName(int virtualKey, bool withSideModifiers);
// The same, but none for a key in no table, so a key without a name differs from the empty name (12).
std::optional<QString> VirtualKeyName(int virtualKey, bool withSideModifiers);
