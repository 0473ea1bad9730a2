#include "Sensor.h"
#include "ui_Sensor.h"

#include "common/ComboPopupStyle.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/DriverSensorFile.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/LevelCountFile.h"
#include "core/RecordFields.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"
#include "protocol/ReceiverKinds.h"
#include "sensor/ReportRates.h"
#include "sensor/SensorDPI.h"
#include "sensor/SensorLooks.h"

#include <QDir>
#include <QEvent>
#include <QListView>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <initializer_list>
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

    // Positions in DriverSensorFile::SupportKeys.
    constexpr int ModeChoiceKey = 0;
    constexpr int LiftOffKey = 1;
    constexpr int RippleKey = 2;
    constexpr int FixLineKey = 3;

    // "ModelChoose" entries: LP, HP and the one a cable or a rate above 1000 Hz forces.
    constexpr int CordedEntry = 2;
    constexpr int RateButton1000 = 3;
    constexpr int RateButton8000 = 6;

    // The factory look: seven levels, the third current at 1600 DPI.
    constexpr int FactoryLevels = 7;
    constexpr int FactoryLevel = 2;
    constexpr int FactoryDpi = 1600;

    // Record byte 0x0D of each "PerformanceOpen" entry.
    constexpr auto& PerformanceTimes = RecordFields::PerformanceTimes;

    // The entry of a full-performance time; -1 for a time no entry offers.
    int performanceTimeEntry(int tenSeconds)
    {
        const auto* found = std::find(std::begin(PerformanceTimes), std::end(PerformanceTimes), tenSeconds);
        return found == std::end(PerformanceTimes) ? -1 : int(found - std::begin(PerformanceTimes));
    }

    // Receivers that carry rates above 1000 Hz: 2, 4 and 8 kHz.
    bool fastReceiver(uint8_t mode)
    {
        return ReceiverKinds::khzOfMode(mode) > 1;
    }

    // Report-rate codes above 1000 Hz.
    bool fastRate(int code)
    {
        return code == 16 || code == 32 || code == 64;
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

    // The texts' positions in the order they are applied.
    constexpr int TextOrder[] = {0, 1, 2, 3, 21, 4, 22, 8, 24, 5, 23, 9, 10, 11, 12, 13, 14, 16, 17, 18, 6, 26, 7, 25,
                                 15, 19, 20};
    // XIn1's layout without the sensor block.
    constexpr int LightOnlyLayout = 2;
} // namespace

Sensor::Sensor(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Sensor>())
{
    ui->setupUi(this);
    ui->frame_3->hide();
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    SensorPageFolder = AppDataFolder() + QStringLiteral("/usersetting/SensorPage");
    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigHideModel(int)), this, SLOT(SlotHideModel(int)));
    QDir().mkpath(SensorPageFolder);
    LoadLevelCount();

    const CatalogueOption option = Catalogue::load().option();
    for (QComboBox* list : {ui->ModelChoose, ui->PerformanceOpen})
        SensorLooks::styleList(list, PicturePath);
    ComboPopupStyle::limitRows(*ui->PerformanceOpen, 5);

    const DriverSensorFile sensorFile = ReadDriverSensorFile(ProgramFile(QStringLiteral("driver_sensor.h")));
    SupportLists = sensorFile.supportLists;
    SensorDefineNames << sensorFile.names;
    SensorDefineValues << sensorFile.values;

    ui->label_5->setStyleSheet(WindowLook::labelColour(option.labelColor));
    ui->label_11->setStyleSheet(WindowLook::labelColour(option.labelColor));
    const QString indicator = QStringLiteral("image");
    ui->Performance->setStyleSheet(
        QStringLiteral("QCheckBox{") + WindowLook::textColour(option.labelColor) + QStringLiteral("}")
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:checked "), indicator, PicturePath,
                                  QStringLiteral("CheckBoxChecked.png"))
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:unchecked "), indicator, PicturePath,
                                  QStringLiteral("CheckBox.png")));

    for (QToolButton* bullet : {ui->TitleButton, ui->TitleButton_2, ui->TitleButton_3, ui->TitleButton_4})
        bullet->setStyleSheet(WindowLook::pictureRule(QLatin1Char('#') + bullet->objectName(),
                                                      QStringLiteral("border-image"), PicturePath,
                                                      QStringLiteral("Title.png")));
    ModelListView = qobject_cast<QListView*>(ui->ModelChoose->view());
    // The option frames are raised styled panels, which the style the forms were drawn for leaves undrawn:
    // no line of theirs cuts through a text or crosses a neighbour.
    for (QFrame* frame : std::initializer_list<QFrame*>{ui->SenSorPage, ui->frameDpi, ui->frameRate, ui->frameLOD,
                                                        ui->frame, ui->frame_4, ui->frame_3, ui->frameEffect})
        WindowLook::leavePanelUndrawn(*frame);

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
    ui->frameEffect->SetSlidersEnabled(true);
    if (reportApplied)
        SensorApplied = false;
    FillingScope filling;
    editor->SetLevelCount(record.dpiLevelCount);
    editor->SetCurrentLevel(record.currentDpiLevel);

    const DeviceAllInfo device = CurrentDeviceInfo();
    ui->frameRate->ShowRateButtons(ReportRates::indexOfCode(record.reportRate));
    // A cable carries at most 1000 Hz, whatever the record says of 2000 or 4000 Hz.
    if (device.wired && (record.reportRate == 16 || record.reportRate == 32))
        ui->frameRate->ShowRateButtons(RateButton1000);

    const CatalogueModel model = Catalogue::load().model(device.driveIndex);
    SensorModel = model.sensor;
    if (SensorModel == QLatin1String("3950"))
        ui->frameLOD->AddLOD07();
    else
        ui->frameLOD->RemoveLOD07();
    showSensorMode(record, device);
    ui->frameLOD->SetLODIndex(record.liftOffDistance - 1);
    const bool performance = record.performanceMode != 0;
    ui->Performance->setChecked(performance);
    ui->PerformanceOpen->setEnabled(performance);
    const int timeEntry = performanceTimeEntry(record.performanceTime);
    if (timeEntry >= 0)
        ui->PerformanceOpen->setCurrentIndex(timeEntry);
    ui->frame->SetSwitchChecked(record.rippleControl != 0);
    ui->frame_4->SetSwitchChecked(record.angleSnapping != 0);
    ui->frame_3->SetSwitchChecked(record.motionSync != 0);
    showDpiLight(record);

    const int levels = levelsOffered(model);
    showLevelColours(record, levels);
    ShowLayoutVariant(model.xIn1);
    showDpiRange(model.dpiRange);
    showLevelValues(record, levels);
    // A cable (any other mode) keeps the layout.
    ui->frameRate->ShowRateLayout(ReportRates::layoutOfMode(device.mode));
    ShowSupportedFeatures();

    editor->BlockSliderSignals(false);
    filling.end();
    if (reportApplied)
        SensorApplied = true;
}

void Sensor::showSensorMode(const FlashDataMap& record, const DeviceAllInfo& device)
{
    if (!Supported(ModeChoiceKey)) {
        ui->ModelChoose->setEnabled(false);
        return;
    }
    ui->ModelChoose->setEnabled(true);
    if (device.wired || (fastReceiver(device.mode) && fastRate(record.reportRate))) {
        ui->ModelChoose->setCurrentIndex(CordedEntry);
        ui->ModelChoose->setEnabled(false);
        return;
    }
    offerSensorMode(record.sensorMode);
}

void Sensor::offerSensorMode(int mode)
{
    ui->ModelChoose->setEnabled(true);
    // A byte that names no entry leaves the shown one: an empty choice would read as a mode to send.
    if (mode >= 0 && mode < ui->ModelChoose->count())
        ui->ModelChoose->setCurrentIndex(mode);
    if (ModelListView)
        ModelListView->setRowHidden(CordedEntry, true);
}

void Sensor::forceCorded()
{
    if (ModelListView)
        ModelListView->setRowHidden(CordedEntry, false);
    ui->ModelChoose->setCurrentIndex(CordedEntry);
    ui->ModelChoose->setEnabled(false);
}

void Sensor::showDpiLight(const FlashDataMap& record)
{
    SensorEffect* effect = ui->frameEffect;
    if (record.dpiLightOn == 0)
        effect->SetDPILedModelUI(0);
    else if (record.dpiLightMode == 1 || record.dpiLightMode == 2)
        effect->SetDPILedModelUI(record.dpiLightMode);
    effect->SetSpeedValue(record.dpiLightSpeed);
    effect->SetLightValue(DpiLightFrame::BrightnessStep(record.dpiLightBrightness));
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

void Sensor::ShowLayoutVariant(int xIn1)
{
    const bool sensorBlock = xIn1 != LightOnlyLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->TitleButton_4, ui->label_5, ui->label_11,
                                                           ui->ModelChoose, ui->frameLOD, ui->Performance,
                                                           ui->PerformanceOpen, ui->frame, ui->frame_4})
        widget->setVisible(sensorBlock);
    ui->frame_3->hide();
    ui->frameEffect->move(80, sensorBlock ? 456 : 316);
    ui->TitleButton_3->move(40, sensorBlock ? 463 : 323);
}

void Sensor::ShowSupportedFeatures()
{
    ui->frameLOD->SetLODEnabled(Supported(LiftOffKey));
    ui->frame->setVisible(Supported(RippleKey));
    ui->frame_4->setVisible(Supported(FixLineKey));
    ui->frame_3->hide();
}

void Sensor::SetButtonIcon(QToolButton* button, const QString& pictureFile)
{
    button->setIconSize(button->size());
    button->setIcon(WindowLook::pictureIcon(pictureFile));
}

void Sensor::changeEvent(QEvent*)
{
    // Not passed on, whatever the change.
    ui->PerformanceOpen->setEnabled(ui->Performance->isChecked());
}

void Sensor::on_Performance_toggled(bool checked)
{
    // Follows every change of the switch, the page's own fills included.
    ui->PerformanceOpen->setEnabled(checked);
}

void Sensor::on_ModelChoose_currentIndexChanged(int index)
{
    // Only LP and HP are sent: the page shows Corded when the connection or the rate forces it, and the
    // record keeps its mode then.
    if (!UiMaySend || SensorFilling || index < 0 || index >= CordedEntry)
        return;
    SetSensorModel(index);
}

void Sensor::on_LOD_currentIndexChanged(int)
{
    // The lift-off frame writes its own list.
}

void Sensor::on_Performance_clicked(bool checked)
{
    // Only the user's click raises clicked; the page's own changes raise toggled alone.
    if (!UiMaySend)
        return;
    SetPerformance(checked ? 1 : 0);
}

void Sensor::on_PerformanceOpen_currentIndexChanged(int index)
{
    if (!UiMaySend || SensorFilling || index < 0 || index >= int(std::size(PerformanceTimes)))
        return;
    SetPerformanceOpen(PerformanceTimes[std::size_t(index)]);
}

void Sensor::on_RippeControl_clicked(bool checked)
{
    if (UiMaySend)
        SetRippeControl(checked ? 1 : 0);
}

void Sensor::on_StraightLine_clicked(bool checked)
{
    if (UiMaySend)
        SetStraightLine(checked ? 1 : 0);
}

void Sensor::on_MotionSync_clicked(bool checked)
{
    if (UiMaySend)
        SetMotionSync(checked ? 1 : 0);
}

void Sensor::on_pushButton_clicked()
{
    ui->frameLOD->AddLOD07();
}

void Sensor::on_pushButton_2_clicked()
{
    ui->frameLOD->RemoveLOD07();
}

void Sensor::SlotHideModel(int index)
{
    // The rate frame's notice comes after a rate the user chose reached the mouse.
    if (!Supported(ModeChoiceKey))
        return;
    const DeviceAllInfo device = CurrentDeviceInfo();
    if (index == 0 && !device.wired)
        offerSensorMode(CurrentDataMap().sensorMode);
    else if (index == 1 && fastReceiver(device.mode))
        forceCorded();
}

void Sensor::SlotUpDataReportRate(int index)
{
    const int button = ReportRates::indexOfCode(index);
    if (button < 0)
        return;
    ui->frameRate->ShowRateButtons(button);
    if (!Supported(ModeChoiceKey) || CurrentDeviceInfo().wired)
        return;
    if (button < ReportRates::FirstFast)
        offerSensorMode(CurrentDataMap().sensorMode);
    else
        forceCorded();
}

void Sensor::SlotFormReset()
{
    const FillingScope filling;
    SensorDPI* editor = ui->frameDpi;
    editor->SetSliderMaximum(24000);
    editor->SetSliderMinimum(50);
    editor->ResetDpiDefaults();
    editor->ClearLevelCombo();
    editor->BlockLevelComboSignals(true);
    for (int i = 0; i < FactoryLevels; ++i)
        editor->InsertLevelComboItem(i, QString::number(i + 1));
    editor->BlockLevelComboSignals(false);
    editor->ShowLevels(FactoryLevels - 1);
    editor->SetLevelComboIndex(FactoryLevels - 1);
    editor->MoveLevelMarker(FactoryLevel + 1);
    editor->SelectLevel(FactoryLevel);

    ui->frameLOD->SetLODIndex(0);
    ui->Performance->setEnabled(true);
    ui->Performance->setChecked(true);
    ui->frame_3->SetSwitchChecked(true);
    // The editor sends a value change of its slider when armed, and the factory look writes nothing: the
    // selected level shows the factory value as the change would have labelled it.
    editor->BlockSliderSignals(true);
    editor->SetSliderValue(FactoryDpi);
    editor->BlockSliderSignals(false);
    editor->SetSpinBoxValue(FactoryDpi);
    editor->SetLevelText(FactoryLevel, QString::number(FactoryDpi));

    const DeviceAllInfo device = CurrentDeviceInfo();
    const int layout = ReportRates::layoutOfMode(device.mode);
    if (layout >= 0) {
        ui->frameRate->ShowRateLayout(layout);
        ui->frameRate->ShowRateButtons(layout == 3 ? RateButton8000 : RateButton1000);
        setModeEntryQuietly(layout == 0 ? 0 : CordedEntry);
    }
    if (device.wired)
        setModeEntryQuietly(CordedEntry);

    const bool timeBlocked = ui->PerformanceOpen->blockSignals(true);
    ui->PerformanceOpen->setCurrentIndex(1);
    ui->PerformanceOpen->blockSignals(timeBlocked);
    ui->frameLOD->SetLODIndex(0);
    ui->frameEffect->SetDPILedModelUI(0);
    ui->frameEffect->SetSpeedValue(3);
    ui->frameEffect->SetLightValue(5);

    ui->Performance->setChecked(false);
    ui->PerformanceOpen->setEnabled(false);
    ui->frame_3->SetSwitchChecked(true);
    ui->frame_4->SetSwitchChecked(false);
    ui->frame->SetSwitchChecked(false);
}

void Sensor::setModeEntryQuietly(int entry)
{
    const bool blocked = ui->ModelChoose->blockSignals(true);
    ui->ModelChoose->setCurrentIndex(entry);
    ui->ModelChoose->blockSignals(blocked);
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

void Sensor::SlotUpDataDPILed(FlashDataMap DataMap)
{
    // Shown, not written back: a mode change or a slider the frame clamps would send what the mouse
    // never reported (a brightness code outside the table as 255, a speed above 5 as 5).
    const FillingScope filling;
    showDpiLight(DataMap);
}

void Sensor::SlotAllLanguage(int index)
{
    const std::function<void(const QString&)> targets[] = {
        [this](const QString& t) { ui->frameDpi->SetDpiTitleText(t); },
        [this](const QString& t) { ui->frameRate->SetTitleText(t); },
        [this](const QString& t) { ui->label_5->setText(t); },
        [this](const QString& t) { ui->label_11->setText(t); },
        [this](const QString& t) { ui->frameLOD->SetTitleText(t); },
        [this](const QString& t) { ui->Performance->setText(t); },
        [this](const QString& t) { ui->frame->SetTitleText(t); },
        [this](const QString& t) { ui->frame_4->SetTitleText(t); },
        [this](const QString& t) { ui->frame_3->SetTitleText(t); },
        [this](const QString& t) { ui->PerformanceOpen->setItemText(0, t); },
        [this](const QString& t) { ui->PerformanceOpen->setItemText(1, t); },
        [this](const QString& t) { ui->PerformanceOpen->setItemText(2, t); },
        [this](const QString& t) { ui->PerformanceOpen->setItemText(3, t); },
        [this](const QString& t) { ui->PerformanceOpen->setItemText(4, t); },
        [this](const QString& t) { ui->PerformanceOpen->setItemText(5, t); },
        [this](const QString& t) { ui->frameEffect->SetTitleText(t); },
        [this](const QString& t) { ui->frameEffect->SetModelItemText(0, t); },
        [this](const QString& t) { ui->frameEffect->SetModelItemText(1, t); },
        [this](const QString& t) { ui->frameEffect->SetModelItemText(2, t); },
        [this](const QString& t) { ui->frameEffect->SetSpeedText(t); },
        [this](const QString& t) { ui->frameEffect->SetLightText(t); },
        [this](const QString& t) { ui->label_11->setToolTip(t); },
        [this](const QString& t) { ui->frameLOD->SetTipText(t); },
        [this](const QString& t) { ui->Performance->setToolTip(t); },
        [this](const QString& t) { ui->frame_3->SetTipText(t); },
        [this](const QString& t) { ui->frame_4->SetTipText(t); },
        [this](const QString& t) { ui->frame->SetTipText(t); },
    };
    static_assert(std::extent_v<decltype(targets)> == std::size(TextOrder));
    for (int position : TextOrder) {
        // A text the table lacks leaves what is shown.
        const QString text = LanguageText(SensorTexts, index, position, QString());
        if (!text.isNull())
            targets[position](text);
    }
}
