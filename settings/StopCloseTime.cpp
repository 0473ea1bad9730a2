#include "StopCloseTime.h"
#include "ui_StopCloseTime.h"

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
    ui->StopClose->setMaxVisibleItems(15);
}

StopCloseTime::~StopCloseTime() = default;

void StopCloseTime::SetStopCloseIndex(int index)
{
    const QSignalBlocker blocker(ui->StopClose);
    ui->StopClose->setCurrentIndex(index);
}

void StopCloseTime::SetStopCloseItemText(int index, QString text)
{
    ui->StopClose->setItemText(index, text);
}

void StopCloseTime::on_StopClose_activated(int index)
{
    if (!UiMaySend)
        return;
    const int value = IdleTimes::recordValue(index);
    // 0 is no time of the list: nothing to write.
    if (value == 0 || ButtonFilling)
        return;
    SetStopCloseTime(value);
}
