/*
 * Builds the motion sync switch from its own form and hands it to SwitchFrame with the same
 * SetMotionSync setter as MotionSync.
 */
#include "MotionSyncB.h"
#include "ui_MotionSyncB.h"

#include "core/DeviceSetters.h"

MotionSyncB::MotionSyncB(QWidget* parent)
    : SwitchFrame(parent, SetMotionSync)
    , ui(std::make_unique<Ui::MotionSyncB>())
{
    ui->setupUi(this);
    setUpSwitch(ui->MotionSync_2, ui->label);
}

MotionSyncB::~MotionSyncB() = default;

void MotionSyncB::on_MotionSync_2_clicked(bool checked)
{
    switchClicked(checked);
}
