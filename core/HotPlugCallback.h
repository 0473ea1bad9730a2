#pragma once

#include "HIDUsb.h"

#include <QtGlobal>

// The library keeps one hot-plug callback. The program registers and stops it through here, which numbers
// each registration, so work a callback put off (a rescan after a burst of calls) can tell whether the
// library would still call that callback. GUI thread.
namespace HotPlugCallback
{
    // A new registration: the library calls callback at once and at every change from now on.
    void start(UsbChangedCallback callback);
    void stop();
    // Grows with each start() and stop().
    quint64 generation();
} // namespace HotPlugCallback
