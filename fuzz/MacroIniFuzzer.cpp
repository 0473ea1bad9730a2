// Macro.ini: read again after each input, the values the program reads, and a change that goes through
// whatever the file holds, altering no key it could read and losing none without a copy of the file.

#include "core/MacroIni.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    MacroIni* macros = MacroIni::Instance();
    FuzzInput::write(macros->Path(), data, size);
    macros->Reload();
    macros->GetValue(QStringLiteral("Language"), QStringLiteral("Language")).toInt();
    macros->GetValueList(QStringLiteral("Language"), QStringLiteral("Language"));
    macros->GetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"));
    macros->GetValue(QStringLiteral("Start"), QStringLiteral("Start"));
    const QMap<QString, QVariant> before = FuzzInput::settingsValues(macros->Path(), "UTF-8");
    const bool changed = macros->SetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"), QStringLiteral("1"));
    FuzzInput::requireChange(changed, before, macros->Path(), "UTF-8", QStringLiteral("IsShow"), QStringLiteral("1"),
                             QByteArray(reinterpret_cast<const char*>(data), int(size)));
    macros->Reload();
    return 0;
}
