#pragma once

#include <QColor>
#include <QPoint>

#include <functional>
#include <optional>

// The colour of the screen pixel at a global position: pixel (0,0) of a 2 x 2 grab of the screen there.
// None where the platform cannot grab (only X11 can; offscreen and Wayland cannot) or the grab gives no
// image or no valid pixel.
std::optional<QColor> ScreenPixelAt(const QPoint& globalPos);

using ScreenPixelSource = std::function<std::optional<QColor>(const QPoint& globalPos)>;
// Tests only: ScreenPixelAt asks source instead of the screen; an empty source restores the grab.
// Returns the source it replaces.
ScreenPixelSource setScreenPixelSource(ScreenPixelSource source);
