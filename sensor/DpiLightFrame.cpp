/*
 * Drives the DPI light rows of the sensor page: a mode choice shows the speed slider (mode 2), the
 * brightness slider (mode 1) or neither. Slider changes update their number boxes and write the
 * setting to the device. The widgets are not built here: setUpRows takes them as a Rows bundle and
 * styles them, and it must run before any other method, since each one uses m_rows. Brightness is
 * a step from 1 to the table size on the slider and a code from DpiLightBrightnessCodes on the
 * device.
 */
#include "DpiLightFrame.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/RecordFields.h"
#include "sensor/SensorLooks.h"

#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <iterator>

namespace
{
    constexpr auto& BrightnessCodes = RecordFields::DpiLightBrightnessCodes;
    constexpr int Modes = RecordFields::DpiLightModes;

    // Writes go out only when UiMaySend is set and SensorFilling is not.
    bool writeAllowed()
    {
        return UiMaySend && !SensorFilling;
    }
} // namespace

DpiLightFrame::DpiLightFrame(QWidget* parent)
    : QFrame(parent)
    , PicturePath(WindowLook::pictureFolder(QStringLiteral("Sensor")))
{
}

// Turns a device code into its slider step, its 1-based position in the table: the table's first
// code gives 1 and its third gives 3; a code not in the table is returned unchanged.
int DpiLightFrame::BrightnessStep(int code)
{
    const auto* found = std::find(std::begin(BrightnessCodes), std::end(BrightnessCodes), code);
    return found == std::end(BrightnessCodes) ? code : int(found - std::begin(BrightnessCodes)) + 1;
}

void DpiLightFrame::setUpRows(const Rows& rows)
{
    m_rows = rows;
    const CatalogueOption option = Catalogue::load().option();
    const QString label = WindowLook::labelColour(option.labelColor);
    for (QLabel* text : {rows.title, rows.speedText, rows.lightText})
        text->setStyleSheet(label);
    const QString slider = SensorLooks::slider(PicturePath, option.sliderColor);
    rows.speed->setStyleSheet(slider);
    rows.light->setStyleSheet(slider);
    const QString number = SensorLooks::spinBox(option.labelColor);
    rows.speedNumber->setStyleSheet(number);
    rows.lightNumber->setStyleSheet(number);
}

void DpiLightFrame::SetSpeedValue(int value)
{
    m_rows.speed->setValue(value);
}

void DpiLightFrame::SetLightValue(int value)
{
    m_rows.light->setValue(value);
}

void DpiLightFrame::SetSlidersEnabled(bool enabled)
{
    m_rows.speed->setEnabled(enabled);
    m_rows.light->setEnabled(enabled);
}

void DpiLightFrame::SetTitleText(QString text)
{
    m_rows.title->setText(text);
}

void DpiLightFrame::SetSpeedText(QString text)
{
    m_rows.speedText->setText(text);
}

void DpiLightFrame::SetLightText(QString text)
{
    m_rows.lightText->setText(text);
}

void DpiLightFrame::showRows(int mode)
{
    if (mode < 0 || mode >= Modes)
        return;
    // Mode 0, and any in-range mode other than 1 and 2, hides both sliders and shows both lines.
    const bool speed = mode == 2;
    const bool light = mode == 1;
    m_rows.speed->setVisible(speed);
    m_rows.speedNumber->setVisible(speed);
    m_rows.speedLine->setVisible(!speed);
    m_rows.light->setVisible(light);
    m_rows.lightNumber->setVisible(light);
    m_rows.lightLine->setVisible(!light);
}

void DpiLightFrame::showRowsQuietly(int mode)
{
    // Saves each slider's earlier blocked state and restores it instead of simply unblocking, so a
    // caller that had already blocked them keeps them blocked.
    const bool speedBlocked = m_rows.speed->blockSignals(true);
    const bool lightBlocked = m_rows.light->blockSignals(true);
    showRows(mode);
    m_rows.speed->blockSignals(speedBlocked);
    m_rows.light->blockSignals(lightBlocked);
}

void DpiLightFrame::modeChosen(int mode)
{
    if (mode < 0 || mode >= Modes)
        return;
    showRows(mode);
    if (writeAllowed())
        SetDPILedModel(mode);
}

void DpiLightFrame::speedChanged(int value)
{
    m_rows.speedNumber->setValue(value);
    if (writeAllowed())
        SetDPILedSpeed(value);
}

void DpiLightFrame::speedMoved(int position)
{
    m_rows.speedNumber->setValue(position);
}

void DpiLightFrame::lightChanged(int value)
{
    m_rows.lightNumber->setValue(value);
    // Step 1 writes the table's first code; a step outside 1 to the table's size is shown but not
    // written.
    if (value >= 1 && value <= int(std::size(BrightnessCodes)) && writeAllowed())
        SetDPILedLight(BrightnessCodes[std::size_t(value - 1)]);
}

void DpiLightFrame::lightMoved(int position)
{
    m_rows.lightNumber->setValue(position);
}
