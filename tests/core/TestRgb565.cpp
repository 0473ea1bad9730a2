/*
 * Checks Rgb565, which converts between QImage and 16-bit RGB565 pixel data stored low byte first.
 * toImage shifts each 5- or 6-bit channel up with zero low bits and gives black where bytes are
 * missing. fromImage keeps the top bits of each channel, writes fully transparent pixels as 0 and
 * pads its output with zeros to whole 1024-byte blocks.
 */
#include "core/Rgb565.h"

#include "tests/support/TestMain.h"

class TestRgb565 : public QObject
{
    Q_OBJECT

private slots:
    void decodesChannels_data();
    void decodesChannels();
    void encodesPixels_data();
    void encodesPixels();
    void padsToWholeKilobytes_data();
    void padsToWholeKilobytes();
    void shortInputDecodesBlack();
    void roundTripKeepsTopBits();
};

void TestRgb565::decodesChannels_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    // 0xF800 holds red 31, shifted up three bits to 248. Green's six bits, 63, shift up two to
    // 252, and blue, like red, gives 248.
    QTest::newRow("red bits") << 0xF800 << QColor(248, 0, 0);
    QTest::newRow("green bits") << 0x07E0 << QColor(0, 252, 0);
    QTest::newRow("blue bits") << 0x001F << QColor(0, 0, 248);
    QTest::newRow("all bits") << 0xFFFF << QColor(248, 252, 248);
    // Stored as 01 then 08, the value 0x0801 has red 1 and blue 1, each shifted to 8, and green 0.
    QTest::newRow("low byte first") << 0x0801 << QColor(8, 0, 8);
}

void TestRgb565::decodesChannels()
{
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QByteArray data;
    // Low byte first, matching the order the decoder reads.
    data.append(char(value & 0xFF)).append(char(value >> 8));
    // An explicit 1 by 1 size; without one the decoder uses 320 by 172.
    const QImage image = Rgb565::toImage(data, 1, 1);
    QCOMPARE(image.size(), QSize(1, 1));
    QCOMPARE(image.pixelColor(0, 0), colour);
}

void TestRgb565::encodesPixels_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("value");
    QTest::newRow("pure red") << QColor(255, 0, 0) << 0xF800;
    QTest::newRow("pure green") << QColor(0, 255, 0) << 0x07E0;
    QTest::newRow("pure blue") << QColor(0, 0, 255) << 0x001F;
    // 7 >> 3 and 3 >> 2 are both 0, so all three channels vanish.
    QTest::newRow("low bits dropped") << QColor(7, 3, 7) << 0x0000;
    QTest::newRow("transparent red is 0") << QColor(255, 0, 0, 0) << 0x0000;
    // Alpha 128 does not scale the channels, unlike alpha 0, which gives 0.
    QTest::newRow("half transparent keeps colour") << QColor(255, 255, 255, 128) << 0xFFFF;
}

void TestRgb565::encodesPixels()
{
    QFETCH(QColor, colour);
    QFETCH(int, value);
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, colour);
    const QByteArray data = Rgb565::fromImage(image);
    QCOMPARE(quint8(data.at(0)), quint8(value & 0xFF));
    QCOMPARE(quint8(data.at(1)), quint8(value >> 8));
}

void TestRgb565::padsToWholeKilobytes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bytes");
    // 32 by 32 pixels at two bytes each is 2048, exactly two blocks. 10 by 10 is 200 bytes, padded
    // to 1024, and 513 pixels are 1026 bytes, just over one block, so 2048.
    QTest::newRow("32x32 is exactly 2048") << QSize(32, 32) << 2048;
    QTest::newRow("10x10 padded to 1024") << QSize(10, 10) << 1024;
    QTest::newRow("513x1 just over one block") << QSize(513, 1) << 2048;
}

void TestRgb565::padsToWholeKilobytes()
{
    QFETCH(QSize, size);
    QFETCH(int, bytes);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QByteArray data = Rgb565::fromImage(image);
    QCOMPARE(data.size(), bytes);
    const int pixelBytes = 2 * size.width() * size.height();
    // White encodes as 0xFFFF, so every pixel byte is 0xFF and every byte after them is a padding
    // zero.
    QVERIFY(data.left(pixelBytes).count(char(0xFF)) == pixelBytes);
    QCOMPARE(data.mid(pixelBytes).count('\0'), bytes - pixelBytes);
}

void TestRgb565::shortInputDecodesBlack()
{
    // Three bytes: one whole white pixel, then half a pixel, then nothing.
    const QByteArray data("\xFF\xFF\xFF", 3);
    const QImage image = Rgb565::toImage(data);
    QCOMPARE(image.size(), QSize(320, 172));
    QCOMPARE(image.pixelColor(0, 0), QColor(248, 252, 248));
    // The value is 0x00FF: red 0, green (0xFF >> 5) & 0x3F = 7 shifted to 28, and blue 31 shifted
    // to 248.
    QCOMPARE(image.pixelColor(1, 0), QColor(0, 28, 248)); // low byte 0xFF, high byte missing
    QCOMPARE(image.pixelColor(2, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(319, 171), QColor(Qt::black));
}

void TestRgb565::roundTripKeepsTopBits()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, QColor(x * 60, y * 100, 255 - x * 60));
    const QImage back = Rgb565::toImage(Rgb565::fromImage(image), 4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const QColor in = image.pixelColor(x, y);
            // Decoding gets back only the encoded top bits: five for red and blue, six for green.
            QCOMPARE(back.pixelColor(x, y), QColor(in.red() & 0xF8, in.green() & 0xFC, in.blue() & 0xF8));
        }
    }
}

VVM_TEST_GUILESS_MAIN(TestRgb565)
#include "TestRgb565.moc"
