/*
 * Returns the colour at a global screen position, either from a test-installed source or by
 * grabbing the screen on X11. The installed source is copied out under the mutex and called after
 * the lock is released, so a source may itself call setScreenPixelSource without deadlocking.
 */
#include "ScreenPixel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <mutex>
#include <utility>

namespace
{
    std::mutex sourceMutex;
    ScreenPixelSource replacedSource;

    std::optional<QColor> grabPixel(const QPoint& globalPos)
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())
            || QGuiApplication::platformName() != QLatin1String("xcb"))
            return std::nullopt;
        QScreen* screen = QGuiApplication::screenAt(globalPos);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return std::nullopt;
        // Window 0 is the whole screen; the offset is taken from the screen's own corner.
        const QPoint local = globalPos - screen->geometry().topLeft();
        const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), 2, 2);
        if (grab.isNull())
            return std::nullopt;
        const QImage image = grab.toImage();
        if (image.isNull() || !image.valid(0, 0))
            return std::nullopt;
        const QColor pixel = image.pixelColor(0, 0);
        // Rebuilt from red, green and blue alone, so the returned colour is always fully opaque.
        return QColor(pixel.red(), pixel.green(), pixel.blue());
    }
} // namespace

std::optional<QColor> ScreenPixelAt(const QPoint& globalPos)
{
    ScreenPixelSource source;
    {
        std::lock_guard<std::mutex> lock(sourceMutex);
        source = replacedSource;
    }
    // An empty source falls back to the real grab.
    return source ? source(globalPos) : grabPixel(globalPos);
}

ScreenPixelSource setScreenPixelSource(ScreenPixelSource source)
{
    std::lock_guard<std::mutex> lock(sourceMutex);
    // After the swap, the parameter holds the previous source, which is returned.
    std::swap(replacedSource, source);
    return source;
}
