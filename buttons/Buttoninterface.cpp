#include "Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "app/UpDataParam.h"
#include "common/ContainReset.h"
#include "common/FilePicker.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "core/ButtonFunctionText.h"
#include "core/Catalogue.h"
#include "core/ConfigExportFile.h"
#include "core/DpiLockCodes.h"
#include "core/DriverSensorFile.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/Worker.h"
#include "HIDUsb.h"
#include "platform/Paths.h"

#include <QAbstractButton>
#include <QDir>
#include <QListView>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace
{
    // The selector of each button, by button index.
    const char* const SelectorNames[12] = {"FireKey",   "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
                                           "Button7",   "Button8",  "Button9", "Button10", "Button11",   "Button12"};

    bool deviceOnline()
    {
        return UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData());
    }
} // namespace

Buttoninterface::Buttoninterface(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Buttoninterface>())
{
    ui->setupUi(this);
    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigMouseIndex(int)), this, SLOT(SlotMouseIndex(int)));
    PicturePath = ProgramFolder() + QStringLiteral("/Picture/Buttoninterface/");
    QDir().mkpath(AppDataFolder() + QStringLiteral("/usersetting/MainPage"));
    SlotMouseIndex(0);
    const CatalogueOption option = Catalogue::load().option();
    ButtonColorText = option.buttonColor;
    const QString& textColour = option.comboxTextColor;
    const QString& selectColour = option.comboxSelectColor;
    const QString& backColour = option.comboxBackGroundColor;
    const QString& P = PicturePath;
    ui->ProjectChoose->setStyleSheet(WindowLook::comboBoxSheet(P, textColour, selectColour, backColour)
                                     + QStringLiteral("QComboBox:disabled{color: rgb(0, 0, 0);}"));
    auto* profileView = new QListView(nullptr); // the combo takes it over
    profileView->setStyleSheet(WindowLook::comboListSheet(selectColour));
    ui->ProjectChoose->setView(profileView);
    const QString commandSheet =
        WindowLook::borderImageButton(ButtonColorText, PicturePath, QStringLiteral("Reset.png"),
                                      QStringLiteral("ResetClick.png"), QStringLiteral("ResetHover.png"));
    ui->Reset->setStyleSheet(commandSheet);
    ui->ImportData->setStyleSheet(commandSheet);
    ui->OutputData->setStyleSheet(commandSheet);
    ui->label->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("#label"), QStringLiteral("background-image"), P, QStringLiteral("Config.png"),
        QStringLiteral("border:0px;color: rgb(255, 255, 255);background-position:center;background-repeat:no-repeat;")));
    const DriverSensorFile sensorFile = ReadDriverSensorFile(ProgramFile(QStringLiteral("driver_sensor.h")));
    SensorNames = sensorFile.names.toVector();
    SensorValues = sensorFile.values.toVector();

    connect(hub, SIGNAL(SigUpDataLightUIButton(FlashDataMap)), this, SLOT(SlotUpDataButtonUIButton(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataConfigUI(int, int, bool)), this, SLOT(SlotUpDataConfigUI(int, int, bool)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataButtonUIC(FlashDataMap)), this, SLOT(SlotUpDataButtonUIB(FlashDataMap)));
    connect(hub, SIGNAL(SigAddMacroButton()), this, SLOT(SlotAddMacroButton()));
    connect(hub, SIGNAL(SigDeleteMacroButton(QString)), this, SLOT(SlotDeleteMacroButton(QString)));
    connect(hub, SIGNAL(SigUpDataMacro(QString, int)), this, SLOT(SlotUpDataMacro(QString, int)));
    connect(hub, SIGNAL(SigMacroRename(QString, QString)), this, SLOT(SlotMacroRename(QString, QString)));
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormResetButton()), Qt::BlockingQueuedConnection);

    TheWorker = new Worker(this); // the one device thread object; it takes no parent and lives for the run

    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
}

Buttoninterface::~Buttoninterface()
{
    if (TheWorker) {
        TheWorker->StopWork();
        TheWorker->deleteLater();
        TheWorker->wait();
        TheWorker = nullptr; // callers test it: the scheduled deletion must not leave them a dangling object
    }
    StopUsbChanged();
}

CatalogueModel Buttoninterface::deviceModel() const
{
    return Catalogue::load().model(CurrentDeviceInfo().driveIndex);
}

QPoint Buttoninterface::dialogShift() const
{
    return QPoint(-75, -65);
}

void Buttoninterface::SlotAllLanguage(int index)
{
    ui->Reset->setText(LanguageText(ButtoninterfaceTexts, index, 1, ui->Reset->text()));
    ui->ImportData->setText(LanguageText(ButtoninterfaceTexts, index, 2, ui->ImportData->text()));
    ui->OutputData->setText(LanguageText(ButtoninterfaceTexts, index, 3, ui->OutputData->text()));
    MacroPrefix = LanguageText(ButtoninterfaceTexts, index, 48, MacroPrefix);
    ConfigPrefix = LanguageText(ButtoninterfaceTexts, index, 49, ConfigPrefix);
    const int current = ui->ProjectChoose->currentIndex();
    fillProfileList(ui->ProjectChoose->count());
    const QSignalBlocker blocker(ui->ProjectChoose);
    ui->ProjectChoose->setCurrentIndex(current);
    LanguageApplied = 1;
}

void Buttoninterface::SlotMouseIndex(int)
{
    ui->widget->setStyleSheet(WindowLook::centredPicture(QStringLiteral("widget"), PicturePath,
                                                         QStringLiteral("mouse") + QString::number(0)
                                                             + QStringLiteral(".png")));
}

void Buttoninterface::fillFromRecord(const FlashDataMap& record)
{
    PostMsg::Instance()->EmitLightToFrom(record.lightOffTime * 10);
    const CatalogueModel model = deviceModel();
    SensorModelName = model.sensor;
    const int keyNumber = std::clamp(model.keyNumber, 0, 16);
    ButtonType.resize(keyNumber);
    ButtonValue1.resize(keyNumber);
    ButtonValue2.resize(keyNumber);
    for (int i = 0; i < keyNumber; ++i) {
        ButtonType[i] = record.keyFunctions[i].type;
        ButtonValue1[i] = record.keyFunctions[i].value1;
        ButtonValue2[i] = record.keyFunctions[i].value2;
    }
}

void Buttoninterface::SlotUpDataButtonUIButton(FlashDataMap DataMap)
{
    ButtonApplied = false;
    ButtonFilling = true;
    fillFromRecord(DataMap);
    ButtonApplied = true;
    ButtonFilling = false;
}

void Buttoninterface::SlotUpDataButtonUIB(FlashDataMap DataMap)
{
    ButtonFilling = true;
    fillFromRecord(DataMap);
    ButtonFilling = false;
}

void Buttoninterface::fillProfileList(int count)
{
    const QSignalBlocker blocker(ui->ProjectChoose);
    ui->ProjectChoose->clear();
    for (int entry = 1; entry <= count; ++entry)
        ui->ProjectChoose->addItem(ConfigPrefix + QString::number(entry));
}

void Buttoninterface::SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable)
{
    ui->ProjectChoose->clear();
    fillProfileList(ToTalItem == 0 ? 1 : ToTalItem);
    ui->ProjectChoose->setEnabled(ItemEnable);
    if (ToTalItem > 0)
        ui->ProjectChoose->setCurrentIndex(SelectIndex);
}

void Buttoninterface::on_ProjectChoose_currentIndexChanged(int)
{
}

void Buttoninterface::on_ProjectChoose_activated(int index)
{
    if (deviceOnline()) {
        UsbServer_SetCurrentConfig(static_cast<uint8_t>(index));
        return;
    }
    if (ButtonFilling)
        return;
    ui->ProjectChoose->setCurrentIndex(ui->ProjectChoose->PressIndex);
    PostMsg::Instance()->EmitMouseOffLineo(0);
}

void Buttoninterface::SlotAddMacroButton()
{
}

void Buttoninterface::SlotDeleteMacroButton(QString)
{
}

void Buttoninterface::SlotUpDataMacro(QString, int)
{
}

void Buttoninterface::SlotMacroRename(QString, QString)
{
}

void Buttoninterface::SlotFormResetButton()
{
}

void Buttoninterface::ExportFlashData(QString path, FlashDataMap record)
{
    WriteConfigExportFile(path, deviceModel().sensor, record);
}

void Buttoninterface::on_OutputData_clicked()
{
    const QString path = FilePicker::saveFileName(this, QStringLiteral("FileSave"), QStringLiteral("File(*.bin)"));
    if (path.isEmpty())
        return;
    ExportFlashData(path, CurrentDataMap());
}

void Buttoninterface::on_ImportData_clicked()
{
    if (!deviceOnline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    ParamDialogBusy = true;
    const QString path = FilePicker::openFileName(this, QStringLiteral("SelectFile"), QStringLiteral("File(*.bin)"));
    if (!path.isEmpty()) {
        WaitTextIndex = 1;
        UpDataParam wait(nullptr);
        wait.StartTimer();
        wait.ImportRequested = true;
        wait.ImportFilePath = path;
        ModalRunner::exec(wait, this, dialogShift());
        WaitTextIndex = 0;
    }
    ParamDialogBusy = false;
}

void Buttoninterface::on_Reset_clicked()
{
    if (!deviceOnline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    ContainReset question(nullptr);
    ModalRunner::exec(question, this, dialogShift());
    if (!question.Confirmed)
        return;
    ParamDialogBusy = true;
    TheWorker->OnlineCheckTimer->stop();
    UsbServer_SetBatteryOptimizeEnable(0);
    const FlashDataMap record = CurrentDataMap();
    ProtocolDataUpdate(&record);
    UsbServer_SetClearSetting();
    UpDataParam wait(nullptr);
    wait.StartTimer();
    wait.WaitForApplied = true;
    TheWorker->StartPass(); // sets WorkerRunRequested; a pass still running is followed by this one
    ModalRunner::exec(wait, this, dialogShift());
    ParamDialogBusy = false;
    TheWorker->OnlineCheckTimer->start();
}

QString Buttoninterface::KeyCodeToName(int code, int kind)
{
    return KeyCodeToPlainName(code, kind);
}

void Buttoninterface::MacroKeyNameToCode(QString name, int index, MacroBlock& block)
{
    SetMacroEventCode(name, index, block, FunctionKeyLookup::BeforeMouseNames);
}

int Buttoninterface::DpiValueToCode(int value) const
{
    return ::DpiValueToCode(value, SensorModelName, SensorNames.toList(), SensorValues.toList());
}

int Buttoninterface::DpiCodeToValue(int code) const
{
    return ::DpiCodeToValue(code, SensorModelName, SensorNames.toList(), SensorValues.toList());
}

void Buttoninterface::ShowButtonFunction(int index, int type, int value1, int value2, FlashDataMap record)
{
    if (index < 0 || index > 11)
        return;
    ButtonTextSources sources;
    sources.optionText = [this](const QString& objectName) {
        const auto* option = findChild<QAbstractButton*>(objectName);
        return option ? option->text() : QString();
    };
    sources.dpiCodeToValue = [this](int code) { return DpiCodeToValue(code); };
    sources.macroPrefix = MacroPrefix;
    const std::optional<QString> text =
        ButtonFunctionText(type, value1, record.keyRecords[index], record.macroBlocks[index], sources);
    auto* selector = findChild<QAbstractButton*>(QLatin1String(SelectorNames[index]));
    if (text && selector)
        selector->setText(*text);
    if (type != KeyMacro)
        return;
    // The device's copy replaces the user's file: the repeat line here, the events from the macro page
    // inside the emit. A name that names no file writes nothing, and the macro page is told all the same.
    WriteMacroFile(MacroBlockName(record.macroBlocks[index]), QString::number(value2));
    PostMsg::Instance()->EmitButtonToMacro(record, index);
}

void Buttoninterface::WriteMacroFile(QString name, QString text)
{
    ::WriteMacroFile(name, text);
}
