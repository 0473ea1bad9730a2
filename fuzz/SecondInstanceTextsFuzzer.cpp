// The language file the second-instance notice reads itself, before the language tables exist.

#include "core/SecondInstanceTexts.h"
#include "fuzz/FuzzInput.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    SecondInstanceTexts::Read(file);
    return 0;
}
