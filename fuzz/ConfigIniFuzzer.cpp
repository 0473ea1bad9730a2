// Config.ini: the store's INI reading, every kind of read the program makes of it, the typed catalogue
// over every model it holds, each model's DPI range with its segments and snapping, and the catalogue walk of
// a scan that meets a mouse of another customer.

#include "core/Catalogue.h"
#include "core/ConfigIni.h"
#include "core/DeviceEnumeration.h"
#include "core/DpiRange.h"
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

    const Catalogue catalogue = Catalogue::load();
    catalogue.option().productIds();
    for (int index = -1; index <= catalogue.size(); ++index) {
        const CatalogueModel& model = catalogue.model(index);
        for (int level = -1; level <= 8; ++level)
            model.dpiColorText(level);
        for (int k = 0; k <= CatalogueModel::KeyParamCount + 1; ++k)
            model.hasKeyDefault(k);
        model.hasAdveanced();
        for (const uint8_t mode : {0, 1, 2, 4, 5, 255})
            model.receiverImage(mode);
        if (LoadDpiRange(model.dpiRange)) {
            DpiSegment segment;
            for (int k = 0; k <= 9; ++k)
                DpiRangeSegment(k, segment);
            for (const int value : {-1, 0, 50, 1600, 26000, 65535}) {
                SnapDpiValue(value);
                StepDpiUp(value);
                StepDpiDown(value);
            }
        }
        catalogue.indexOfMid(model.mid);
        catalogue.indexOfIds(catalogue.option().cid, model.mid);
    }
    // A customer id no catalogue can hold: the walk meets every model.
    catalogue.indexOfIds(0x1FF, 0x1FF);
    FindCatalogueGroup(0x1FF, 0x1FF);
    return 0;
}
