#include "Sensor.h"
#include "ui_Sensor.h"

#include "common/WindowLook.h"
#include "core/ConfigIni.h"
#include "core/DriverSensorFile.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"

#include <QDir>

Sensor::Sensor(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Sensor>())
{
    ui->setupUi(this);
    PicturePath = ProgramFolder() + QStringLiteral("/Picture/Sensor/");
    SensorPageFolder = AppDataFolder() + QStringLiteral("/usersetting/SensorPage");
    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigHideModel(int)), this, SLOT(SlotHideModel(int)));
    QDir().mkpath(SensorPageFolder);
    const DriverSensorFile sensorFile = ReadDriverSensorFile(ProgramFile(QStringLiteral("driver_sensor.h")));
    SupportLists = sensorFile.supportLists;
    SensorDefineNames << sensorFile.names;
    SensorDefineValues << sensorFile.values;
    ui->label_2->setStyleSheet(WindowLook::labelColour(WindowLook::rgbText(
        ConfigIni::Instance()->GetValueList(QStringLiteral("Option"), QStringLiteral("LabelColor")))));
    connect(hub, SIGNAL(SigUpDataLightSensor(FlashDataMap)), this, SLOT(SlotUpDataSenSorUISensor(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormReset()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataReportRate(int)), this, SLOT(SlotUpDataReportRate(int)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataDPI(int)), this, SLOT(SlotUpDataDPI(int)), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataDPILed(FlashDataMap)), this, SLOT(SlotUpDataDPILed(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataSensorUIB(FlashDataMap)), this, SLOT(SlotUpDataSenSorUIB(FlashDataMap)));
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

Sensor::~Sensor() = default;

void Sensor::fillFromRecord(const FlashDataMap& record)
{
    SensorModel = ConfigIni::Instance()->GetValue(QStringLiteral("Drive%1").arg(CurrentDeviceInfo().driveIndex + 1),
                                                  QStringLiteral("Sensor"));
    sensorModeChoice = record.sensorMode;
}

void Sensor::SlotUpDataSenSorUISensor(FlashDataMap DataMap)
{
    SensorApplied = false;
    SensorFilling = true;
    fillFromRecord(DataMap);
    SensorFilling = false;
    SensorApplied = true;
}

void Sensor::SlotUpDataSenSorUIB(FlashDataMap DataMap)
{
    SensorFilling = true;
    fillFromRecord(DataMap);
    SensorFilling = false;
}

void Sensor::SlotHideModel(int)
{
    sensorModeChoice = CurrentDataMap().sensorMode;
}

void Sensor::SlotUpDataReportRate(int)
{
    sensorModeChoice = CurrentDataMap().sensorMode;
}

void Sensor::SlotFormReset()
{
}

void Sensor::SlotUpDataDPI(int)
{
}

void Sensor::SlotUpDataDPILed(FlashDataMap)
{
}

void Sensor::SlotAllLanguage(int index)
{
    ui->label_2->setText(LanguageText(SensorTexts, index, 0, ui->label_2->text()));
}
