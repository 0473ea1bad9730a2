#pragma once

#include "sensor/DpiLightFrame.h"

#include <memory>

namespace Ui
{
    class SensorEffect;
}

// The DPI light effect of the sensor page: off, steady or breathing from a list, the brightness of the
// steady light and the speed of the breathing one. Each change is written at once.
class SensorEffect : public DpiLightFrame
{
    Q_OBJECT

public:
    explicit SensorEffect(QWidget* parent);
    ~SensorEffect() override;

    // Selects list entry mode (a change runs the list's slot, which writes), then shows its rows.
    void SetDPILedModelUI(int mode);
    void SetModelEnabled(bool enabled);
    void SetModelItemText(int index, QString text);

private Q_SLOTS:
    void on_Model_currentIndexChanged(int index);
    void on_SpeedH_valueChanged(int value);
    void on_SpeedH_sliderMoved(int position);
    void on_LightH_valueChanged(int value);
    void on_LightH_sliderMoved(int position);

private:
    const std::unique_ptr<Ui::SensorEffect> ui;
};
