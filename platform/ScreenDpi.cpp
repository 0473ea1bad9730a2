/*
 * Reports the primary screen's logical horizontal DPI, rounded, or a positive test override.
 */
#include "ScreenDpi.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cmath>

namespace
{
    std::atomic<int> dpiOverride{0};
} // namespace

int LogicalDpiX()
{
    if (const int pinned = dpiOverride.load(); pinned > 0)
        return pinned;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    const int dpi = int(std::lround(screen->logicalDotsPerInchX()));
    return dpi > 0 ? dpi : 96;
}

void setLogicalDpiXOverride(int dpi)
{
    // Zero or a negative value clears the pin.
    dpiOverride.store(dpi > 0 ? dpi : 0);
}
