#include "UpDateRepair.h"
#include "ui_UpDateRepair.h"

#include "app/DialogChange.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PairingChoice.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/ReceiverKinds.h"
#include "core/Timing.h"
#include "HIDUsb.h"

#include <QCoreApplication>

bool RepairUpgradeRunning = false;
bool RepairFlashing = false;
int RepairImageIndex = 0;
int RepairImageCount = 1;
int RepairLastImageIndex = 0;
int RepairReceiverKind = 0;
int RepairCid = 0;
int RepairMid = 0;
QString RepairMouseImageName;
QStringList RepairFailItems;
QPointer<UpDateRepair> UpdateRepairDialog;
ReceiverIdState RepairReceiverId;

namespace
{
    // The image a run hands the library stays: the library may still read it.
    [[maybe_unused]] const bool repairStateReset = RegisterProcessStateReset([] {
        RepairUpgradeRunning = false;
        RepairFlashing = false;
        RepairImageIndex = 0;
        RepairImageCount = 1;
        RepairLastImageIndex = 0;
        RepairReceiverKind = 0;
        RepairCid = 0;
        RepairMid = 0;
        RepairMouseImageName.clear();
        RepairFailItems.clear();
        RepairReceiverId = ReceiverIdState();
    });
} // namespace

namespace
{
    // The image the library is flashing; kept until its result has been handled.
    QByteArray RepairRunningImage;

    int ModelId(const DeviceAllInfo& device)
    {
        return device.ids >> 8;
    }

    // The receiver kind whose class a failure record names ("1", "2", "4" or "8"); -1 for any other text.
    int KindOfClassText(const QString& receiverClass)
    {
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind) {
            if (receiverClass == QString::number(ReceiverKinds::All[kind].khz))
                return kind;
        }
        return -1;
    }

    // Set for a repair of the lone receiver that no failure record asked for: its run ends with that image.
    bool RepairReceiverOnly = false;

    bool StartFlashing(const QByteArray& image)
    {
        RepairRunningImage = image;
        const bool started = UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(RepairRunningImage.constData()),
                                              UpgradeCallback, Timing::scaled(10000));
        if (!started)
            RepairRunningImage.clear();
        return started;
    }

    // The mouse image may follow the receiver's when the mouse's image was the one that failed, or a
    // cable-connected mouse of this model is attached.
    bool MouseMayFollow()
    {
        if (RepairLastImageIndex == 1)
            return true;
        for (const DeviceAllInfo& device : FoundDevices) {
            if (device.wired && ModelId(device) == RepairMid)
                return true;
        }
        return false;
    }

    void HandleUpgradeResult(bool success)
    {
        PostMsg* hub = PostMsg::Instance();
        bool nextStarted = false;
        if (success) {
            if (RepairImageIndex == 1) {
                hub->EmitAutoRepair(0);
                hub->EmitUpDateButton(true);
                hub->EmitProgress(0, 2);
                RepairUpgradeRunning = false;
            }
            // A repair no record asked for leaves whatever record there is alone.
            if (RepairImageIndex == RepairLastImageIndex && !RepairReceiverOnly)
                RemoveUpdateFailInfo();
            if (RepairImageIndex == 0 && RepairReceiverOnly) {
                hub->EmitAutoRepair(0);
                hub->EmitUpDateButton(true);
                hub->EmitProgress(0, 2);
                RepairUpgradeRunning = false;
            } else if (RepairImageIndex == 0) {
                RepairImageIndex = 1;
                if (FindFirmwareFile(FirmwareImageFormat::KindMouse, QString(), RepairMouseImageName, RepairCid,
                                     static_cast<unsigned char>(RepairMid))
                    && MouseMayFollow())
                    nextStarted = StartFlashing(RepairFirmwareImages.value(0));
                if (!nextStarted) {
                    hub->EmitAutoRepair(1);
                    hub->EmitUpDateButton(true);
                    hub->EmitProgress(0, 5);
                    // Nothing more will report: the run is over.
                    RepairUpgradeRunning = false;
                }
            }
        } else {
            hub->EmitAutoRepair(1);
            hub->EmitUpDateButton(false);
            hub->EmitProgress(0, 6);
            const int kind = RepairImageIndex == 0 ? FirmwareImageFormat::KindReceiver : FirmwareImageFormat::KindMouse;
            WriteUpdateFailInfo(kind, RepairReceiverKind, RepairCid, RepairMid);
            RepairUpgradeRunning = false;
        }
        if (!nextStarted)
            RepairRunningImage.clear();
        ScanAllowed = true;
        RepairFlashing = false;
    }

    void HandleUpgradePacket(int type, int what, int value)
    {
        if (type != 7 || (what != 1 && what != 2))
            return;
        if (what == 1) {
            RepairFlashing = true;
            int progress = value;
            if (RepairImageCount == 2) {
                progress /= 2;
                if (RepairImageIndex == 1)
                    progress += 50;
            }
            PostMsg::Instance()->EmitAutoRepairProgress(progress);
            return;
        }
        HandleUpgradeResult(value == 1);
    }
} // namespace

void UpgradeCallback(const unsigned char* packet)
{
    if (!packet)
        return;
    const int type = packet[0];
    const int what = packet[1];
    const int value = packet[2];
    // Repair state, the registry and the next flash belong to the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [=] { HandleUpgradePacket(type, what, value); }, Qt::QueuedConnection);
}

bool SetDongleIdToMouse()
{
    return ReceiverIdHandOver::readAndHandOver(FoundDevicesCopy, RepairReceiverKind, RepairReceiverId);
}

void RepairSendPairId()
{
    ReceiverIdHandOver::sendKept(FoundDevicesCopy, RepairReceiverKind, RepairReceiverId);
}

UpDateRepair::UpDateRepair(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::UpDateRepair)
{
    ui->setupUi(this);
    ui->NewHong->hide();
    ui->progressBar_2->hide();
    ui->NewHong_2->hide();
    ui->ToolText_2->hide();
    picturePath = WindowLook::pictureFolder(QStringLiteral("WarningDialog"));
    WindowLook::setWindowFlags(*this, Qt::WindowFlags(0x6800));
    // Only the frame picture is painted: its rounded corners would otherwise show the light window colour.
    setAttribute(Qt::WA_TranslucentBackground, true);

    const CatalogueOption option = Catalogue::load().option();
    const QString& labelColour = option.labelColor;
    const QString& buttonColour = option.buttonColor;
    ui->ToolText->setStyleSheet("#ToolText{color: rgb(" + labelColour + ";);background-color:rgba(0,0,0,0);}");
    ui->ToolText_2->setStyleSheet(QStringLiteral("#ToolText_2{color: rgb(255,0,0);background-color:rgba(0,0,0,0);}"));
    const QString buttonSheet = WindowLook::borderImageButton(buttonColour, picturePath, QStringLiteral("ok_nr.png"), {},
                                                              QStringLiteral("ok_enter.png"));
    ui->NewHong->setStyleSheet(buttonSheet);
    ui->NewHong_2->setStyleSheet(buttonSheet);
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(picturePath, QStringLiteral("Close.png"),
                                                             QStringLiteral("CloseHover.png"),
                                                             QStringLiteral("CloseClick.png")));
    ui->AutoRepair->setStyleSheet(WindowLook::pictureRule(QStringLiteral("#AutoRepair"), QStringLiteral("border-image"),
                                                          picturePath, QStringLiteral("BackGround.png"),
                                                          WindowLook::CentredPicture));

    PostMsg* hub = PostMsg::Instance();
    connect(hub, &PostMsg::SigAutoRepair, this, &UpDateRepair::SlotAutoRepair);
    connect(hub, &PostMsg::SigAutoRepairProgress, this, &UpDateRepair::SlotAutoRepairProgress);
    connect(hub, &PostMsg::SigProgress, this, &UpDateRepair::SlotProgress);
    connect(hub, &PostMsg::SigRepairCheckUpdate, this, &UpDateRepair::SlotRepairCheckUpdate);
    connect(hub, &PostMsg::SigAllLanguage, this, &UpDateRepair::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    WindowLook::scaleFonts(this, WindowLook::fontFactor());
}

UpDateRepair::~UpDateRepair() = default;

void UpDateRepair::SetShortcuts()
{
    ui->NewHong_2->setShortcut(QKeySequence(Qt::Key_Enter));
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Escape));
}

void UpDateRepair::EnableCloseAndCancel()
{
    ui->CloseButton->setEnabled(true);
    ui->NewHong->setEnabled(true);
}

void UpDateRepair::ResetState()
{
    // Shown again (the repair button) while a run goes on, e.g. after Escape hid it: that run's progress.
    if (RepairUpgradeRunning) {
        ShowBusyState();
        return;
    }
    ui->NewHong_2->setText(textUpgrade);
    ui->NewHong_2->show();
    ui->ToolText_2->setText(QString());
    ui->ToolText_2->show();
    ui->NewHong->show();
    ui->CloseButton->show();
    ui->progressBar_2->setValue(0);
    ui->progressBar_2->hide();
    ui->NewHong->setText(textCancel);
    SetShortcuts();
}

void UpDateRepair::ShowReadyState()
{
    ui->NewHong_2->setText(textUpgrade);
    ui->NewHong_2->show();
    ui->NewHong->show();
    ui->CloseButton->show();
    EnableCloseAndCancel();
    ui->ToolText_2->setText(textReadyUpdate);
    ui->ToolText_2->show();
    ui->progressBar_2->hide();
    ui->NewHong->setText(textCancel);
    SetShortcuts();
}

void UpDateRepair::ShowCheckState()
{
    EnableCloseAndCancel();
    ui->NewHong->show();
    ui->CloseButton->show();
    ui->ToolText_2->show();
    ui->NewHong_2->setText(textRepairDevice);
    ui->NewHong_2->show();
    ui->progressBar_2->hide();
    SetShortcuts();
}

void UpDateRepair::ShowBusyState()
{
    ui->NewHong_2->hide();
    ui->NewHong->hide();
    ui->CloseButton->show();
    ui->NewHong->setEnabled(false);
    ui->CloseButton->setEnabled(false);
    ui->ToolText_2->setText(textUpdateNotMove);
    ui->ToolText_2->show();
    ui->progressBar_2->show();
    SetShortcuts();
}

bool UpDateRepair::IsBusy() const
{
    return !ui->CloseButton->isEnabled();
}

void UpDateRepair::SetMessage(const QString& text)
{
    ui->ToolText_2->setText(text);
}

void UpDateRepair::ShowCheckMessage(const QString& text)
{
    SetMessage(text);
    ShowCheckState();
}

void UpDateRepair::HideCancelAndProgress()
{
    ui->NewHong->hide();
    ui->progressBar_2->hide();
}

bool UpDateRepair::CheckRepairUpdate()
{
    RepairFailItems = ReadUpdateFailInfo().split(QLatin1Char(','));
    if (RepairFailItems.size() != 4)
        return false;
    loneReceiverRun = false;
    RepairReceiverKind = 0;
    failKind = RepairFailItems.at(0).toInt();
    const int failMid = RepairFailItems.at(3).toInt();

    if (FoundDevices.isEmpty()) {
        ShowCheckMessage(failKind == FirmwareImageFormat::KindMouse      ? textNoRecieve
                         : failKind == FirmwareImageFormat::KindReceiver ? textNoUSB
                                                           : textNoDevice);
        return false;
    }
    if (FoundDevices.size() > 1) {
        int wiredCount = 0;
        int receiverCount = 0;
        DeviceAllInfo lastWired;
        DeviceAllInfo lastReceiver;
        for (const DeviceAllInfo& device : FoundDevices) {
            if (device.wired) {
                ++wiredCount;
                lastWired = device;
            } else {
                ++receiverCount;
                lastReceiver = device;
            }
        }
        if (wiredCount >= 2) {
            ShowCheckMessage(textMultiMouse);
            return false;
        }
        if (receiverCount >= 2) {
            ShowCheckMessage(textMultiDongle);
            return false;
        }
        if (failKind == FirmwareImageFormat::KindMouse && wiredCount == 1 && ModelId(lastWired) != failMid) {
            ShowCheckMessage(textMultiMouse);
            return false;
        }
        if (failKind == FirmwareImageFormat::KindReceiver && receiverCount == 1 && ModelId(lastReceiver) != failMid) {
            ShowCheckMessage(textMultiDongle);
            return false;
        }
    }

    int receiverCount = 0;
    if (failKind == FirmwareImageFormat::KindReceiver) {
        QStringList anyReceiver;
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
            anyReceiver += ReceiverPidList(kind);
        const auto countIn = [](const QStringList& pids) {
            int count = 0;
            for (const DeviceAllInfo& device : FoundDevicesCopy)
                count += pids.contains(device.pid) ? 1 : 0;
            return count;
        };
        receiverCount = countIn(anyReceiver);
        if (receiverCount == 1) {
            const int kind = KindOfClassText(RepairFailItems.at(1));
            receiverCount = countIn(kind < 0 ? QStringList() : ReceiverPidList(kind));
        }
    }
    RepairImageIndex = 0;

    if (repairMode) {
        upgradeReady = true;
    } else {
        const DeviceAllInfo& first = FoundDevices.first();
        if (failKind == FirmwareImageFormat::KindReceiver && (!first.wired || ModelId(first) != failMid)) {
            ShowCheckMessage(textNoUSB);
            return false;
        }
        if (failKind == FirmwareImageFormat::KindMouse && (first.wired || ModelId(first) != failMid)) {
            ShowCheckMessage(textNoRecieve);
            return false;
        }
        // A model the catalogue lacks, or a class no receiver has, names no image: nothing from an
        // earlier check is flashed instead, and the check ends with the file error.
        const Catalogue catalogue = Catalogue::load();
        driveIndex = catalogue.indexOfMid(failMid);
        const CatalogueModel& model = catalogue.model(driveIndex);
        RepairMouseImageName = model.mouseImage;
        const int kind = KindOfClassText(RepairFailItems.at(1));
        receiverImageName = kind < 0 ? QString() : model.receiverImages[kind];
        if (kind >= 0)
            RepairReceiverKind = ReceiverKinds::All[kind].khz;
        RepairCid = RepairFailItems.at(2).toInt();
        RepairMid = model.mid;
        const bool mouseImage = FindMouseImage();
        const bool receiverImage = FindReceiverImage();
        RepairImageCount = mouseImage && receiverImage ? 2 : 1;
        if (failKind == FirmwareImageFormat::KindReceiver) {
            RepairLastImageIndex = 0;
            upgradeReady = FindReceiverImage();
        } else {
            RepairLastImageIndex = 1;
            upgradeReady = FindMouseImage();
        }
    }

    // Without an image there is nothing to ask the library about.
    int bootCount = 0;
    if (!RepairFirmwareImages.isEmpty()) {
        bootCount = 5;
        UsbUpgradeC_FindBootDevices(reinterpret_cast<const uint8_t*>(RepairFirmwareImages.first().constData()),
                                    &bootCount);
    }
    const int total = bootCount + receiverCount;
    if (!upgradeReady) {
        // The ready look would offer an upgrade its button cannot start.
        ShowCheckMessage(textFileError);
        return false;
    }
    if (total != 1) {
        ShowCheckMessage(total == 0 ? textNoDevice : textSameDevice);
        ui->NewHong->show();
        RepairUpgradeRunning = false;
        return false;
    }
    return true;
}

bool UpDateRepair::FindReceiverImage()
{
    return FindFirmwareFile(FirmwareImageFormat::KindReceiver, QString(), receiverImageName, RepairCid,
                            static_cast<unsigned char>(RepairMid));
}

bool UpDateRepair::FindMouseImage()
{
    return FindFirmwareFile(FirmwareImageFormat::KindMouse, QString(), RepairMouseImageName, RepairCid,
                            static_cast<unsigned char>(RepairMid));
}

void UpDateRepair::StartUpgrade()
{
    // One run at a time: its packets carry no image index of their own.
    if (!upgradeReady || RepairUpgradeRunning)
        return;
    RepairUpgradeRunning = true;
    RepairReceiverOnly = loneReceiverRun;
    ShowBusyState();
    ScanAllowed = false;

    const int mid = Catalogue::load().model(driveIndex).mid;
    if (FindFirmwareFile(FirmwareImageFormat::KindReceiver, QString(), receiverImageName, RepairCid, static_cast<unsigned char>(mid))) {
        RepairImageIndex = 0;
    } else {
        RepairImageIndex = 1;
        if (!FindFirmwareFile(FirmwareImageFormat::KindMouse, QString(), RepairMouseImageName, RepairCid,
                              static_cast<unsigned char>(mid))) {
            // Nothing was flashed: say so, and give the scan and the buttons back.
            PostMsg::Instance()->EmitUpDateButton(true);
            RepairUpgradeRunning = false;
            ScanAllowed = true;
            ShowCheckMessage(textFileError);
            return;
        }
    }
    upgradeReady = StartFlashing(RepairFirmwareImages.value(0));
    if (!upgradeReady) {
        // A refused start sends no packet: end the run here instead of waiting for one.
        RepairUpgradeRunning = false;
        RepairFlashing = false;
        ScanAllowed = true;
        PostMsg::Instance()->EmitAutoRepair(1);
        PostMsg::Instance()->EmitProgress(0, 6);
    }
}

void UpDateRepair::StartRepair(int value)
{
    repairMode = true;
    repairValue = value;
    // Confirmed from the selection page without a failure record: no check has named the images, so the
    // lone receiver listed there is repaired with its own image.
    if (!upgradeReady && !RepairUpgradeRunning)
        upgradeReady = PrepareLoneReceiver();
    StartUpgrade();
}

bool UpDateRepair::PrepareLoneReceiver()
{
    if (FoundDevices.size() != 1 || FoundDevices.first().wired)
        return false;
    const DeviceAllInfo receiver = FoundDevices.first();
    const PairingChoice::Catalogue catalogue = PairingChoice::catalogueOf(receiver);
    receiverImageName = PairingChoice::receiverImageName(catalogue, receiver.mode);
    if (receiverImageName.isEmpty())
        return false;
    driveIndex = catalogue.driveIndex;
    RepairReceiverKind = ReceiverClass(receiver.mode);
    RepairCid = catalogue.cid.toInt();
    RepairMid = catalogue.mid.toInt();
    RepairMouseImageName = Catalogue::load().model(driveIndex).mouseImage;
    RepairImageIndex = 0;
    RepairImageCount = 1;
    RepairLastImageIndex = 0;
    loneReceiverRun = FindReceiverImage();
    return loneReceiverRun;
}

void UpDateRepair::SlotAllLanguage(int index)
{
    const auto text = [index](const LanguageTable& table, int position, const QString& current) {
        return LanguageText(table, index, position, current);
    };
    ui->ToolText->setText(text(AutoRepairTexts, 0, ui->ToolText->text()));
    textCancel = text(AutoRepairTexts, 1, textCancel);
    // The cancel button never reads anything else; results show it without a look that sets its text.
    ui->NewHong->setText(textCancel);
    textNoDevice = text(AutoRepairTexts, 2, textNoDevice);
    textSameDevice = text(AutoRepairTexts, 3, textSameDevice);
    textUpgrade = text(AutoRepairTexts, 4, textUpgrade);
    textNoRecieve = text(AutoRepairTexts, 5, textNoRecieve);
    textNoUSB = text(AutoRepairTexts, 6, textNoUSB);
    textFileError = text(AutoRepairTexts, 8, textFileError);
    textMultiMouse = text(AutoRepairTexts, 10, textMultiMouse);
    textMultiDongle = text(AutoRepairTexts, 11, textMultiDongle);
    textReadyUpdate = text(AutoRepairTexts, 12, textReadyUpdate);
    textUpdateNotMove = text(ProgressTexts, 0, textUpdateNotMove);
    textUpDateSuccess = text(ProgressTexts, 1, textUpDateSuccess);
    textUpDateFail = text(ProgressTexts, 2, textUpDateFail);
    textRepairDevice = text(DialogChangeTexts, 4, textRepairDevice);
}

void UpDateRepair::SlotRepairCheckUpdate()
{
    // A check resets the image index and the run flag that the running run's packets still need.
    if (RepairUpgradeRunning)
        return;
    if (CheckRepairUpdate())
        ShowReadyState();
}

void UpDateRepair::SlotAutoRepair(int index)
{
    ui->ToolText_2->setText(index == 0 ? textUpDateSuccess : textUpDateFail);
    ui->NewHong_2->setText(textRepairDevice);
    SetShortcuts();
    ui->NewHong->show();
}

void UpDateRepair::SlotAutoRepairProgress(int index)
{
    ui->progressBar_2->setValue(index);
}

void UpDateRepair::SlotProgress(int schedue, int Discrib)
{
    switch (Discrib) {
    case 0:
        ui->progressBar_2->setValue(schedue);
        break;
    case 1:
        ui->NewHong_2->setText(textRepairDevice);
        ui->NewHong->show();
        ui->NewHong_2->show();
        ui->ToolText_2->setText(textUpDateFail);
        ui->ToolText_2->show();
        EnableCloseAndCancel();
        break;
    case 2:
        ui->NewHong_2->setText(textRepairDevice);
        ui->ToolText_2->setText(textUpDateSuccess);
        ui->ToolText_2->show();
        ui->progressBar_2->setValue(100);
        ui->NewHong->show();
        ui->NewHong_2->show();
        EnableCloseAndCancel();
        break;
    case 3:
        ui->NewHong->hide();
        break;
    case 4:
        ui->NewHong->hide();
        ui->progressBar_2->setValue(0);
        break;
    case 5:
        ui->NewHong_2->setText(textRepairDevice);
        ui->NewHong_2->show();
        ui->ToolText_2->setText(textUpDateFail);
        ui->ToolText_2->show();
        ui->NewHong->show();
        EnableCloseAndCancel();
        ui->progressBar_2->setValue(50);
        break;
    case 6:
        ui->ToolText_2->setText(textUpDateFail);
        ui->ToolText_2->show();
        ui->NewHong->show();
        EnableCloseAndCancel();
        break;
    default:
        break;
    }
    SetShortcuts();
}

void UpDateRepair::on_CloseButton_clicked()
{
    if (RepairFlashing)
        return;
    if (ui->progressBar_2->isVisibleTo(this)) {
        if (ui->progressBar_2->value() == 100)
            PostMsg::Instance()->EmitSetNewVer();
        else if (DevicePageActive != 0)
            PostMsg::Instance()->EmitChangeMainDialog(0);
    }
    close();
}

void UpDateRepair::on_NewHong_clicked()
{
    on_CloseButton_clicked();
}

void UpDateRepair::on_NewHong_2_clicked()
{
    if (RepairFlashing)
        return;
    if (ui->progressBar_2->isVisibleTo(this)) {
        on_CloseButton_clicked();
        return;
    }
    if (ui->NewHong_2->text() == textRepairDevice)
        close();
    else if (DevicePageActive != 0)
        PostMsg::Instance()->EmitUpdateStart();
    else
        StartUpgrade();
}
