// The per-model image cache in Device_Info: a file that reads as a record is written back and must
// read back as the same record.

#include "core/DeviceInfoCache.h"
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
    return 0;
}
