#pragma once

#include "core/RecordFields.h"

#include <QAbstractButton>
#include <QList>

// What the two report-rate frames share: the rate table, the visible fast rates per layout and the click.
namespace ReportRates
{
    inline constexpr auto& Codes = RecordFields::ReportRateCodes;
    constexpr int Count = int(Codes.size());
    // Rows from this one on lie above 1000 Hz.
    constexpr int FirstFast = 4;

    // The row of a record's rate code; -1 for a code outside the table.
    int indexOfCode(int code);
    // The layout of the fast rates a connection mode offers: the 1 kHz receiver (mode 0, and 2) 0, the 4 kHz
    // receiver (1) 1, the 2 kHz receiver (4) 2, the 8 kHz class (5, and 3) 3; -1 for any other mode.
    int layoutOfMode(int mode);

    // Checks the button of row index; any other index changes nothing.
    void showRate(const QList<QAbstractButton*>& buttons, int index);
    // Shows the fast buttons of a layout 0-3; any other layout changes nothing.
    void showLayout(const QList<QAbstractButton*>& buttons, int layout);
    // A click on row index: with UiMaySend set, writes its code and, when that reached the mouse, tells
    // the page through SigHideModel whether the rate lies above 1000 Hz.
    void clicked(int index, bool checked);
} // namespace ReportRates
