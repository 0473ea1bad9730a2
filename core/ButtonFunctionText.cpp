/*
 * Turns a button's function type and value into the text its selector shows. Most types pick the
 * object name of the option button that assigns the function and ask sources.optionText for that
 * button's current text. Combinations, macros and DPI locks instead build their text from the key
 * record, the macro block or the DPI code. A type or value with no text gives nullopt, and a
 * function without its own key record or macro ignores those arguments.
 */
#include "ButtonFunctionText.h"

#include "core/KeyCodes.h"
#include "core/MacroFiles.h"

#include <QLatin1String>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
    // The option button of a function value; nullptr for a value it does not know.
    const char* optionOfValue(int value, std::initializer_list<std::pair<int, const char*>> options)
    {
        // Linear search: the first pair whose value matches wins, and a value in no pair gives
        // nullptr.
        for (const auto& option : options) {
            if (option.first == value)
                return option.second;
        }
        return nullptr;
    }

    std::optional<QString> keyText(const KeyRecord& keys, const ButtonTextSources& sources)
    {
        // Kind 2 marks a media key: only event 0 is read, and the low byte of its code picks a
        // media key row; a byte with no row gives nullopt instead of text.
        if (keys.events[0].kind == 2) {
            const int row = MediaKeyRowOfLowByte(keys.events[0].code & 0xFF);
            if (row < 0)
                return std::nullopt;
            return sources.optionText(QLatin1String(MediaKeyTable().at(row).optionButton));
        }
        // A record holds six events; a larger count read from a device or a file must not reach past them.
        const int names = std::min<int>(keys.count, 6) / 2;
        QString text;
        for (int i = 0; i < names; ++i) {
            if (i > 0)
                text += QLatin1Char('+');
            text += KeyCodeToPlainName(keys.events[i].code & 0xFF, keys.events[i].kind);
        }
        return text;
    }
} // namespace

std::optional<QString> ButtonFunctionText(int type, int value1, const KeyRecord& keys, const MacroBlock& macro,
                                          const ButtonTextSources& sources)
{
    // Stays null for an unknown type (default) or a value missing from its type's list, which ends
    // in nullopt at the bottom.
    const char* option = nullptr;
    switch (type) {
    case KeyNone:
        option = "DPI_5";
        break;
    case KeyMouseButton:
        option = optionOfValue(
            value1, {{1, "LeftKey_3"}, {2, "RightKey_3"}, {4, "MidKey"}, {8, "BackKey_2"}, {16, "ForWardKey"}});
        break;
    case KeyDpiSwitch:
        option = optionOfValue(value1, {{1, "VolumeUp_8"}, {2, "VolumeUp_9"}, {3, "VolumeUp_10"}});
        break;
    case KeyHorizontalScroll:
        option = optionOfValue(value1, {{1, "VolumeUp_2"}, {2, "VolumeDown_2"}});
        break;
    case KeyFire:
        option = "DPI_6";
        break;
    case KeyCombination:
        return keyText(keys, sources);
    case KeyMacro:
        // Nothing is looked up for a macro: the block's own name follows the prefix.
        return sources.macroPrefix + MacroBlockName(macro);
    case KeyReportRateSwitch:
        option = "DPI_2";
        break;
    case KeyLightToggle:
        option = optionOfValue(value1, {{0, "VolumeUp_4"}, {1, "VolumeUp_5"}, {3, "VolumeUp_6"}, {4, "VolumeUp_7"}});
        break;
    case KeyProfileSwitch:
        option = "DPI_3";
        break;
    case KeyDpiLock:
        // Worked case: with "DPI_4" showing "Lock" and dpiCodeToValue(value1) giving 1600, the
        // text is "Lock-1600".
        return sources.optionText(QStringLiteral("DPI_4")) + QLatin1Char('-')
               + QString::number(sources.dpiCodeToValue(value1));
    case KeyVerticalScroll:
        option = optionOfValue(value1, {{1, "VolumeUp_14"}, {2, "VolumeDown_14"}});
        break;
    default:
        break;
    }
    if (!option)
        return std::nullopt;
    return sources.optionText(QLatin1String(option));
}
