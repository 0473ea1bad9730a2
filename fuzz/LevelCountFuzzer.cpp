// usersetting/SensorPage/Level.ini: the number of DPI levels the sensor page shows. A count read from a
// file written with it must be that count.

#include "core/LevelCountFile.h"
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString path = FuzzInput::scratchPath(QStringLiteral("SensorPage/Level.ini"));
    FuzzInput::write(path, data, size);
    const int count = ReadLevelCountFile(path);
    if (WriteLevelCountFile(path, count) && ReadLevelCountFile(path) != count) {
        std::fprintf(stderr, "level count: %d does not read back from its own file\n", count);
        std::abort();
    }
    return 0;
}
