#pragma once

#include <cstdint>

// The receiver classes, as the device library and the program both know them: the connection mode byte
// a receiver reports, its report rate in kHz, the Config.ini keys of its firmware image name (group
// Drive<N>) and of its product-id list (group Option), and the class code its id record carries.
// Header-only: the device library links nothing of ours.
struct ReceiverKind
{
    uint8_t mode;
    int khz;
    const char* imageKey;
    const char* pidListKey;
    uint8_t classCode;
};

namespace ReceiverKinds
{
    inline constexpr ReceiverKind All[] = {
        {0, 1, "DM", "Wireless_PID", 0},
        {4, 2, "D2M", "Wireless2_PID", 1},
        {1, 4, "D4M", "Wireless4_PID", 1},
        {5, 8, "D8M", "Wireless8_PID", 4},
    };
    inline constexpr int Count = int(sizeof All / sizeof All[0]);

    // What a mouse on its cable reports. Every mode outside the table counts as a cable.
    inline constexpr uint8_t CableMode = 2;

    // Position in All of the receiver with this mode byte; -1 for a cable.
    constexpr int indexOfMode(uint8_t mode)
    {
        for (int i = 0; i < Count; ++i) {
            if (All[i].mode == mode)
                return i;
        }
        return -1;
    }

    // Position in All of the receiver class of khz kHz; -1 when there is none.
    constexpr int indexOfKhz(int khz)
    {
        for (int i = 0; i < Count; ++i) {
            if (All[i].khz == khz)
                return i;
        }
        return -1;
    }

    constexpr const ReceiverKind* ofMode(uint8_t mode)
    {
        const int index = indexOfMode(mode);
        return index < 0 ? nullptr : &All[index];
    }

    constexpr const ReceiverKind* ofKhz(int khz)
    {
        const int index = indexOfKhz(khz);
        return index < 0 ? nullptr : &All[index];
    }

    // Receiver class in kHz of a mode byte; 0 for a cable.
    constexpr int khzOfMode(uint8_t mode)
    {
        const ReceiverKind* kind = ofMode(mode);
        return kind ? kind->khz : 0;
    }

    // The receiver class a mode byte is shown as, in kHz: mode 3 counts as 8 kHz (the selection page's
    // badge, the sensor page's report rates), any other mode as khzOfMode gives it; 0 for a cable.
    constexpr int shownKhzOfMode(uint8_t mode)
    {
        return mode == 3 ? 8 : khzOfMode(mode);
    }

    // The receivers' modes are exactly those with no bit but 0 and 2 set (mode & 0xFA is 0).
    constexpr bool modesMatchTheirBits()
    {
        for (int mode = 0; mode < 256; ++mode) {
            if ((indexOfMode(uint8_t(mode)) >= 0) != ((mode & 0xFA) == 0))
                return false;
        }
        return indexOfMode(CableMode) < 0;
    }
    static_assert(modesMatchTheirBits(), "receiver modes are the bytes without bits other than 0 and 2");
} // namespace ReceiverKinds
