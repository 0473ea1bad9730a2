#include "MySlider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

namespace
{
    // Sent to the parent after every press; no widget of ours reacts to it.
    constexpr QEvent::Type PressedEvent = QEvent::Type(QEvent::User + 1);
} // namespace

MySlider::MySlider(QWidget* parent)
    : QSlider(parent)
{
}

void MySlider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    if (width() > 0) {
        const double share = double(event->x()) / double(width());
        setValue(int(minimum() + (maximum() - minimum()) * share));
    }
    if (QWidget* parent = parentWidget()) {
        QEvent pressed(PressedEvent);
        QCoreApplication::sendEvent(parent, &pressed);
    }
}
