#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The DPI range of the selected device as the sensor page last read it from its Config.ini DPIRange list:
// up to four segments (low, high, step), then the sensor's hexadecimal mode. Written by the page's record
// fill, read by the DPI encoder and the DPI level editor. GUI thread.
extern int DpiRangeMode;
// (number of items - 1) / 3; only 1 to 4 describe a range the encoder and the editor use.
extern int DpiRangeSegments;
// Low and high DPI of each segment; empty unless the segment count is 1 to 4.
extern QList<int> DpiRangeLows;
extern QList<int> DpiRangeHighs;
// Low, high and step texts of segments 1 to 4, three per segment (twelve, empty before the first fill).
extern QStringList DpiRangeTexts;

// Takes a DPIRange list into the state above; whether it did. An empty list, or one of blank items only
// (a key without a value), has no mode and leaves the state as it was; a segment count outside 1-4
// empties the number lists and keeps the texts.
bool LoadDpiRange(const QStringList& items);

// One segment of the range as the editor reads it, from the texts; false for k outside 1 to the segment
// count or a count outside 1-4. Texts that are not numbers read as 0.
struct DpiSegment
{
    int low = 0;
    int high = 0;
    int step = 0;
};
bool DpiRangeSegment(int k, DpiSegment& segment);

// A slider value snapped to the range: inside a segment down to a multiple of its step, in a gap between
// two segments up to the next segment's low. pageStep is the slider's new page step, or 0 to keep it.
// Outside the range, without a usable range, or in a segment whose step is not positive, the value stays.
struct DpiSnap
{
    int value = 0;
    int pageStep = 0;
};
DpiSnap SnapDpiValue(int value);

// The value one step up or down from value, as the step buttons move it; unchanged outside the range.
int StepDpiUp(int value);
int StepDpiDown(int value);
