/*
 * Tests the catalogue reader: one shared instance even when two threads ask first, GetValue
 * decoding base64 for some keys and returning others as stored, and GetValueList splitting
 * comma-separated values and decoding their base64 items. Most cases load a small catalogue
 * through the fixture; initTestCase records the shipped catalogue's path before any fixture is
 * loaded, so the shipped-values and concurrent-read tests can load it again. cleanupTestCase calls
 * the fixture's restore at the end.
 */
#include "core/ConfigIni.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    QString base64(const QByteArray& text)
    {
        // Builds the stored form of a value whose decoded text is the expected result.
        return QString::fromLatin1(text.toBase64());
    }
} // namespace

class TestConfigIni : public QObject
{
    Q_OBJECT

private:
    CatalogueFixture m_catalogue;
    // Path of the catalogue in use before any fixture is loaded, kept so later tests can return to
    // the shipped values.
    QString m_shippedPath;

    void writeFixture(const QByteArray& body)
    {
        QVERIFY(m_catalogue.load(body));
    }

private Q_SLOTS:
    // The GUI, device and library threads may all ask first; the test process has not asked yet.
    void initTestCase()
    {
        ConfigIni* first = nullptr;
        ConfigIni* second = nullptr;
        // Both threads make the first call to Instance at the same time; both must get the same
        // non-null instance.
        std::thread a([&first] { first = ConfigIni::Instance(); });
        std::thread b([&second] { second = ConfigIni::Instance(); });
        a.join();
        b.join();
        QVERIFY(first != nullptr);
        QCOMPARE(first, second);
        m_shippedPath = ConfigIni::Instance()->Path();
    }
    void cleanupTestCase()
    {
        m_catalogue.restore();
    }

    void getValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain base64") << base64("43") << "CID" << "43";
        // Blanks and line feeds inside the decoded text are dropped, so " 33 9\n5 \n" reads as
        // 3395.
        QTest::newRow("blanks and line feeds removed") << base64(" 33 9\n5 \n") << "Sensor" << "3395";
        // Characters outside the base64 alphabet are skipped before decoding.
        QTest::newRow("invalid characters skipped") << "M!z*M5~NQ==" << "Sensor" << "3395";
        QTest::newRow("empty value") << "" << "VID" << "";
        // MID is not a decoded key, so its base64-looking value comes back unchanged; the SensorX
        // row shows that key names must match whole, not by prefix.
        QTest::newRow("key outside the set as stored") << "NDM=" << "MID" << "NDM=";
        QTest::newRow("name only starting with Sensor") << "MzM5NQ==" << "SensorX" << "MzM5NQ==";
        // The blank inside the name is removed as well.
        QTest::newRow("firmware name") << base64("VZ 3395-Mouse") << "MM" << "VZ3395-Mouse";
        QTest::newRow("unicode survives") << base64("Maus\xc3\xa4") << "D8M" << QString::fromUtf8("Maus\xc3\xa4");
        // An unquoted comma list reads empty through GetValue; such lists are read with
        // GetValueList.
        QTest::newRow("unquoted list reads empty") << "1,2,3" << "Transition" << "";
        // A cut-off UTF-8 sequence decodes to the replacement character U+FFFD rather than
        // failing.
        QTest::newRow("broken UTF-8 replaced") << base64("Maus\xc3") << "VID" << QString::fromUtf8("Maus\xef\xbf\xbd");
    }
    void getValue()
    {
        QFETCH(QString, stored);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Sensor is decoded in any group.
        writeFixture("[Drive3]\n" + key.toUtf8() + "=" + stored.toUtf8() + "\n");
        QCOMPARE(ConfigIni::Instance()->GetValue("Drive3", key), expected);
        // The second decoder reads through the local 8-bit code page, UTF-8 here.
        if (ConfigIni::IsBase64Key(key))
            QCOMPARE(ConfigIni::DecodeBase64Local(stored), expected);
    }

    void missingGivesEmpty()
    {
        writeFixture("[Option]\nDeviceTotal=2\n");
        // A missing key and a missing group both read as an empty string.
        QCOMPARE(ConfigIni::Instance()->GetValue("Option", "CID"), QString());
        QCOMPARE(ConfigIni::Instance()->GetValue("Drive1", "MID"), QString());
        QVERIFY(ConfigIni::Instance()->GetValueList("Option", "USB_PID").isEmpty());
        // Loading a file that does not exist drops what the earlier fixture held, so DeviceTotal
        // reads empty afterwards.
        ConfigIni::Instance()->LoadFrom(m_catalogue.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(ConfigIni::Instance()->GetValue("Option", "DeviceTotal"), QString());
        QVERIFY(ConfigIni::Instance()->GetValueList("Option", "LabelColor").isEmpty());
    }

    void getValueList_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        // The second item decodes to "0x C002\n", whose blank and line feed are removed, giving
        // 0xC002.
        const QByteArray pids = base64("0xC001").toLatin1() + "," + base64("0x C002\n").toLatin1() + ","
                                + base64("0xD004").toLatin1();
        QTest::newRow("three base64 items decoded one by one")
            << "USB_PID=" + pids << "USB_PID" << QStringList{"0xC001", "0xC002", "0xD004"};
        QTest::newRow("single base64 item") << "Wireless4_PID=" + base64("0xD004").toLatin1() << "Wireless4_PID"
                                            << QStringList{"0xD004"};
        // Plain numbers and hex texts are kept as written, item by item.
        QTest::newRow("plain numbers kept") << QByteArray("LabelColor=1,2,3") << "LabelColor"
                                            << QStringList{"1", "2", "3"};
        QTest::newRow("hex texts kept") << QByteArray("KeyParam1=0x05,0x00,0xE9") << "KeyParam1"
                                        << QStringList{"0x05", "0x00", "0xE9"};
        // Two trailing commas give two empty items, not a shorter list.
        QTest::newRow("empty item stays") << "Wireless_PID=" + base64("0xD001").toLatin1() + ",,"
                                          << "Wireless_PID" << QStringList{"0xD001", "", ""};
    }
    void getValueList()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        writeFixture("[Option]\n" + line + "\n");
        QCOMPARE(ConfigIni::Instance()->GetValueList("Option", key), expected);
    }

    void shippedCatalogueMatchesTheSimulatedDevices()
    {
        ConfigIni::Instance()->LoadFrom(m_shippedPath);
        ConfigIni* config = ConfigIni::Instance();
        QCOMPARE(config->GetValue("Option", "VID"), QStringLiteral("0x39A1"));
        // CID is stored as the text 43, the same value as 0x2B, which concurrentReads compares as
        // text.
        QCOMPARE(config->GetValue("Option", "CID").toInt(), 0x2B);
        QCOMPARE(config->GetValue("Option", "DeviceTotal").toInt(), 2);
        QCOMPARE(config->GetValueList("Option", "USB_PID"), (QStringList{"0xC001", "0xC002"}));
        QCOMPARE(config->GetValueList("Option", "Wireless8_PID"), QStringList{"0xD008"});
        QCOMPARE(config->GetValue("Drive1", "MID").toInt(), 0x11);
        QCOMPARE(config->GetValue("Drive1", "Sensor"), QStringLiteral("3395"));
        QCOMPARE(config->GetValue("Drive2", "MID").toInt(), 0x12);
        QCOMPARE(config->GetValue("Drive2", "Sensor"), QStringLiteral("3950"));
        QCOMPARE(config->GetValueList("Option", "LabelColor").size(), 3);
        QCOMPARE(config->GetValueList("Drive1", "DPIColor").size(), 24);
        QCOMPARE(config->GetValueList("Drive2", "DPIGrade").size(), 8);
        QCOMPARE(config->GetValueList("Drive1", "Adveanced").size(), 2);
        QVERIFY(!config->GetValue("Drive2", "D4M").isEmpty());
    }

    // The GUI, device and library threads read the one store at the same time.
    void concurrentReads()
    {
        ConfigIni::Instance()->LoadFrom(m_shippedPath);
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        // Four readers make 2000 rounds each, 8000 in all, and count every mismatch in an atomic,
        // so a single wrong read fails the test.
        for (int t = 0; t < 4; ++t) {
            readers.emplace_back([&wrong] {
                for (int i = 0; i < 2000; ++i) {
                    ConfigIni* config = ConfigIni::Instance();
                    if (config->GetValue("Option", "CID") != QLatin1String("43")
                        || config->GetValueList("Option", "USB_PID").size() != 2
                        || config->GetValue("Drive2", "Sensor") != QLatin1String("3950"))
                        ++wrong;
                }
            });
        }
        for (std::thread& reader : readers)
            reader.join();
        QCOMPARE(wrong.load(), 0);
    }
};

VVM_TEST_GUILESS_MAIN(TestConfigIni)
#include "TestConfigIni.moc"
