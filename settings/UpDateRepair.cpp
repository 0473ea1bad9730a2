/*
 * Runs the firmware repair of a receiver and, optionally, its mouse, and is the dialog that shows
 * it. CheckRepairUpdate parses the failure record and lets FirmwareUpdatePlan::CheckRepair name
 * the images and ids. StartUpgrade (or StartRepair, which may first prepare a lone receiver) finds
 * the image file and hands it to the USB library through StartFlashing. The library's packets
 * reach UpgradeCallback and then HandleUpgradePacket, which turns them into bar progress or into
 * HandleUpgradeResult. That may start the mouse image, rewrite or remove the record, and emit
 * results through PostMsg to the slots here. The Repair globals carry a run between these steps,
 * and RepairUpgradeRunning keeps a second start or a check out while one runs.
 */
#include "UpDateRepair.h"
#include "ui_UpDateRepair.h"

#include "common/WindowLook.h"
#include "common/WindowShape.h"
#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdatePlan.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PairingChoice.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "protocol/ReceiverKinds.h"
#include "core/Timing.h"
#include "HIDUsb.h"

#include <array>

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

    // The model id sits above the low byte: ids 0x1234 gives 0x12. MouseMayFollow compares it with
    // RepairMid.
    int ModelId(const DeviceAllInfo& device)
    {
        return device.ids >> 8;
    }

    // Set for a repair of the lone receiver that no failure record asked for: its run ends with that image.
    bool RepairReceiverOnly = false;

    // The image is copied into RepairRunningImage first, so the pointer handed to the library
    // stays valid after the caller's array goes away. A refused start clears it again.
    bool StartFlashing(const QByteArray& image)
    {
        RepairRunningImage = image;
        // Only a pointer, the callback and a timeout scaled by Timing are passed. The buffer must
        // stay untouched until the result is handled.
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
        // Index 1 means the failure record names the mouse image.
        if (RepairLastImageIndex == 1)
            return true;
        for (const DeviceAllInfo& device : FoundDevices) {
            // Only a cable-connected device whose model id matches the one being repaired counts.
            if (device.wired && ModelId(device) == RepairMid)
                return true;
        }
        return false;
    }

    // Handles the result of one image. On success after the receiver image (index 0), a run not
    // marked receiver-only moves to index 1 and may start the mouse image. Whenever no next image
    // starts, the run ends and reports through PostMsg. On failure it records which image failed.
    // Either way the scan is allowed again and RepairFlashing drops; a started mouse image sets it
    // again with its first packet.
    void HandleUpgradeResult(bool success)
    {
        using namespace FirmwareUpdatePlan;
        PostMsg* hub = PostMsg::Instance();
        bool nextStarted = false;
        if (success) {
            const bool receiverDone = RepairImageIndex == 0;
            // A repair no record asked for leaves whatever record there is alone.
            if (RepairImageIndex == RepairLastImageIndex && !RepairReceiverOnly)
                RemoveUpdateFailInfo();
            if (receiverDone && !RepairReceiverOnly) {
                RepairImageIndex = 1;
                // On success the mouse image is read as the first entry of RepairFirmwareImages.
                if (FindFirmwareFile(KindMouse, QString(), RepairMouseImageName, RepairCid, uint8_t(RepairMid))
                    && MouseMayFollow())
                    nextStarted = StartFlashing(RepairFirmwareImages.value(0));
            }
            if (!nextStarted) {
                // Repaired, unless the record names the mouse image and it could not follow the receiver's.
                const bool halfWay = receiverDone && !RepairReceiverOnly && RepairLastImageIndex == 1;
                hub->EmitAutoRepair(halfWay ? 1 : 0);
                hub->EmitUpDateButton(true);
                EmitProgress(halfWay ? UpdateProgress::StoppedHalfWay : UpdateProgress::Done);
                // Nothing more will report: the run is over.
                RepairUpgradeRunning = false;
            }
        } else {
            hub->EmitAutoRepair(1);
            hub->EmitUpDateButton(false);
            EmitProgress(UpdateProgress::RepairFailed);
            // The rewritten record names the image that failed, so the next check starts the
            // repair from it.
            const int kind = RepairImageIndex == 0 ? KindReceiver : KindMouse;
            WriteUpdateFailInfo(kind, RepairReceiverKind, RepairCid, RepairMid);
            RepairUpgradeRunning = false;
        }
        // When the mouse image has started, the buffer it reads must stay.
        if (!nextStarted)
            RepairRunningImage.clear();
        ScanAllowed = true;
        RepairFlashing = false;
    }

    void HandleUpgradePacket(const FirmwareUpdatePlan::UpgradePacket& packet)
    {
        if (packet.result) {
            HandleUpgradeResult(packet.success);
            return;
        }
        RepairFlashing = true;
        int progress = packet.percent;
        // With two images each fills half the bar. At 60 percent the receiver shows 30 and the
        // mouse shows 30 + 50 = 80.
        if (RepairImageCount == 2) {
            progress /= 2;
            if (RepairImageIndex == 1)
                progress += 50;
        }
        PostMsg::Instance()->EmitAutoRepairProgress(progress);
    }
} // namespace

// Runs on the library's thread; HandUpgradePacketOver passes the packet on to HandleUpgradePacket,
// which updates the GUI and the shared state.
void UpgradeCallback(const unsigned char* packet)
{
    FirmwareUpdatePlan::HandUpgradePacketOver(packet, HandleUpgradePacket);
}

// Reads the receiver id for the kind being repaired into RepairReceiverId and hands it over; false
// when that fails.
bool SetDongleIdToMouse()
{
    return ReceiverIdHandOver::readAndHandOver(FoundDevicesCopy, RepairReceiverKind, RepairReceiverId);
}

// Sends the id kept in RepairReceiverId to the devices in FoundDevicesCopy.
void RepairSendPairId()
{
    ReceiverIdHandOver::sendKept(FoundDevicesCopy, RepairReceiverKind, RepairReceiverId);
}

UpDateRepair::UpDateRepair(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::UpDateRepair)
{
    // Cancel, bar, upgrade button and message line stay hidden until one of the look methods shows
    // them.
    ui->setupUi(this);
    ui->NewHong->hide();
    ui->progressBar_2->hide();
    ui->NewHong_2->hide();
    ui->ToolText_2->hide();
    picturePath = WindowLook::pictureFolder(QStringLiteral("WarningDialog"));
    WindowLook::setWindowFlags(*this, Qt::WindowFlags(0x6800));
    // Only the frame picture is painted: its rounded corners would otherwise show the light window colour.
    WindowShape::apply(*this);

    const CatalogueOption option = Catalogue::load().option();
    const QString& labelColour = option.labelColor;
    const QString& buttonColour = option.buttonColor;
    // The label colour goes inside rgb(...); the background is transparent so the frame picture
    // shows through.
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
    // HandleUpgradeResult, HandleUpgradePacket and StartUpgrade report only through these hub
    // signals, so the dialog follows a run even after being hidden and shown again.
    connect(hub, &PostMsg::SigAutoRepair, this, &UpDateRepair::SlotAutoRepair);
    connect(hub, &PostMsg::SigAutoRepairProgress, this, &UpDateRepair::SlotAutoRepairProgress);
    connect(hub, &PostMsg::SigProgress, this, &UpDateRepair::SlotProgress);
    connect(hub, &PostMsg::SigRepairCheckUpdate, this, &UpDateRepair::SlotRepairCheckUpdate);
    connect(hub, &PostMsg::SigAllLanguage, this, &UpDateRepair::SlotAllLanguage);
    // Fills every text in the current language before any look uses it.
    SlotAllLanguage(CurrentLanguage);
    WindowLook::scaleFonts(this, WindowLook::fontFactor());
}

UpDateRepair::~UpDateRepair() = default;

// Enter goes to the upgrade or repair button and Escape to cancel. Each look and result slot ends
// with this call after changing the buttons.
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

// Otherwise it shows the fresh look: upgrade button, empty message, bar at 0 and hidden.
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

// The main button reads textRepairDevice here, so on_NewHong_2_clicked closes the dialog rather
// than starting a run.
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

// Cancel is hidden and disabled, and close is shown but disabled. IsBusy reads that disabled close
// button until EnableCloseAndCancel runs on a result.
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

// isVisibleTo(this) holds even while the dialog itself is hidden, so a result stays known after
// Escape.
bool UpDateRepair::ShowsRun() const
{
    return ui->progressBar_2->isVisibleTo(this);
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

// Returns whether a repair can start. With no record it clears upgradeReady and returns false.
// Otherwise it clears the lone-receiver mark, so this run follows the record. It then passes the
// record, the device lists, the receiver pid list of each kind and the catalogue to CheckRepair,
// and copies back only the parts the check filled. A check that names a message switches to the
// check look; one that leaves upgradeReady empty keeps its earlier value.
bool UpDateRepair::CheckRepairUpdate()
{
    using namespace FirmwareUpdatePlan;
    const std::optional<UpdateFailRecord> record = ParseUpdateFailInfo(ReadUpdateFailInfo());
    RepairFailItems = record ? record->items : QStringList();
    if (!record) {
        // Nothing to repair: the upgrade button must not flash what an earlier check named.
        upgradeReady = false;
        return false;
    }
    loneReceiverRun = false;
    RepairReceiverKind = 0;
    failKind = record->kind;

    std::array<QStringList, ReceiverKinds::Count> receiverPids;
    for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
        receiverPids[std::size_t(kind)] = ReceiverPidList(kind);
    const Catalogue catalogue = Catalogue::load();
    const RepairCheck check = CheckRepair(
        {*record, FoundDevices, FoundDevicesCopy, receiverPids, repairMode, catalogue, LibraryBootDevices});
    // Fitting devices start over at the receiver image.
    if (check.devicesFit)
        RepairImageIndex = 0;
    if (check.upgradeReady)
        upgradeReady = *check.upgradeReady;
    // These ids and names are the ones StartUpgrade and HandleUpgradeResult read later.
    if (check.targets) {
        const RepairTargets& targets = *check.targets;
        driveIndex = targets.driveIndex;
        RepairMouseImageName = targets.mouseImageName;
        receiverImageName = targets.receiverImageName;
        RepairReceiverKind = targets.receiverClass;
        RepairCid = targets.cid;
        RepairMid = targets.mid;
        RepairImageCount = targets.imageCount;
        RepairLastImageIndex = targets.lastImageIndex;
    }
    if (check.message != RepairMessage::None)
        ShowCheckMessage(MessageText(check.message));
    // Shows cancel and clears the run flag so the user can leave.
    if (check.deviceCountExit) {
        ui->NewHong->show();
        RepairUpgradeRunning = false;
    }
    return check.ready;
}

// RepairMessage::None, or a value not listed, gives an empty text.
QString UpDateRepair::MessageText(FirmwareUpdatePlan::RepairMessage message) const
{
    using FirmwareUpdatePlan::RepairMessage;
    switch (message) {
    case RepairMessage::NoRecieve:
        return textNoRecieve;
    case RepairMessage::NoUSB:
        return textNoUSB;
    case RepairMessage::NoDevice:
        return textNoDevice;
    case RepairMessage::SameDevice:
        return textSameDevice;
    case RepairMessage::MultiMouse:
        return textMultiMouse;
    case RepairMessage::MultiDongle:
        return textMultiDongle;
    case RepairMessage::FileError:
        return textFileError;
    case RepairMessage::None:
        break;
    }
    return QString();
}

bool UpDateRepair::FindReceiverImage()
{
    return FindFirmwareFile(FirmwareUpdatePlan::KindReceiver, QString(), receiverImageName, RepairCid,
                            uint8_t(RepairMid));
}

bool UpDateRepair::FindMouseImage()
{
    return FindFirmwareFile(FirmwareUpdatePlan::KindMouse, QString(), RepairMouseImageName, RepairCid,
                            uint8_t(RepairMid));
}

// Flashes the receiver image when its file exists. Otherwise it moves to index 1 and flashes the
// mouse image. When neither exists it reports a file error and ends at once. The model id comes
// from the catalogue model at driveIndex, not from RepairMid.
void UpDateRepair::StartUpgrade()
{
    // One run at a time: its packets carry no image index of their own.
    if (!upgradeReady || RepairUpgradeRunning)
        return;
    RepairUpgradeRunning = true;
    // The packet handlers have no dialog, so the lone-receiver mark is copied to a global for the
    // length of the run.
    RepairReceiverOnly = loneReceiverRun;
    ShowBusyState();
    // Device scanning waits until HandleUpgradeResult or an early exit below allows it again.
    ScanAllowed = false;

    const int mid = Catalogue::load().model(driveIndex).mid;
    if (FindFirmwareFile(FirmwareUpdatePlan::KindReceiver, QString(), receiverImageName, RepairCid, uint8_t(mid))) {
        RepairImageIndex = 0;
    } else {
        RepairImageIndex = 1;
        if (!FindFirmwareFile(FirmwareUpdatePlan::KindMouse, QString(), RepairMouseImageName, RepairCid, uint8_t(mid))) {
            // Nothing was flashed: say so, and give the scan and the buttons back.
            PostMsg::Instance()->EmitUpDateButton(true);
            RepairUpgradeRunning = false;
            ScanAllowed = true;
            ShowCheckMessage(textFileError);
            return;
        }
    }
    // A refused start clears upgradeReady, so the button needs a new check or preparation before
    // the next try.
    upgradeReady = StartFlashing(RepairFirmwareImages.value(0));
    if (!upgradeReady) {
        // A refused start sends no packet: end the run here instead of waiting for one.
        RepairUpgradeRunning = false;
        RepairFlashing = false;
        ScanAllowed = true;
        PostMsg::Instance()->EmitAutoRepair(1);
        FirmwareUpdatePlan::EmitProgress(FirmwareUpdatePlan::UpdateProgress::RepairFailed);
    }
}

// Repair mode is set before anything reads it. A lone receiver is prepared only when no check has
// readied a run and none is running.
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

// Needs exactly one device, and it must not be cable-connected. The receiver's image name comes
// from its pairing catalogue and mode; an empty name gives false. The run is set up as one
// receiver image, so HandleUpgradeResult ends it after that image. The result is also kept in
// loneReceiverRun, which StartUpgrade copies into RepairReceiverOnly.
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
    // Each lookup is given the text it replaces, along with the table, language index and
    // position.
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
    // When not ready, the look the check chose, if any, stays.
    if (CheckRepairUpdate())
        ShowReadyState();
}

void UpDateRepair::SlotAutoRepair(int index)
{
    // 0 is success and any other value is failure. The main button then reads textRepairDevice, so
    // its next click closes the dialog.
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
    using FirmwareUpdatePlan::UpdateProgress;
    // A value with no case leaves the widgets as they are, but SetShortcuts still runs.
    switch (UpdateProgress(Discrib)) {
    case UpdateProgress::Percent:
        ui->progressBar_2->setValue(schedue);
        break;
    case UpdateProgress::Failed:
        ui->NewHong_2->setText(textRepairDevice);
        ui->NewHong->show();
        ui->NewHong_2->show();
        ui->ToolText_2->setText(textUpDateFail);
        ui->ToolText_2->show();
        EnableCloseAndCancel();
        break;
    case UpdateProgress::Done:
        ui->NewHong_2->setText(textRepairDevice);
        ui->ToolText_2->setText(textUpDateSuccess);
        ui->ToolText_2->show();
        ui->progressBar_2->setValue(100);
        ui->NewHong->show();
        ui->NewHong_2->show();
        EnableCloseAndCancel();
        break;
    // Restart sets the bar back to 0 and then hides cancel, as HideCancel does.
    case UpdateProgress::Restart:
        ui->progressBar_2->setValue(0);
        [[fallthrough]];
    case UpdateProgress::HideCancel:
        ui->NewHong->hide();
        break;
    case UpdateProgress::StoppedHalfWay:
        ui->NewHong_2->setText(textRepairDevice);
        ui->NewHong_2->show();
        ui->ToolText_2->setText(textUpDateFail);
        ui->ToolText_2->show();
        ui->NewHong->show();
        EnableCloseAndCancel();
        // 50 is the end of the receiver's half of a two-image run.
        ui->progressBar_2->setValue(50);
        break;
    case UpdateProgress::RepairFailed:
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
    // Ignored while an image is flashing, so the run cannot lose its dialog.
    if (RepairFlashing)
        return;
    if (ui->progressBar_2->isVisibleTo(this)) {
        // Only with the bar shown: at 100 the new version is announced; otherwise, with a device
        // page active, the main dialog goes back to page 0.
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
    // With the bar shown (a run or its result), the main button acts as close.
    if (ui->progressBar_2->isVisibleTo(this)) {
        on_CloseButton_clicked();
        return;
    }
    // textRepairDevice marks a check or result look, where the button closes. Otherwise, with a
    // device page active, the start is sent out through PostMsg; without one, this dialog runs the
    // upgrade itself.
    if (ui->NewHong_2->text() == textRepairDevice)
        close();
    else if (DevicePageActive != 0)
        PostMsg::Instance()->EmitUpdateStart();
    else
        StartUpgrade();
}
