#include "HotPlugCallback.h"

namespace
{
    quint64 registrations = 0;
} // namespace

namespace HotPlugCallback
{
    void start(UsbChangedCallback callback)
    {
        // Counted first: the library's call from inside the registration belongs to the new one.
        ++registrations;
        StartUsbChanged(callback, 600);
    }

    void stop()
    {
        ++registrations;
        StopUsbChanged();
    }

    quint64 generation()
    {
        return registrations;
    }
} // namespace HotPlugCallback
