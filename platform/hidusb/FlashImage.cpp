/*
 * Packs a FlashDataMap into the fixed-size flash image and unpacks it again. encode copies the
 * record's bytes before macroBlocks unchanged. It then writes only the macro blocks that are not
 * all zero, each cut after its last non-zero event and preceded by its stored-event count. The
 * 12-byte header seals the used bytes with a length and a CRC-32. decode checks magic, version,
 * length and CRC, rebuilds the record in a zeroed copy, and writes the caller's record only when
 * every block lines up with the used length.
 */
#include "FlashImage.h"

#include "FirmwareImageFormat.h"
#include "protocol/FlashDataMap.h"

#include <cstring>
#include <vector>

namespace
{
    constexpr char Magic[4] = {'V', 'V', 'F', 'M'};
    constexpr int FormatVersion = 1;
    constexpr int HeaderSize = 12;
    // The record's bytes before macroBlocks are copied raw, padding included. The static_asserts
    // pin the layout: these bytes come to 956, the mask sits at 968 and the first block starts at
    // 970.
    constexpr int FixedSize = static_cast<int>(offsetof(FlashDataMap, macroBlocks));
    constexpr int MaskOffset = HeaderSize + FixedSize;
    constexpr int MacroOffset = MaskOffset + 2;
    // A packed block head is one stored-event count byte plus the MacroBlock bytes that precede
    // its events, which the second static_assert pins at 32.
    constexpr int BlockHead = 1 + 1 + 30 + 1;
    constexpr int EventCount = 70;
    static_assert(MacroOffset + FlashImage::MacroCapacity == FlashImage::ImageSize, "capacity");
    static_assert(offsetof(MacroBlock, events) == BlockHead - 1, "block head");

    // Little-endian, low byte first, matching getU16 and getU32.
    void putU16(char* at, uint16_t value)
    {
        at[0] = static_cast<char>(value & 0xFF);
        at[1] = static_cast<char>(value >> 8);
    }

    void putU32(char* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    uint16_t getU16(const char* at)
    {
        return static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8);
    }

    uint32_t getU32(const char* at)
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(at[i])) << (8 * i);
        return value;
    }

    bool allZero(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            if (bytes[i] != 0)
                return false;
        }
        return true;
    }

    // Counts the events up to the last one with any non-zero byte. With events 0 to 4 set and the
    // rest zero it returns 5. A block whose events are all zero returns 0, yet its head is still
    // stored.
    int storedEvents(const MacroBlock& block)
    {
        int stored = EventCount;
        while (stored > 0 && allZero(&block.events[stored - 1], sizeof(KeyEvent)))
            --stored;
        return stored;
    }
} // namespace

QByteArray FlashImage::encode(const FlashDataMap& record)
{
    std::vector<char> image(ImageSize, '\0');
    char* out = image.data();
    std::memcpy(out, Magic, sizeof(Magic));
    putU16(out + 4, FormatVersion);
    std::memcpy(out + HeaderSize, &record, FixedSize);

    uint16_t mask = 0;
    int at = MacroOffset;
    for (int b = 0; b < 16; ++b) {
        const MacroBlock& block = record.macroBlocks[b];
        // An all-zero block takes no space and leaves its mask bit clear; decode leaves it zero,
        // so it comes back unchanged.
        if (allZero(&block, sizeof(block)))
            continue;
        const int stored = storedEvents(block);
        const int size = BlockHead + stored * static_cast<int>(sizeof(KeyEvent));
        // Returns an empty array rather than a truncated image.
        if (at + size > ImageSize)
            return {};
        mask |= static_cast<uint16_t>(1u << b);
        out[at] = static_cast<char>(stored);
        std::memcpy(out + at + 1, &block, BlockHead - 1);
        std::memcpy(out + at + BlockHead, block.events, stored * sizeof(KeyEvent));
        at += size;
    }
    putU16(out + MaskOffset, mask);
    // Counted from the end of the header: a record with no macro blocks gives 970 - 12 = 958.
    const int used = at - HeaderSize;
    putU16(out + 6, static_cast<uint16_t>(used));
    putU32(out + 8, FirmwareImageFormat::crc32(reinterpret_cast<const uint8_t*>(out + HeaderSize), used));
    return QByteArray(image.data(), ImageSize);
}

bool FlashImage::decode(const char* image, FlashDataMap& record)
{
    if (!image || std::memcmp(image, Magic, sizeof(Magic)) != 0 || getU16(image + 4) != FormatVersion)
        return false;
    const int used = getU16(image + 6);
    // The accepted range is 958, the fixed bytes plus the mask, up to 6,900. This keeps the CRC
    // and every later read inside the image.
    if (used < MacroOffset - HeaderSize || used > ImageSize - HeaderSize)
        return false;
    if (FirmwareImageFormat::crc32(reinterpret_cast<const uint8_t*>(image + HeaderSize), used) != getU32(image + 8))
        return false;

    // Parsing into a zeroed copy keeps the caller's record untouched on failure. It also restores
    // the absent blocks and trimmed events as the zeros that encode dropped.
    FlashDataMap parsed{};
    std::memcpy(&parsed, image + HeaderSize, FixedSize);
    const uint16_t mask = getU16(image + MaskOffset);
    const int end = HeaderSize + used;
    int at = MacroOffset;
    for (int b = 0; b < 16; ++b) {
        if (!(mask & (1u << b)))
            continue;
        if (at + BlockHead > end)
            return false;
        // Read unsigned so that no byte turns negative; counts above 70 are rejected below.
        const int stored = static_cast<uint8_t>(image[at]);
        const int size = BlockHead + stored * static_cast<int>(sizeof(KeyEvent));
        if (stored > EventCount || at + size > end)
            return false;
        MacroBlock& block = parsed.macroBlocks[b];
        std::memcpy(&block, image + at + 1, BlockHead - 1);
        std::memcpy(block.events, image + at + BlockHead, stored * sizeof(KeyEvent));
        at += size;
    }
    // The blocks in the mask must use up exactly the used bytes; bytes left over reject the image.
    if (at != end)
        return false;
    std::memcpy(&record, &parsed, sizeof(record));
    return true;
}
