/*
 * Converts between key names, HID usages, virtual-key codes and the event records the mouse
 * stores. Three tables (keys, modifiers, media keys) are built once on first use and searched in
 * order, so every lookup returns the first matching row. Combination texts go through
 * splitCombination and KeyNameToCode into a KeyRecord, macro event names through macroCodeOfName,
 * and the reverse functions turn a stored kind and code back into a name, reading the mouse button
 * names from Globals at each call.
 */
#include "KeyCodes.h"

#include "core/Globals.h"

#include <cstring>
#include <optional>

namespace
{
    // Event kinds as KeyEvent.kind stores them; kind 3 is not used here.
    constexpr int KindModifier = 0;
    constexpr int KindKey = 1;
    constexpr int KindConsumer = 2;
    constexpr int KindMouse = 4;
    // Delay, in ms, given to every combination and media event.
    constexpr uint32_t CombinationDelay = 10;
    // Three names fill the six events of a KeyRecord, one press and one release each.
    constexpr int MaxCombinationNames = 3;
    constexpr int MacroEvents = 70;

    std::vector<KeyTableRow> buildKeyTable()
    {
        std::vector<KeyTableRow> rows;
        // Appends count rows whose name character, usage and virtual key all rise by one: A to Z
        // take usages 4 to 29 and virtual keys 65 to 90.
        const auto range = [&rows](const QString& prefix, QChar first, int count, int usage, int virtualKey) {
            for (int i = 0; i < count; ++i)
                rows.push_back({prefix + QChar(first.unicode() + i), usage + i, virtualKey + i});
        };
        range(QString(), QLatin1Char('A'), 26, 4, 65);
        range(QString(), QLatin1Char('1'), 9, 30, 49);
        // 0 follows 9 in usage (39) but not in virtual key (48), so it is added on its own.
        rows.push_back({QStringLiteral("0"), 39, 48});
        const std::vector<KeyTableRow> single{
            {QStringLiteral("Enter"), 40, 13},     {QStringLiteral("Esc"), 41, 27},
            {QStringLiteral("BackSpace"), 42, 8},  {QStringLiteral("Tab"), 43, 9},
            {QStringLiteral("Space"), 44, 32},     {QStringLiteral("-"), 45, 189},
            {QStringLiteral("="), 46, 187},        {QStringLiteral("["), 47, 219},
            {QStringLiteral("]"), 48, 221},        {QStringLiteral("\\"), 49, 220},
            {QStringLiteral(";"), 51, 186},        {QStringLiteral("'"), 52, 222},
            {QStringLiteral("`"), 53, 192},        {QStringLiteral(","), 54, 188},
            {QStringLiteral("."), 55, 190},        {QStringLiteral("/"), 56, 191},
            {QStringLiteral("CapsLock"), 57, 20},
        };
        rows.insert(rows.end(), single.begin(), single.end());
        // F1 to F12 take usages 58 to 69 and virtual keys 112 to 123.
        for (int i = 0; i < 12; ++i)
            rows.push_back({QStringLiteral("F") + QString::number(i + 1), 58 + i, 112 + i});
        const std::vector<KeyTableRow> block{
            {QStringLiteral("Screen"), 70, 44},    {QStringLiteral("Scroll"), 71, 145},
            {QStringLiteral("Pause"), 72, 19},     {QStringLiteral("Insert"), 73, 45},
            {QStringLiteral("Home"), 74, 36},      {QStringLiteral("PgUp"), 75, 33},
            {QStringLiteral("Del"), 76, 46},       {QStringLiteral("End"), 77, 35},
            {QStringLiteral("PgDn"), 78, 34},      {QString(QChar(0x2192)), 79, 39},
            {QString(QChar(0x2190)), 80, 37},      {QString(QChar(0x2193)), 81, 40},
            {QString(QChar(0x2191)), 82, 38},      {QStringLiteral("NumLock"), 83, 144},
            {QStringLiteral("Num/"), 84, 111},     {QStringLiteral("Num*"), 85, 106},
            {QStringLiteral("Num-"), 86, 109},     {QStringLiteral("Num+"), 87, 107},
        };
        rows.insert(rows.end(), block.begin(), block.end());
        range(QStringLiteral("Num"), QLatin1Char('1'), 9, 89, 97);
        rows.push_back({QStringLiteral("Num0"), 98, 96});
        rows.push_back({QStringLiteral("Num."), 99, 110});
        rows.push_back({QStringLiteral("APPs"), 101, 93});
        // A row with an empty name, usage 0 and virtual key 12: looking up an empty name or usage
        // 0 finds it.
        rows.push_back({QString(), 0, 12});
        return rows;
    }

    bool isFunctionKey(const KeyTableRow& row)
    {
        // F1 to F12 by usage, so keyOfName can leave them out.
        return row.usage >= 58 && row.usage <= 69;
    }

    const KeyTableRow* keyOfName(const QString& name, bool withFunctionKeys)
    {
        for (const KeyTableRow& row : KeyTable()) {
            // The first row with this name wins.
            if (row.name == name && (withFunctionKeys || !isFunctionKey(row)))
                return &row;
        }
        return nullptr;
    }

    const KeyTableRow* keyOfUsage(int usage)
    {
        for (const KeyTableRow& row : KeyTable()) {
            if (row.usage == usage)
                return &row;
        }
        return nullptr;
    }

    const ModifierRow* modifierOfBit(int bit)
    {
        for (const ModifierRow& row : ModifierTable()) {
            if (row.bit == bit)
                return &row;
        }
        return nullptr;
    }

    QString keyNameOfUsage(int usage)
    {
        const KeyTableRow* row = keyOfUsage(usage);
        return row ? row->name : QString();
    }

    // Read at each call: the macro page may have changed them since.
    const QString* mouseNameOfBit(int bit)
    {
        switch (bit) {
        case 1:
            return &MouseLeftName;
        case 2:
            return &MouseRightName;
        case 4:
            return &MouseMiddleName;
        case 8:
            // Bit 8 is the back button, bit 16 the forward one.
            return &MouseBackName;
        case 16:
            return &MouseForwardName;
        default:
            return nullptr;
        }
    }

    struct EventCode
    {
        int kind;
        int code;
    };

    std::optional<EventCode> macroCodeOfName(const QString& name, FunctionKeyLookup order)
    {
        // BeforeMouseNames lets F1 to F12 match before the modifier and mouse names;
        // AfterMouseNames tries them last, so a mouse button named like a function key resolves to
        // the button.
        const bool functionKeysFirst = order == FunctionKeyLookup::BeforeMouseNames;
        if (const KeyTableRow* key = keyOfName(name, functionKeysFirst))
            return EventCode{KindKey, key->usage};
        for (const ModifierRow& modifier : ModifierTable()) {
            // Only the side names (LCtrl to RWin) match here.
            if (modifier.sideName == name)
                return EventCode{KindModifier, modifier.bit};
        }
        for (int bit : {1, 2, 4, 8, 16}) {
            if (*mouseNameOfBit(bit) == name)
                return EventCode{KindMouse, bit};
        }
        if (!functionKeysFirst) {
            if (const KeyTableRow* key = keyOfName(name, true))
                return EventCode{KindKey, key->usage};
        }
        return std::nullopt;
    }

    // Split at "+", except that "Num+" at the start of a name, followed by "+" or the end, is one name.
    QStringList splitCombination(const QString& text)
    {
        static const QString keypadPlus = QStringLiteral("Num+");
        QStringList names;
        QString current;
        int i = 0;
        bool nameStart = true;
        // Example: "Ctrl+Num+" gives Ctrl and Num+; "Num++A" gives Num+ and A; "Num+A" gives Num
        // and A, as Num+ must be followed by + or the end; empty text gives one empty name.
        while (i < text.size()) {
            if (nameStart && text.midRef(i, keypadPlus.size()) == keypadPlus) {
                const int after = i + keypadPlus.size();
                if (after == text.size() || text.at(after) == QLatin1Char('+')) {
                    current = keypadPlus;
                    i = after;
                    nameStart = false;
                    continue;
                }
            }
            if (text.at(i) == QLatin1Char('+')) {
                names << current;
                current.clear();
                nameStart = true;
            } else {
                current += text.at(i);
                nameStart = false;
            }
            ++i;
        }
        names << current;
        return names;
    }
} // namespace

const std::vector<KeyTableRow>& KeyTable()
{
    // Built on the first call; C++ initialises a function-local static once, even when first calls
    // run at the same time.
    static const std::vector<KeyTableRow> table = buildKeyTable();
    return table;
}

const std::vector<ModifierRow>& ModifierTable()
{
    // Bits 1 to 8 are the left modifiers, 16 to 128 the right ones; both sides share a plain name.
    static const std::vector<ModifierRow> table{
        {1, QStringLiteral("LCtrl"), QStringLiteral("Ctrl"), 162},
        {2, QStringLiteral("LShift"), QStringLiteral("Shift"), 160},
        {4, QStringLiteral("LAlt"), QStringLiteral("Alt"), 164},
        {8, QStringLiteral("LWin"), QStringLiteral("Win"), 91},
        {16, QStringLiteral("RCtrl"), QStringLiteral("Ctrl"), 163},
        {32, QStringLiteral("RShift"), QStringLiteral("Shift"), 161},
        {64, QStringLiteral("RAlt"), QStringLiteral("Alt"), 165},
        {128, QStringLiteral("RWin"), QStringLiteral("Win"), 92},
    };
    return table;
}

const std::vector<MediaKeyRow>& MediaKeyTable()
{
    // The option buttons' object names do not describe their keys; this table is the only link.
    static const std::vector<MediaKeyRow> table{
        {0x183, "Player"},        {0x0CD, "StartPause_2"},  {0x0B5, "BackMusic_2"},   {0x0B6, "TopMusic_2"},
        {0x0B7, "Mute"},          {0x0E2, "VolumeUp"},      {0x0E9, "VolumeDown"},    {0x0EA, "VolumeDown_4"},
        {0x18A, "VolumeDown_5"},  {0x192, "VolumeDown_6"},  {0x194, "VolumeDown_3"},  {0x223, "VolumeDown_8"},
        {0x221, "VolumeDown_9"},  {0x225, "VolumeDown_7"},  {0x224, "VolumeDown_10"}, {0x226, "VolumeDown_12"},
        {0x227, "VolumeDown_13"}, {0x22A, "VolumeDown_11"},
    };
    return table;
}

QString MacroText(int code)
{
    // Only the low byte shows, as two uppercase hex digits: 0x1E2 gives 0xE2 and 4 gives 0x04.
    // HexCodeToKeyName reads back exactly this form.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(code & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

KeyRecord KeyNameToCode(const QString& name, int index, int count, KeyRecord record)
{
    // Only an index below count and a count of at most three fit the six events; anything else
    // returns the record unchanged.
    if (index < 0 || index >= count || count > MaxCombinationNames)
        return record;
    KeyEvent& press = record.events[index];
    // Presses fill from the front and releases mirror them from the back: with count 3, index 0
    // uses events 0 and 5 and index 2 uses events 2 and 3, so keys are released in reverse order.
    KeyEvent& release = record.events[2 * count - 1 - index];
    int kind = KindKey;
    std::optional<int> code;
    // Only the left modifiers' plain names (Ctrl, Shift, Alt, Win) are matched, so a combination
    // always stores a left modifier bit.
    for (int bit : {1, 2, 4, 8}) {
        if (modifierOfBit(bit)->plainName == name) {
            kind = KindModifier;
            code = bit;
        }
    }
    if (!code) {
        if (const KeyTableRow* key = keyOfName(name, true))
            code = key->usage;
    }
    press.action = 0;
    release.action = 1;
    press.delay = CombinationDelay;
    release.delay = CombinationDelay;
    press.kind = static_cast<uint8_t>(kind);
    release.kind = static_cast<uint8_t>(kind);
    // An unknown name keeps the code already in the record, zero when ParseKeyCombination built
    // it, but is still stored as a key press and release.
    if (code) {
        press.code = static_cast<uint16_t>(*code);
        release.code = static_cast<uint16_t>(*code);
    }
    return record;
}

QStringList SplitKeyCombination(const QString& text)
{
    return splitCombination(text);
}

KeyRecord ParseKeyCombination(const QString& text)
{
    QStringList names = splitCombination(text);
    // A record holds six events: a longer text (only possible from a configured default) keeps its first three.
    if (names.size() > MaxCombinationNames)
        names = names.mid(0, MaxCombinationNames);
    KeyRecord record;
    std::memset(&record, 0, sizeof(record));
    const int count = names.size();
    for (int i = 0; i < count; ++i)
        record = KeyNameToCode(names.at(i), i, count, record);
    // Example: "Ctrl+C" gives count 4: press modifier 1, press key 6, release key 6, release
    // modifier 1.
    record.count = static_cast<uint8_t>(2 * count);
    return record;
}

QString KeyCodeToPlainName(int code, int kind)
{
    // Codes 1, 2 and 128 are always read as modifiers; 4 to 64 depend on kind, as those values are
    // both modifier bits and key usages (4 is A, 64 is F7).
    switch (code) {
    case 1:
    case 2:
    case 128:
        return modifierOfBit(code)->plainName;
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
        if (kind == KindKey)
            return keyNameOfUsage(code);
        // Any kind other than key or modifier gives an empty name for these codes.
        return kind == KindModifier ? modifierOfBit(code)->plainName : QString();
    case 88: // keypad Enter has no name of its own
        return QStringLiteral("Enter");
    default:
        return keyNameOfUsage(code);
    }
}

KeyRecord MakeMediaRecord(int high, int low)
{
    KeyRecord record;
    std::memset(&record, 0, sizeof(record));
    // Example: high 0x02 and low 0x23 give consumer usage 0x0223.
    const auto code = static_cast<uint16_t>(((high & 0xFF) << 8) | (low & 0xFF));
    record.count = 2;
    record.events[0] = {0, KindConsumer, code, CombinationDelay};
    record.events[1] = {1, KindConsumer, code, CombinationDelay};
    return record;
}

int MediaKeyRowOfLowByte(int lowByte)
{
    const std::vector<MediaKeyRow>& table = MediaKeyTable();
    for (size_t row = 0; row < table.size(); ++row) {
        // Compares low bytes only, the part MacroText keeps; the first matching row wins.
        if ((table[row].usage & 0xFF) == lowByte)
            return static_cast<int>(row);
    }
    return -1;
}

QStringList KeyNameToHexCode(const QString& name)
{
    // Returns the code in MacroText form and the kind as a digit, or an empty list for an unknown
    // name.
    const std::optional<EventCode> found = macroCodeOfName(name, FunctionKeyLookup::AfterMouseNames);
    if (!found)
        return {};
    return {MacroText(found->code), QString::number(found->kind)};
}

QString HexCodeToKeyName(const QString& text, int kind)
{
    // Only "0x" followed by exactly two uppercase hex digits is read; lowercase digits give an
    // empty name.
    if (text.size() != 4 || !text.startsWith(QLatin1String("0x")))
        return {};
    int code = 0;
    for (int i = 2; i < 4; ++i) {
        const QChar digit = text.at(i);
        int value;
        if (digit >= QLatin1Char('0') && digit <= QLatin1Char('9'))
            value = digit.unicode() - '0';
        else if (digit >= QLatin1Char('A') && digit <= QLatin1Char('F'))
            value = digit.unicode() - 'A' + 10;
        else
            return {};
        code = code * 16 + value;
    }
    switch (kind) {
    case KindKey: {
        const KeyTableRow* row = keyOfUsage(code);
        return row ? row->name : QString();
    }
    case KindModifier: {
        const ModifierRow* row = modifierOfBit(code);
        // Modifiers come back by side name (LCtrl), not plain name.
        return row ? row->sideName : QString();
    }
    case KindMouse:
        // Only the single button bits 1, 2, 4, 8 and 16 have names; combined bits give an empty
        // name.
        return MouseCodeToName(code);
    default:
        return {};
    }
}

QString KeyCodeToSideName(int code, int kind)
{
    QString name;
    // Unlike KeyCodeToPlainName, modifiers come back by side name, 64 gives the key name F7 for
    // every kind but modifier, and 4 to 32 give no name for kinds other than key and modifier.
    switch (code) {
    case 1:
    case 2:
    case 128:
        name = modifierOfBit(code)->sideName;
        break;
    case 4:
    case 8:
    case 16:
    case 32:
        if (kind == KindKey)
            name = keyNameOfUsage(code);
        else if (kind == KindModifier)
            name = modifierOfBit(code)->sideName;
        break;
    case 64:
        name = kind == KindModifier ? modifierOfBit(code)->sideName : keyNameOfUsage(code);
        break;
    case 88:
        name = QStringLiteral("Enter");
        break;
    default:
        name = keyNameOfUsage(code);
        break;
    }
    return name;
}

QString MouseCodeToName(int bits)
{
    const QString* name = mouseNameOfBit(bits);
    return name ? *name : QString();
}

void SetMacroEventCode(const QString& name, int index, MacroBlock& block, FunctionKeyLookup order)
{
    // Indexes outside the 70 events are ignored.
    if (index < 0 || index >= MacroEvents)
        return;
    KeyEvent& event = block.events[index];
    const std::optional<EventCode> found = macroCodeOfName(name, order);
    // An unknown name marks the event as a key and keeps its old code.
    if (!found) {
        event.kind = KindKey;
        return;
    }
    event.kind = static_cast<uint8_t>(found->kind);
    event.code = static_cast<uint16_t>(found->code);
}

QString VirtualKeyToName(int virtualKey, bool withSideModifiers)
{
    // A key that is not found and a row with an empty name both give an empty string.
    return VirtualKeyName(virtualKey, withSideModifiers).value_or(QString());
}

std::optional<QString> VirtualKeyName(int virtualKey, bool withSideModifiers)
{
    for (const KeyTableRow& row : KeyTable()) {
        if (row.virtualKey == virtualKey)
            return row.name;
    }
    // Key rows are searched first; modifier virtual keys are named only when side modifiers are
    // asked for.
    if (withSideModifiers) {
        for (const ModifierRow& row : ModifierTable()) {
            if (row.virtualKey == virtualKey)
                return row.sideName;
        }
    }
    return std::nullopt;
}
