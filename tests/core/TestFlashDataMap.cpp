#include "core/FlashDataMap.h"
#include "tests/support/TestMain.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace
{
    struct Field
    {
        const char* name;
        std::size_t offset;
        std::size_t width;
    };

    struct Expected
    {
        Field field;
        int offset;
        int width;
    };

#define VVM_FIELD(Type, member)                                                                                        \
    Field                                                                                                              \
    {                                                                                                                  \
#Type "::" #member, offsetof(Type, member), sizeof(Type::member)                                               \
    }

    // Every field with the offset and width the device library and the two file formats share.
    // Two single-byte fields swapped keep every size right; only a table of all offsets shows it.
    const Expected layout[] = {
        {VVM_FIELD(FlashDataMap, reportRate), 0x00, 1},
        {VVM_FIELD(FlashDataMap, dpiLevelCount), 0x01, 1},
        {VVM_FIELD(FlashDataMap, currentDpiLevel), 0x02, 1},
        {VVM_FIELD(FlashDataMap, reserved3), 0x03, 1},
        {VVM_FIELD(FlashDataMap, reserved4), 0x04, 1},
        {VVM_FIELD(FlashDataMap, liftOffDistance), 0x05, 1},
        {VVM_FIELD(FlashDataMap, debounce), 0x06, 1},
        {VVM_FIELD(FlashDataMap, motionSync), 0x07, 1},
        {VVM_FIELD(FlashDataMap, lightOffTime), 0x08, 1},
        {VVM_FIELD(FlashDataMap, angleSnapping), 0x09, 1},
        {VVM_FIELD(FlashDataMap, rippleControl), 0x0A, 1},
        {VVM_FIELD(FlashDataMap, lightOffWhileMoving), 0x0B, 1},
        {VVM_FIELD(FlashDataMap, performanceMode), 0x0C, 1},
        {VVM_FIELD(FlashDataMap, performanceTime), 0x0D, 1},
        {VVM_FIELD(FlashDataMap, sensorMode), 0x0E, 1},
        {VVM_FIELD(FlashDataMap, dpiLevels), 0x0F, 8 * 6},
        {VVM_FIELD(FlashDataMap, dpiLightMode), 0x3F, 1},
        {VVM_FIELD(FlashDataMap, dpiLightBrightness), 0x40, 1},
        {VVM_FIELD(FlashDataMap, dpiLightSpeed), 0x41, 1},
        {VVM_FIELD(FlashDataMap, dpiLightOn), 0x42, 1},
        {VVM_FIELD(FlashDataMap, lightMode), 0x43, 1},
        {VVM_FIELD(FlashDataMap, lightRed), 0x44, 1},
        {VVM_FIELD(FlashDataMap, lightGreen), 0x45, 1},
        {VVM_FIELD(FlashDataMap, lightBlue), 0x46, 1},
        {VVM_FIELD(FlashDataMap, lightSpeed), 0x47, 1},
        {VVM_FIELD(FlashDataMap, lightBrightness), 0x48, 1},
        {VVM_FIELD(FlashDataMap, lightOn), 0x49, 1},
        {VVM_FIELD(FlashDataMap, keyFunctions), 0x4A, 16 * 3},
        {VVM_FIELD(FlashDataMap, padding7A), 0x7A, 2},
        {VVM_FIELD(FlashDataMap, keyRecords), 0x7C, 16 * 52},
        {VVM_FIELD(FlashDataMap, macroBlocks), 0x3BC, 16 * 592},
        {VVM_FIELD(DpiLevel, code), 0, 3},
        {VVM_FIELD(DpiLevel, red), 3, 1},
        {VVM_FIELD(DpiLevel, green), 4, 1},
        {VVM_FIELD(DpiLevel, blue), 5, 1},
        {VVM_FIELD(KeyFunction, type), 0, 1},
        {VVM_FIELD(KeyFunction, value1), 1, 1},
        {VVM_FIELD(KeyFunction, value2), 2, 1},
        {VVM_FIELD(KeyEvent, action), 0, 1},
        {VVM_FIELD(KeyEvent, kind), 1, 1},
        {VVM_FIELD(KeyEvent, code), 2, 2},
        {VVM_FIELD(KeyEvent, delay), 4, 4},
        {VVM_FIELD(KeyRecord, count), 0, 1},
        {VVM_FIELD(KeyRecord, padding), 1, 3},
        {VVM_FIELD(KeyRecord, events), 4, 6 * 8},
        {VVM_FIELD(MacroBlock, nameLength), 0, 1},
        {VVM_FIELD(MacroBlock, name), 1, 30},
        {VVM_FIELD(MacroBlock, count), 31, 1},
        {VVM_FIELD(MacroBlock, events), 32, 70 * 8},
    };
#undef VVM_FIELD
} // namespace

class TestFlashDataMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldLayout_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expectedOffset");
        QTest::addColumn<int>("expectedWidth");
        for (const Expected& entry : layout) {
            QTest::newRow(entry.field.name)
                << int(entry.field.offset) << int(entry.field.width) << entry.offset << entry.width;
        }
    }
    void fieldLayout()
    {
        QFETCH(int, offset);
        QFETCH(int, width);
        QFETCH(int, expectedOffset);
        QFETCH(int, expectedWidth);
        QCOMPARE(offset, expectedOffset);
        QCOMPARE(width, expectedWidth);
    }

    void recordIsPlainData()
    {
        QVERIFY(std::is_trivially_copyable<FlashDataMap>::value);
        QVERIFY(std::is_standard_layout<FlashDataMap>::value);
        QCOMPARE(int(sizeof(FlashDataMap)), 10428);
        QCOMPARE(int(alignof(FlashDataMap)), 4);
        // The last macro block ends exactly at the end of the record.
        QCOMPARE(int(offsetof(FlashDataMap, macroBlocks) + 16 * sizeof(MacroBlock)), 10428);
    }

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
