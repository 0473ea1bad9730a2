#include "app/Dialog.h"
#include "common/UpDataParam.h"
#include "buttons/Buttoninterface.h"
#include "core/DeviceEnumeration.h"
#include "core/DeviceInfoCache.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "HIDUsbSim.h"
#include "platform/Paths.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QDir>
#include <QFileInfo>

// Opening a device for real: the device thread's pass raises the host's wait, the library hands the
// whole image to the pages on its own thread, and the wait closes once both pages applied it.
class TestDevicePagesOpen : public QObject
{
    Q_OBJECT

    // The record the selection page makes of the simulated device.
    static DeviceAllInfo selected(int handle)
    {
        const QByteArray path = HIDUsbSim::path(handle);
        DeviceAllInfo record;
        record.path = QString::fromUtf8(path);
        record.version = UsbVersionText(path.constData());
        MatchDeviceInfo(record, path.constData());
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.5); // leaves the library and the pages about four seconds, enough on a loaded machine
        QDir().mkpath(AppDataFolder() + "/Device_Info");
        HIDUsbSim::resetToDefaults();
    }
    void cleanupTestCase()
    {
        StopUsbChanged();
        UsbServer_Exit();
        Timing::setScale(1.0);
    }

    void openWaitEndsWhenBothPagesApplied()
    {
        Dialog host(nullptr);
        host.show();
        QList<int> offline;
        connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [&](int index) { offline << index; });
        ModalRecorder modal;
        modal.runForReal("UpDataParam");

        // Selection as the selection page makes it, then the device pages' rescan and the pass.
        const int handle = SimDevices::handleOfPid(HIDUsbSim::CablePidModel1);
        QVERIFY(handle >= 0);
        const QByteArray path = HIDUsbSim::path(handle);
        const DeviceAllInfo record = selected(handle);
        emit PostMsg::Instance()->SigSelectMouseInfo(record);
        StartUsbChanged(Worker::UsbChangedCallback, 600);
        QCOMPARE(CurrentDevicePath(), path);
        DevicePageActive = 1;
        TheWorker->StartPass();

        const QString cache = DeviceCacheFile(DeviceCacheName(record.ids));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(cache).size() == 10432, 10000);
        QCOMPARE(modal.classNames(), QStringList{"UpDataParam"});
        QVERIFY2(offline.isEmpty(), "both pages applied the record in time");
        QCOMPARE(host.findChild<Buttoninterface*>()->ButtonType.size(), 6);
        FlashDataMap cached;
        QVERIFY(ReadDeviceInfoFile(DeviceCacheName(record.ids), cached));
        const FlashDataMap live = CurrentDataMap();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&cached), sizeof cached),
                 QByteArray(reinterpret_cast<const char*>(&live), sizeof live));
    }

    // A fifo where the sensor page's level count or the open mouse's cache is kept is a file that cannot be
    // read: the pages open on what the mouse holds, and nothing waits on the fifo.
    void fifoAtUserFileNeverWaitedOn_data()
    {
        QTest::addColumn<bool>("cache"); // else Level.ini
        QTest::addColumn<bool>("linked");
        QTest::newRow("fifo at Level.ini") << false << false;
        QTest::newRow("link to a fifo at Level.ini") << false << true;
        QTest::newRow("fifo at the device cache") << true << false;
        QTest::newRow("link to a fifo at the device cache") << true << true;
    }
    void fifoAtUserFileNeverWaitedOn()
    {
        QFETCH(bool, cache);
        QFETCH(bool, linked);
        const int handle = SimDevices::handleOfPid(HIDUsbSim::CablePidModel1);
        QVERIFY(handle >= 0);
        const DeviceAllInfo record = selected(handle);
        const QString file = cache ? DeviceCacheFile(DeviceCacheName(record.ids))
                                   : AppDataFolder() + "/usersetting/SensorPage/Level.ini";
        const QString elsewhere = AppDataFolder() + "/elsewhere";
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(QDir().mkpath(elsewhere));
        QFile::remove(file);
        const FifoWatch fifo(linked ? elsewhere + "/fifo" : file);
        QVERIFY(fifo.made());
        if (linked)
            QVERIFY(QFile::link(elsewhere + "/fifo", file));

        Dialog host(nullptr); // the sensor page reads Level.ini as it is built
        host.show();
        QList<int> offline;
        connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [&](int index) { offline << index; });
        ModalRecorder modal;
        bool waitClosed = false;
        modal.answerWith("UpDataParam", [&](QDialog& wait) {
            const int result = wait.exec();
            waitClosed = true;
            return result;
        });
        emit PostMsg::Instance()->SigSelectMouseInfo(record);
        StartUsbChanged(Worker::UsbChangedCallback, 600);
        DevicePageActive = 1;
        TheWorker->StartPass();

        QTRY_VERIFY_WITH_TIMEOUT(waitClosed, 10000);
        QVERIFY2(!fifo.released(), "nothing waited on the fifo");
        QCOMPARE(modal.classNames(), QStringList{"UpDataParam"});
        QVERIFY2(offline.isEmpty(), "both pages applied the record in time");
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        QCOMPARE(CurrentDataMap(), device.profiles[device.activeProfile]);
        QCOMPARE(host.findChild<Buttoninterface*>()->ButtonType.size(), 6);
        QVERIFY(QFileInfo(file).isSymLink() == linked);
        QFile::remove(file);
    }
};

VVM_TEST_MAIN(TestDevicePagesOpen)
#include "TestDevicePagesOpen.moc"
