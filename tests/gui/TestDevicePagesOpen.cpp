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
        DeviceAllInfo record;
        record.path = QString::fromUtf8(path);
        record.version = UsbVersionText(path.constData());
        MatchDeviceInfo(record, path.constData());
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
};

VVM_TEST_MAIN(TestDevicePagesOpen)
#include "TestDevicePagesOpen.moc"
