/*
 * Uses the same DpiLightFrame bindings as the list version, but the three modes are exclusive
 * check boxes. modeBox maps a mode number to its box, and a click that leaves a box checked hands
 * that mode to modeChosen.
 */
#include "SensorEffectB.h"
#include "ui_SensorEffectB.h"

#include "core/Catalogue.h"
#include "sensor/SensorLooks.h"

#include <QButtonGroup>

SensorEffectB::SensorEffectB(QWidget* parent)
    : DpiLightFrame(parent)
    , ui(std::make_unique<Ui::SensorEffectB>())
{
    ui->setupUi(this);
    setUpRows({ui->label, ui->label_14, ui->label_15, ui->SpeedH, ui->LightH, ui->line, ui->line_2, ui->SpeedSpinBox,
               ui->LightSpinBox});
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const QString sheet = SensorLooks::checkBox(PicturePath, Catalogue::load().option().labelColor);
    for (QCheckBox* box : {ui->MM1, ui->MM2, ui->MM3}) {
        box->setStyleSheet(sheet);
        m_group->addButton(box);
    }
}

SensorEffectB::~SensorEffectB() = default;

// The box order on the form differs from the mode order: mode 0 is MM3, 1 is MM1 and 2 is MM2; any
// other mode has no box.
QAbstractButton* SensorEffectB::modeBox(int mode) const
{
    switch (mode) {
    case 0:
        return ui->MM3;
    case 1:
        return ui->MM1;
    case 2:
        return ui->MM2;
    default:
        return nullptr;
    }
}

void SensorEffectB::SetDPILedModelUI(int mode)
{
    if (QAbstractButton* box = modeBox(mode))
        box->setChecked(true);
    // This runs even when modeBox found nothing, so an unknown mode still reaches showRowsQuietly.
    showRowsQuietly(mode);
}

void SensorEffectB::SetModelItemText(int index, QString text)
{
    if (QAbstractButton* box = modeBox(index))
        box->setText(text);
}

void SensorEffectB::on_Model_currentIndexChanged(int index)
{
    modeChosen(index);
}

void SensorEffectB::on_SpeedH_valueChanged(int value)
{
    speedChanged(value);
}

void SensorEffectB::on_SpeedH_sliderMoved(int position)
{
    speedMoved(position);
}

void SensorEffectB::on_LightH_valueChanged(int value)
{
    lightChanged(value);
}

void SensorEffectB::on_LightH_sliderMoved(int position)
{
    lightMoved(position);
}

void SensorEffectB::on_MM3_clicked(bool checked)
{
    // Only a click that leaves this box checked picks its mode; the mode numbers match modeBox.
    if (checked)
        modeChosen(0);
}

void SensorEffectB::on_MM1_clicked(bool checked)
{
    if (checked)
        modeChosen(1);
}

void SensorEffectB::on_MM2_clicked(bool checked)
{
    if (checked)
        modeChosen(2);
}
