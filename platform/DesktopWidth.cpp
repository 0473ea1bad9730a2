#include "DesktopWidth.h"

#include <QLibrary>

namespace
{
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultScreen = int (*)(void*);
    using DisplayWidth = int (*)(void*, int);

    struct OpenConnection
    {
        // Loaded at run time so the build needs no X11 headers and a Wayland-only system still starts.
        QLibrary x11{QStringLiteral("X11"), 6};
        CloseDisplay close = nullptr;
        void* display = nullptr;
    };

    OpenConnection& connection()
    {
        static OpenConnection open;
        return open;
    }
} // namespace

int DesktopWidthPx()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return 0;
    OpenConnection& x = connection();
    const auto open = reinterpret_cast<OpenDisplay>(x.x11.resolve("XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay>(x.x11.resolve("XCloseDisplay"));
    const auto screen = reinterpret_cast<DefaultScreen>(x.x11.resolve("XDefaultScreen"));
    const auto width = reinterpret_cast<DisplayWidth>(x.x11.resolve("XDisplayWidth"));
    if (!open || !close || !screen || !width)
        return 0;
    // Asked again while open, the open connection answers: closing it first could leave the server
    // without a client and reconnect in the middle of its reset.
    if (!x.display)
        x.display = open(nullptr);
    if (!x.display)
        return 0;
    x.close = close;
    return width(x.display, screen(x.display));
}

void CloseDesktopWidthConnection()
{
    OpenConnection& x = connection();
    if (x.display)
        x.close(x.display);
    x.display = nullptr;
}
