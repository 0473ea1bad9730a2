/*
 * The angle snapping switch: SwitchFrame writes clicks through SetStraightLine, and setupUi runs
 * first so setUpSwitch can style the built button and label.
 */
#include "StraightLine.h"
#include "ui_StraightLine.h"

#include "core/DeviceSetters.h"

StraightLine::StraightLine(QWidget* parent)
    : SwitchFrame(parent, SetStraightLine)
    , ui(std::make_unique<Ui::StraightLine>())
{
    ui->setupUi(this);
    setUpSwitch(ui->StraightLine_2, ui->label);
}

StraightLine::~StraightLine() = default;

void StraightLine::on_StraightLine_2_clicked(bool checked)
{
    switchClicked(checked);
}
