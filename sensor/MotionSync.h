#pragma once

#include "sensor/SwitchFrame.h"

#include <memory>

namespace Ui
{
    class MotionSync;
}

// The sensor page's motion sync switch (record byte through SetMotionSync).
class MotionSync : public SwitchFrame
{
    Q_OBJECT

public:
    explicit MotionSync(QWidget* parent);
    ~MotionSync() override;

private Q_SLOTS:
    void on_MotionSync_2_clicked(bool checked);

private:
    const std::unique_ptr<Ui::MotionSync> ui;
};
