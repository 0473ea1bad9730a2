// A macro export file the user picks to import: a data stream of three fields and the rows with icons.

#include "fuzz/FuzzInput.h"
#include "macro/MacroExportFile.h"

#include <QBuffer>
#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Icons are read as pixmaps, which need a GUI application.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app)
    FuzzInput::setUp();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MacroExportFile::Read(buffer);
    return 0;
}
