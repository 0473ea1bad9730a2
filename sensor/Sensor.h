#pragma once

#include "protocol/FlashDataMap.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class DeviceAllInfo;
class QEvent;
class QListView;
class QToolButton;

namespace Ui
{
    class Sensor;
}

// The sensor page: DPI levels and their colours, report rate, lift-off distance, DPI light and the
// sensor options the model supports. It fills itself from the device's records.
class Sensor : public QWidget
{
    Q_OBJECT

public:
    explicit Sensor(QWidget* parent);
    ~Sensor() override;

    QString PicturePath;
    QString SensorPageFolder;
    // The device's DPI range as texts, set by each fill.
    QString DpiMinText;
    QString DpiMaxText;
    // The drop-down view of "ModelChoose"; its third row is hidden while "Corded" may not be chosen.
    QListView* ModelListView = nullptr;
    // The model list of each capability key of driver_sensor.h, in the keys' order.
    QStringList SupportLists;

    // Level.ini's count goes to the DPI editor, which keeps it.
    void LoadLevelCount();
    void SaveLevelCount(int count);
    // Whether the capability key at keyIndex (DriverSensorFile::SupportKeys order) supports SensorModel.
    bool Supported(int keyIndex) const;
    // The button's icon is the picture, at the button's own size.
    void SetButtonIcon(QToolButton* button, const QString& pictureFile);

protected:
    // Every change event realigns the full-performance time with its switch.
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void on_Performance_toggled(bool checked);
    void SlotUpDataSenSorUISensor(FlashDataMap DataMap);
    void SlotFormReset();
    void SlotUpDataReportRate(int index);
    void SlotUpDataDPI(int index);
    void SlotUpDataDPILed(FlashDataMap DataMap);
    void SlotUpDataSenSorUIB(FlashDataMap DataMap);
    void on_ModelChoose_currentIndexChanged(int index);
    void on_LOD_currentIndexChanged(int index);
    void on_Performance_clicked(bool checked);
    void on_PerformanceOpen_currentIndexChanged(int index);
    // No widget of the form carries the names these three and the two below expect; the frames write
    // their own switches and lift-off entries.
    void on_RippeControl_clicked(bool checked);
    void on_StraightLine_clicked(bool checked);
    void on_MotionSync_clicked(bool checked);
    void SlotAllLanguage(int index);
    void SlotHideModel(int index);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    // The record fill of both record slots; only a device record reports through SensorApplied.
    void fillFromRecord(const FlashDataMap& record, bool reportApplied);
    // "ModelChoose" by the record's mode byte, unless a cable or a fast rate on a fast receiver forces "Corded".
    void showSensorMode(const FlashDataMap& record, const DeviceAllInfo& device);
    // Enabled on the mode of that byte, "Corded" left out of the drop-down.
    void offerSensorMode(int mode);
    // "Corded" shown and chosen, the choice disabled.
    void forceCorded();
    void setModeEntryQuietly(int entry);
    void showDpiLight(const FlashDataMap& record);
    // levels is the catalogue's level count, taken within the eight a record holds.
    void showLevelColours(const FlashDataMap& record, int levels);
    void showLevelValues(const FlashDataMap& record, int levels);
    // Takes the catalogue's DPI range into the range state, DpiMinText and DpiMaxText, then the slider's range.
    void showDpiRange(const QStringList& range);
    // XIn1 2 leaves the sensor block out and lifts the DPI light into its place; any other value shows it.
    void ShowLayoutVariant(int xIn1);
    // The lift-off list, ripple control and angle snapping as the sensor supports them; motion sync stays hidden.
    void ShowSupportedFeatures();

    const std::unique_ptr<Ui::Sensor> ui;
};
