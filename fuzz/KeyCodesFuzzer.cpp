// Key names and typed key combinations, as the combination dialog's field and the macro files give them:
// each line of the input is one text. A combination the record takes must name back what was typed, and a
// key name's macro text must read back as the same name.

#include "core/ButtonFunctionText.h"
#include "core/KeyCodes.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    [[noreturn]] void fail(const char* what, const QString& text)
    {
        std::fprintf(stderr, "key codes: %s: \"%s\"\n", what, qPrintable(text));
        std::abort();
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    MacroBlock block;
    std::memset(&block, 0, sizeof block);
    int event = 0;
    for (const QString& text : input.split(QLatin1Char('\n'))) {
        const KeyRecord record = ParseKeyCombination(text);
        if (record.count > 6)
            fail("a combination of more than six events", text);
        SplitKeyCombination(text);
        KeyNameToCode(text, event % 4, 3, record);

        const QStringList macroText = KeyNameToHexCode(text);
        if (!macroText.isEmpty()) {
            if (macroText.size() != 2)
                fail("a macro text without its kind", text);
            if (HexCodeToKeyName(macroText.at(0), macroText.at(1).toInt()) != text)
                fail("a macro text that reads back as another name", text);
        }
        HexCodeToKeyName(text, event % 5);
        SetMacroEventCode(text, event % 70, block, event % 2 ? FunctionKeyLookup::AfterMouseNames
                                                             : FunctionKeyLookup::BeforeMouseNames);
        ++event;
    }
    // The names shown for whatever codes the input holds, as a device could send them.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        KeyCodeToPlainName(data[i], data[i + 1] % 5);
        KeyCodeToSideName(data[i], data[i + 1] % 5);
        MouseCodeToName(data[i]);
        VirtualKeyName(data[i], data[i + 1] & 1);
        MediaKeyRowOfLowByte(data[i]);
    }
    return 0;
}
