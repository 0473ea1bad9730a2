#include "protocol/FlashDataMap.h"
#include "tests/support/TestMain.h"

#include <cstring>

class TestFlashDataMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Multi-byte values are little-endian at their offsets, as the library and the files store them.
    void keyEventBytesAreLittleEndian()
    {
        KeyEvent event{};
        event.action = 1;
        event.kind = 2;
        event.code = 0x00E9;
        event.delay = 0x01020304;
        uint8_t bytes[sizeof(KeyEvent)];
        std::memcpy(bytes, &event, sizeof bytes);
        const uint8_t expected[8] = {1, 2, 0xE9, 0x00, 0x04, 0x03, 0x02, 0x01};
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 8),
                 QByteArray(reinterpret_cast<const char*>(expected), 8));
    }
};

VVM_TEST_GUILESS_MAIN(TestFlashDataMap)
#include "TestFlashDataMap.moc"
