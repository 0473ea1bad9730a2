/*
 * Turns record rate codes and connection modes into rows and layouts of a rate frame's buttons,
 * and writes the rate of a checked button. Button lists follow the Codes order, with the fast
 * rates from FirstFast on.
 */
#include "ReportRates.h"

#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "protocol/ReceiverKinds.h"

namespace
{
    // Visibility of the 2000, 4000 and 8000 Hz buttons by layout.
    constexpr bool FastShown[4][3] = {
        {false, false, false},
        {true, true, false},
        {true, false, false},
        {true, true, true},
    };
} // namespace

// With duplicate codes the first matching row wins.
int ReportRates::indexOfCode(int code)
{
    for (int index = 0; index < Count; ++index) {
        if (Codes[std::size_t(index)] == code)
            return index;
    }
    return -1;
}

int ReportRates::layoutOfMode(int mode)
{
    // Checked before the uint8_t cast, which would turn 256 into 0.
    if (mode < 0 || mode > 0xFF)
        return -1;
    // A cable gets layout 0 whatever its kHz.
    if (mode == ReceiverKinds::CableMode)
        return 0;
    // Layouts count the shown buttons, not kHz: 4 kHz is layout 1 (2000 and 4000 Hz), 2 kHz is
    // layout 2 (2000 Hz only).
    switch (ReceiverKinds::shownKhzOfMode(uint8_t(mode))) {
    case 1:
        return 0;
    case 4:
        return 1;
    case 2:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

void ReportRates::showRate(const QList<QAbstractButton*>& buttons, int index)
{
    if (index < 0 || index >= buttons.size())
        return;
    buttons.at(index)->setChecked(true);
}

void ReportRates::showLayout(const QList<QAbstractButton*>& buttons, int layout)
{
    // Any other list size is ignored, so FirstFast + 2 stays in range.
    if (layout < 0 || layout >= 4 || buttons.size() != Count)
        return;
    for (int fast = 0; fast < 3; ++fast)
        buttons.at(FirstFast + fast)->setVisible(FastShown[layout][fast]);
}

void ReportRates::clicked(int index, bool checked)
{
    // A click that leaves the button unchecked writes nothing.
    if (!checked || !UiMaySend || index < 0 || index >= Count)
        return;
    if (!SetReportRate(Codes[std::size_t(index)]))
        return;
    PostMsg::Instance()->EmitHideModel(index >= FirstFast ? 1 : 0);
}
