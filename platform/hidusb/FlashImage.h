#pragma once

#include <QByteArray>

struct FlashDataMap;

// The device's flash image: the whole 10,428-byte record in 6,912 bytes.
//
//   [0..3]    "VVFM"
//   [4..5]    u16 format version (1)
//   [6..7]    u16 bytes used, counted from byte 12
//   [8..11]   u32 CRC-32 of the used bytes
//   [12..967] record bytes 0x000..0x3BB verbatim (settings, key functions, key records, padding included)
//   [968..969] u16 mask of the macro blocks that follow (bit b: block b is not all zero)
//   then per block in the mask, in button order:
//             u8 stored events n, nameLength, name[30], count, n events of 8 bytes
//             (n = position of the last non-zero event + 1; the events after it are zero)
//   rest      zero
//
// Capacity: the used macro blocks take at most 5,942 bytes, 33 per block plus 8 per stored event:
// ten full 70-event blocks, or all sixteen blocks with 676 events between them. A record beyond that
// has no image; the device keeps its flash. Every record within it comes back byte for byte.
namespace FlashImage
{
    constexpr int ImageSize = 6912;
    constexpr int MacroCapacity = 5942;

    // Empty when the record does not fit.
    QByteArray encode(const FlashDataMap& record);
    // False (record untouched) unless image holds ImageSize bytes of a valid image.
    bool decode(const char* image, FlashDataMap& record);
} // namespace FlashImage
