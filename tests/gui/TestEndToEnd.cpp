#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/StartUpWindow.h"
#include "common/WindowLook.h"
#include "common/mytoolButtonEnter.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/StartUp.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "settings/FormSetting.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace
{
    // Counts the quit requests the application receives.
    class QuitRequests : public QObject
    {
    public:
        int count = 0;

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == qApp && event->type() == QEvent::Quit)
                ++count;
            return false;
        }
    };
} // namespace

// The program on the simulated devices, driven through its real windows from start to quit.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private:
    DialogMain* window = nullptr;
    QStackedWidget* stack = nullptr;
    ModalRecorder modal;
    int quits = 0;
    int offlineHandle = -1;

    int visibleTiles() const
    {
        int count = 0;
        for (QWidget* tile : qAsConst(TileButtons))
            count += tile->isVisibleTo(SelectionPage) ? 1 : 0;
        return count;
    }

    int tileOf(bool wired) const
    {
        for (int i = 0; i < FoundDevices.size(); ++i) {
            if (FoundDevices.at(i).wired == wired)
                return i;
        }
        return -1;
    }

    static FlashDataMap activeRecord(int handle)
    {
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        return device.profiles.at(device.activeProfile);
    }

    void openTile(int index)
    {
        QVERIFY(index >= 0 && index < TileButtons.size());
        QTest::mouseClick(TileButtons.at(index), Qt::LeftButton);
        QTRY_COMPARE(stack->currentIndex(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.05);
        // Dialogs run for real; the offline notice brings its mouse back, anything else closes at once.
        modal.answerOthersWith([this](QDialog& dialog) {
            const QString name = QString::fromLatin1(dialog.metaObject()->className());
            if (name == "MouseOffLine" && offlineHandle >= 0)
                QTimer::singleShot(100, [this] { HIDUsbSim::setOnline(offlineHandle, true); });
            else if (name != "UpDataParam")
                QTimer::singleShot(0, &dialog, &QDialog::reject);
            QTimer::singleShot(20000, &dialog, &QDialog::reject); // a hung dialog fails the checks, not the run
            return dialog.exec();
        });
        DialogMain::setQuitHandler([this] { ++quits; });
        DialogMain::setTrayAvailableOverride(0);
        HIDUsbSim::resetToDefaults();

        StartUp::prepareUserFolders();
        StartUpWindow::prepareApplication();
        window = new DialogMain(nullptr); // as main keeps it
        StartUpWindow::ScaleWidgetFonts(window, WindowLook::fontFactor());
        stack = window->findChild<QStackedWidget*>("stackedWidgetMain");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void noticeWhileHiddenKeepsRunning()
    {
        // Needs the application's own loop: only a running exec() quits on the last window closing.
        DialogMain::setTrayAvailableOverride(1);
        QuitRequests quitRequests;
        qApp->installEventFilter(&quitRequests);
        QTimer::singleShot(0, qApp, [this] {
            PostMsg::Instance()->EmitChangeSize(2);
            QVERIFY(!window->isVisible());
            QDialog notice;
            notice.show();
            notice.close();
            // A quit the close asked for is posted by now, so it arrives before this.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(42); });
        });
        QCOMPARE(QApplication::exec(), 42);
        qApp->removeEventFilter(&quitRequests);
        QCOMPARE(quitRequests.count, 0);
        window->showNormal();
        window->TrayIcon()->hide();
        DialogMain::setTrayAvailableOverride(0);
    }

    // Opening a default device shows its pages and no dialog the user did not ask for: its firmware is the
    // shipped images' version. The 4 kHz receiver's LED rows show its meaning, and nothing is written back.
    void openingAsksNothing_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::newRow("cable mouse") << true;
        QTest::newRow("4 kHz receiver") << false;
    }
    void openingAsksNothing()
    {
        QFETCH(bool, wired);
        QTRY_COMPARE(visibleTiles(), 2);
        modal.clear();
        HIDUsbSim::clearCalls();
        openTile(tileOf(wired));
        QTRY_VERIFY_WITH_TIMEOUT(RecordLoaded && !TheWorker->isRunning() && !ParamDialogBusy, 10000);
        QVERIFY(HIDUsbSim::waitIdle());
        QCOMPARE(modal.classNames(), QStringList{"UpDataParam"});
        for (QWidget* shown : QApplication::topLevelWidgets())
            QVERIFY2(shown == window || !shown->isVisible(), qPrintable(shown->objectName()));
        QVERIFY(!HIDUsbSim::callNames().contains("UsbFinderC_Set4KDongleRGB"));
        auto* settings = stack->widget(1)->findChild<FormSetting*>();
        QVERIFY(settings);
        for (const char* row : {"label_14", "ReUntil", "ReUntil_2", "ReUntil_3"})
            QCOMPARE(settings->findChild<QWidget*>(row)->isVisibleTo(settings), !wired);

        auto* back = stack->widget(1)->findChild<QToolButton*>("UpArrow");
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_COMPARE(stack->currentIndex(), 0);
    }

    void programRunsEndToEnd()
    {
        // Leaving is explicit: a notice closing while the window is hidden must not end the program.
        QVERIFY(!QApplication::quitOnLastWindowClosed());

        // The default devices: a cable mouse and a 4 kHz receiver (the 1 kHz receiver repeats the cable model).
        QTRY_COMPARE(visibleTiles(), 2);
        const int receiverTile = tileOf(false);
        QVERIFY(receiverTile >= 0);
        const int handle = HIDUsbSim::handleOf(FoundDevices.at(receiverTile).path.toUtf8());
        QVERIFY(handle >= 0);

        // Open the receiver: the device pages fill from the mouse's record.
        SensorModel.clear();
        openTile(receiverTile);
        QTRY_COMPARE(DevicePageActive.load(), 1); // the device thread starts 150 ms after the switch
        QTRY_COMPARE_WITH_TIMEOUT(recordBytes(CurrentDataMap()), recordBytes(activeRecord(handle)), 10000);
        QTRY_COMPARE(SensorModel, QStringLiteral("3950")); // the sensor page took the opened model
        QTRY_VERIFY(!TheWorker->isRunning());

        // A setter reaches the simulated mouse's record.
        const uint8_t lod = CurrentDataMap().liftOffDistance == 2 ? 1 : 2;
        QVERIFY(SetLOD(lod));
        QTRY_COMPARE(activeRecord(handle).liftOffDistance, lod);

        // The mouse goes out of range: the next setting shows the offline notice, which closes when it is back.
        HIDUsbSim::setOnline(handle, false);
        offlineHandle = handle;
        QVERIFY(!SetLOD(lod == 2 ? 1 : 2));
        QVERIFY(modal.classNames().contains("MouseOffLine"));
        QTRY_VERIFY_WITH_TIMEOUT(!WaitingForOnline, 10000);
        offlineHandle = -1;
        QCOMPARE(activeRecord(handle).liftOffDistance, lod);

        // The back arrow writes the cache and returns to the selection page.
        auto* back = stack->widget(1)->findChild<QToolButton*>("UpArrow");
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_COMPARE(stack->currentIndex(), 0);
        QCOMPARE(DevicePageActive.load(), 0);
        const QFileInfo cache(QDir(AppDataFolder()).filePath("Device_Info/" + OpenedCacheName()));
        QVERIFY2(cache.exists(), qPrintable(cache.filePath()));
        QCOMPARE(cache.size(), qint64(4 + sizeof(FlashDataMap)));
        QTRY_COMPARE(visibleTiles(), 2);

        // Unplugging the opened device returns too.
        QTRY_VERIFY(!TheWorker->isRunning());
        openTile(tileOf(false));
        QTRY_VERIFY(!TheWorker->isRunning());
        HIDUsbSim::detach(handle);
        QTRY_COMPARE(stack->currentIndex(), 0);
        QCOMPARE(DevicePageActive.load(), 0);
        QTRY_COMPARE(visibleTiles(), 1);

        // Quit in order from the selection page.
        HIDUsbSim::clearCalls();
        auto* close = SelectionPage->findChild<QToolButton*>("CloseButton");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(quits, 1);
        QVERIFY(!window->isVisible());
        QStringList leaving;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls()) {
            if (call.name == "StopUsbChanged" || call.name == "UsbServer_Exit")
                leaving << call.name;
        }
        QCOMPARE(leaving, (QStringList{"StopUsbChanged", "UsbServer_Exit"}));
    }
};

VVM_TEST_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"
