#pragma once

#include <QObject>
#include <QRegion>

class QWidget;

// A frameless window that paints only its frame picture, rounded corners included. With a compositing manager
// the rest is transparent; without one it would be black, so the window is cut to what it paints (its mask
// follows each show and resize).
class WindowShape : public QObject
{
    Q_OBJECT

public:
    // Makes window translucent and, without a compositing manager, shaped; the shaper is a child of window.
    static void apply(QWidget& window);
    // The pixels window paints with at least half opacity, its mask put aside.
    static QRegion paintedRegion(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowShape(QWidget& window);

    bool m_shaping = false; // rendering the window can send it the events that shape it
};
