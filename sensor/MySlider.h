#pragma once

#include <QSlider>

// A horizontal slider that jumps to the pressed point instead of stepping towards it.
class MySlider : public QSlider
{
public:
    explicit MySlider(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
