#pragma once

#include <thread>

// The first picture read loads every image-format plugin installed on the system before it falls back to
// the built-in PNG reader: a dozen milliseconds before the first window can paint. This loads them on a
// helper thread while the window is being built. Create it once the application object exists; the
// destructor waits for the thread.
class ImagePluginPreload
{
public:
    ImagePluginPreload();
    ~ImagePluginPreload();
    ImagePluginPreload(const ImagePluginPreload&) = delete;
    ImagePluginPreload& operator=(const ImagePluginPreload&) = delete;

private:
    std::thread m_thread;
};
