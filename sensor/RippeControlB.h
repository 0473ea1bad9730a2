#pragma once

#include "sensor/SwitchFrame.h"

#include <memory>

namespace Ui
{
    class RippeControlB;
}

// The ripple control switch with the label before it; no page creates it.
class RippeControlB : public SwitchFrame
{
    Q_OBJECT

public:
    explicit RippeControlB(QWidget* parent);
    ~RippeControlB() override;

private Q_SLOTS:
    void on_RippeControl_2_clicked(bool checked);

private:
    const std::unique_ptr<Ui::RippeControlB> ui;
};
