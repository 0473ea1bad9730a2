#pragma once

#include "core/FirmwareUpdatePlan.h"
#include "core/FirmwareUpdateRun.h"
#include "settings/InputPicA.h"
#include "settings/InputPicB.h"
#include "settings/LedInfo.h"
#include "settings/LightModeSet.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QTimer;
class QToolButton;
class UpDateWarning;
struct DongleRGB;
namespace Ui
{
    class FormSetting;
}

// The firmware update's two 1000 ms timers; owned by the settings page, not started until an update runs.
extern QPointer<QTimer> DongleCheckTimer;
extern QPointer<QTimer> MouseCheckTimer;

// The settings page: language, start with the desktop session, firmware versions and updates, pairing,
// the receiver's LED meaning, long range and idle light-off time. Everything reaches it through the hub
// or its own widgets.
class FormSetting : public QWidget
{
    Q_OBJECT

public:
    explicit FormSetting(QWidget* parent);
    ~FormSetting() override;

    QString picturePath;

    // One step of the update run under way (kind 211 receiver, 210 mouse); the timers call it.
    void UpdateStep(int step, int kind, QString versionText);
    void EndUpdateStepA();
    void EndUpdateStepB();
    // Runs a local event loop for ms milliseconds.
    void WaitInEventLoop(int ms);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void on_pushButton_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_2_clicked();
    void on_Receive_clicked();
    void on_Mouse_clicked();
    void SetVerText();
    void on_comboBox_activated(int index);
    void SlotAllLanguage(int index);
    void SlotLanguageSameB(int index);
    void SlotRGBValue(DongleRGB* Rgb);
    void SlotLightToFrom(int index);
    void SlotLongRangeMode(bool Select);
    void onDongleCheckTimer();
    void onMouseCheckTimer();
    void SlotLabelText(int index, QString Text);
    void SlotLabelTextB(QString TextA, QString Text);
    void SlotScroolChange(int index);
    void on_toolButton_4_clicked();
    void SetVer(int index);
    void SlotForm();
    void SlotFormB();
    void SlotFormResetForm();
    void SlotContinue(int index);
    void SlotUpdateFrame(bool IsVis);
    void on_checkBox_clicked(bool checked);
    void on_pushButton_5_clicked();
    void on_checkBox_2_toggled(bool checked);
    void on_ReUntil_toggled(bool checked);
    void on_ReUntil_2_toggled(bool checked);
    void on_ReUntil_3_toggled(bool checked);
    void on_checkBox_2_clicked(bool checked);
    void on_Receive_2_clicked();
    void on_Start();
    bool ChechIsUpDate();
    void SlotCheckUpdate();

private:
    // Drive<N>/Adveanced item 0 (long range) or 1 (receiver LED) of the current device's model; a
    // missing or empty item reads "-1", no such feature.
    static QString advancedItem(int item);
    // The 4 kHz receiver of a model whose Adveanced item 1 names an LED meaning.
    static bool hasLedRecord();
    void showLongRangeRows(bool shown);
    void showLedRows(bool shown);
    void applyLayout(bool expanded);
    // The LED boxes' one handler: meaning 1, 2 or 3.
    void ledChosen(int meaning, bool checked);
    // The idle light-off combo of frameClose; null while the frame holds none.
    QComboBox* idleTimeCombo() const;
    // Receiver class of CurrentDeviceInfo, or of the listed receiver when the mouse is on its cable.
    int currentReceiverClass() const;
    // The receiver and mouse version texts SetVer shows.
    void versionTexts(QString& receiverText, QString& mouseText) const;
    void setUpdateWaitingLook(bool waiting);
    // Ends the run as up to date (state 4).
    void endUpToDate(int kind);
    // After a run ended or a start did nothing: a dialog left busy shows the outcome and can be closed.
    void releaseDialog();
    // Starts the run of this kind: its timer, the scan paused.
    void startRun(int kind);
    void checkFailed(const QString& message);
    QString checkText(FirmwareUpdatePlan::PageMessage message) const;
    // The run's state: ReceiverUpgradeState or MouseUpgradeState.
    static int& runState(int kind);
    // Applies one tick's outcome of the run of this kind to the page, its timers and the library.
    void applyRunStep(int kind, const FirmwareUpdateRun::Outcome& out, const FirmwareUpdateRun::Tick& tick);
    QString runMessageText(FirmwareUpdateRun::Message message) const;
    // No target or several: the notice when the run reports to the user, the row marker otherwise.
    void reportMissingTarget(int kind, const QString& message);
    // The run's last step: the page restored, the timers stopped, the next run started.
    void finishRun(int kind, FirmwareUpdateRun::FollowUp followUp);
    // Restores the page after a run of this kind by its state: EndUpdateStepA and EndUpdateStepB.
    void endRun(int kind);
    // The row marker beside the receiver's or the mouse's version.
    QToolButton* runMarker(int kind) const;

    // Receivers in boot mode per class, by ReceiverKinds::indexOfKhz; one name for each class.
    FirmwareUpdateRun::BootCounts bootCounts{};
    int& bootCount1k = bootCounts[std::size_t(ReceiverKinds::indexOfKhz(1))];
    int& bootCount2k = bootCounts[std::size_t(ReceiverKinds::indexOfKhz(2))];
    int& bootCount4k = bootCounts[std::size_t(ReceiverKinds::indexOfKhz(4))];
    int& bootCount8k = bootCounts[std::size_t(ReceiverKinds::indexOfKhz(8))];
    QStringList receiverPaths;
    QString driveGroup;
    QString receiverImageName;
    QString repairReceiverName;
    int mouseRepairPending = 0;
    int updateStep = 0;
    bool receiverUpToDate = false;
    bool mouseUpToDate = false;
    bool receiverUpdating = false;
    bool mouseUpdating = false;
    bool reportToUser = false;
    // Message of a run that ended without a result, for a dialog still showing its busy look.
    QString runEndMessage;
    // The version the run's device showed when the run started: a rescan mid-run empties the receiver's
    // label when a device leaves, and the run would take any image for different firmware.
    QString runVersionText;

    const std::unique_ptr<Ui::FormSetting> ui;
    QString buttonColor;
    int rowShift = 0;
    QPoint labelHomePos;
    QButtonGroup* ledGroup = nullptr;
    int languageApplied = 0;
    QString updateButtonText;
    // Shown without waiting during firmware updates; kept for the page's lifetime.
    const std::unique_ptr<UpDateWarning> noticeDialog;
    // Panels held for the page's lifetime and never shown; each makes its own hub connections.
    LedInfo ledInfo{nullptr};
    InputPicA inputPicA{nullptr};
    InputPicB inputPicB{nullptr};
    LightModeSet lightModeSet{nullptr};

    // Texts of the firmware update, from the language row.
    QString noTargetText;
    QString severalTargetsText;
    QString upToDateText;
    QString noMatchingReceiverText;
    QString noCableMouseText;
    QString noDeviceText;
    QString severalMiceText;
    QString severalReceiversText;
    QString autostartFailedText = QStringLiteral("Starting with the system could not be changed");
};
