#include "HIDUsbSim.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"
#include "sensor/Sensor.h"
#include "sensor/SensorDPI.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/SimDevices.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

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
            std::atomic<bool> returned{false};
            std::thread library([&] {
                PostMsg::Instance()->EmitUpDataLightSensor(record);
                returned = true;
            });
            QTRY_VERIFY(returned.load());
            library.join();
            disconnect(seen);
            QVERIFY(!fillingSeenAfter);
        } else {
            emit PostMsg::Instance()->SigUpDataSensorUIB(record);
        }
        QCOMPARE(SensorApplied.load(), appliedAfter);
        QVERIFY(!SensorFilling);
        QCOMPARE(SensorModel, QString("3395")); // the connected model's sensor, read at every fill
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
