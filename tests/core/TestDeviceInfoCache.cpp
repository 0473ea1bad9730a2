/*
 * Checks the per-device cache of flash records under Device_Info: the file name built from device
 * ids, the written layout, and how reads treat damaged or missing files. Files are a QDataStream
 * 32-bit length followed by the record bytes, and records are filled with a byte pattern so any
 * shift or stale byte shows.
 */
#include "core/DeviceInfoCache.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

namespace
{
    // Every byte distinct from its neighbours, padding included.
    FlashDataMap patternRecord(uint8_t seed)
    {
        // Byte i is (i * 7 + seed) mod 256, so neighbouring bytes differ and records of different
        // seeds differ in every byte.
        FlashDataMap record;
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        for (size_t i = 0; i < sizeof record; ++i)
            bytes[i] = uint8_t(i * 7 + seed);
        return record;
    }

    // Builds content as QDataStream writes it, a big-endian length then the body; the body need
    // not match the length.
    QByteArray block(quint32 length, const QByteArray& body)
    {
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        stream << length;
        return data + body;
    }
} // namespace

class TestDeviceInfoCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        // Writes need this folder; writeWithoutFolderIsDropped removes it.
        QVERIFY(QDir().mkpath(AppDataFolder() + QStringLiteral("/Device_Info")));
    }

    void name_data()
    {
        QTest::addColumn<int>("ids");
        QTest::addColumn<QString>("name");
        // Mid is the high byte and cid the low; both print as two upper-case hex digits.
        QTest::newRow("leading zeros") << (0x05 << 8 | 0x0A) << "Device_CID0A_MID05.bin";
        QTest::newRow("upper-case digits") << (0xFF << 8 | 0x0A) << "Device_CID0A_MIDFF.bin";
        QTest::newRow("catalogue model") << (0x11 << 8 | 0x2B) << "Device_CID2B_MID11.bin";
    }
    void name()
    {
        QFETCH(int, ids);
        QFETCH(QString, name);
        QCOMPARE(DeviceCacheName(uint16_t(ids)), name);
    }

    void roundTrip()
    {
        const QString name = DeviceCacheName(0x112B);
        WriteDeviceInfoFile(name, patternRecord(1));
        WriteDeviceInfoFile(name, patternRecord(2)); // replaces, never appends

        QFile file(DeviceCacheFile(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file declares 10428 bytes, the record size, followed by exactly those bytes.
        QCOMPARE(file.readAll(), block(10428, recordBytes(patternRecord(2))));

        // Starting from another pattern proves the read overwrites every byte.
        FlashDataMap read = patternRecord(9);
        QVERIFY(ReadDeviceInfoFile(name, read));
        QCOMPARE(read, patternRecord(2));
    }

    void writeWithoutFolderIsDropped()
    {
        QVERIFY(QDir(AppDataFolder() + QStringLiteral("/Device_Info")).removeRecursively());
        WriteDeviceInfoFile(QStringLiteral("Device_CID2B_MID11.bin"), patternRecord(1));
        QVERIFY(!QFile::exists(DeviceCacheFile(QStringLiteral("Device_CID2B_MID11.bin"))));
    }

    // read: whether the record is taken; expected is what the record holds afterwards.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray stored = recordBytes(patternRecord(3));
        const QByteArray previous = recordBytes(patternRecord(8));
        QTest::newRow("whole") << block(10428, stored) << true << stored;
        QTest::newRow("longer block gives its first 10428 bytes")
            << block(20000, stored + QByteArray(20000 - 10428, '\x55')) << true << stored;
        // A body shorter than its length, a length below 10428, or a file under four bytes leave
        // the record untouched.
        QTest::newRow("one byte short") << block(10428, stored.left(10427)) << false << previous;
        QTest::newRow("length only") << block(10428, {}) << false << previous;
        // 0xFFFFFFFF is QDataStream's length for a null byte array.
        QTest::newRow("absent block") << block(0xFFFFFFFFu, stored) << false << previous;
        QTest::newRow("short block") << block(100, stored.left(100)) << false << previous;
        QTest::newRow("longer block cut off") << block(20000, stored + QByteArray(100, '\x55')) << false << previous;
        QTest::newRow("empty file") << QByteArray() << false << previous;
        QTest::newRow("half a length") << QByteArray("\0\0", 2) << false << previous;
    }
    void damaged()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, read);
        QFETCH(QByteArray, expected);

        const QString name = QStringLiteral("Device_CID01_MID02.bin");
        QVERIFY(TestFiles::write(DeviceCacheFile(name), content));

        FlashDataMap record = patternRecord(8);
        QCOMPARE(ReadDeviceInfoFile(name, record), read);
        QCOMPARE(recordBytes(record), expected);
    }

    void missingFile()
    {
        FlashDataMap record = patternRecord(8);
        // A missing file returns false and leaves the record as it was.
        QVERIFY(!ReadDeviceInfoFile(QStringLiteral("Device_CID77_MID77.bin"), record));
        QCOMPARE(record, patternRecord(8));
    }
};

VVM_TEST_GUILESS_MAIN(TestDeviceInfoCache)
#include "TestDeviceInfoCache.moc"
