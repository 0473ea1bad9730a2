#pragma once

#include <array>

// The values of the record's enumerated settings that the pages offer and send. The pages and the check of an
// imported record read them here.
namespace RecordFields
{
    // Byte 0, 125 Hz to 8000 Hz, in the rate buttons' order.
    constexpr std::array<int, 7> ReportRateCodes{8, 4, 2, 1, 16, 32, 64};
    // The lift-off entries' values, with and without the 0.7 mm entry in front.
    constexpr std::array<int, 3> LiftOffThreeEntries{3, 1, 2};
    constexpr std::array<int, 2> LiftOffTwoEntries{1, 2};
    // The debounce list's entries; the record holds the entry's index.
    constexpr int DebounceEntries = 16;
    // The full-performance time entries, in units of 10 s.
    constexpr std::array<int, 6> PerformanceTimes{3, 6, 12, 30, 60, 90};
    // The sensor-mode list's entries; the record holds the entry's index.
    constexpr int SensorModes = 3;
    // The DPI light's effects (0 steady, 1 and 2 the two moving ones) and its brightness steps 1 to 10.
    constexpr int DpiLightModes = 3;
    constexpr std::array<int, 10> DpiLightBrightnessCodes{16, 30, 60, 90, 128, 150, 180, 210, 230, 255};

    template <typename Table> constexpr bool contains(const Table& table, int value)
    {
        for (const int entry : table) {
            if (entry == value)
                return true;
        }
        return false;
    }
} // namespace RecordFields
