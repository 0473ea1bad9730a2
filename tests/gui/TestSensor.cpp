#include "HIDUsbSim.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"
#include "sensor/Sensor.h"
#include "sensor/SensorDPI.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/SimDevices.h"

#include <QToolButton>

#include <atomic>
#include <cstring>
#include <memory>

// The sensor page's fill slots bracket every fill with the flags the wait dialog watches.
class TestSensor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Sensor> page;

private Q_SLOTS:
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
        QVERIFY(SimDevices::selectPid(HIDUsbSim::CablePidModel1) >= 0);
        page = std::make_unique<Sensor>(nullptr);
    }
    void cleanupTestCase()
    {
        page.reset();
    }

    void fill_data()
    {
        QTest::addColumn<bool>("applied"); // a device record, or one the wait dialog only shows
        QTest::addColumn<bool>("appliedAfter");
        QTest::newRow("device record from the library thread") << true << true;
        QTest::newRow("shown record leaves the applied flag") << false << false;
    }
    void fill()
    {
        QFETCH(bool, applied);
        QFETCH(bool, appliedAfter);
        SensorApplied = false;
        SensorModel = QString();
        FlashDataMap record;
        std::memset(&record, 0, sizeof(record));
        record.dpiLevelCount = 4;
        std::atomic<bool> fillingSeenAfter{true};
        if (applied) {
            // A direct slot of the same signal runs on the emitting thread once the page's blocking one returned.
            const auto seen = connect(
                PostMsg::Instance(), &PostMsg::SigUpDataLightSensor, this,
                [&](FlashDataMap) { fillingSeenAfter = SensorFilling.load(); }, Qt::DirectConnection);
            LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataLightSensor(record); });
            disconnect(seen);
            QVERIFY(!fillingSeenAfter);
        } else {
            emit PostMsg::Instance()->SigUpDataSensorUIB(record);
        }
        QCOMPARE(SensorApplied.load(), appliedAfter);
        QVERIFY(!SensorFilling);
        QCOMPARE(SensorModel, QString("3395")); // the connected model's sensor, read at every fill
    }

    void levelColours_data()
    {
        QTest::addColumn<int>("grades");  // the catalogue's DPIMaxGrade
        QTest::addColumn<int>("current"); // the record's current level
        QTest::addColumn<int>("passed");  // levels whose colour the page passes on
        QTest::newRow("four levels") << 4 << 2 << 4;
        QTest::newRow("more levels than a record holds") << 12 << 7 << 8;
        QTest::newRow("a current level outside the eight") << 8 << 9 << 8;
    }
    // A fill passes the record's colours of the catalogue's levels to the DPI editor and restyles its
    // swatches with the current level's selected; the factory look takes the catalogue's colours.
    void levelColours()
    {
        QFETCH(int, grades);
        QFETCH(int, current);
        QFETCH(int, passed);
        CatalogueText text = CatalogueText::models({1});
        text.drive(1, "Sensor", "3395").drive(1, "DPIMaxGrade", QString::number(grades));
        text.drive(1, "DPIColor", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24");
        text.drive(1, "DPIGrade", "100,200,300,400,500,600,700,800");
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(text));
        EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.driveIndex = 0; });
        Sensor built(nullptr);
        auto* editor = built.findChild<SensorDPI*>(QStringLiteral("frameDpi"));
        QStringList before;
        for (int i = 0; i < 8; ++i)
            before << editor->levelColour(i);

        FlashDataMap record;
        std::memset(&record, 0, sizeof(record));
        for (int i = 0; i < 8; ++i)
            record.dpiLevels[i] = DpiLevel{{0, 0, 0}, uint8_t(0xA0 + i), uint8_t(i), uint8_t(0x0F)};
        record.currentDpiLevel = uint8_t(current);
        emit PostMsg::Instance()->SigUpDataSensorUIB(record);

        const QStringList swatches{"BlueButtonA",  "BrightRedButtonA", "RedButtonA",       "YellowButtonA",
                                   "GreenButtonA", "PurpleButtonA",    "LightBlueButtonA", "LightYellowButtonA"};
        for (int i = 0; i < 8; ++i) {
            const QString expected = i < passed ? QStringLiteral("%1,%2,15").arg(0xA0 + i).arg(i) : before.at(i);
            QCOMPARE(editor->levelColour(i), expected);
            const QString sheet = DialogProbe::child<QToolButton>(editor, swatches.at(i))->styleSheet();
            QVERIFY2(sheet.contains(QStringLiteral("rgb(%1)").arg(expected)), qPrintable(sheet));
            QVERIFY2(sheet.contains(i == current ? "MaxB.png" : "MinB.png"), qPrintable(sheet));
        }

        // The hub hands the reset over from the device thread; here the slot runs directly.
        QVERIFY(QMetaObject::invokeMethod(&built, "SlotFormReset", Qt::DirectConnection));
        QCOMPARE(editor->levelColour(0), QStringLiteral("1,2,3"));
        QCOMPARE(editor->levelColour(7), QStringLiteral("22,23,24"));
        QCOMPARE(DialogProbe::child<QToolButton>(editor, "LightYellowButton")->text(), QStringLiteral("800"));
        QVERIFY(!SensorFilling);
    }

    void levelCountFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        QTest::newRow("letters give 0") << true << QByteArray("abc\n") << 0;
        QTest::newRow("empty gives 1") << true << QByteArray() << 1;
        QTest::newRow("missing gives 1") << false << QByteArray() << 1;
        QTest::newRow("a count") << true << QByteArray("5\n") << 5;
    }
    // The page hands Level.ini's count to the DPI editor when it is built.
    void levelCountFile()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        const QString path = AppDataFolder() + QStringLiteral("/usersetting/SensorPage/Level.ini");
        QFile::remove(path);
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Sensor built(nullptr);
        QCOMPARE(built.findChild<SensorDPI*>(QStringLiteral("frameDpi"))->levelCount(), count);
        built.SaveLevelCount(7);
        built.LoadLevelCount();
        QCOMPARE(built.findChild<SensorDPI*>(QStringLiteral("frameDpi"))->levelCount(), 7);
        QFile::remove(path);
    }

    void support_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("supported");
        QTest::newRow("3395 has the mode choice") << "3395" << 0 << true;
        QTest::newRow("3395 has no mouse-pad calibration") << "3395" << 5 << false;
        QTest::newRow("3950 has mouse-pad calibration") << "3950" << 5 << true;
        QTest::newRow("an unlisted model") << "3327" << 2 << false;
        QTest::newRow("no such key") << "3395" << 6 << false;
    }
    // The shipped capability lists against the sensor model of the selected device.
    void support()
    {
        QFETCH(QString, model);
        QFETCH(int, key);
        QFETCH(bool, supported);
        SensorModel = model;
        QCOMPARE(page->Supported(key), supported);
    }
};

VVM_TEST_MAIN(TestSensor)
#include "TestSensor.moc"
