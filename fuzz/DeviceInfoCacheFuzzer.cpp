// The per-model image cache in Device_Info: a file that reads as a record is written back and must
// read back as the same record. The record is then looked at as the pages look at a cached one offline:
// its counts, its settings against the pages' lists, each button's text and each macro block's rows.

#include "core/ButtonFunctionText.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceInfoCache.h"
#include "core/DpiCodes.h"
#include "core/MacroFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString name = DeviceCacheName(0x112B);
    FuzzInput::write(DeviceCacheFile(name), data, size);
    FlashDataMap record{};
    if (!ReadDeviceInfoFile(name, record))
        return 0;
    WriteDeviceInfoFile(name, record);
    FlashDataMap again{};
    if (!ReadDeviceInfoFile(name, again) || std::memcmp(&record, &again, sizeof record) != 0) {
        std::fprintf(stderr, "cache: a record read from a file does not come back from its own file\n");
        std::abort();
    }
    if (!RecordCountsPlausible(record))
        return 0;
    RecordFieldsKnown(record);
    const ButtonTextSources sources{[](const QString& name) { return name; }, [](int code) { return code * 50; },
                                    QStringLiteral("M-")};
    for (int button = 0; button < 16; ++button) {
        const KeyFunction& function = record.keyFunctions[button];
        ButtonFunctionText(function.type, function.value1, record.keyRecords[button], record.macroBlocks[button],
                           sources);
        MacroFile::BlockItems(record.macroBlocks[button]);
    }
    for (int level = 0; level < record.dpiLevelCount; ++level)
        DecodeDpiValue(record.dpiLevels[level].code[0], record.dpiLevels[level].code[2]);
    return 0;
}
