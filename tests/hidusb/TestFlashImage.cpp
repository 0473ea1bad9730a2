/*
 * Checks that a record written with ProtocolDataUpdate comes back byte for byte when the simulated
 * device's flash is read and parsed. It also checks that writes and parses change nothing when
 * refused: records over capacity, a device that is unpowered or no longer served, and damaged or
 * inconsistent images. init gives each test a fresh simulator with one cable mouse served by the
 * USB server, and readBack drives a flash read through the event recorder into ProtocolDataParser.
 * Edited images go through setUsedLength, which keeps header length and checksum matching, so only
 * the edited rule can cause a refusal.
 */
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "protocol/FlashDataMap.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QRandomGenerator>

#include <cstring>
#include <memory>

// Registers the shared pointer type so QTest data columns can carry records.
Q_DECLARE_METATYPE(std::shared_ptr<FlashDataMap>)

namespace
{
    // Every byte random, padding and reserved bytes included; macro blocks from usedBlocks on zero,
    // totalEvents non-zero events spread over the used blocks, the rest of each block's events zero.
    std::shared_ptr<FlashDataMap> randomRecord(int usedBlocks, int totalEvents, quint32 seed)
    {
        // Seeded, so each data row builds the same record on every run.
        QRandomGenerator random(seed);
        auto record = std::make_shared<FlashDataMap>();
        auto* bytes = reinterpret_cast<uint8_t*>(record.get());
        for (std::size_t i = 0; i < sizeof(FlashDataMap); ++i)
            bytes[i] = static_cast<uint8_t>(random.bounded(1, 256));
        int eventsLeft = totalEvents;
        for (int b = 0; b < 16; ++b) {
            MacroBlock& block = record->macroBlocks[b];
            if (b >= usedBlocks) {
                std::memset(&block, 0, sizeof(block));
                continue;
            }
            // Divides the events left by the blocks left, capped at a block's 70 slots. For 16
            // blocks and 676 events, block 0 gets 676/16 = 42, leaving 634, and block 1 gets
            // 634/15 = 42. For 700 events over 10 blocks, each block gets 70.
            const int events = std::min(70, eventsLeft / (usedBlocks - b));
            eventsLeft -= events;
            // Only the event slots past this block's share are zeroed; the block's other bytes
            // stay random.
            std::memset(block.events + events, 0, (70 - events) * sizeof(KeyEvent));
        }
        return record;
    }

    // Gives the image's header this used length, with the checksum over it.
    void setUsedLength(QByteArray& image, int used)
    {
        // The used length is stored little-endian in bytes 6 and 7, so 300 gives 0x2C then 0x01.
        // The checksum goes into bytes 8 to 11 in the same order and covers that many bytes from
        // offset 12, where the header ends.
        image[6] = char(used & 0xFF);
        image[7] = char(used >> 8);
        const uint32_t crc = FirmwareImageFormat::crc32(reinterpret_cast<const uint8_t*>(image.constData()) + 12, used);
        for (int i = 0; i < 4; ++i)
            image[8 + i] = char(crc >> (8 * i));
    }

    bool sameBytes(const FlashDataMap& a, const FlashDataMap& b)
    {
        // Compares raw bytes, padding included, which is why randomRecord fills padding too.
        return std::memcmp(&a, &b, sizeof(FlashDataMap)) == 0;
    }
} // namespace

class TestFlashImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void refusedBeyondCapacity_data();
    void refusedBeyondCapacity();
    void refusedWithoutConnectionOrOffline();
    void damagedImageLeavesRecord();
    void blockClaimingTooManyEventsRefused();
    void usedLengthOffTheBlocksRefused_data();
    void usedLengthOffTheBlocksRefused();
    void conversionsWriteDocumentedSizes();

private:
    // Reads the flash back through the event thread and parses it.
    bool readBack(FlashDataMap& parsed);
    // Simulator handle of the mouse attached in init; -1 until init runs.
    int m_handle = -1;
};

void TestFlashImage::init()
{
    // Runs before every test function, so each test starts with an empty simulator, no answer
    // delay and an empty event log.
    HIDUsbSim::resetEmpty();
    HIDUsbSim::setAnswerDelay(0);
    EventRecorder::clear();
    m_handle = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    QVERIFY(UsbServerC_Start(HIDUsbSim::path(m_handle).constData(), HIDUsbSim::path(m_handle).constData(),
                             EventRecorder::eventCallback));
}

bool TestFlashImage::readBack(FlashDataMap& parsed)
{
    EventRecorder::clear();
    if (!UsbServer_ReadAllFlashData())
        return false;
    // Waits on the event loop with QTest's default timeout, so a missing reply fails the read
    // instead of hanging.
    if (!QTest::qWaitFor([] { return !EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).isEmpty(); }))
        return false;
    const EventRecorder::Event image = EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).first();
    if (image.command() != HIDUSB_CMD_FLASH_OR_RATE || image.payload.size() != HIDUSB_FLASH_IMAGE_SIZE)
        return false;
    // Zeroed before parsing so that leftovers in the caller's record cannot pass as parsed data.
    std::memset(&parsed, 0, sizeof(parsed));
    return ProtocolDataParser(reinterpret_cast<const uint8_t*>(image.payload.constData()), &parsed);
}

void TestFlashImage::roundTrip_data()
{
    QTest::addColumn<std::shared_ptr<FlashDataMap>>("record");
    QTest::newRow("factory record") << std::make_shared<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid));
    QTest::newRow("all zero") << std::make_shared<FlashDataMap>();
    QTest::newRow("every byte set, no macros") << randomRecord(0, 0, 1);
    QTest::newRow("ten full macro blocks") << randomRecord(10, 700, 2);
    // This row passes with 676 events over sixteen blocks; 677 events are refused in
    // refusedBeyondCapacity.
    QTest::newRow("sixteen blocks, 676 events") << randomRecord(16, 676, 3);
    QTest::newRow("sixteen blocks, names only") << randomRecord(16, 0, 4);
}

void TestFlashImage::roundTrip()
{
    QFETCH(std::shared_ptr<FlashDataMap>, record);
    QVERIFY(ProtocolDataUpdate(record.get()));
    auto parsed = std::make_unique<FlashDataMap>();
    QVERIFY(readBack(*parsed));
    // Both the parsed reply and the profile the simulated device stored must equal the written
    // record.
    QVERIFY(sameBytes(*parsed, *record));
    QVERIFY(sameBytes(HIDUsbSim::device(m_handle).profiles[0], *record));
}

void TestFlashImage::refusedBeyondCapacity_data()
{
    QTest::addColumn<std::shared_ptr<FlashDataMap>>("record");
    // Each row lies just past a case roundTrip accepts: eleven full blocks against ten, and 677
    // events against 676. The third row fills all 1120 slots.
    QTest::newRow("eleven full blocks") << randomRecord(11, 770, 5);
    QTest::newRow("sixteen blocks, 677 events") << randomRecord(16, 677, 6);
    QTest::newRow("every byte set") << randomRecord(16, 16 * 70, 7);
}

void TestFlashImage::refusedBeyondCapacity()
{
    QFETCH(std::shared_ptr<FlashDataMap>, record);
    // Copied before the attempt, so the test can show that a refused write leaves both the stored
    // profile and the read-back unchanged.
    const auto kept = std::make_unique<FlashDataMap>(HIDUsbSim::device(m_handle).profiles[0]);
    QVERIFY(!ProtocolDataUpdate(record.get()));
    QVERIFY(sameBytes(HIDUsbSim::device(m_handle).profiles[0], *kept));
    auto parsed = std::make_unique<FlashDataMap>();
    QVERIFY(readBack(*parsed));
    QVERIFY(sameBytes(*parsed, *kept));
}

void TestFlashImage::refusedWithoutConnectionOrOffline()
{
    const auto record = randomRecord(1, 5, 8);
    // A receiver is attached and the server restarted on its path, so updates go to it and not to
    // the mouse.
    const int receiver = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
    const QByteArray path = HIDUsbSim::path(receiver);
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback));
    HIDUsbSim::setPower(receiver, false);
    QVERIFY(!ProtocolDataUpdate(record.get()));
    // Once the server has exited, the update fails even though the receiver is powered again, and
    // its profile never took the record.
    UsbServer_Exit();
    HIDUsbSim::setPower(receiver, true);
    QVERIFY(!ProtocolDataUpdate(record.get()));
    QVERIFY(!sameBytes(HIDUsbSim::device(receiver).profiles[0], *record));
}

void TestFlashImage::damagedImageLeavesRecord()
{
    auto parsed = std::make_unique<FlashDataMap>();
    QVERIFY(readBack(*parsed));
    // Reuses the image that just parsed, so it differs from a valid one only by the flipped bit.
    QByteArray image = EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).first().payload;
    // One bit is flipped at offset 40, past the 12-byte header, and the header is left as it was
    // read.
    image[40] = static_cast<char>(image[40] ^ 0x01);
    // The 0x5A fill marks the output, so any write made by the parser before refusing would differ
    // from the copy.
    std::memset(parsed.get(), 0x5A, sizeof(FlashDataMap));
    const auto untouched = std::make_unique<FlashDataMap>(*parsed);
    QVERIFY(!ProtocolDataParser(reinterpret_cast<const uint8_t*>(image.constData()), parsed.get()));
    QVERIFY(sameBytes(*parsed, *untouched));
    // A null image is refused too.
    QVERIFY(!ProtocolDataParser(nullptr, parsed.get()));
}

// A macro block claims 71 events, one more than a block holds, and the image carries them all with a fitting
// length and checksum: copied, the last one would land in the next block. The same image seeds the flash-image
// fuzz target.
void TestFlashImage::blockClaimingTooManyEventsRefused()
{
    QVERIFY(ProtocolDataUpdate(randomRecord(1, 70, 9).get()));
    auto parsed = std::make_unique<FlashDataMap>();
    QVERIFY(readBack(*parsed));
    QByteArray image = EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).first().payload;
    // Position of the first macro block's event count: the 12-byte header, the offset of the block
    // array in the record, then two more bytes.
    const int blockAt = 12 + int(offsetof(FlashDataMap, macroBlocks)) + 2;
    QCOMPARE(int(uint8_t(image[blockAt])), 70);
    // Just past the 70th event: the count byte, the offset of the events field within a block,
    // then 70 events.
    const int eventsEnd = blockAt + 1 + int(offsetof(MacroBlock, events)) + 70 * int(sizeof(KeyEvent));
    image[blockAt] = 71;
    // Adds one event after the 70th and chops as many bytes from the end, so the image keeps its
    // full size.
    image.insert(eventsEnd, "\x01\x01\x04\x00\x0A\x00\x00\x00", int(sizeof(KeyEvent)));
    image.chop(int(sizeof(KeyEvent)));
    // The used length now ends right after the added event, counted from offset 12, so length and
    // checksum fit the 71 events claimed.
    const int used = eventsEnd + int(sizeof(KeyEvent)) - 12;
    setUsedLength(image, used);

    std::memset(parsed.get(), 0x5A, sizeof(FlashDataMap));
    const auto untouched = std::make_unique<FlashDataMap>(*parsed);
    QVERIFY(!ProtocolDataParser(reinterpret_cast<const uint8_t*>(image.constData()), parsed.get()));
    QVERIFY(sameBytes(*parsed, *untouched));
    const QString seed = QStringLiteral("fuzz/corpus/FlashImage/block-claims-71-events.bin");
    // The edited image must equal the corpus file byte for byte, so any change to this edit must
    // be matched in that file.
    QCOMPARE(TestFiles::read(TestFiles::sourceFile(seed)), image);
}

void TestFlashImage::usedLengthOffTheBlocksRefused_data()
{
    QTest::addColumn<std::shared_ptr<FlashDataMap>>("record");
    QTest::addColumn<int>("change"); // to the used length the header gives
    QTest::newRow("one block, one byte long") << randomRecord(1, 5, 10) << 1;
    QTest::newRow("sixteen blocks, one byte long") << randomRecord(16, 300, 11) << 1;
    QTest::newRow("no block, one byte long") << randomRecord(0, 0, 12) << 1;
    QTest::newRow("one block, one byte short") << randomRecord(1, 5, 13) << -1;
}

// The header's used length must end where the last macro block ends; the checksum covers the length it gives,
// so it fits.
void TestFlashImage::usedLengthOffTheBlocksRefused()
{
    QFETCH(std::shared_ptr<FlashDataMap>, record);
    QFETCH(int, change);
    QVERIFY(ProtocolDataUpdate(record.get()));
    auto parsed = std::make_unique<FlashDataMap>();
    QVERIFY(readBack(*parsed));
    QByteArray image = EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).first().payload;
    // Reads the two-byte little-endian length from the header.
    const int used = int(uint8_t(image[6])) | int(uint8_t(image[7])) << 8;
    QCOMPARE(image.at(12 + used), '\0'); // what a longer length takes in is zero, as the image's rest
    const int claimed = used + change;
    // Gets a fresh checksum, so only the length mismatch can cause the refusal.
    setUsedLength(image, claimed);

    std::memset(parsed.get(), 0x5A, sizeof(FlashDataMap));
    const auto untouched = std::make_unique<FlashDataMap>(*parsed);
    QVERIFY(!ProtocolDataParser(reinterpret_cast<const uint8_t*>(image.constData()), parsed.get()));
    QVERIFY(sameBytes(*parsed, *untouched));
}

void TestFlashImage::conversionsWriteDocumentedSizes()
{
    // Each payload byte holds its position plus one, so a copied value shows which byte it came
    // from.
    const uint8_t payload[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t guard[16];

    // Guard bytes of 0xEE past the written size reveal any overrun.
    std::memset(guard, 0xEE, sizeof(guard));
    BufferToDPILed(payload, guard);
    // The DPI LED conversion writes exactly four bytes; the fifth is still the guard.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(guard), 5), QByteArray("\x01\x02\x03\x04\xEE"));

    std::memset(guard, 0xEE, sizeof(guard));
    BufferToLedBar(payload, guard);
    // The LED bar conversion writes exactly seven bytes.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(guard), 8), QByteArray("\x01\x02\x03\x04\x05\x06\x07\xEE"));

    struct
    {
        BatteryStatus status;
        uint8_t after;
    } battery;
    // The after member catches any write past the end of BatteryStatus.
    std::memset(&battery, 0xEE, sizeof(battery));
    GetDeviceBatteryStatus(payload, &battery.status);
    QCOMPARE(battery.status.level, uint8_t(1));
    QCOMPARE(battery.status.charging, uint8_t(2));
    // All payload bytes are non-zero, so a zero here shows this reserved byte is cleared, not
    // copied from the payload or left as the fill.
    QCOMPARE(battery.status.reserved[1], uint8_t(0));
    QCOMPARE(battery.after, uint8_t(0xEE));

    struct
    {
        StatusChanged status;
        uint8_t after;
    } changed;
    std::memset(&changed, 0xEE, sizeof(changed));
    GetDeviceStatusChanged(payload, &changed.status);
    // The battery field comes from the payload's seventh byte, which holds 7.
    QCOMPARE(changed.status.battery, uint8_t(7));
    QCOMPARE(changed.after, uint8_t(0xEE));
}

VVM_TEST_GUILESS_MAIN(TestFlashImage)
#include "TestFlashImage.moc"
