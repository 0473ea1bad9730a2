#pragma once

#include "sensor/DpiLightFrame.h"

#include <memory>

class QAbstractButton;
class QButtonGroup;

namespace Ui
{
    class SensorEffectB;
}

// The DPI light effect with the three modes as check boxes; no page creates it.
class SensorEffectB : public DpiLightFrame
{
    Q_OBJECT

public:
    explicit SensorEffectB(QWidget* parent);
    ~SensorEffectB() override;

    // Checks the box of mode 0 off, 1 steady or 2 breathing (no click, so nothing is written) and shows its rows.
    void SetDPILedModelUI(int mode);
    // Text of the box of mode index 0, 1 or 2.
    void SetModelItemText(int index, QString text);

private Q_SLOTS:
    // The form has no list for it: it stays unbound.
    void on_Model_currentIndexChanged(int index);
    void on_SpeedH_valueChanged(int value);
    void on_SpeedH_sliderMoved(int position);
    void on_LightH_valueChanged(int value);
    void on_LightH_sliderMoved(int position);
    void on_MM3_clicked(bool checked);
    void on_MM1_clicked(bool checked);
    void on_MM2_clicked(bool checked);

private:
    QAbstractButton* modeBox(int mode) const;

    const std::unique_ptr<Ui::SensorEffectB> ui;
    QButtonGroup* m_group = nullptr;
};
