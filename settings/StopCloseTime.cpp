/*
 * Shows the idle light-off time as one combo box styled from the "Light" picture folder. The
 * owning page sets the item texts and selects the device's item through SetStopCloseIndex, which
 * blocks the box's signals. Only a user's pick writes a value, converted by
 * IdleTimes::recordValue, and only while UiMaySend is set and ButtonFilling is clear.
 */
#include "StopCloseTime.h"
#include "ui_StopCloseTime.h"

#include "common/ComboPopupStyle.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/IdleTimes.h"

#include <QSignalBlocker>

StopCloseTime::StopCloseTime(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::StopCloseTime>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Light"));
    const CatalogueOption option = Catalogue::load().option();
    ui->StopClose->setStyleSheet(WindowLook::comboBoxSheet(PicturePath, option.comboxTextColor,
                                                           option.comboxSelectColor, option.comboxBackGroundColor));
    // The popup lists at most 15 rows before it scrolls.
    ComboPopupStyle::limitRows(*ui->StopClose, 15);
}

StopCloseTime::~StopCloseTime() = default;

void StopCloseTime::SetStopCloseIndex(int index)
{
    // The blocker keeps index-change signals from reaching any connected slot while the page
    // selects the device's item.
    const QSignalBlocker blocker(ui->StopClose);
    ui->StopClose->setCurrentIndex(index);
}

void StopCloseTime::SetStopCloseItemText(int index, QString text)
{
    ui->StopClose->setItemText(index, text);
}

QString StopCloseTime::StopCloseItemText(int index) const
{
    return ui->StopClose->itemText(index);
}

void StopCloseTime::on_StopClose_activated(int index)
{
    // A position outside the eleven items writes 0.
    if (UiMaySend && !ButtonFilling)
        SetStopCloseTime(IdleTimes::recordValue(index));
}
