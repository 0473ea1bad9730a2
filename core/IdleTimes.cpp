/*
 * Maps the idle light-off list items and slider steps to record values, counted in tens of
 * seconds.
 */
#include "IdleTimes.h"

#include <array>
#include <cstddef>

namespace
{
    constexpr std::array<int, IdleTimes::Count> RecordValues{1, 3, 6, 30, 60, 90, 120, 150, 180, 210, 240};
    constexpr int SecondsSteps = 2;
} // namespace

int IdleTimes::recordValue(int index)
{
    if (index < 0 || index >= Count)
        return 0;
    return RecordValues[std::size_t(index)];
}

int IdleTimes::indexOfRecordValue(int value)
{
    for (int index = 0; index < Count; ++index) {
        if (RecordValues[std::size_t(index)] == value)
            return index;
    }
    return -1;
}

int IdleTimes::stepNumber(int step)
{
    if (step < 1 || step > Count)
        return 0;
    const int value = recordValue(step - 1);
    // Example: step 2 gives value 3, shown as 30 seconds; step 4 gives 30, shown as 5 minutes;
    // step 11 gives 240, shown as 40 minutes.
    return stepInSeconds(step) ? value * 10 : value / 6;
}

bool IdleTimes::stepInSeconds(int step)
{
    return step <= SecondsSteps;
}
