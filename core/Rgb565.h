#pragma once

#include <QByteArray>
#include <QImage>

// Raw 16-bit pictures of a small device screen: no header, rows from the top, little-endian
// values with red in bits 15-11, green in 10-5, blue in 4-0.
namespace Rgb565
{
    // Pixels 2 bytes each (fully transparent ones as 0), padded with zeros to a multiple of 1024 bytes.
    QByteArray fromImage(const QImage& image);
    // Bytes past the end of data read as 0, so a short file gives black pixels.
    QImage toImage(const QByteArray& data, int width = 320, int height = 172);
} // namespace Rgb565
