/*
 * Checks ScreenPacket. ClockPacket builds a ScreenPacketLength-byte packet from a date and time,
 * and PacketChecksum and PacketChecksumValid seal and check its last byte. ScreenAnswerValid
 * judges a device's answer against the packet sent. ExchangeScreenPacket sends through the
 * simulated HID library and tries up to ScreenPacketTries times. The library logs every call, so
 * exchange cases compare the packets it was handed with the expected sealed packet;
 * ScreenDevicesOf is checked for the order of the paths it gathers per product id.
 */
#include "HIDUsbSim.h"
#include "core/ScreenPacket.h"
#include "tests/support/TestMain.h"

#include <QDateTime>

#include <optional>

// Lets the simulated library's answer kind serve as a data column.
Q_DECLARE_METATYPE(HIDUsbSim::ScreenAnswer)

namespace
{
    // Each int is cut to its low byte, so rows can list bytes as plain numbers.
    QByteArray bytes(std::initializer_list<int> values)
    {
        QByteArray out;
        for (int value : values)
            out.append(char(value));
        return out;
    }

    // The packets the library was handed, in call order, as it logged their bytes.
    QList<QByteArray> exchangedPackets()
    {
        QList<QByteArray> packets;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls()) {
            // Only the read-write calls carry packets; their first logged argument is the packet
            // in hex.
            if (call.name == QLatin1String("UsbFinderC_ReadWriteDeviceData"))
                packets << QByteArray::fromHex(call.args.value(0).toLatin1());
        }
        return packets;
    }

    QByteArray withChecksum(QByteArray packet)
    {
        // Writes the checksum of the other bytes into the last byte.
        packet[ScreenPacketLength - 1] = char(PacketChecksum(packet));
        return packet;
    }
} // namespace

// The screen device's packets: clock bytes, checksum and the exchange with the opened device.
class TestScreenPacket : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each case starts from an empty simulated library, so noOpenedDevice finds nothing open.
        HIDUsbSim::resetEmpty();
    }

    void clockPacket_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QByteArray>("head");
        // The first three bytes are the same in every row. Then come the year, high byte first
        // (2026 is 0x07EA), then month, day, hour, minute, second and the weekday, with Monday 1
        // and Sunday 7; 13 December 2026 is a Sunday, so 0x07.
        QTest::newRow("Sunday evening") << QDateTime(QDate(2026, 12, 13), QTime(21, 22, 39))
                                        << bytes({0x0A, 0x00, 0x10, 0x07, 0xEA, 0x0C, 0x0D, 0x15, 0x16, 0x27, 0x07});
        QTest::newRow("Tuesday midnight, leap day") << QDateTime(QDate(2000, 2, 29), QTime(0, 0, 0))
                                                    << bytes({0x0A, 0x00, 0x10, 0x07, 0xD0, 0x02, 0x1D, 0, 0, 0, 2});
        QTest::newRow("last second of a Thursday")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
            << bytes({0x0A, 0x00, 0x10, 0x07, 0xEA, 0x0C, 0x1F, 0x17, 0x3B, 0x3B, 0x04});
        QTest::newRow("Monday 1 January 2024") << QDateTime(QDate(2024, 1, 1), QTime(8, 5, 3))
                                               << bytes({0x0A, 0x00, 0x10, 0x07, 0xE8, 0x01, 0x01, 8, 5, 3, 1});
    }
    // Bytes 0-10 from the date and time, 11-38 zero, 39 the checksum of the rest.
    void clockPacket()
    {
        QFETCH(QDateTime, time);
        QFETCH(QByteArray, head);
        const QByteArray packet = ClockPacket(time);
        QCOMPARE(packet.size(), ScreenPacketLength);
        QCOMPARE(packet.left(11).toHex(' '), head.toHex(' '));
        QCOMPARE(packet.mid(11, 28), QByteArray(28, '\0'));
        QVERIFY(PacketChecksumValid(packet));
    }

    void checksum_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("checksum");
        // The checksum is 0x55 minus the low byte of the sum of bytes 0 to 38. All zero gives
        // 0x55, and a sum of 0x56 gives 0x55 - 0x56 = -1, which is 0xFF.
        QTest::newRow("all zero") << QByteArray(ScreenPacketLength, '\0') << 0x55;
        QByteArray sum56(ScreenPacketLength, '\0');
        sum56[0] = char(0x50);
        sum56[38] = char(0x06);
        QTest::newRow("sum 0x56") << sum56 << 0xFF;
        QByteArray wraps(ScreenPacketLength, '\0');
        wraps[5] = char(0xFF);
        wraps[6] = char(0x57); // 0x156: only the low byte counts
        QTest::newRow("sum beyond a byte") << wraps << 0xFF;
        QByteArray lastByteIgnored(ScreenPacketLength, '\0');
        lastByteIgnored[39] = char(0x12);
        QTest::newRow("byte 39 not summed") << lastByteIgnored << 0x55;
        QByteArray ones(ScreenPacketLength, char(1));
        // 39 ones sum to 39, giving 0x55 - 39 = 0x2E.
        QTest::newRow("39 ones") << ones << 0x55 - 39;
    }
    void checksum()
    {
        QFETCH(QByteArray, packet);
        QFETCH(int, checksum);
        QCOMPARE(int(PacketChecksum(packet)), checksum);
        QByteArray sealed = packet;
        sealed[39] = char(checksum);
        QVERIFY(PacketChecksumValid(sealed));
        // Any other last byte must fail, here the checksum plus one.
        sealed[39] = char(checksum + 1);
        QVERIFY(!PacketChecksumValid(sealed));
    }

    void answerValidity_data()
    {
        QTest::addColumn<int>("changedByte");
        QTest::addColumn<bool>("resealed");
        QTest::addColumn<bool>("valid");
        // -1 leaves the answer an exact echo. Otherwise that byte is flipped with 0x5A and, when
        // resealed, the checksum is fixed, so only the echo rule can reject it.
        QTest::newRow("echo") << -1 << true << true;
        QTest::newRow("wrong checksum") << 39 << false << false;
        QTest::newRow("byte 3 changed, checksum fits") << 3 << true << false;
        QTest::newRow("byte 0 changed, checksum fits") << 0 << true << false;
        QTest::newRow("byte 6 changed, checksum fits") << 6 << true << false;
        QTest::newRow("byte 7 changed, checksum fits") << 7 << true << true;
        QTest::newRow("byte 20 changed, checksum fits") << 20 << true << true;
    }
    // Bytes 0-6 must echo and the answer's own checksum must hold.
    void answerValidity()
    {
        QFETCH(int, changedByte);
        QFETCH(bool, resealed);
        QFETCH(bool, valid);
        const QByteArray packet = ClockPacket(QDateTime(QDate(2026, 12, 13), QTime(21, 22, 39)));
        QByteArray answer = packet;
        if (changedByte >= 0)
            answer[changedByte] = char(answer.at(changedByte) ^ 0x5A);
        if (resealed)
            answer = withChecksum(answer);
        QCOMPARE(ScreenAnswerValid(packet, answer), valid);
    }

    void exchange_data()
    {
        QTest::addColumn<HIDUsbSim::ScreenAnswer>("answer");
        // badAnswers is how many invalid answers the simulated device gives before echoing; calls
        // is how many packets the exchange should send.
        QTest::addColumn<int>("badAnswers");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("answered");
        using A = HIDUsbSim::ScreenAnswer;
        QTest::newRow("valid at once") << A::Echo << 0 << 1 << true;
        QTest::newRow("one wrong checksum") << A::WrongChecksum << 1 << 2 << true;
        // Four invalid answers, then a valid one, fit within the five tries.
        QTest::newRow("four changed byte 3, the fifth valid") << A::ChangedByte3 << 4 << 5 << true;
        QTest::newRow("five wrong checksums") << A::WrongChecksum << 5 << 5 << false;
        QTest::newRow("five changed byte 3") << A::ChangedByte3 << 5 << 5 << false;
        // Nine invalid answers still cost only five sends.
        QTest::newRow("more invalid answers than tries") << A::WrongChecksum << 9 << 5 << false;
    }
    // Every try sends the same sealed packet; a valid answer ends the exchange, five invalid ones give up.
    void exchange()
    {
        QFETCH(HIDUsbSim::ScreenAnswer, answer);
        QFETCH(int, badAnswers);
        QFETCH(int, calls);
        QFETCH(bool, answered);
        const int handle = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        QVERIFY(UsbFinderC_OpenDevice(HIDUsbSim::path(handle).constData()));
        HIDUsbSim::scriptScreenAnswers(answer, badAnswers);
        // Clearing after the open leaves only the exchange's calls in the log.
        HIDUsbSim::clearCalls();

        QByteArray packet = ClockPacket(QDateTime(QDate(2026, 12, 13), QTime(21, 22, 39)));
        packet[39] = char(0xEE); // the exchange seals it again
        const std::optional<QByteArray> result = ExchangeScreenPacket(packet);

        // Every try must carry the packet with its checksum recomputed, not the 0xEE placed in it.
        const QByteArray sealed = withChecksum(packet);
        QList<QByteArray> expected;
        for (int i = 0; i < calls; ++i)
            expected << sealed;
        QCOMPARE(exchangedPackets(), expected);
        QCOMPARE(result.has_value(), answered);
        if (answered) {
            QCOMPARE(result->size(), ScreenPacketLength);
            // A returned answer has full length and passes ScreenAnswerValid against the sealed
            // packet.
            QVERIFY(ScreenAnswerValid(sealed, *result));
        }
    }

    // A short packet goes out padded with zeros, never with what lay beyond it.
    void shortPacketPaddedWithZeros()
    {
        const int handle = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        QVERIFY(UsbFinderC_OpenDevice(HIDUsbSim::path(handle).constData()));
        HIDUsbSim::clearCalls();
        // Three bytes are given; the other bytes must go out as zeros, with the checksum computed
        // over the padded packet.
        QVERIFY(ExchangeScreenPacket(bytes({0x0A, 0x00, 0x10})).has_value());
        QByteArray expected(ScreenPacketLength, '\0');
        expected[0] = char(0x0A);
        expected[2] = char(0x10);
        QCOMPARE(exchangedPackets(), QList<QByteArray>{withChecksum(expected)});
    }

    // Without an opened device nothing answers: five tries, no answer.
    void noOpenedDevice()
    {
        HIDUsbSim::clearCalls();
        // init left no device open, so every try fails.
        QVERIFY(!ExchangeScreenPacket(ClockPacket(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))).has_value());
        QCOMPARE(exchangedPackets().size(), ScreenPacketTries);
    }

    // Paths of every listed product id, in the order of the list, each id asked with 1 and 8.
    void devicesOfEveryProductId()
    {
        const int first = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model2Mid));
        const int receiver = HIDUsbSim::attach(HIDUsbSim::receiver(1, HIDUsbSim::Model1Mid));
        const int second = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        HIDUsbSim::clearCalls();
        // Four product ids lead to four lookup calls, one per id, in the order given, with 0xBEEF
        // last.
        const QStringList paths = ScreenDevicesOf(QStringLiteral("0x39A1"), {"0xC001", "0xD001", "0xC002", "0xBEEF"});
        // The paths come back grouped by product id in list order, not in the order the devices
        // were attached.
        QCOMPARE(paths, (QStringList{HIDUsbSim::path(second), HIDUsbSim::path(receiver), HIDUsbSim::path(first)}));
        const QVector<HIDUsbSim::Call> calls = HIDUsbSim::calls();
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls.at(0).name, QStringLiteral("UsbFinderC_FindHidDevicesByDeviceId"));
        // The first call passes the vendor id and the first product id, then 1, 8 and 8.
        QCOMPARE(calls.at(0).args, (QStringList{"0x39A1", "0xC001", "1", "8", "8"}));
        QCOMPARE(calls.at(3).args.value(1), QStringLiteral("0xBEEF"));
    }
};

VVM_TEST_GUILESS_MAIN(TestScreenPacket)
#include "TestScreenPacket.moc"
