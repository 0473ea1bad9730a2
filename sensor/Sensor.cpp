#include "Sensor.h"
#include "ui_Sensor.h"

#include "core/Catalogue.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/DriverSensorFile.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/LevelCountFile.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"
#include "sensor/SensorDPI.h"

#include <QDir>

#include <iterator>

namespace
{
    // DPI levels the editor shows and a record holds.
    constexpr int MaxLevels = int(std::size(FlashDataMap{}.dpiLevels));

    // The catalogue's DPIMaxGrade taken within 1-8: no more levels are offered, read or sent.
    int levelsOffered(const CatalogueModel& model)
    {
        return qBound(1, model.dpiMaxGrade, MaxLevels);
    }

    // "#rrggbb" in lower-case hexadecimal.
    QString levelColourText(const DpiLevel& level)
    {
        return QStringLiteral("#%1%2%3")
            .arg(level.red, 2, 16, QLatin1Char('0'))
            .arg(level.green, 2, 16, QLatin1Char('0'))
            .arg(level.blue, 2, 16, QLatin1Char('0'));
    }

    // SensorFilling for the page's own changes: the page's and the frames' handlers send nothing and the
    // setters raise no offline notice. Put back to what it was at the end of the scope, or earlier by end().
    class FillingScope
    {
    public:
        FillingScope()
            : m_before(SensorFilling.exchange(true))
        {
        }
        ~FillingScope()
        {
            end();
        }
        FillingScope(const FillingScope&) = delete;
        FillingScope& operator=(const FillingScope&) = delete;

        void end()
        {
            if (!m_ended) {
                SensorFilling = m_before;
                m_ended = true;
            }
        }

    private:
        const bool m_before;
        bool m_ended = false;
    };
} // namespace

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
    connect(hub, SIGNAL(SigUpDataReportRate(int)), this, SLOT(SlotUpDataReportRate(int)), Qt::BlockingQueuedConnection);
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

void Sensor::fillFromRecord(const FlashDataMap& record, bool reportApplied)
{
    SensorDPI* editor = ui->frameDpi;
    editor->ClearLevelCombo();
    editor->BlockSliderSignals(true);
    editor->SetSliderEnabled(true);
    if (reportApplied)
        SensorApplied = false;
    FillingScope filling;
    editor->SetLevelCount(record.dpiLevelCount);
    editor->SetCurrentLevel(record.currentDpiLevel);

    const CatalogueModel model = Catalogue::load().model(CurrentDeviceInfo().driveIndex);
    SensorModel = model.sensor;
    const int levels = levelsOffered(model);
    showLevelColours(record, levels);
    showDpiRange(model.dpiRange);
    showLevelValues(record, levels);

    editor->BlockSliderSignals(false);
    filling.end();
    if (reportApplied)
        SensorApplied = true;
}

void Sensor::showLevelColours(const FlashDataMap& record, int levels)
{
    SensorDPI* editor = ui->frameDpi;
    editor->BlockLevelComboSignals(true);
    for (int i = 0; i < levels; ++i) {
        editor->SetLevelColour(i, levelColourText(record.dpiLevels[i]));
        editor->InsertLevelComboItem(i, QString::number(i + 1));
    }
    editor->BlockLevelComboSignals(false);
    editor->UpDataLevelStyles(record.currentDpiLevel);
}

void Sensor::showDpiRange(const QStringList& range)
{
    if (LoadDpiRange(range) && DpiRangeSegments >= 1 && DpiRangeSegments <= 4) {
        DpiMinText = DpiRangeTexts.at(0);
        DpiMaxText = DpiRangeTexts.at(3 * DpiRangeSegments - 2);
    }
    // Before any range was read the texts are empty: the slider keeps its range rather than collapse to 0.
    bool ok = false;
    const int high = DpiMaxText.toInt(&ok);
    if (ok)
        ui->frameDpi->SetSliderMaximum(high);
    const int low = DpiMinText.toInt(&ok);
    if (ok)
        ui->frameDpi->SetSliderMinimum(low);
}

void Sensor::showLevelValues(const FlashDataMap& record, int levels)
{
    SensorDPI* editor = ui->frameDpi;
    const int current = record.currentDpiLevel;
    for (int i = 0; i < levels; ++i) {
        const DpiLevel& level = record.dpiLevels[i];
        const int dpi = DecodeDpiValue(level.code[0], level.code[2]);
        editor->SetLevelText(i, QString::number(dpi));
        if (i == current) {
            editor->SetSliderValue(dpi);
            editor->SetSpinBoxValue(dpi);
        }
    }
    // The editor ignores a count or level outside its eight, so a damaged record selects nothing.
    const int count = record.dpiLevelCount;
    editor->ShowLevels(count - 1);
    editor->SetLevelComboIndex(count - 1);
    editor->MoveLevelMarker(current + 1);
    editor->SelectLevel(current);
}

void Sensor::SlotUpDataSenSorUISensor(FlashDataMap DataMap)
{
    fillFromRecord(DataMap, true);
}

void Sensor::SlotUpDataSenSorUIB(FlashDataMap DataMap)
{
    fillFromRecord(DataMap, false);
}

void Sensor::SlotHideModel(int)
{
}

void Sensor::SlotUpDataReportRate(int)
{
}

void Sensor::SlotFormReset()
{
    const FillingScope filling;
    ui->frameDpi->ResetDpiDefaults();
}

void Sensor::SlotUpDataDPI(int index)
{
    SensorDPI* editor = ui->frameDpi;
    UiMaySend = false;
    editor->MoveLevelMarker(index + 1);
    if (index >= 0 && index < MaxLevels) {
        editor->SelectLevel(index);
        editor->SetCurrentLevel(index);
    }
    UiMaySend = true;
}

void Sensor::SlotUpDataDPILed(FlashDataMap)
{
}

void Sensor::SlotAllLanguage(int index)
{
    ui->frameDpi->SetDpiTitleText(LanguageText(SensorTexts, index, 0, ui->frameDpi->DpiTitleText()));
}
