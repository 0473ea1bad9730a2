#include "HIDUsbSim.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "sensor/Sensor.h"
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
};

VVM_TEST_MAIN(TestSensor)
#include "TestSensor.moc"
