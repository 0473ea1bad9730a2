/*
 * Shows the idle light-off time as a slider whose values 1-11 are the IdleTimes item indexes 0-10
 * plus one. showStep puts a step's number and unit into the read-only box beside the slider. The
 * units come from item texts that the page passes to SetStopCloseItemText. Dragging only redraws
 * the box. A value change also sends the step's record value through SetStopCloseTime, but only
 * while UiMaySend is set and LightFilling is not.
 */
#include "StopCloseTimeB.h"
#include "ui_StopCloseTimeB.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/IdleTimes.h"
#include "sensor/SensorLooks.h"

#include <QSignalBlocker>

namespace
{
    // Item 0's text minus every "10" gives the seconds unit, for example "10 s" becomes " s" with
    // its space kept.
    constexpr int SecondsTextItem = 0; // "10 s"
    // Item 5's text minus every "15" gives the minutes unit, for example "15 min" becomes " min".
    constexpr int MinutesTextItem = 5; // "15 min"
} // namespace

StopCloseTimeB::StopCloseTimeB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::StopCloseTimeB>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    const CatalogueOption option = Catalogue::load().option();
    ui->spinBoxA->setStyleSheet(SensorLooks::numberBox(option.linEditColorSecond));
    ui->StopClose->setStyleSheet(SensorLooks::thinSlider(PicturePath, option.sliderColor));
}

StopCloseTimeB::~StopCloseTimeB() = default;

void StopCloseTimeB::SetStopCloseIndex(int index)
{
    if (index < 0 || index >= IdleTimes::Count)
        return;
    {
        // Blocked so the valueChanged handler, which could send, stays silent; the box is then
        // redrawn by hand, for example index 3 shows step 4.
        const QSignalBlocker blocker(ui->StopClose);
        ui->StopClose->setValue(index + 1);
    }
    showStep(index + 1);
}

void StopCloseTimeB::SetStopCloseItemText(int index, QString text)
{
    // remove works on the by-value copy, so the caller's string is left as it was.
    if (index == SecondsTextItem)
        m_secondsUnit = text.remove(QStringLiteral("10"));
    else if (index == MinutesTextItem)
        m_minutesUnit = text.remove(QStringLiteral("15"));
    else
        return;
    // Redraws the current step so that a new unit shows at once.
    showStep(ui->StopClose->value());
}

int StopCloseTimeB::StepValue(int step) const
{
    return IdleTimes::stepNumber(step);
}

void StopCloseTimeB::on_StopClose_sliderMoved(int position)
{
    showStep(position);
}

void StopCloseTimeB::on_StopClose_valueChanged(int value)
{
    showStep(value);
    if (!UiMaySend)
        return;
    // Turns step 1-11 back into item index 0-10. A record value of 0 sends nothing, and neither
    // does a set LightFilling, though the box has already changed.
    const int time = IdleTimes::recordValue(value - 1);
    if (time == 0 || LightFilling)
        return;
    SetStopCloseTime(time);
}

void StopCloseTimeB::showStep(int step)
{
    ui->spinBoxA->setValue(StepValue(step));
    // IdleTimes decides per step whether the number is in seconds or minutes.
    ui->spinBoxA->setSuffix(IdleTimes::stepInSeconds(step) ? m_secondsUnit : m_minutesUnit);
}
