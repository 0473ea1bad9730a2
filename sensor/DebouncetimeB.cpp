/*
 * Shows the debounce time as a slider mirrored into a number box, both styled from the catalogue's
 * option colours and the Sensor picture folder. A user's slider change updates the box and sends
 * the new time, while SetDebounceIndex updates both without sending.
 */
#include "DebouncetimeB.h"
#include "ui_DebouncetimeB.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "sensor/SensorLooks.h"

#include <QSignalBlocker>

DebouncetimeB::DebouncetimeB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::DebouncetimeB>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    const CatalogueOption option = Catalogue::load().option();
    ui->spinBoxA->setStyleSheet(SensorLooks::numberBox(option.linEditColorSecond));
    ui->Debunce->setStyleSheet(SensorLooks::thinSlider(PicturePath, option.sliderColor));
}

DebouncetimeB::~DebouncetimeB() = default;

void DebouncetimeB::SetDebounceIndex(int value)
{
    {
        // Blocking valueChanged keeps a loaded value from being sent back; the box then takes the
        // slider's value, which the slider has already held within its own range.
        const QSignalBlocker blocker(ui->Debunce);
        ui->Debunce->setValue(value);
    }
    ui->spinBoxA->setValue(ui->Debunce->value());
}

void DebouncetimeB::SetDebounceItemText(int, QString text)
{
    ui->spinBoxA->setSuffix(text);
}

void DebouncetimeB::on_Debunce_sliderMoved(int position)
{
    ui->spinBoxA->setValue(position);
}

void DebouncetimeB::on_Debunce_valueChanged(int value)
{
    ui->spinBoxA->setValue(value);
    if (UiMaySend)
        SetDebounceTime(value);
}
