/*
 * Shows the lift-off distance as three exclusive check boxes, with MM0 for 0.7 mm hidden at start.
 * Showing MM0 shifts the other two to the right, and each click writes its box's record value
 * through choose.
 */
#include "SensorLODB.h"
#include "ui_SensorLODB.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "sensor/SensorLooks.h"

#include <QButtonGroup>

namespace
{
    // A click writes its box's value whatever its new state.
    void choose(int value)
    {
        if (UiMaySend && !SensorFilling)
            SetLOD(value);
    }
} // namespace

SensorLODB::SensorLODB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorLODB>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_group->addButton(ui->MM0);
    m_group->addButton(ui->MM1);
    m_group->addButton(ui->MM2);
    ui->MM0->hide();
    const QString labelColour = Catalogue::load().option().labelColor;
    ui->label->setStyleSheet(WindowLook::labelColour(labelColour));
    const QString sheet = SensorLooks::checkBox(PicturePath, labelColour);
    ui->MM1->setStyleSheet(sheet);
    ui->MM2->setStyleSheet(sheet);
}

SensorLODB::~SensorLODB() = default;

void SensorLODB::AddLOD07()
{
    ui->MM0->show();
    // The boxes sit 85 pixels apart starting at x 80; with MM0 shown, MM1 and MM2 each move one
    // slot right.
    ui->MM0->move(80, 0);
    ui->MM1->move(165, 0);
    ui->MM2->move(250, 0);
}

void SensorLODB::RemoveLOD07()
{
    ui->MM0->hide();
    ui->MM1->move(80, 0);
    ui->MM2->move(165, 0);
}

void SensorLODB::SetLODEnabled(bool enabled)
{
    ui->MM1->setEnabled(enabled);
    ui->MM2->setEnabled(enabled);
}

void SensorLODB::SetLODIndex(int index)
{
    // Index 2 checks nothing while MM0 is hidden, and an index outside 0-2 leaves the boxes as
    // they are. setChecked runs no clicked slot, so nothing is written.
    if (index == 2 && !ui->MM0->isHidden())
        ui->MM0->setChecked(true);
    else if (index == 0)
        ui->MM1->setChecked(true);
    else if (index == 1)
        ui->MM2->setChecked(true);
}

void SensorLODB::SetTitleText(QString text)
{
    ui->label->setText(text);
}

void SensorLODB::SetTipText(QString text)
{
    ui->label->setToolTip(text);
}

void SensorLODB::on_MM1_clicked(bool)
{
    // Each box writes the record value of its distance rather than its position: MM1 writes 1, MM2
    // writes 2 and MM0 writes 3.
    choose(1);
}

void SensorLODB::on_MM2_clicked(bool)
{
    choose(2);
}

void SensorLODB::on_MM0_clicked(bool)
{
    choose(3);
}
