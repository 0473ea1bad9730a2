#pragma once

// The eleven idle light-off times, 10 seconds to 40 minutes, as the lists offer them.
namespace IdleTimes
{
    constexpr int Count = 11;
    // The record's value of item index (units of 10 seconds); 0 for an index outside the items.
    int recordValue(int index);
    // The item whose record value is value; -1 when no item has it.
    int indexOfRecordValue(int value);
    // The number a slider step 1-11 shows (10, 30, then minutes); 0 for any other step.
    int stepNumber(int step);
    // Steps 1 and 2 are counted in seconds, the later ones in minutes.
    bool stepInSeconds(int step);
} // namespace IdleTimes
