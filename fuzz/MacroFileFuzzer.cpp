// A macro file of the user's folder (<name>.ini), as the macro page parses it and the button page reads it
// into a block; the same bytes also as a block a device sent.

#include "core/ButtonMacroFile.h"
#include "core/MacroFile.h"
#include "core/MacroFiles.h"
#include "fuzz/FuzzInput.h"

#include <QBuffer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QByteArray copy = bytes;
    QBuffer file(&copy);
    file.open(QIODevice::ReadOnly);
    const MacroFileContent content = MacroFile::Read(file);
    if (content.items.size() > MacroFile::MaxRows) {
        std::fprintf(stderr, "macro file: more rows than a macro holds\n");
        std::abort();
    }
    MacroFile::Parse(bytes);
    const MacroBlock built = MacroFile::BuildBlock(QStringLiteral("fuzz"), content.items);
    MacroFile::BlockItems(built);
    MacroFile::Text(QString::number(content.repeat), content.items);

    static const QString name = QStringLiteral("fuzz");
    FuzzInput::write(MacroFolderPath() + QStringLiteral("/fuzz.ini"), data, size);
    bool ok = false;
    ReadMacroFileBlock(name, ok);
    ReadMacroFileHeadText(name);

    MacroBlock device;
    std::memset(&device, 0, sizeof device);
    std::memcpy(&device, data, std::min(size, sizeof device));
    MacroFile::BlockItems(device);
    return 0;
}
