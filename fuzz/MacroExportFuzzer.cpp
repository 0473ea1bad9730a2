// A macro export file the user picks to import: a data stream of three fields and the rows with icons. What
// the import would take (a name that names a macro file, a repeat value, the rows within a macro) must come
// back the same from a file the page writes of it.

#include "core/MacroFile.h"
#include "fuzz/FuzzInput.h"
#include "macro/MacroExportFile.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const MacroExportContent content = MacroExportFile::Read(buffer);
    if (content.items.size() > MacroExportFile::MaxItems) {
        std::fprintf(stderr, "macro export: more rows than a macro holds\n");
        std::abort();
    }
    if (content.outOfBounds || content.tag != QLatin1String("Quelb") || !MacroExportFile::ImportableName(content.name)
        || !MacroFile::IsRepeatText(content.repeat))
        return 0;
    QVector<MacroItem> rows;
    for (const MacroExportItem& item : content.items)
        rows.append({item.text, item.type});
    MacroFile::Text(content.repeat, rows);

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    MacroExportFile::Write(out, content.name, content.repeat, content.items);
    out.close();
    out.open(QIODevice::ReadOnly);
    const MacroExportContent again = MacroExportFile::Read(out);
    bool same = !again.outOfBounds && again.name == content.name && again.repeat == content.repeat
                && again.items.size() == content.items.size();
    for (int i = 0; same && i < again.items.size(); ++i)
        same = again.items.at(i).text == content.items.at(i).text && again.items.at(i).type == content.items.at(i).type;
    if (!same) {
        std::fprintf(stderr, "macro export: an importable file does not come back from its own export\n");
        std::abort();
    }
    return 0;
}
