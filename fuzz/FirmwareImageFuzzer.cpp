// Firmware images in bin/: the header reader and the whole-image check on the bytes as they are, then
// the searches over a folder holding the input and a copy whose length and checksum are made to fit
// (so the searches get past the check). An image a search takes is whole, and is what the device
// library is handed.

#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "fuzz/FuzzInput.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    void upgradeCallback(const uint8_t*)
    {
    }

    void mustBeWhole(const QByteArray& image)
    {
        if (!FirmwareImageFormat::isWholeImage(reinterpret_cast<const uint8_t*>(image.constData()),
                                               std::size_t(image.size()))) {
            std::fprintf(stderr, "firmware: a search took an image that is not whole\n");
            std::abort();
        }
    }

    // The input with its payload length and checksum set to what follows the header.
    QByteArray fitted(const uint8_t* data, size_t size)
    {
        using namespace FirmwareImageFormat;
        QByteArray image(reinterpret_cast<const char*>(data), int(size));
        if (size < HeaderSize || size - HeaderSize > MaxPayloadLength)
            return image;
        const auto put = [&image](std::size_t offset, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                image[int(offset) + i] = char(value >> (8 * i) & 0xFF);
        };
        std::memcpy(image.data() + MagicOffset, Magic, sizeof Magic);
        const uint32_t length = uint32_t(size - HeaderSize);
        put(PayloadLengthOffset, length);
        put(PayloadCrcOffset, crc32(reinterpret_cast<const uint8_t*>(image.constData()) + HeaderSize, length));
        return image;
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString folder = [] {
        HIDUsbSim::resetEmpty();
        const QString path = FuzzInput::scratchPath(QStringLiteral("bin"));
        SetFirmwareFolder(path);
        return path;
    }();

    // On the buffer itself: exactly the input's size, so a read beyond it is caught.
    FirmwareImageFormat::isWholeImage(data, size);
    const QByteArray raw(reinterpret_cast<const char*>(data), int(size));
    FirmwareImageHeader header;
    ReadFirmwareImageHeader(raw, header);
    ReadWholeFirmwareImage(raw, header);

    FuzzInput::write(folder + QStringLiteral("/a.bin"), data, size);
    const QByteArray copy = fitted(data, size);
    FuzzInput::write(folder + QStringLiteral("/b.bin"), reinterpret_cast<const uint8_t*>(copy.constData()),
                     std::size_t(copy.size()));
    FirmwareImageHeader fittedHeader;
    if (!ReadFirmwareImageHeader(copy, fittedHeader))
        return 0;

    for (const QString& version : {QString(), QStringLiteral("v0.0"), FirmwareVersionText(fittedHeader.version)}) {
        FindFirmwareImage(fittedHeader.kind, version, fittedHeader.name, fittedHeader.cid, fittedHeader.mid);
        if (!FindNewFirmware(fittedHeader.kind, version, fittedHeader.name, fittedHeader.cid, fittedHeader.mid))
            continue;
        const QByteArray image = FoundFirmwareImages.value(0);
        mustBeWhole(image);
        // No device is attached: the library checks the image and finds nothing to flash.
        int count = 5;
        const auto* bytes = reinterpret_cast<const uint8_t*>(image.constData());
        UsbUpgradeC_FindBootDevices(bytes, &count);
        UsbUpgrade_Start(bytes, upgradeCallback, 1000);
    }
    return 0;
}
