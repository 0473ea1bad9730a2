#pragma once

#include "sensor/SwitchFrame.h"

#include <memory>

namespace Ui
{
    class StraightLine;
}

// The sensor page's angle snapping switch (record byte through SetStraightLine).
class StraightLine : public SwitchFrame
{
    Q_OBJECT

public:
    explicit StraightLine(QWidget* parent);
    ~StraightLine() override;

private Q_SLOTS:
    void on_StraightLine_2_clicked(bool checked);

private:
    const std::unique_ptr<Ui::StraightLine> ui;
};
