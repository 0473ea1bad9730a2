/*
 * Answers whether a compositing manager runs on the current display platform, unless an override
 * is set. Wayland always counts as composited. On xcb it asks the X server whether anything owns
 * the EWMH compositing selection, and any other platform counts as not composited.
 */
#include "Compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLibrary>

#include <atomic>

namespace
{
    // -1 means no override; 0 and 1 are the forced answers.
    std::atomic<int> overridden{-1};

    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using DefaultScreen = int (*)(void*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using GetSelectionOwner = unsigned long (*)(void*, unsigned long);

    bool x11SelectionOwned()
    {
        // Loaded at run time, as the desktop width is: the build needs no X11 headers.
        QLibrary x11(QStringLiteral("X11"), 6);
        const auto open = reinterpret_cast<OpenDisplay>(x11.resolve("XOpenDisplay"));
        const auto close = reinterpret_cast<CloseDisplay>(x11.resolve("XCloseDisplay"));
        const auto screen = reinterpret_cast<DefaultScreen>(x11.resolve("XDefaultScreen"));
        const auto atom = reinterpret_cast<InternAtom>(x11.resolve("XInternAtom"));
        const auto owner = reinterpret_cast<GetSelectionOwner>(x11.resolve("XGetSelectionOwner"));
        if (!open || !close || !screen || !atom || !owner)
            return false;
        void* display = open(nullptr);
        if (!display)
            return false;
        // The selection name carries the default screen's number, for example _NET_WM_CM_S0 for
        // screen 0.
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen(display));
        const unsigned long selection = atom(display, name.constData(), 0);
        const bool owned = selection != 0 && owner(display, selection) != 0;
        close(display);
        return owned;
    }
} // namespace

bool CompositingManagerRunning()
{
    const int answer = overridden.load();
    if (answer >= 0)
        return answer != 0;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform != QLatin1String("xcb"))
        return false;
    return x11SelectionOwned();
}

void setCompositingOverride(int running)
{
    // Any negative value clears the override, and any other nonzero value forces true.
    overridden = running < 0 ? -1 : (running ? 1 : 0);
}
