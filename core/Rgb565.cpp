/*
 * Converts between a QImage and the raw 565 layout. fromImage keeps only the top 5, 6 and 5 bits
 * of the channels, and toImage shifts them back up, so the dropped low bits are lost on a round
 * trip.
 */
#include "Rgb565.h"

QByteArray Rgb565::fromImage(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int pixelBytes = 2 * argb.width() * argb.height();
    // Example: 320 × 172 pixels make 110080 bytes, which is rounded up to 108 × 1024 = 110592.
    const int size = (pixelBytes + 1023) / 1024 * 1024;
    QByteArray out(size, '\0');
    int at = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, at += 2) {
            const QRgb pixel = line[x];
            // Only alpha 0 is tested, so a partly transparent pixel keeps its colour. Example:
            // opaque (255, 128, 64) gives 31·2048 + 32·32 + 8 = 0xFC08, stored as 0x08 then 0xFC.
            const quint16 value = qAlpha(pixel) == 0 ? 0
                                                     : quint16((qRed(pixel) >> 3) * 2048 + (qGreen(pixel) >> 2) * 32
                                                               + (qBlue(pixel) >> 3));
            out[at] = char(value & 0xFF);
            out[at + 1] = char(value >> 8);
        }
    }
    return out;
}

QImage Rgb565::toImage(const QByteArray& data, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    const auto byteAt = [&data](int i) { return i < data.size() ? quint8(data.at(i)) : quint8(0); };
    int at = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, at += 2) {
            const quint16 value = quint16(byteAt(at) + 256 * byteAt(at + 1));
            // The channels are scaled by 8, 4 and 8, so the brightest result is (248, 252, 248),
            // not 255.
            image.setPixel(x, y, qRgb((value >> 11) * 8, ((value >> 5) & 63) * 4, (value & 31) * 8));
        }
    }
    return image;
}
