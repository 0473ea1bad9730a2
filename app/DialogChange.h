#pragma once

#include "core/DeviceAllInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class mytoolButtonEnter;

namespace Ui
{
    class DialogChange;
}

// The device-selection page: one tile per attached mouse or receiver, brought up to date by hot-plug calls.
class DialogChange : public QWidget
{
    Q_OBJECT

public:
    explicit DialogChange(QWidget* parent);
    ~DialogChange() override;

    // The hot-plug callback of the selection page: scans, identifies and updates the tiles. The first call
    // of a burst rescans at once; the calls queued behind it join one rescan after them.
    static void UsbChangedCallback();
    // A rescan is still to run, or the calls behind the last one are still being taken.
    static bool RescanDue();
    // Appends what ScanForSelection lists to FoundDevices and FoundDevicesCopy.
    static void EnumerateDevices(QString vid, QStringList pids);
    // Completes record from the device and the catalogue; true when it is to be listed (IdentifyForSelection).
    static bool IdentifyDevice(DeviceAllInfo& record);
    // Online flag and receiver id of device index in both lists; true when a receiver id is reported.
    static bool RefreshDeviceOnline(int index);
    static void BuildDeviceTiles();
    // Asks again about device index and sets its tile's pictures; an index without a tile does nothing.
    static void UpdateOnlineIcons(int index);

    void WaitWithEvents(int ms);
    // The language list's popup, a scrolling list of five rows, built once: the top window asks for it
    // right after its first frame, which does not show the list.
    void SetUpLanguagePopup();
    // Shows the repair button and its hint while a failed update waits for repair; the top window calls
    // it once it is first shown, since the hint follows the button's visibility.
    void ApplyRepairHint();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void WindowClosedA();
    void WindowMinA();
    void on_MinButton_clicked();
    void on_CloseButton_clicked();
    void on_pushButton_clicked();
    void on_RightButton_clicked();
    void on_LeftButton_clicked();
    void on_pushButton_2_clicked();
    void on_Repair_clicked();
    void on_comboBox_activated(int index);
    void SlotSameLanguageA(int index);
    void SlotUpDateButton(bool IsHide);
    void SlotEnterKey();
    void on_pushButton_6_clicked();
    void on_pushButton_7_clicked();
    void on_pushButton_8_clicked();
    void on_pushButton_9_clicked();
    void on_pushButton_10_clicked();
    void slotButtonClicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_2_clicked();
    void on_NewHong_clicked();
    void on_NoApear_clicked(bool checked);
    void on_label_linkHovered(QString link);

private:
    void ShowHintOnly(); // no tiles: the hint line, no arrows
    // Puts a tile on the tile pages for each of FoundDevices, keeping those of devices already shown.
    static void PlaceTiles(DialogChange* page);
    // The duplicate-devices notice of a scan that ran while the page could not be seen.
    void ShowPendingDuplicateNotice();

    const std::unique_ptr<Ui::DialogChange> ui;
    bool languagePopupReady = false;
};

// Values of the page module, used on the GUI thread only.
extern DialogChange* SelectionPage;
extern int CatalogueSize; // Catalogue::size() at construction; a driveIndex equal to it is uncatalogued
extern QString SelectionPictureDir;
extern QString ConnectHint;
extern QString RepairHint;
extern QString OfflineTip1;
extern QString OfflineTip2;
// Index i of the first three belongs to device i of FoundDevices; the badges are in creation order.
extern QList<mytoolButtonEnter*> TileButtons;
extern QList<QLabel*> TileOfflineIcons;
extern QList<QLabel*> TileConnectionIcons;
extern QList<QLabel*> TileRateBadges;
