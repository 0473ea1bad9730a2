#include "Sensor.h"
#include "ui_Sensor.h"

#include "common/WindowLook.h"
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
#include <QEvent>
#include <QIcon>
#include <QListView>
#include <QToolButton>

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
    for (QComboBox* list : {ui->ModelChoose, ui->PerformanceOpen}) {
        list->setStyleSheet(WindowLook::comboBoxSheet(PicturePath, option.comboxTextColor, option.comboxSelectColor,
                                                      option.comboxBackGroundColor)
                            + QStringLiteral("QComboBox:disabled{color: rgb(0, 0, 0);}"));
        auto* view = new QListView(list); // the list takes it over
        view->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
        list->setView(view);
    }
    ui->PerformanceOpen->setMaxVisibleItems(5);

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
    if (SensorModel == QLatin1String("3950"))
        ui->frameLOD->AddLOD07();
    else
        ui->frameLOD->RemoveLOD07();
    const int levels = levelsOffered(model);
    showLevelColours(record, levels);
    ShowLayoutVariant(model.xIn1);
    showDpiRange(model.dpiRange);
    showLevelValues(record, levels);
    ShowSupportedFeatures();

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
    ui->frameLOD->SetLODEnabled(Supported(1));
    ui->frame->setVisible(Supported(2));
    ui->frame_4->setVisible(Supported(3));
    ui->frame_3->hide();
}

void Sensor::SetButtonIcon(QToolButton* button, const QString& pictureFile)
{
    button->setIconSize(button->size());
    button->setIcon(QIcon(pictureFile));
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

void Sensor::on_ModelChoose_currentIndexChanged(int)
{
}

void Sensor::on_LOD_currentIndexChanged(int)
{
    // The lift-off frame writes its own list.
}

void Sensor::on_Performance_clicked(bool)
{
}

void Sensor::on_PerformanceOpen_currentIndexChanged(int)
{
}

void Sensor::on_RippeControl_clicked(bool)
{
}

void Sensor::on_StraightLine_clicked(bool)
{
}

void Sensor::on_MotionSync_clicked(bool)
{
}

void Sensor::on_pushButton_clicked()
{
}

void Sensor::on_pushButton_2_clicked()
{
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
