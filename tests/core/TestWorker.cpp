#include "core/DeviceEnumeration.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "tests/support/HotPlugScript.h"
#include "tests/support/HubLog.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace
{
    const QStringList passCalls{"UsbFinderC_GetDeviceOnLine", "UsbServerC_Start", "UsbServer_SetPCDriverStatus",
                                "UsbServer_ReadAllFlashData"};

    // The library calls a pass makes, in order.
    QStringList passCallsMade()
    {
        QStringList made;
        for (const QString& name : HIDUsbSim::callNames()) {
            if (passCalls.contains(name))
                made.append(name);
        }
        return made;
    }

    const QStringList openCalls{"UsbFinderC_GetDeviceOnLine", "UsbFinderC_GetDeviceOnLine", "UsbServerC_Start",
                                "UsbServer_SetPCDriverStatus", "UsbServer_ReadAllFlashData"};

    // The hub entries a pass itself makes (the opened device's own answers come on top).
    QStringList passEntries(const QStringList& entries)
    {
        QStringList pass;
        for (const QString& entry : entries) {
            if (entry.startsWith("UpDataParam") || entry == "FormReset"
                || (entry.startsWith("UIButton") || entry == "Light" || entry == "Sensor" || entry == "Form"))
                pass.append(entry);
        }
        return pass;
    }

    using Devices = QList<HIDUsbSim::Device>;

    // A cable mouse that was given the id of the receiver made by HIDUsbSim::receiver(khz, mid).
    HIDUsbSim::Device cableOfReceiver(int khz, uint8_t mid)
    {
        HIDUsbSim::Device mouse = HIDUsbSim::cableMouse(mid);
        mouse.receiverId = HIDUsbSim::receiver(khz, mid).receiverId;
        return mouse;
    }

    int otherCallbackCalls = 0;
    void otherCallback()
    {
        ++otherCallbackCalls;
    }

    // Counts ended passes on this thread, after the Worker's own handling of each: finished() comes from
    // the pass's thread, where a signal spy would count while this thread reads.
    struct PassCounter
    {
        explicit PassCounter(Worker* worker)
        {
            QObject::connect(worker, &QThread::finished, &context, [this] { ++count; });
        }
        QObject context;
        int count = 0;
    };
} // namespace

Q_DECLARE_METATYPE(Devices)

class TestWorker : public QObject
{
    Q_OBJECT

private:
    HubLog m_hub;
    std::unique_ptr<Worker> m_worker;

    // The device record as the selection page hands it over.
    DeviceAllInfo identify(int handle)
    {
        const QByteArray path = HIDUsbSim::path(handle);
        DeviceAllInfo record;
        record.path = QString::fromUtf8(path);
        record.version = UsbVersionText(path.constData());
        MatchDeviceInfo(record, path.constData());
        return record;
    }

    // Selection as the selection page makes it: the record to the Worker, then the device pages' rescan.
    void select(int handle)
    {
        emit PostMsg::Instance()->SigSelectMouseInfo(identify(handle));
        HotPlugCallback::start(Worker::UsbChangedCallback);
        QCOMPARE(CurrentDevicePath(), HIDUsbSim::path(handle));
    }

    void runPass()
    {
        PassCounter finished(m_worker.get());
        m_worker->StartPass();
        QTRY_COMPARE(finished.count, 1);
    }

    // The opened device's image ends its hand-over to the pages with Form; the rest of a hand-over still
    // under way would land in the next log.
    void waitForImage()
    {
        QTRY_VERIFY(RecordLoaded);
        QTRY_VERIFY(m_hub.entries().contains("Form"));
    }

    // Lets what is under way end: a pass, the library's queue and callbacks, and what they handed to this
    // thread. Checks that something did not happen come after this, not after a sleep.
    void settle()
    {
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY(!m_worker->isRunning());
            QVERIFY(HIDUsbSim::waitIdle());
            QCoreApplication::sendPostedEvents();
        }
    }

    int attachOfflineReceiver()
    {
        HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid);
        receiver.mousePowered = false;
        return HIDUsbSim::attach(receiver);
    }

private Q_SLOTS:
    void init()
    {
        StopUsbChanged();
        HIDUsbSim::resetToDefaults();
        ResetProcessState();
        DevicePageActive = 1;
        m_worker = std::make_unique<Worker>(nullptr);
        m_worker->OnlineCheckTimer->stop(); // polls are driven by hand below
        TheWorker = m_worker.get();
        HIDUsbSim::clearCalls();
        m_hub.clear();
        QVERIFY(QDir().mkpath(AppDataFolder() + QStringLiteral("/Device_Info")));
    }

    void cleanup()
    {
        StopUsbChanged();
        UsbServer_Exit();
        settle(); // answers still in flight stay out of the next test
        m_worker.reset();
        TheWorker = nullptr;
        QDir(AppDataFolder() + QStringLiteral("/Device_Info")).removeRecursively();
        Timing::setScale(1.0);
    }

    void construction()
    {
        QVERIFY(WorkerRunRequested);
        QCOMPARE(CurrentDevicePath(), QByteArray(placeholderPath));
        QCOMPARE(m_worker->OnlineCheckTimer->interval(), 1300);
        QCOMPARE(int(BatteryAsText), 1);
        QVERIFY(m_worker->parent() == nullptr);
    }

    void pass_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("hub");
        QTest::newRow("online first open") << false << false << false << QStringList{"UpDataParam(0)"};
        QTest::newRow("online while the button page waits") << false << false << true << QStringList();
        QTest::newRow("offline with a cache")
            << true << true << false << QStringList{"UIButton applied=00", "Light", "Sensor", "Form"};
        QTest::newRow("offline without a cache") << true << false << false << QStringList{"FormReset"};
    }
    void pass()
    {
        QFETCH(bool, offline);
        QFETCH(bool, cache);
        QFETCH(bool, busy);
        QFETCH(QStringList, hub);

        const int handle = offline ? attachOfflineReceiver() : HIDUsbSim::handles().first();
        select(handle);
        RecordLoaded = false;
        const FlashDataMap cached = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
        if (cache)
            WriteDeviceInfoFile(SelectedCacheName(), cached);
        ParamDialogBusy = busy;
        SensorApplied = false;
        ButtonApplied = false;
        HIDUsbSim::clearCalls();
        m_hub.clear();

        runPass();
        if (offline) {
            QTRY_COMPARE(passEntries(m_hub.entries()), hub);
        } else {
            // The opened device answers with its whole image on top of what the pass itself raised.
            waitForImage();
            QTRY_COMPARE(m_hub.entries().filter(QStringLiteral("UpDataParam")), hub);
        }
        QCOMPARE(passCallsMade(), openCalls);
        QCOMPARE(bool(WaitingForOnline), offline);
        QCOMPARE(bool(PassOnline), !offline);
        QCOMPARE(CurrentDeviceInfo().online, !offline);
        QVERIFY(!WorkerRunRequested);
        if (cache)
            QCOMPARE(m_hub.lastRecord(), cached);
    }

    // A second start with nothing changed opens nothing; a re-read request alone opens again with (1),
    // even while the button page runs its own wait.
    void secondPass()
    {
        select(HIDUsbSim::handles().first());
        runPass();
        waitForImage();
        HIDUsbSim::clearCalls();
        m_hub.clear();
        PassOnline = false;

        runPass();
        QVERIFY(passCallsMade().isEmpty());
        QVERIFY(PassOnline);

        ReReadRequested = true;
        ParamDialogBusy = true;
        runPass();
        QTRY_COMPARE(passEntries(m_hub.entries()).value(0), QStringLiteral("UpDataParam(1)"));
        QCOMPARE(passCallsMade(), openCalls.mid(1));
        QVERIFY(!ReReadRequested);
        waitForImage();
    }

    void reReadMeetsOfflineDevice()
    {
        const int receiver = attachOfflineReceiver();
        select(receiver);
        ReReadRequested = true;
        runPass();
        QVERIFY(ReReadRequested);
        QTRY_COMPARE(passEntries(m_hub.entries()), QStringList{"FormReset"});

        HIDUsbSim::setPower(receiver, true);
        // The read the offline open left waiting is answered now; its hand-over belongs before the log below.
        waitForImage();
        m_hub.clear();
        runPass();
        QTRY_COMPARE(passEntries(m_hub.entries()).value(0), QStringLiteral("UpDataParam(1)"));
        waitForImage();
        QVERIFY(!ReReadRequested);
    }

    void inactivePagesDoNothing()
    {
        select(HIDUsbSim::handles().first());
        DevicePageActive = 0;
        HIDUsbSim::clearCalls();
        runPass();
        QCOMPARE(passCallsMade(), QStringList{"UsbFinderC_GetDeviceOnLine"});
        QVERIFY(!WorkerRunRequested);
    }

    // The pass blocks in its hand-over to the pages while this thread does not process events.
    void startDuringPassIsKept()
    {
        select(attachOfflineReceiver());
        WriteDeviceInfoFile(SelectedCacheName(), HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid));
        PassCounter finished(m_worker.get());
        m_worker->StartPass();
        QVERIFY(m_worker->isRunning());
        m_worker->StartPass();
        QTRY_COMPARE(finished.count, 2);
        settle();
        QCOMPARE(finished.count, 2); // the request made during the first pass gave one more, no third
    }

    void onlineCheck_data()
    {
        QTest::addColumn<int>("pageActive");
        QTest::addColumn<bool>("scanAllowed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("deviceOnline");
        QTest::addColumn<bool>("stillWaiting");
        QTest::addColumn<QStringList>("hub");
        QTest::addColumn<bool>("polled");
        QTest::newRow("pages closed, 1 kHz receiver keeps waiting") << 0 << true << 0 << true << true << QStringList()
                                                                    << false;
        QTest::newRow("pages closed, other mode stops waiting") << 0 << true << 1 << true << false << QStringList()
                                                                << false;
        QTest::newRow("update running: no poll") << 1 << false << 1 << true << true << QStringList() << false;
        QTest::newRow("still offline") << 1 << true << 1 << false << true << QStringList() << true;
        QTest::newRow("back online") << 1 << true << 1 << true << false << QStringList{"CloseOffOnline"} << true;
    }
    void onlineCheck()
    {
        QFETCH(int, pageActive);
        QFETCH(bool, scanAllowed);
        QFETCH(int, mode);
        QFETCH(bool, deviceOnline);
        QFETCH(bool, stillWaiting);
        QFETCH(QStringList, hub);
        QFETCH(bool, polled);

        const int receiver = attachOfflineReceiver();
        HIDUsbSim::setPower(receiver, deviceOnline);
        SetCurrentDevicePath(HIDUsbSim::path(receiver));
        DeviceAllInfo info;
        info.mode = uint8_t(mode);
        SetCurrentDeviceInfo(info);
        DevicePageActive = pageActive;
        ScanAllowed = scanAllowed;
        WaitingForOnline = true;
        OpenedOnline = true;
        HIDUsbSim::clearCalls();

        QMetaObject::invokeMethod(m_worker.get(), "SlotCheckOnline");
        QCOMPARE(bool(WaitingForOnline), stillWaiting);
        QCOMPARE(HIDUsbSim::callNames().contains("UsbFinderC_GetDeviceOnLine"), polled);
        if (polled) {
            QCOMPARE(bool(LastOnline), deviceOnline);
            QVERIFY(!OpenedOnline);
        }
        QTRY_COMPARE(m_hub.entries(), hub);
    }

    // The timer itself: the device comes back, the notice closes and the pending restart opens it again.
    void deviceBackRestarts()
    {
        Timing::setScale(0.01);
        m_worker = std::make_unique<Worker>(nullptr);
        TheWorker = m_worker.get();
        const int receiver = attachOfflineReceiver();
        select(receiver);
        runPass();
        QVERIFY(WaitingForOnline);
        RestartPending = true;
        HIDUsbSim::clearCalls();
        m_hub.clear();

        HIDUsbSim::setPower(receiver, true);
        QTRY_VERIFY(m_hub.entries().contains("CloseOffOnline"));
        QTRY_VERIFY(HIDUsbSim::callNames().contains("UsbServerC_Start"));
        QVERIFY(!RestartPending);
        QVERIFY(!WaitingForOnline);
        waitForImage();
    }

    void unplugSelected_data()
    {
        QTest::addColumn<bool>("others");
        QTest::addColumn<bool>("scanAllowed");
        QTest::newRow("others still attached") << true << true;
        QTest::newRow("nothing left") << false << true;
        QTest::newRow("during a firmware update") << true << false;
    }
    void unplugSelected()
    {
        QFETCH(bool, others);
        QFETCH(bool, scanAllowed);
        const int cable = HIDUsbSim::handles().first();
        select(cable);
        ScanAllowed = scanAllowed;
        if (!others) {
            for (int handle : HIDUsbSim::handles()) {
                if (handle != cable)
                    HIDUsbSim::detach(handle);
            }
        }
        settle();
        m_hub.clear();

        HIDUsbSim::detach(cable);
        if (scanAllowed) {
            QTRY_VERIFY(m_hub.entries().contains("ChangeMainDialog(0)"));
            QCOMPARE(m_hub.entries().count("ChangeMainDialog(0)"), 1);
            QVERIFY(CurrentDeviceInfo().path.isEmpty());
            QCOMPARE(CurrentDevicePath(), QByteArray(placeholderPath));
        } else {
            QTRY_VERIFY(m_hub.entries().contains("Setver(4)"));
            settle();
            QVERIFY(!m_hub.entries().contains("ChangeMainDialog(0)"));
            QCOMPARE(CurrentDeviceInfo().path, QString::fromUtf8(HIDUsbSim::path(cable)));
        }
    }

    void receiverToCable_data()
    {
        QTest::addColumn<bool>("sameId");
        QTest::newRow("the receiver's own mouse") << true;
        QTest::newRow("a mouse paired elsewhere") << false;
    }
    void receiverToCable()
    {
        QFETCH(bool, sameId);
        HIDUsbSim::resetEmpty();
        const int receiver = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
        select(receiver);
        QCOMPARE(CurrentDeviceInfo().receiverFlags.size(), 3);
        runPass();
        HIDUsbSim::clearCalls();

        HIDUsbSim::Device mouse = HIDUsbSim::cableMouse(HIDUsbSim::Model2Mid);
        mouse.receiverId = HIDUsbSim::device(receiver).receiverId;
        if (!sameId)
            mouse.receiverId[0] ^= 0xFF;
        const int cable = HIDUsbSim::attach(mouse);
        const QByteArray expectedPath = HIDUsbSim::path(sameId ? cable : receiver);
        if (sameId) {
            QTRY_COMPARE(CurrentDevicePath(), expectedPath);
            QVERIFY(CurrentDeviceInfo().wired);
            QTRY_VERIFY(HIDUsbSim::calls().size() > 0 && passCallsMade().contains("UsbServerC_Start"));
            bool opened = false;
            for (const HIDUsbSim::Call& call : HIDUsbSim::calls())
                opened = opened || (call.name == "UsbServerC_Start" && call.args.value(0) == QString(expectedPath));
            QTRY_VERIFY(opened);
        } else {
            QTRY_VERIFY(m_hub.entries().contains("Setver(4)"));
            settle();
            QCOMPARE(CurrentDevicePath(), expectedPath);
            QVERIFY(!passCallsMade().contains("UsbServerC_Start"));
        }
    }

    // A selected cable mouse with its receiver attached: the receiver's version and whether bin/ offers more.
    void firmwareCheck_data()
    {
        QTest::addColumn<bool>("binFolder");
        QTest::addColumn<int>("receiverVersion");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("available");
        QTest::newRow("receiver image differs") << true << 0x0105 << "LabelTextB(v1.5,true)" << true;
        QTest::newRow("no bin folder") << false << 0x0105 << "LabelTextB(v1.5,)" << false;
        QTest::newRow("the shipped image's version") << true << 0x0103 << "LabelTextB(v1.3,)" << false;
    }
    void firmwareCheck()
    {
        QFETCH(bool, binFolder);
        QFETCH(int, receiverVersion);
        QFETCH(QString, label);
        QFETCH(bool, available);
        QTemporaryDir empty;
        if (!binFolder)
            SetFirmwareFolder(empty.filePath(QStringLiteral("bin")));
        ReceiverUpdateAvailable = false;
        // Default set: the 3395 cable mouse and a 1 kHz receiver of the same model (the 3950 receiver is dropped).
        QVERIFY(HIDUsbSim::modify(HIDUsbSim::handles().at(2),
                                  [receiverVersion](HIDUsbSim::Device& d) { d.version = uint16_t(receiverVersion); }));
        select(HIDUsbSim::handles().first());
        QCOMPARE(AttachedDevices.size(), 2);
        QTRY_VERIFY2(m_hub.entries().contains(label), qPrintable(m_hub.entries().join(' ')));
        QCOMPARE(bool(ReceiverUpdateAvailable), available);
    }

    // Each device of a run is named by the order it was attached in: paths differ between runs.
    QString ordinal(const QStringList& paths, const QString& path)
    {
        const int index = paths.indexOf(path);
        return index < 0 ? QStringLiteral("none(%1)").arg(path) : QString::number(index);
    }

    // What the device pages and the mouse end with: the selection, the paths the passes opened, whether the
    // pages were told to leave, and the firmware line they show when they stay (the next opening's rescan
    // sets it again).
    QStringList devicePagesState(const QStringList& paths)
    {
        QStringList opened;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls()) {
            if (call.name == "UsbServerC_Start")
                opened << ordinal(paths, call.args.value(0));
        }
        QString firmwareLine;
        for (const QString& entry : m_hub.entries()) {
            if (entry.startsWith("LabelTextB"))
                firmwareLine = entry;
        }
        QStringList openedOnce = opened;
        openedOnce.removeDuplicates();
        const bool left = m_hub.entries().contains("ChangeMainDialog(0)");
        return {QStringLiteral("selected ") + ordinal(paths, CurrentDeviceInfo().path),
                QStringLiteral("current ") + ordinal(paths, QString::fromUtf8(CurrentDevicePath())),
                QStringLiteral("opened ") + openedOnce.join(' '),
                QStringLiteral("last opened ") + opened.value(opened.size() - 1),
                QStringLiteral("left ") + QString::number(left), left ? QString() : firmwareLine};
    }

    // Attaches before, selects its selected-th device and runs script, each call served before the next
    // when eachServed, else as one burst; returns devicePagesState.
    QStringList runPlugScript(const Devices& before, int selected, const PlugScript& script, bool eachServed)
    {
        StopUsbChanged();
        settle();
        HIDUsbSim::resetEmpty();
        QList<int> attached;
        for (const HIDUsbSim::Device& device : before)
            attached << HIDUsbSim::attach(device);
        QStringList paths;
        for (int handle : attached)
            paths << QString::fromUtf8(HIDUsbSim::path(handle));
        select(attached.at(selected));
        settle();
        HIDUsbSim::clearCalls();
        m_hub.clear();
        for (const PlugStep& step : script) {
            runScript({step}, attached);
            if (step.detachBack == 0)
                paths << QString::fromUtf8(HIDUsbSim::path(attached.constLast()));
            if (eachServed)
                settle();
        }
        settle();
        settle();
        return devicePagesState(paths);
    }

    void hotPlugBurstEndsAsEachCallRescanned_data()
    {
        using HIDUsbSim::Model1Mid;
        using HIDUsbSim::Model2Mid;
        QTest::addColumn<Devices>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<PlugScript>("script");
        PlugScript storm;
        for (int i = 0; i < 100; ++i)
            storm << PlugStep{HIDUsbSim::receiver(8, Model2Mid)} << PlugStep{{}, 1};
        QTest::newRow("a receiver comes and goes beside the selected cable mouse")
            << Devices{HIDUsbSim::cableMouse(Model1Mid), HIDUsbSim::receiver(1, Model1Mid)} << 0 << storm;
        QTest::newRow("the selected receiver's mouse arrives on its cable")
            << Devices{HIDUsbSim::receiver(4, Model2Mid)} << 0
            << PlugScript{{HIDUsbSim::receiver(1, Model1Mid)}, {cableOfReceiver(4, Model2Mid)}};
        QTest::newRow("the selected receiver leaves while others come and go")
            << Devices{HIDUsbSim::receiver(4, Model2Mid), HIDUsbSim::receiver(1, Model1Mid)} << 0
            << PlugScript{{{}, 2}, {HIDUsbSim::receiver(8, Model2Mid)}, {{}, 1}};
        QTest::newRow("every device leaves")
            << Devices{HIDUsbSim::cableMouse(Model1Mid), HIDUsbSim::receiver(1, Model1Mid)} << 0
            << PlugScript{{{}, 1}, {{}, 1}};
    }
    void hotPlugBurstEndsAsEachCallRescanned()
    {
        QFETCH(Devices, before);
        QFETCH(int, selected);
        QFETCH(PlugScript, script);

        const QStringList eachRescanned = runPlugScript(before, selected, script, true);
        const QStringList burst = runPlugScript(before, selected, script, false);
        QCOMPARE(burst, eachRescanned);
        // The calls joined: a rescan for the first and one for all the rest.
        QVERIFY2(m_hub.entries().count("Setver(4)") <= 2, qPrintable(m_hub.entries().join(' ')));
    }

    // Calls queued behind a burst's first rescan wait for its end; by then another registration may have
    // replaced the device pages' callback, and the library would no longer call it.
    void burstEndFollowsTheRegistration_data()
    {
        QTest::addColumn<int>("registered"); // 0: another page's callback, 1: none, 2: the device pages' again
        QTest::addColumn<int>("rescans");
        QTest::addColumn<bool>("left");
        QTest::newRow("another page's callback") << 0 << 0 << false;
        QTest::newRow("stopped") << 1 << 0 << false;
        QTest::newRow("the device pages' own again") << 2 << 2 << true;
    }
    void burstEndFollowsTheRegistration()
    {
        QFETCH(int, registered);
        QFETCH(int, rescans);
        QFETCH(bool, left);
        const int cable = HIDUsbSim::handles().first();
        select(cable);
        settle();
        m_hub.clear();
        otherCallbackCalls = 0;

        Worker::UsbChangedCallback(); // a burst's first call
        Worker::UsbChangedCallback(); // queued behind it
        m_hub.clear();
        if (registered == 0)
            HotPlugCallback::start(otherCallback);
        else if (registered == 1)
            HotPlugCallback::stop();
        else
            HotPlugCallback::start(Worker::UsbChangedCallback); // the library calls it at once
        HIDUsbSim::detach(cable);
        settle();
        settle();

        // The pages' rescan ran only where the library calls their callback: at the registration, then
        // for the detach.
        QCOMPARE(m_hub.entries().count("Setver(4)"), rescans);
        QCOMPARE(m_hub.entries().contains("ChangeMainDialog(0)"), left);
        QCOMPARE(CurrentDeviceInfo().path.isEmpty(), left);
        QCOMPARE(otherCallbackCalls, registered == 0 ? 2 : 0);
    }

    void updateDialogAsked()
    {
        SetUpdateRepairDialogShown([] { return true; });
        select(HIDUsbSim::handles().first());
        QTRY_VERIFY(m_hub.entries().contains("CheckUpdate"));
        m_hub.clear();
        FirmwareUpdateRunning = true;
        Worker::UsbChangedCallback();
        settle();
        QVERIFY(!m_hub.entries().contains("CheckUpdate"));
        SetUpdateRepairDialogShown({});
    }
};

VVM_TEST_GUILESS_MAIN(TestWorker)
#include "TestWorker.moc"
