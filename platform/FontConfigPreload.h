#pragma once

#include <thread>

// The first text a window lays out makes fontconfig parse every configuration file of the system, tens
// of milliseconds the main thread would spend before it can build a widget. This does that parse on a
// helper thread that starts before the application object. Wait for it before the first widget: a
// second, concurrent parse on the main thread would only duplicate the work. The destructor waits too.
class FontConfigPreload
{
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    void wait();

private:
    std::thread m_thread;
};
