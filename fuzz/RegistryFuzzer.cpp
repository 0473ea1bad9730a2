// registry.ini: the values the program reads, by key paths with and without the hive, and a write and a
// removal that go through whatever the file holds, altering no key it could read and losing none without a
// copy of the file.

#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdatePlan.h"
#include "fuzz/FuzzInput.h"
#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    FuzzInput::write(Registry::filePath(), data, size);
    const QString key = MouseDriveTestKey();
    // The update checks read the failure record through its one parser.
    FirmwareUpdatePlan::ParseUpdateFailInfo(ReadUpdateFailInfo());
    Registry::value(key, QStringLiteral("MouseVer4317")).toString();
    Registry::value(QStringLiteral("Software\\Vorn Vuzoza Mouse"), QString()).toInt();
    Registry::value(QStringLiteral("HKEY_CURRENT_USER/Software"), QStringLiteral("a/b")).toString();
    const QMap<QString, QVariant> before = FuzzInput::settingsValues(Registry::filePath(), nullptr);
    const bool changed = Registry::setValue(key, QStringLiteral("MouseVer4318"), QStringLiteral("v1.2"));
    FuzzInput::requireChange(changed, before, Registry::filePath(), nullptr, QStringLiteral("MouseVer4318"),
                             QStringLiteral("v1.2"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!RemoveUpdateFailInfo() || !ReadUpdateFailInfo().isEmpty())
        FuzzInput::fail(QStringLiteral("the failed update's record was not removed"));
    return 0;
}
