/*
 * Shows the debounce time as a number box with minus and plus buttons, styled from the catalogue's
 * option colours and the Sensor pictures. Each button press moves the value by one and sends it
 * when UiMaySend allows, while SetDebounceIndex only shows a value.
 */
#include "DebouncetimeC.h"
#include "ui_DebouncetimeC.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "sensor/SensorLooks.h"

namespace
{
    constexpr int Longest = 20;
    // Minus stops here; from the first state 0 it still writes the 0 it keeps.
    constexpr int ShortestStep = 1;
} // namespace

DebouncetimeC::DebouncetimeC(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebouncetimeC>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    const CatalogueOption option = Catalogue::load().option();
    ui->spinBoxA->setStyleSheet(SensorLooks::numberBox(option.linEditColorSecond));
    ui->AddLevelA->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("AddLevelA"), PicturePath, QStringLiteral("Add.png")));
    ui->ReduceLevelA->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("ReduceLevelA"), PicturePath, QStringLiteral("Reduce.png")));
}

DebouncetimeC::~DebouncetimeC() = default;

void DebouncetimeC::SetDebounceIndex(int value)
{
    ui->spinBoxA->setValue(value);
}

void DebouncetimeC::SetDebounceItemText(int, QString text)
{
    ui->spinBoxA->setSuffix(text);
}

void DebouncetimeC::on_AddLevelA_clicked()
{
    // At 20 or above a press does nothing, so nothing is sent.
    if (ui->spinBoxA->value() >= Longest)
        return;
    step(1);
}

void DebouncetimeC::on_ReduceLevelA_clicked()
{
    // From 1 a press does nothing; from 2 it steps to 1 and sends 1.
    if (ui->spinBoxA->value() == ShortestStep)
        return;
    step(-1);
}

void DebouncetimeC::step(int by)
{
    // The box holds the number within its range.
    ui->spinBoxA->setValue(ui->spinBoxA->value() + by);
    // Sends what the box holds after its range has applied, not value plus by, so a press that the
    // range stops still writes the value the box kept.
    if (UiMaySend)
        SetDebounceTime(ui->spinBoxA->value());
}
