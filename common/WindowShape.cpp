/*
 * Shapes a translucent window to its painted pixels when no compositing manager runs, so its
 * transparent corners are cut out. apply installs one shaper per window as a child object. The
 * shaper filters that window's events and rebuilds the mask on showing and on visible resizes.
 */
#include "WindowShape.h"

#include "platform/Compositing.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

WindowShape::WindowShape(QWidget& window)
    : QObject(&window)
{
    window.installEventFilter(this);
}

void WindowShape::apply(QWidget& window)
{
    window.setAttribute(Qt::WA_TranslucentBackground, true);
    // The child search keeps repeated calls on one window from stacking shapers. With compositing
    // the translucent attribute alone is enough.
    if (!CompositingManagerRunning() && !window.findChild<WindowShape*>(QString(), Qt::FindDirectChildrenOnly))
        new WindowShape(window);
}

QRegion WindowShape::paintedRegion(QWidget& window)
{
    // The old mask is cleared first, or the grab would miss the parts it had cut away.
    window.clearMask();
    const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Pixels are kept or dropped by a dithered alpha threshold, so soft edges end up either in or
    // out of the window.
    return QRegion(QBitmap::fromImage(painted.createAlphaMask(Qt::ThresholdAlphaDither)));
}

bool WindowShape::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    // The guard skips events that arise while a mask is being built. It also skips events from any
    // object other than the owning window.
    if (!window || watched != parent() || m_shaping)
        return QObject::eventFilter(watched, event);
    // Rendering sends a hidden window its pending resize: shaped when it shows, and on a resize after that.
    if (event->type() == QEvent::Show || (event->type() == QEvent::Resize && window->isVisible())) {
        // The flag is raised around the grab and setMask, so the events they send back are not
        // shaped again.
        m_shaping = true;
        window->setMask(paintedRegion(*window));
        m_shaping = false;
    }
    return QObject::eventFilter(watched, event);
}
