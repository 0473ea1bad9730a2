#include "Sensor.h"
#include "ui_Sensor.h"

#include "core/Catalogue.h"
#include "core/DpiRange.h"
#include "core/DriverSensorFile.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/LevelCountFile.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"

#include <QDir>

#include <iterator>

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
    LoadLevelCount();
    const DriverSensorFile sensorFile = ReadDriverSensorFile(ProgramFile(QStringLiteral("driver_sensor.h")));
    SupportLists = sensorFile.supportLists;
    SensorDefineNames << sensorFile.names;
    SensorDefineValues << sensorFile.values;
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

void Sensor::LoadLevelCount()
{
    ui->frameDpi->SetLevelCount(ReadLevelCountFile(SensorPageFolder + QStringLiteral("/Level.ini")));
}

void Sensor::SaveLevelCount(int count)
{
    WriteLevelCountFile(SensorPageFolder + QStringLiteral("/Level.ini"), count);
}

bool Sensor::Supported(int keyIndex) const
{
    return keyIndex >= 0 && keyIndex < SupportLists.size() && SensorSupported(SupportLists.at(keyIndex), SensorModel);
}

void Sensor::fillFromRecord(const FlashDataMap& record)
{
    const CatalogueModel model = Catalogue::load().model(CurrentDeviceInfo().driveIndex);
    SensorModel = model.sensor;
    sensorModeChoice = record.sensorMode;
    LoadDpiRange(model.dpiRange);
    // The catalogue may name more levels than a record holds.
    const int levels = qBound(0, model.dpiMaxGrade, int(std::size(record.dpiLevels)));
    for (int i = 0; i < levels; ++i) {
        const DpiLevel& level = record.dpiLevels[i];
        ui->frameDpi->SetLevelColour(i, QStringLiteral("#%1%2%3")
                                            .arg(level.red, 2, 16, QLatin1Char('0'))
                                            .arg(level.green, 2, 16, QLatin1Char('0'))
                                            .arg(level.blue, 2, 16, QLatin1Char('0')));
    }
    ui->frameDpi->UpDataLevelStyles(record.currentDpiLevel);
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
    SensorFilling = true;
    ui->frameDpi->ResetDpiDefaults();
    SensorFilling = false;
}

void Sensor::SlotUpDataDPI(int)
{
}

void Sensor::SlotUpDataDPILed(FlashDataMap)
{
}

void Sensor::SlotAllLanguage(int index)
{
    ui->frameDpi->SetDpiTitleText(LanguageText(SensorTexts, index, 0, ui->frameDpi->DpiTitleText()));
}
