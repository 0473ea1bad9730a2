/*
 * Holds the selected device's DPI range as shared globals and answers the slider's questions from
 * it. LoadDpiRange fills the mode, the number lists and the texts. DpiRangeSegment reads segments
 * back from the texts, and the snap and step functions walk them in order. They therefore see a
 * range only after a load with 1 to 4 segments. A reset registered with the process state puts
 * every value back to its start.
 */
#include "DpiRange.h"

#include "core/ProcessState.h"

#include <algorithm>

namespace
{
    constexpr int MaxSegments = 4;

    QStringList emptyTexts()
    {
        QStringList texts;
        for (int i = 0; i < 3 * MaxSegments; ++i)
            texts << QString();
        return texts;
    }
} // namespace

int DpiRangeMode = 0;
int DpiRangeSegments = 0;
QList<int> DpiRangeLows;
QList<int> DpiRangeHighs;
QStringList DpiRangeTexts = emptyTexts();

namespace
{
    [[maybe_unused]] const bool rangeReset = RegisterProcessStateReset([] {
        DpiRangeMode = 0;
        DpiRangeSegments = 0;
        DpiRangeLows.clear();
        DpiRangeHighs.clear();
        DpiRangeTexts = emptyTexts();
    });

    bool usableCount(int count)
    {
        return count >= 1 && count <= MaxSegments;
    }

    int segmentCount()
    {
        return usableCount(DpiRangeSegments) ? DpiRangeSegments : 0;
    }
} // namespace

bool LoadDpiRange(const QStringList& items)
{
    // A key without a value reads as one blank item.
    const bool blank =
        std::all_of(items.cbegin(), items.cend(), [](const QString& item) { return item.trimmed().isEmpty(); });
    if (blank)
        return false;
    // The mode is the last item read as hexadecimal, so "33" gives 0x33; text that is not
    // hexadecimal gives mode 0.
    const QString mode = items.last().trimmed();
    bool ok = false;
    DpiRangeMode = mode.toInt(&ok, 16);
    if (!ok)
        DpiRangeMode = 0;
    DpiRangeLows.clear();
    DpiRangeHighs.clear();
    // Example: 13 items give 4 segments and 7 give 2; with 14, item 12 is never read.
    DpiRangeSegments = (items.size() - 1) / 3;
    if (!usableCount(DpiRangeSegments))
        return true;
    // Pads the texts back to twelve. Slots past the new count keep their old texts, which
    // DpiRangeSegment never reaches because it stops at the count.
    while (DpiRangeTexts.size() < 3 * MaxSegments)
        DpiRangeTexts << QString();
    for (int k = 0; k < DpiRangeSegments; ++k) {
        for (int i = 0; i < 3; ++i)
            DpiRangeTexts[3 * k + i] = items.at(3 * k + i);
        DpiRangeLows << items.at(3 * k).toInt();
        DpiRangeHighs << items.at(3 * k + 1).toInt();
    }
    return true;
}

bool DpiRangeSegment(int k, DpiSegment& segment)
{
    if (k < 1 || k > segmentCount() || DpiRangeTexts.size() < 3 * k)
        return false;
    segment.low = DpiRangeTexts.at(3 * k - 3).toInt();
    segment.high = DpiRangeTexts.at(3 * k - 2).toInt();
    segment.step = DpiRangeTexts.at(3 * k - 1).toInt();
    return true;
}

DpiSnap SnapDpiValue(int value)
{
    const int m = segmentCount();
    DpiSegment seg;
    DpiSegment next;
    for (int k = 1; k <= m && DpiRangeSegment(k, seg); ++k) {
        if (seg.low <= value && value <= seg.high) {
            if (seg.step <= 0)
                return {value, 0};
            // Example with segments 100-10000 step 50 and 10100-26000 step 100: 10037 snaps to
            // 10000 with page step 50, while 10050 lies in the gap and goes to 10100 with page
            // step 100.
            return {value - value % seg.step, seg.step};
        }
        if (k < m && DpiRangeSegment(k + 1, next) && seg.high < value && value < next.low)
            return {next.low, next.step > 0 ? next.step : 0};
    }
    return {value, 0};
}

int StepDpiUp(int value)
{
    const int m = segmentCount();
    DpiSegment seg;
    DpiSegment next;
    for (int k = 1; k < m && DpiRangeSegment(k, seg) && DpiRangeSegment(k + 1, next); ++k) {
        // With the same segments, 9950 goes to 10000, and 10000, at the first high, goes to 10100.
        if (seg.low <= value && value < seg.high)
            return value + seg.step;
        if (seg.high <= value && value < next.low)
            return next.low;
    }
    // The last segment is checked after the loop because the loop needs a next segment.
    if (DpiRangeSegment(m, seg) && seg.low <= value && value <= seg.high)
        return value + seg.step;
    return value;
}

int StepDpiDown(int value)
{
    const int m = segmentCount();
    DpiSegment seg;
    DpiSegment next;
    for (int k = 1; k <= m && DpiRangeSegment(k, seg); ++k) {
        // With the same segments, 10100 goes to 10000.
        if (seg.low <= value && value <= seg.high)
            return value - seg.step;
        if (k < m && DpiRangeSegment(k + 1, next) && seg.high < value && value < next.low)
            return next.low;
    }
    return value;
}
