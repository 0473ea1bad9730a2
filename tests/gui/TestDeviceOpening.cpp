#include "HIDUsbSim.h"
#include "app/DeviceOpening.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "common/mytoolButtonEnter.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Registry.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimulatedSetup.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace
{
    constexpr uint8_t UnknownMid = 0x5A;

    HIDUsbSim::Device deviceFrom(const QString& shorthand)
    {
        // "c" cable mouse, "r<khz>" receiver; "?" an uncatalogued model; "-" its mouse out of range.
        const uint8_t mid = shorthand.contains('?') ? UnknownMid : HIDUsbSim::Model1Mid;
        HIDUsbSim::Device device = shorthand.startsWith('c')
                                       ? HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid)
                                       : HIDUsbSim::receiver(shorthand.mid(1, 1).toInt(), HIDUsbSim::Model1Mid);
        device.mid = mid;
        device.mouseInRange = !shorthand.contains('-');
        return device;
    }
} // namespace

class TestDeviceOpening : public QObject
{
    Q_OBJECT

private:
    DialogMain* window = nullptr;
    QStackedWidget* stack = nullptr;
    QList<int> handles;
    std::unique_ptr<HubLog> hubOrder;
    // Kept for the whole run: the wait dialog of an opened device may still raise a notice after its test.
    std::unique_ptr<ModalRecorder> recorder;

    void attachDevices(const QStringList& shorthands)
    {
        HIDUsbSim::resetEmpty();
        handles.clear();
        for (const QString& shorthand : shorthands)
            handles << HIDUsbSim::attach(deviceFrom(shorthand));
        SimulatedSetup::rescanSelectionPage();
        QTRY_COMPARE(FoundDevices.size(), shorthands.size());
    }

    int indexOfHandle(int handle) const
    {
        for (int i = 0; i < FoundDevices.size(); ++i) {
            if (FoundDevices.at(i).path.toUtf8() == HIDUsbSim::path(handle))
                return i;
        }
        return -1;
    }

    void clickTile(int index)
    {
        QVERIFY(index >= 0 && index < TileButtons.size());
        QTest::mouseClick(TileButtons.at(index), Qt::LeftButton);
    }

    void backToSelection()
    {
        // The pass hands records to the pages through blocking-queued signals: wait with events running.
        QTRY_VERIFY_WITH_TIMEOUT(!TheWorker->isRunning(), 10000);
        if (stack->currentIndex() != 0)
            PostMsg::Instance()->EmitChangeMainDialog(0);
        QTRY_COMPARE(stack->currentIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!TheWorker->isRunning(), 10000);
        DevicePageActive = 0;
        PairSelectedDevice = false;
        // An offline notice of an opened device asks the online check to restart the worker later.
        RestartPending = false;
        WaitingForOnline = false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.02);
        HIDUsbSim::resetToDefaults();
        recorder = std::make_unique<ModalRecorder>();
        window = new DialogMain(nullptr); // kept for the process, as in the program
        stack = window->findChild<QStackedWidget*>("stackedWidgetMain");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The device pages, and with them the device thread's object, follow the first frame.
        QTRY_COMPARE(stack->count(), 2);
        hubOrder =
            std::make_unique<HubLog>(QStringList{"Setver", "MouseIndex", "SelectMouseInfo", "LabelTextB", "ChangeMainDialog"});
    }

    void init()
    {
        recorder->clear();
        recorder->answer("RePair", QString());
        recorder->inspect = nullptr;
        hubOrder->clear();
        ResetProcessState();
    }

    void cleanup()
    {
        backToSelection();
        Timing::setScale(0.02);
    }

    void cableMouseOpens()
    {
        attachDevices({"c"});
        Timing::setScale(1.0);
        QElapsedTimer sinceSwitch;
        // Written on the worker's thread as it starts; the path before the time, read after it.
        std::atomic<qint64> startedAfter{-1};
        QByteArray pathAtStart;
        auto onSwitch = connect(PostMsg::Instance(), &PostMsg::SigChangeMainDialog, this, [&](int index) {
            if (index == 1)
                sinceSwitch.start();
        });
        auto onStart = connect(
            TheWorker, &QThread::started, this,
            [&] {
                pathAtStart = CurrentDevicePath();
                startedAfter = sinceSwitch.elapsed();
            },
            Qt::DirectConnection);
        QTemporaryDir noBin;
        SetFirmwareFolder(noBin.filePath("bin")); // no firmware folder: no receiver hint, opens as usual

        clickTile(0);
        // The click has returned with the pages in view; the device thread is still to start.
        QCOMPARE(stack->currentIndex(), 1);
        QVERIFY(DeviceOpening::Pending());
        QCOMPARE(DevicePageActive.load(), 0);
        QTRY_VERIFY(!DeviceOpening::Pending());
        // The real 150 ms step is behind us; the wait dialog that follows need not take its real time.
        Timing::setScale(0.02);
        QTRY_VERIFY(startedAfter >= 0);
        disconnect(onSwitch);
        disconnect(onStart);

        // Logged after the top window's own slot, so the pages' rescan (Setver(4)) shows up before the switch.
        const QStringList opening =
            hubOrder->entries().filter(QRegularExpression("^(Setver\\(6\\)|SelectMouseInfo|LabelTextB\\(v|ChangeMainDialog)"));
        QCOMPARE(opening.join(' '),
                 "Setver(6) SelectMouseInfo LabelTextB(" + FoundDevices.value(0).version + ",) ChangeMainDialog(1)");
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(DevicePageActive.load(), 1);
        QVERIFY2(startedAfter >= 150, qPrintable(QString::number(startedAfter.load())));
        QCOMPARE(pathAtStart, HIDUsbSim::path(handles.first()));
        QCOMPARE(recorder->classNames().count("Match"), 0);
    }

    void offer_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<int>("clickHandle"); // index into the attached devices
        QTest::addColumn<bool>("recordedVersion");
        QTest::addColumn<QString>("images"); // "m" newer mouse image, "r" newer receiver image
        QTest::addColumn<bool>("confirmRePair");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<bool>("opened");
        const QStringList pair{"r4-", "r8"};
        QTest::newRow("offline receiver of a pair, no version: pairing")
            << pair << 0 << false << "" << false << QStringList{"Match"} << false;
        QTest::newRow("offline receiver of a pair, no newer image: re-pair declined")
            << pair << 0 << true << "" << false << QStringList{"RePair"} << false;
        QTest::newRow("re-pair confirmed")
            << pair << 0 << true << "" << true << QStringList{"RePair", "Match"} << false;
        QTest::newRow("both newer: re-pair question")
            << pair << 0 << true << "mr" << false << QStringList{"RePair"} << false;
        QTest::newRow("newer mouse image: firmware warning")
            << pair << 0 << true << "m" << false << QStringList{"UpDateWarning"} << false;
        QTest::newRow("newer receiver image: opens") << pair << 0 << true << "r" << false << QStringList() << true;
        QTest::newRow("online receiver of a pair opens") << pair << 1 << false << "" << false << QStringList() << true;
        QTest::newRow("uncatalogued receiver: pairing")
            << QStringList{"r4?"} << 0 << false << "" << false << QStringList{"Match"} << false;
        QTest::newRow("uncatalogued cable: nothing")
            << QStringList{"c?"} << 0 << false << "" << false << QStringList() << false;
    }
    void offer()
    {
        QFETCH(QStringList, devices);
        QFETCH(int, clickHandle);
        QFETCH(bool, recordedVersion);
        QFETCH(QString, images);
        QFETCH(bool, confirmRePair);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, opened);

        attachDevices(devices);
        const int index = indexOfHandle(handles.at(clickHandle));
        QVERIFY(index >= 0);
        const DeviceAllInfo clicked = FoundDevices.at(index);
        const QString versionName = MouseVerValueName(clicked.driveIndex);
        Registry::remove(MouseDriveTestKey(), versionName);
        if (recordedVersion)
            Registry::setValue(MouseDriveTestKey(), versionName, "v1.0");
        QTemporaryDir bin;
        if (images.contains('m'))
            QVERIFY(SimulatedSetup::writeFirmwareImage(bin.path(), "mouse.bin", 210, HIDUsbSim::Model1Mid,
                                                       "VZ3395-Mouse", 0));
        if (images.contains('r'))
            QVERIFY(SimulatedSetup::writeFirmwareImage(bin.path(), "receiver.bin", 211, HIDUsbSim::Model1Mid,
                                                       "VZ3395-Receiver4K", 4));
        SetFirmwareFolder(bin.path());

        if (confirmRePair)
            recorder->answer("RePair", "OK");
        recorder->inspect = [&](QDialog& dialog) {
            if (QString(dialog.metaObject()->className()) == "Match") {
                QVERIFY(PairSelectedDevice);
                QCOMPARE(SelectedDeviceInfo.path, clicked.path);
            }
        };
        PairSelectedDevice = false;
        clickTile(index);
        Registry::remove(MouseDriveTestKey(), versionName);
        QTRY_VERIFY(!DeviceOpening::Pending());

        // An opened device brings its wait dialog, and an out-of-range mouse the offline notice.
        QStringList shown = recorder->classNames();
        shown.removeAll("UpDataParam");
        shown.removeAll("MouseOffLine");
        QCOMPARE(shown.join(" "), dialogs.join(" "));
        QVERIFY(hubOrder->entries().contains("Setver(6)"));
        QCOMPARE(stack->currentIndex(), opened ? 1 : 0);
        QCOMPARE(DevicePageActive.load(), opened ? 1 : 0);
        QCOMPARE(hubOrder->entries().contains("ChangeMainDialog(1)"), opened);
        if (dialogs.value(0) == "UpDateWarning") {
            const QWidget* page = stack->widget(0);
            const QPoint topLeft = page->mapToGlobal(QPoint(0, 0));
            const ModalRecorder::Shown& warning = recorder->shown.at(recorder->classNames().indexOf("UpDateWarning"));
            QCOMPARE(warning.pos.x(), topLeft.x() + (page->width() - warning.size.width()) / 2 - 20);
        }
    }

    void deviceGoneAtFirstRescan()
    {
        attachDevices({"c"});
        // Unplugged between the last scan of the selection page and the click.
        HIDUsbSim::detach(handles.first());
        QSignalSpy started(TheWorker, &QThread::started);
        clickTile(0);
        // The return from inside the switch dropped the start that was to follow it.
        QVERIFY(!DeviceOpening::Pending());
        QTRY_COMPARE(stack->currentIndex(), 0);
        QCOMPARE(DevicePageActive.load(), 0);
        QVERIFY(!TheWorker->isRunning());
        QCOMPARE(started.count(), 0);
        // The pages' first rescan sent the window back from inside the switch.
        QVERIFY(hubOrder->entries().contains("ChangeMainDialog(1)"));
        QVERIFY(hubOrder->entries().contains("ChangeMainDialog(0)"));
    }

    void backBeforeTheDeviceThreadStarts()
    {
        attachDevices({"c"});
        QSignalSpy started(TheWorker, &QThread::started);
        clickTile(0);
        QVERIFY(DeviceOpening::Pending());
        PostMsg::Instance()->EmitChangeMainDialog(0); // the back arrow within the 150 ms
        QVERIFY(!DeviceOpening::Pending());
        QTRY_COMPARE(stack->currentIndex(), 0);
        QCOMPARE(DevicePageActive.load(), 0);
        QCOMPARE(started.count(), 0);
    }

    void unknownTileName()
    {
        attachDevices({"c"});
        DeviceOpening::TileClicked(stack->widget(0), QStringLiteral("btn7"));
        DeviceOpening::TileClicked(stack->widget(0), QStringLiteral("other"));
        QCOMPARE(stack->currentIndex(), 0);
        // Only the tile clicks count: a wait dialog of an earlier opening may still report.
        QCOMPARE(hubOrder->entries().filter("Setver(6)").size(), 2);
        QVERIFY(!hubOrder->entries().contains("ChangeMainDialog(1)"));
    }
};

VVM_TEST_MAIN(TestDeviceOpening)
#include "TestDeviceOpening.moc"
