/*
 * Builds the ripple control form and passes its switch, its label and the SetRippeControl setter
 * to SwitchFrame.
 */
#include "RippeControl.h"
#include "ui_RippeControl.h"

#include "core/DeviceSetters.h"

RippeControl::RippeControl(QWidget* parent)
    : SwitchFrame(parent, SetRippeControl)
    , ui(std::make_unique<Ui::RippeControl>())
{
    // Runs before setUpSwitch, whose widgets it creates.
    ui->setupUi(this);
    setUpSwitch(ui->RippeControl_2, ui->label);
}

RippeControl::~RippeControl() = default;

void RippeControl::on_RippeControl_2_clicked(bool checked)
{
    switchClicked(checked);
}
