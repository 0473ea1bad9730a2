// registry.ini: the values the program reads, by key paths with and without the hive, and a write
// and a removal that make the settings object write back what it read.

#include "core/FirmwareFiles.h"
#include "fuzz/FuzzInput.h"
#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    FuzzInput::write(Registry::filePath(), data, size);
    const QString key = MouseDriveTestKey();
    // The repair check reads the failure record as four numbers.
    for (const QString& item : ReadUpdateFailInfo().split(QLatin1Char(',')))
        item.toInt();
    Registry::value(key, QStringLiteral("MouseVer4317")).toString();
    Registry::value(QStringLiteral("Software\\Vorn Vuzoza Mouse"), QString()).toInt();
    Registry::value(QStringLiteral("HKEY_CURRENT_USER/Software"), QStringLiteral("a/b")).toString();
    Registry::setValue(key, QStringLiteral("MouseVer4318"), QStringLiteral("v1.2"));
    RemoveUpdateFailInfo();
    return 0;
}
