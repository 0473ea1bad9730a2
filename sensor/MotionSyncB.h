#pragma once

#include "sensor/SwitchFrame.h"

#include <memory>

namespace Ui
{
    class MotionSyncB;
}

// The motion sync switch with the label before it; no page creates it.
class MotionSyncB : public SwitchFrame
{
    Q_OBJECT

public:
    explicit MotionSyncB(QWidget* parent);
    ~MotionSyncB() override;

private Q_SLOTS:
    void on_MotionSync_2_clicked(bool checked);

private:
    const std::unique_ptr<Ui::MotionSyncB> ui;
};
