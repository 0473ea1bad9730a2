#include "DesktopWidth.h"

#include <QLibrary>

int DesktopWidthPx()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return 0;
    // Loaded at run time so the build needs no X11 headers and a Wayland-only system still starts.
    QLibrary x11(QStringLiteral("X11"), 6);
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultScreen = int (*)(void*);
    using DisplayWidth = int (*)(void*, int);
    const auto open = reinterpret_cast<OpenDisplay>(x11.resolve("XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(x11.resolve("XCloseDisplay"));
    const auto screen = reinterpret_cast<DefaultScreen>(x11.resolve("XDefaultScreen"));
    const auto width = reinterpret_cast<DisplayWidth>(x11.resolve("XDisplayWidth"));
    if (!open || !close || !screen || !width)
        return 0;
    void* display = open(nullptr);
    if (!display)
        return 0;
    const int pixels = width(display, screen(display));
    close(display);
    return pixels;
}
