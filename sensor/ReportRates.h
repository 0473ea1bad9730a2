#pragma once

#include <QAbstractButton>
#include <QList>

// What the two report-rate frames share: the rate table, the visible fast rates per layout and the click.
namespace ReportRates
{
    constexpr int Count = 7;
    // Codes of byte 0 of the record, 125 Hz to 8000 Hz.
    constexpr int Codes[Count] = {8, 4, 2, 1, 16, 32, 64};
    // Rows from this one on lie above 1000 Hz.
    constexpr int FirstFast = 4;

    // Checks the button of row index; any other index changes nothing.
    void showRate(const QList<QAbstractButton*>& buttons, int index);
    // Shows the fast buttons of a layout 0-3; any other layout changes nothing.
    void showLayout(const QList<QAbstractButton*>& buttons, int layout);
    // A click on row index: with UiMaySend set, writes its code and, when that reached the mouse, tells
    // the page through SigHideModel whether the rate lies above 1000 Hz.
    void clicked(int index, bool checked);
} // namespace ReportRates
