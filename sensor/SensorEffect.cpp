/*
 * Binds the designer form onto DpiLightFrame: the constructor hands the rows to setUpRows and
 * styles the mode list, and each slot forwards to the base handler of its kind, which does the
 * writing.
 */
#include "SensorEffect.h"
#include "ui_SensorEffect.h"

#include "sensor/SensorLooks.h"

SensorEffect::SensorEffect(QWidget* parent)
    : DpiLightFrame(parent)
    , ui(std::make_unique<Ui::SensorEffect>())
{
    ui->setupUi(this);
    setUpRows({ui->label, ui->label_14, ui->label_15, ui->SpeedH, ui->LightH, ui->line, ui->line_2, ui->SpeedSpinBox,
               ui->LightSpinBox});
    SensorLooks::styleList(ui->Model, PicturePath);
}

SensorEffect::~SensorEffect() = default;

void SensorEffect::SetDPILedModelUI(int mode)
{
    // Another index would leave the list without an entry.
    if (mode < 0 || mode >= ui->Model->count())
        return;
    // setCurrentIndex emits only on a change, so modeChosen runs only when mode differs from the
    // shown entry; showRowsQuietly runs either way.
    ui->Model->setCurrentIndex(mode);
    showRowsQuietly(mode);
}

void SensorEffect::SetModelEnabled(bool enabled)
{
    ui->Model->setEnabled(enabled);
}

void SensorEffect::SetModelItemText(int index, QString text)
{
    ui->Model->setItemText(index, text);
}

void SensorEffect::on_Model_currentIndexChanged(int index)
{
    modeChosen(index);
}

void SensorEffect::on_SpeedH_valueChanged(int value)
{
    speedChanged(value);
}

void SensorEffect::on_SpeedH_sliderMoved(int position)
{
    speedMoved(position);
}

void SensorEffect::on_LightH_valueChanged(int value)
{
    lightChanged(value);
}

void SensorEffect::on_LightH_sliderMoved(int position)
{
    lightMoved(position);
}
