/*
 * Builds the motion sync form and passes its switch, its label and the SetMotionSync setter to
 * SwitchFrame.
 */
#include "MotionSync.h"
#include "ui_MotionSync.h"

#include "core/DeviceSetters.h"

MotionSync::MotionSync(QWidget* parent)
    : SwitchFrame(parent, SetMotionSync)
    , ui(std::make_unique<Ui::MotionSync>())
{
    ui->setupUi(this);
    // setupUi must run first, since it creates both widgets.
    setUpSwitch(ui->MotionSync_2, ui->label);
}

MotionSync::~MotionSync() = default;

void MotionSync::on_MotionSync_2_clicked(bool checked)
{
    switchClicked(checked);
}
