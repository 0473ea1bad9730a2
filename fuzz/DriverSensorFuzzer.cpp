// driver_sensor.h: the capability lists and the named constants; every name has its value.

#include "core/DriverSensorFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString path = FuzzInput::scratchPath(QStringLiteral("driver_sensor.h"));
    FuzzInput::write(path, data, size);
    // Any input, including an empty or unreadable one, must yield one value per name and one
    // support list per key of SupportKeys; a mismatch aborts the run so the fuzzer records it.
    const DriverSensorFile file = ReadDriverSensorFile(path);
    if (file.names.size() != file.values.size()
        || file.supportLists.size() != DriverSensorFile::SupportKeys().size()) {
        std::fprintf(stderr, "driver_sensor.h: names and values, or lists and keys, apart\n");
        std::abort();
    }
    return 0;
}
