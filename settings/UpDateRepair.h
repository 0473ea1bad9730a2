#pragma once

#include "core/FirmwareUpdatePlan.h"
#include "core/ReceiverIdHandOver.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui
{
    class UpDateRepair;
}
// Repair state shared by every instance. GUI thread only: the upgrade callback hands its packet over.
extern bool RepairUpgradeRunning; // from StartUpgrade until the run ends or fails
extern bool RepairFlashing;       // between the first progress packet and a result; the buttons wait
extern int RepairImageIndex;      // 0 receiver image, 1 mouse image
extern int RepairImageCount;      // 2 when both images exist: each fills half the bar
extern int RepairLastImageIndex;  // 0 when the failure record names the receiver image
extern int RepairReceiverKind;
extern int RepairCid;
extern int RepairMid;
extern QString RepairMouseImageName;
extern QStringList RepairFailItems;
// Given to UsbUpgrade_Start; runs on the library's thread.
void UpgradeCallback(const unsigned char* packet);

// The receiver id hand-over beside the repair: FoundDevicesCopy and RepairReceiverKind.
extern ReceiverIdState RepairReceiverId;
bool SetDongleIdToMouse();
void RepairSendPairId();

class UpDateRepair;
// The process's one update and repair dialog, made by the settings page; null until then.
extern QPointer<UpDateRepair> UpdateRepairDialog;

// Face of the settings page's firmware update and runner of the repair of a failed one.
class UpDateRepair : public QDialog
{
    Q_OBJECT

public:
    explicit UpDateRepair(QWidget* parent = nullptr);
    ~UpDateRepair() override;

    void ResetState();
    void ShowReadyState();
    void ShowCheckState();
    void ShowBusyState();
    void SetMessage(const QString& text);
    bool CheckRepairUpdate();
    void StartUpgrade();
    void StartRepair(int value);
    void HideCancelAndProgress();
    // The busy look: close and cancel wait for a result.
    bool IsBusy() const;
    // The bar is shown: a run under way, or the result it ended on.
    bool ShowsRun() const;

public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAutoRepair(int index);
    void SlotAutoRepairProgress(int index);
    void SlotAllLanguage(int index);
    void SlotProgress(int schedue, int Discrib);
    void on_NewHong_2_clicked();
    void SlotRepairCheckUpdate();

private:
    void SetShortcuts();
    void EnableCloseAndCancel();
    // Message line, then the check look.
    void ShowCheckMessage(const QString& text);
    QString MessageText(FirmwareUpdatePlan::RepairMessage message) const;
    bool FindReceiverImage();
    // Names the images of the one receiver the selection page lists; false when it has no image.
    bool PrepareLoneReceiver();
    bool FindMouseImage();

    const std::unique_ptr<Ui::UpDateRepair> ui;
    QString picturePath;
    QString textUpdateNotMove;
    QString textNoDevice;
    QString textSameDevice;
    QString textUpDateFail;
    QString textUpDateSuccess;
    bool repairMode = false;
    int repairValue = 0;
    QString textUpgrade;
    QString textCancel;
    QString textRepairDevice;
    QString textNoRecieve;
    QString textNoUSB;
    QString textFileError;
    QString textMultiDongle;
    QString textMultiMouse;
    QString textReadyUpdate;
    QString receiverImageName;
    int failKind = 0;
    int driveIndex = -1; // the catalogue model whose images are repaired; -1 for none
    bool upgradeReady = false;
    bool loneReceiverRun = false; // prepared by PrepareLoneReceiver, not by a failure record
};
