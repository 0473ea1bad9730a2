#pragma once

#include "sensor/SwitchFrame.h"

#include <memory>

namespace Ui
{
    class StraightLineB;
}

// The angle snapping switch with the label before it; no page creates it.
class StraightLineB : public SwitchFrame
{
    Q_OBJECT

public:
    explicit StraightLineB(QWidget* parent);
    ~StraightLineB() override;

private Q_SLOTS:
    void on_StraightLine_2_clicked(bool checked);

private:
    const std::unique_ptr<Ui::StraightLineB> ui;
};
