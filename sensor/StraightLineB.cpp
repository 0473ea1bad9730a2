/*
 * The same angle snapping switch in the other form layout: SetStraightLine gets the clicks, and
 * setupUi runs before setUpSwitch styles the built widgets.
 */
#include "StraightLineB.h"
#include "ui_StraightLineB.h"

#include "core/DeviceSetters.h"

StraightLineB::StraightLineB(QWidget* parent)
    : SwitchFrame(parent, SetStraightLine)
    , ui(std::make_unique<Ui::StraightLineB>())
{
    ui->setupUi(this);
    setUpSwitch(ui->StraightLine_2, ui->label);
}

StraightLineB::~StraightLineB() = default;

void StraightLineB::on_StraightLine_2_clicked(bool checked)
{
    switchClicked(checked);
}
