// The device library's image decoder (ProtocolDataParser) on the 6,912 bytes of a device's whole
// image: the input as it stands and with its checksum made to fit, so the macro blocks are reached.
// A record the decoder accepts fits the image again and comes back byte for byte.

#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/FlashImage.h"
#include "platform/hidusb/HIDUsb.h"
#include "protocol/FlashDataMap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
    void decode(const uint8_t* image)
    {
        FlashDataMap record{};
        if (!ProtocolDataParser(image, &record))
            return;
        const QByteArray again = FlashImage::encode(record);
        FlashDataMap back{};
        if (again.size() != FlashImage::ImageSize || !FlashImage::decode(again.constData(), back)
            || std::memcmp(&record, &back, sizeof record) != 0) {
            std::fprintf(stderr, "flash image: an accepted record does not come back through its own image\n");
            std::abort();
        }
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr std::size_t imageSize = FlashImage::ImageSize;
    // Exactly the image's size on the heap: the decoder is handed a pointer without a length.
    const std::unique_ptr<uint8_t[]> image(new uint8_t[imageSize]());
    std::memcpy(image.get(), data, std::min(size, imageSize));
    decode(image.get());

    const uint16_t used = uint16_t(image[6] | image[7] << 8);
    if (used <= imageSize - 12) {
        const uint32_t crc = FirmwareImageFormat::crc32(image.get() + 12, used);
        for (int i = 0; i < 4; ++i)
            image[8 + i] = uint8_t(crc >> (8 * i));
        decode(image.get());
    }
    return 0;
}
