#include "ImagePluginPreload.h"

#include <QImageReader>

ImagePluginPreload::ImagePluginPreload()
    // Asking for the readable formats instantiates each plugin; the loader hands the instances to the
    // main thread and serialises its own use.
    : m_thread([] { QImageReader::supportedImageFormats(); })
{
}

ImagePluginPreload::~ImagePluginPreload()
{
    m_thread.join();
}
