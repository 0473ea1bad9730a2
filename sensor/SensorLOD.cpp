/*
 * Keeps a lift-off list of two or three entries and translates between the record's order (1 mm, 2
 * mm, 0.7 mm) and the list's order, which puts 0.7 mm first. The entry count alone tells which
 * layout is in place.
 */
#include "SensorLOD.h"
#include "ui_SensorLOD.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/RecordFields.h"
#include "sensor/SensorLooks.h"

SensorLOD::SensorLOD(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorLOD>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    ui->label->setStyleSheet(WindowLook::labelColour(Catalogue::load().option().labelColor));
    SensorLooks::styleList(ui->LOD, PicturePath);
}

SensorLOD::~SensorLOD() = default;

void SensorLOD::AddLOD07()
{
    // The count checks make repeated calls harmless and keep the count at two or three.
    if (ui->LOD->count() == 2)
        ui->LOD->insertItem(0, QStringLiteral("0.7mm"));
}

void SensorLOD::RemoveLOD07()
{
    if (ui->LOD->count() == 3)
        ui->LOD->removeItem(0);
}

void SensorLOD::SetLODEnabled(bool enabled)
{
    ui->LOD->setEnabled(enabled);
}

void SensorLOD::SetLODIndex(int index)
{
    if (ui->LOD->count() == 3) {
        // Example: index 2 (0.7 mm) selects entry 0, and index 0 (1 mm) selects entry 1.
        const int entries[] = {1, 2, 0}; // the entry of page index 0, 1, 2
        if (index >= 0 && index < 3)
            ui->LOD->setCurrentIndex(entries[index]);
        return;
    }
    // A value without an entry leaves none selected.
    ui->LOD->setCurrentIndex(index >= 0 && index < ui->LOD->count() ? index : -1);
}

void SensorLOD::SetTitleText(QString text)
{
    ui->label->setText(text);
}

void SensorLOD::SetTipText(QString text)
{
    ui->label->setToolTip(text);
}

void SensorLOD::on_LOD_currentIndexChanged(int index)
{
    // Selections made while filling, or while the page may not send, stay local.
    if (!UiMaySend || SensorFilling)
        return;
    if (ui->LOD->count() == 3) {
        if (index >= 0 && index < 3)
            SetLOD(RecordFields::LiftOffThreeEntries[std::size_t(index)]);
        return;
    }
    // No entry selected (-1) would write 0.
    if (index >= 0 && index < 2)
        SetLOD(RecordFields::LiftOffTwoEntries[std::size_t(index)]);
}
