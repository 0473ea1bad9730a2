#pragma once

#include "core/FlashDataMap.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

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
    // The model list of each capability key of driver_sensor.h, in the keys' order.
    QStringList SupportLists;

    // Level.ini's count goes to the DPI editor, which keeps it.
    void LoadLevelCount();
    void SaveLevelCount(int count);
    // Whether the capability key at keyIndex (DriverSensorFile::SupportKeys order) supports SensorModel.
    bool Supported(int keyIndex) const;

private Q_SLOTS:
    void SlotHideModel(int index);
    void SlotUpDataSenSorUISensor(FlashDataMap DataMap);
    void SlotFormReset();
    void SlotUpDataReportRate(int index);
    void SlotUpDataDPI(int index);
    void SlotUpDataDPILed(FlashDataMap DataMap);
    void SlotUpDataSenSorUIB(FlashDataMap DataMap);
    void SlotAllLanguage(int index);

private:
    // The record fill of both record slots; only a device record reports through SensorApplied.
    void fillFromRecord(const FlashDataMap& record, bool reportApplied);
    // levels is the catalogue's level count, taken within the eight a record holds.
    void showLevelColours(const FlashDataMap& record, int levels);
    void showLevelValues(const FlashDataMap& record, int levels);
    // Takes the catalogue's DPI range into the range state, DpiMinText and DpiMaxText, then the slider's range.
    void showDpiRange(const QStringList& range);

    const std::unique_ptr<Ui::Sensor> ui;
};
