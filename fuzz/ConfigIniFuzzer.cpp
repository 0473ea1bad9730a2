// Config.ini: the store's INI reading, every kind of read the program makes of it, and the
// catalogue walk of a scan that meets a mouse of another customer.

#include "core/ConfigIni.h"
#include "core/DeviceEnumeration.h"
#include "fuzz/FuzzInput.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString path = FuzzInput::scratchPath(QStringLiteral("Config.ini"));
    FuzzInput::write(path, data, size);
    ConfigIni* config = ConfigIni::Instance();
    config->LoadFrom(path);

    static const QStringList optionKeys{
        "LabelColor",    "ButtonColor",   "LinEditColor",  "SliderColor",   "ShowBatteryValue", "DeviceTotal",
        "CID",           "VID",           "USB_PID",       "Wireless_PID",  "Wireless2_PID",    "Wireless4_PID",
        "Wireless8_PID", "ScreenPanelVid", "ScreenPanelPids"};
    for (const QString& key : optionKeys) {
        config->GetValue(QStringLiteral("Option"), key);
        config->GetValueList(QStringLiteral("Option"), key);
    }
    static const QStringList driveKeys{"MID",       "Sensor",    "DPIMaxGrade", "DPIRange",  "DPIColor",
                                       "DPIGrade",  "KeyNumber", "KeyParam1",   "KeyParam6", "Adveanced",
                                       "MM",        "DM",        "D2M",         "D4M",       "D8M"};
    for (int n = 1; n <= 3; ++n) {
        for (const QString& key : driveKeys)
            config->GetValueList(QStringLiteral("Drive%1").arg(n), key);
    }
    // A customer id no catalogue can hold: the walk meets every group.
    FindCatalogueGroup(0x1FF, 0x1FF);
    return 0;
}
