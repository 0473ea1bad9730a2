// Configuration import files: a record the reader accepts must hold counts a page may use as bounds,
// and must come back the same through an export of its own.

#include "core/ConfigExportFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString path = FuzzInput::scratchPath(QStringLiteral("import.bin"));
    static const QString exported = FuzzInput::scratchPath(QStringLiteral("export.bin"));
    FuzzInput::write(path, data, size);
    for (const char* sensor : {"3395", "3950"}) {
        FlashDataMap record{};
        const int result = ReadConfigExportFile(path, QString::fromLatin1(sensor), 4, record);
        if (result != ImportAccepted)
            continue;
        FlashDataMap again{};
        if (!RecordCountsPlausible(record) || record.dpiLevelCount > 4
            || !WriteConfigExportFile(exported, QString::fromLatin1(sensor), record)
            || ReadConfigExportFile(exported, QString::fromLatin1(sensor), 4, again) != ImportAccepted
            || std::memcmp(&record, &again, sizeof record) != 0) {
            std::fprintf(stderr, "import: an accepted record breaks its bounds or its own export\n");
            std::abort();
        }
    }
    return 0;
}
