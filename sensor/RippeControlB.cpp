/*
 * Builds the ripple control switch from its own form and hands it to SwitchFrame with the same
 * SetRippeControl setter as RippeControl.
 */
#include "RippeControlB.h"
#include "ui_RippeControlB.h"

#include "core/DeviceSetters.h"

RippeControlB::RippeControlB(QWidget* parent)
    : SwitchFrame(parent, SetRippeControl)
    , ui(std::make_unique<Ui::RippeControlB>())
{
    ui->setupUi(this);
    setUpSwitch(ui->RippeControl_2, ui->label);
}

RippeControlB::~RippeControlB() = default;

void RippeControlB::on_RippeControl_2_clicked(bool checked)
{
    switchClicked(checked);
}
