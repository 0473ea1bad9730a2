/*
 * Checks the device record's defaults and three plain helpers. VersionText turns a 16-bit word
 * into v<major>.<minor>, with the high byte in decimal and the low byte in unpadded lower-case
 * hex. IsWiredMode and ReceiverClass map a mode byte to a cable or a receiver class in kHz, and
 * DongleClassCode turns that class into a code.
 */
#include "core/DeviceAllInfo.h"
#include "tests/support/TestMain.h"

class TestDeviceAllInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultRecord()
    {
        const DeviceAllInfo record;
        QVERIFY(record.path.isEmpty());
        QCOMPARE(record.vid, QStringLiteral("0"));
        QCOMPARE(record.pid, QStringLiteral("0"));
        QCOMPARE(record.ids, uint16_t(0));
        QCOMPARE(record.mode, uint8_t(0));
        QCOMPARE(record.driveIndex, 0);
        QVERIFY(!record.online && !record.wired);
        QVERIFY(record.version.isEmpty() && record.firmwareVersion.isEmpty() && record.receiverFlags.isEmpty());
    }

    void versionText_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.2") << 0x0102 << "v1.2";
        // 0x011A splits into high byte 1 and low byte 0x1A, printed as hex "1a", giving v1.1a.
        QTest::newRow("minor in lower-case hex") << 0x011A << "v1.1a";
        QTest::newRow("no leading zero") << 0x010B << "v1.b";
        QTest::newRow("minor 16") << 0x0110 << "v1.10";
        // The high byte 0x0A is printed in decimal, so it gives 10 rather than a.
        QTest::newRow("major in decimal") << 0x0A00 << "v10.0";
        QTest::newRow("zero") << 0 << "v0.0";
    }
    void versionText()
    {
        QFETCH(int, word);
        QFETCH(QString, text);
        QCOMPARE(VersionText(word), text);
    }

    void connectionMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wired");
        QTest::addColumn<int>("receiverClass");
        QTest::addColumn<int>("classCode");
        // Modes 0, 4, 1 and 5 are receivers of 1, 2, 4 and 8 kHz, with class codes 0, 1, 1 and 4.
        // Modes 2, 3, 6 and 0x80 are wired and give receiver class 0.
        QTest::newRow("1 kHz receiver") << 0 << false << 1 << 0;
        QTest::newRow("2 kHz receiver") << 4 << false << 2 << 1;
        QTest::newRow("4 kHz receiver") << 1 << false << 4 << 1;
        QTest::newRow("8 kHz receiver") << 5 << false << 8 << 4;
        QTest::newRow("cable 2") << 2 << true << 0 << 0;
        QTest::newRow("cable 3") << 3 << true << 0 << 0;
        QTest::newRow("cable 6") << 6 << true << 0 << 0;
        QTest::newRow("cable 0x80") << 0x80 << true << 0 << 0;
    }
    void connectionMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, wired);
        QFETCH(int, receiverClass);
        QFETCH(int, classCode);
        QCOMPARE(IsWiredMode(uint8_t(mode)), wired);
        QCOMPARE(ReceiverClass(uint8_t(mode)), receiverClass);
        QCOMPARE(int(DongleClassCode(ReceiverClass(uint8_t(mode)))), classCode);
    }
};

VVM_TEST_GUILESS_MAIN(TestDeviceAllInfo)
#include "TestDeviceAllInfo.moc"
