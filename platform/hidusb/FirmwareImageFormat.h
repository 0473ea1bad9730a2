#pragma once

#include <cstddef>
#include <cstdint>

// Layout of a firmware image file (bin/*.bin), shared by the device library and the image generator.
// The whole file is the image: a 728-byte header, then the payload. Multi-byte fields little-endian.
// The program itself reads only version, kind, CID, MID and name; bytes 0-15 are the library's own,
// because the upgrade call carries no length.
namespace FirmwareImageFormat
{
    constexpr std::size_t HeaderSize = 728;

    constexpr std::size_t MagicOffset = 0;          // 4 bytes "VVFW"
    constexpr std::size_t PayloadLengthOffset = 4;  // u32: bytes after the header
    constexpr std::size_t PayloadCrcOffset = 8;     // u32: CRC-32 of the payload (crc32() below)
    constexpr std::size_t ReceiverClassOffset = 12; // u8: receiver images: 1, 2, 4 or 8 (kHz); mouse images 0
    // 13..15 reserved, zero
    constexpr std::size_t VersionOffset = 16; // u32: bits 0-7 minor, 8-31 major
    constexpr std::size_t KindOffset = 20;    // u8
    constexpr std::size_t CidOffset = 21;     // u8
    constexpr std::size_t MidOffset = 22;     // u8
    constexpr std::size_t NameOffset = 87;    // 64 bytes, zero-terminated unless all 64 are used
    constexpr std::size_t NameSize = 64;

    constexpr uint8_t KindMouse = 210;
    constexpr uint8_t KindReceiver = 211;
    constexpr char Magic[4] = {'V', 'V', 'F', 'W'};
    // The version (1.3) of the images the build ships in bin/ and of the simulated devices' firmware, so the
    // program offers an update only for a device described as older.
    constexpr uint32_t ShippedVersion = 0x0103;
    // Bounds what the library reads behind the header of an image handed over without a length.
    constexpr uint32_t MaxPayloadLength = 1024 * 1024;

    // CRC-32 (IEEE 802.3, reflected, as zlib computes it).
    inline uint32_t crc32(const uint8_t* data, std::size_t length)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < length; ++i) {
            crc ^= data[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    inline uint32_t readU32(const uint8_t* bytes)
    {
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }

    // Whether size bytes at data are one whole image: the magic, a payload length (at most
    // MaxPayloadLength) that is exactly what follows the header, and the payload's checksum.
    // Reads nothing beyond size.
    inline bool isWholeImage(const uint8_t* data, std::size_t size)
    {
        if (!data || size < HeaderSize)
            return false;
        for (std::size_t i = 0; i < sizeof(Magic); ++i) {
            if (data[MagicOffset + i] != uint8_t(Magic[i]))
                return false;
        }
        const uint32_t payloadLength = readU32(data + PayloadLengthOffset);
        if (payloadLength > MaxPayloadLength || size - HeaderSize != payloadLength)
            return false;
        return crc32(data + HeaderSize, payloadLength) == readU32(data + PayloadCrcOffset);
    }
} // namespace FirmwareImageFormat
