#pragma once

#include "protocol/FlashDataMap.h"

#include <QString>

#include <functional>
#include <optional>

// Where a button selector's text comes from besides the record.
struct ButtonTextSources
{
    // The current text of an option button of the page, by object name.
    std::function<QString(const QString& objectName)> optionText;
    // The resolution a DPI-lock code stands for.
    std::function<int(int code)> dpiCodeToValue;
    // Put before a macro's name.
    QString macroPrefix;
};

// The text naming a button's function: the text of the option button that assigns it, the key names of a
// combination joined by "+", a DPI lock with its resolution, or a macro with its name. nullopt for a type
// or value without a text, which leaves the selector as it was. Only the first six events of the key
// record are read, whatever its count.
std::optional<QString> ButtonFunctionText(int type, int value1, const KeyRecord& keys, const MacroBlock& macro,
                                          const ButtonTextSources& sources);
