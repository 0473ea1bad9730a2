#pragma once

#include "sensor/SwitchFrame.h"

#include <memory>

namespace Ui
{
    class RippeControl;
}

// The sensor page's ripple control switch (record byte through SetRippeControl).
class RippeControl : public SwitchFrame
{
    Q_OBJECT

public:
    explicit RippeControl(QWidget* parent);
    ~RippeControl() override;

private Q_SLOTS:
    void on_RippeControl_2_clicked(bool checked);

private:
    const std::unique_ptr<Ui::RippeControl> ui;
};
