/*
 * Tests the UpDataParam wait dialog. Once it runs, the dialog takes one of several steps: an
 * open-time cache write, a re-read wait, an offline display or an import. It reports outcomes
 * through PostMsg signals, which HubLog records by name and argument. A simulated HID device plays
 * the mouse. initTestCase starts the USB server on the cable device's path and scales all timing
 * down a hundredfold, and init resets the device path, cache names, online flags and live record
 * before each slot. Global flags such as SensorApplied, ButtonApplied, RecordLoaded and PassOnline
 * steer which branch a wait takes. ModalRecorder closes each notice at once so exec never blocks.
 */
#include "common/UpDataParam.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "HIDUsbSim.h"
#include "platform/Paths.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/HubLog.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

namespace
{
    // The one cache file every test uses; init deletes it beforehand.
    const QString CacheName = QStringLiteral("Device_CID2B_MID11.bin");

    FlashDataMap recordWith(uint8_t marker, uint8_t levels = 4)
    {
        FlashDataMap record;
        // The record is zeroed first so every byte, padding included, is defined before whole
        // records are compared.
        std::memset(&record, 0, sizeof(record));
        record.dpiLevelCount = levels;
        record.currentDpiLevel = 1;
        setOfferedValues(record);
        // The marker tells records apart in these tests: 1 is the live record, 5 an import, 7 an
        // existing cache and 9 an offline cache.
        record.reserved3 = marker;
        record.reserved4 = marker; // padding travels too
        return record;
    }

    // What the wait dialog tells the rest of the program.
    const QStringList WaitSignals{"Setver", "MouseOffLineo", "LightUIA", "SensorUIB", "ButtonUIC", "FormB"};

    int countCalls(const QString& name)
    {
        // Counts the simulated-device calls of that name since the last clearCalls.
        return HIDUsbSim::callNames().count(name);
    }
} // namespace

class TestUpDataParam : public QObject
{
    Q_OBJECT

private:
    // Stays −1 until initTestCase finds the cable device.
    int cableHandle = -1;
    ModalRecorder notices; // every notice is closed at once

    // Runs one wait as an opener does; returns how long it stayed open.
    qint64 runWait(UpDataParam& wait)
    {
        QElapsedTimer clock;
        clock.start();
        // The timer must start before exec, because exec blocks until the dialog closes and the
        // steps run from the timer inside that modal loop. The return value is in milliseconds.
        wait.StartTimer();
        wait.exec();
        return clock.elapsed();
    }

    QString exportFile(const QTemporaryDir& dir, const QString& sensor, const FlashDataMap& record)
    {
        const QString path = dir.filePath("export.bin");
        // An empty path is returned when the file cannot be written.
        if (!WriteConfigExportFile(path, sensor, record))
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every delay runs at one hundredth of its length; cleanupTestCase restores the full
        // scale.
        Timing::setScale(0.01);
        LanguageLoader().LoadLanguageFiles();
        // Creates the cache folder so cache writes can succeed.
        QDir().mkpath(AppDataFolder() + "/Device_Info");
        HIDUsbSim::resetToDefaults();
        cableHandle = SimDevices::handleOfPid(HIDUsbSim::CablePidModel1);
        QVERIFY(cableHandle >= 0);
        // The device pages keep the mouse's connection open while a wait runs.
        const QByteArray path = HIDUsbSim::path(cableHandle);
        // The server's events are ignored; the connection only needs to be open.
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
    }
    void cleanupTestCase()
    {
        UsbServer_Exit();
        Timing::setScale(1.0);
    }
    void init()
    {
        notices.clear();
        HIDUsbSim::clearCalls();
        // Removing the cache, the process state and the call log makes each slot independent of
        // the previous one.
        QFile::remove(DeviceCacheFile(CacheName));
        ResetProcessState();
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        SetSelectedCacheName(CacheName);
        SetOpenedCacheName(CacheName);
        PassOnline = true;
        LastOnline = true;
        RecordLoaded = true;
        SetCurrentDataMap(recordWith(1));
    }

    void openWaitWithPagesAlreadyApplied_data()
    {
        QTest::addColumn<bool>("cacheExists");
        QTest::addColumn<bool>("lastOnline");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("written");
        QTest::newRow("first open writes the cache") << false << true << true << true;
        QTest::newRow("an existing cache is kept") << true << true << true << false;
        QTest::newRow("device not seen online") << false << false << true << false;
        QTest::newRow("the device's image never arrived") << false << true << false << false;
    }
    // With both pages already confirmed, the open step emits only Setver(4) and clears both flags.
    // It writes the cache only when none exists, the device was last seen online and its image was
    // loaded.
    void openWaitWithPagesAlreadyApplied()
    {
        QFETCH(bool, cacheExists);
        QFETCH(bool, lastOnline);
        QFETCH(bool, loaded);
        QFETCH(bool, written);
        RecordLoaded = loaded;
        if (cacheExists)
            WriteDeviceInfoFile(CacheName, recordWith(7));
        LastOnline = lastOnline;
        SensorApplied = true;
        ButtonApplied = true;
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        runWait(wait);
        QCOMPARE(log.entries(), QStringList{"Setver(4)"});
        QVERIFY(!SensorApplied && !ButtonApplied); // taken as seen
        FlashDataMap cached;
        QCOMPARE(ReadDeviceInfoFile(CacheName, cached), cacheExists || written);
        if (written) {
            QCOMPARE(cached, recordWith(1));
            // A written cache file is 10432 bytes.
            QCOMPARE(QFileInfo(DeviceCacheFile(CacheName)).size(), 10432);
        } else if (cacheExists) {
            QCOMPARE(cached, recordWith(7));
        }
    }

    void openWaitNeverConfirmed()
    {
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        const qint64 took = runWait(wait);
        QCOMPARE(log.entries(), (QStringList{"Setver(4)", "MouseOffLineo(1)"}));
        // 2500 ms and twelve 500 ms steps, shortened a hundredfold.
        QVERIFY2(took >= 25 + 12 * 5, qPrintable(QString::number(took)));
        // The cache is written whether or not the pages confirmed.
        QCOMPARE(QFileInfo(DeviceCacheFile(CacheName)).size(), 10432);
    }

    void reReadWait_data()
    {
        QTest::addColumn<int>("confirmAfterMs"); // -1: never
        QTest::addColumn<QStringList>("events");
        QTest::newRow("pages confirm while it waits") << 20 << QStringList{"Setver(4)"};
        QTest::newRow("pages never confirm") << -1 << QStringList{"Setver(4)", "MouseOffLineo(0)"};
    }
    // A re-read wait clears WaitForApplied and never writes the cache. Without confirmation it
    // ends with MouseOffLineo(0).
    void reReadWait()
    {
        QFETCH(int, confirmAfterMs);
        QFETCH(QStringList, events);
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        wait.WaitForApplied = true;
        if (confirmAfterMs >= 0) {
            // The flags are set from a timer during the modal loop, so the wait sees them
            // mid-wait.
            QTimer::singleShot(confirmAfterMs, [] {
                SensorApplied = true;
                ButtonApplied = true;
            });
        }
        runWait(wait);
        QCOMPARE(log.entries(), events);
        QVERIFY(!wait.WaitForApplied);
        QCOMPARE(SensorApplied && ButtonApplied, confirmAfterMs >= 0); // a re-read leaves them as they are
        QVERIFY(!QFile::exists(DeviceCacheFile(CacheName)));
    }

    void reReadPauseKeepsServingEvents()
    {
        // Confirmed at once: the step goes straight to its 2 s pause, which must not hold the GUI thread.
        SensorApplied = true;
        ButtonApplied = true;
        UpDataParam wait(nullptr);
        wait.WaitForApplied = true;
        QStringList seen;
        // A queued zero timer samples the dialog just after Setver. It can only run if the event
        // loop is still serving events during the pause.
        const auto onStep = connect(PostMsg::Instance(), &PostMsg::SigSetver, this, [&] {
            QTimer::singleShot(0, this, [&] {
                seen << QString("shown=%1 pausing=%2").arg(wait.isVisible()).arg(wait.isPausing());
            });
        });
        runWait(wait);
        // Disconnecting before returning keeps the lambda from touching locals that go out of
        // scope.
        disconnect(onStep);
        QCOMPARE(seen, QStringList{"shown=1 pausing=1"});
        QVERIFY(!wait.isPausing());
        QVERIFY(!wait.WaitForApplied);
    }

    // The first run takes the re-read path because WaitForApplied is set, and that path clears the
    // flag. The second run on the same dialog therefore takes the open path.
    void hostInstanceRunsReReadThenOpen()
    {
        UpDataParam wait(nullptr);
        HubLog log(WaitSignals);
        wait.WaitForApplied = true;
        runWait(wait);
        wait.StartTimer();
        wait.exec();
        QCOMPARE(log.entries(), (QStringList{"Setver(4)", "MouseOffLineo(0)", "Setver(4)", "MouseOffLineo(1)"}));
    }

    void offlineBranch_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("cached record shown") << true << QStringList{"Setver(4)", "LightUIA", "SensorUIB", "ButtonUIC", "FormB", "MouseOffLineo(0)"};
        QTest::newRow("no cache") << false << QStringList{"Setver(4)", "MouseOffLineo(0)"};
    }
    // Offline, a cached record is shown through the four UI signals before MouseOffLineo(0). The
    // live record stays unchanged and nothing is sent to the device.
    void offlineBranch()
    {
        QFETCH(bool, cached);
        QFETCH(QStringList, events);
        if (cached)
            WriteDeviceInfoFile(CacheName, recordWith(9));
        PassOnline = false;
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        runWait(wait);
        QCOMPARE(log.entries(), events);
        if (cached)
            QCOMPARE(log.lastRecord(), recordWith(9));
        QCOMPARE(CurrentDataMap(), recordWith(1)); // shown, not made live
        QCOMPARE(countCalls("ProtocolDataUpdate"), 0);
    }

    void importRefused_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("removeFile");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("unknownValues"); // report rate, lift-off, debounce and every button byte 0xFF
        QTest::newRow("another sensor") << "3950" << 4 << false << 2 << false;
        QTest::newRow("nine levels, a damaged file") << "3395" << 9 << false << 1 << false;
        QTest::newRow("file gone before the step") << "3395" << 4 << true << 1 << false;
        QTest::newRow("no DPI level") << "3395" << 0 << false << 1 << false;
        QTest::newRow("values the pages do not offer") << "3395" << 4 << false << 1 << true;
    }
    // Each refused import shows one "InportFail" notice and sets ImportResult (2 for another
    // sensor, 1 otherwise). It sends nothing and leaves the live record as it was.
    void importRefused()
    {
        QFETCH(QString, sensor);
        QFETCH(int, levels);
        QFETCH(bool, removeFile);
        QFETCH(int, result);
        QFETCH(bool, unknownValues);
        QTemporaryDir dir;
        FlashDataMap record = recordWith(5, static_cast<uint8_t>(levels));
        if (unknownValues) {
            // The chained assignment sets all three fields to 0xFF.
            record.reportRate = record.liftOffDistance = record.debounce = 0xFF;
            std::memset(record.keyFunctions, 0xFF, sizeof record.keyFunctions);
        }
        const QString path = exportFile(dir, sensor, record);
        if (removeFile)
            QFile::remove(path);
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        wait.ImportRequested = true;
        wait.ImportFilePath = path;
        runWait(wait);
        QCOMPARE(ImportResult.load(), result);
        QCOMPARE(notices.classNames(), QStringList{"InportFail"});
        QCOMPARE(log.entries(), QStringList{"Setver(4)"}); // no offline notice either
        QCOMPARE(CurrentDataMap(), recordWith(1));
        QCOMPARE(countCalls("ProtocolDataUpdate"), 0);
    }

    void importOwnExport_data()
    {
        QTest::addColumn<bool>("stillOnline");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("applied and sent once") << true << QStringList{"Setver(4)", "LightUIA", "SensorUIB", "ButtonUIC", "FormB"};
        // The file was chosen 2.5 s before: a device gone meanwhile gets nothing and the record stays.
        QTest::newRow("device gone when the step runs") << false << QStringList{"Setver(4)", "MouseOffLineo(0)"};
    }
    // An export of the program's own sensor is accepted with ImportResult 0 and no notice, and
    // ImportRequested is cleared. It is applied and sent only if the device is still present.
    void importOwnExport()
    {
        QFETCH(bool, stillOnline);
        QFETCH(QStringList, events);
        QTemporaryDir dir;
        const QString path = exportFile(dir, "3395", recordWith(5));
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        wait.ImportRequested = true;
        wait.ImportFilePath = path;
        if (!stillOnline)
            SetCurrentDevicePath("unplugged");
        runWait(wait);
        // The path is restored right after the run, before any comparison can return early.
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        QCOMPARE(ImportResult.load(), 0);
        QVERIFY(notices.shown.isEmpty());
        QVERIFY(!wait.ImportRequested);
        QCOMPARE(log.entries(), events);
        const FlashDataMap live = stillOnline ? recordWith(5) : recordWith(1);
        QCOMPARE(CurrentDataMap(), live);
        QCOMPARE(countCalls("ProtocolDataUpdate"), stillOnline ? 1 : 0);
        if (stillOnline)
            QCOMPARE(log.lastRecord(), recordWith(5));
    }

    // An import the mouse does not take is the import's failure: the notice, nothing shown as applied, the
    // live record and the mouse's flash as they were, no cache written from it.
    void importNotTaken_data()
    {
        QTest::addColumn<int>("fullMacroBlocks");
        QTest::addColumn<bool>("imageRead");
        QTest::newRow("sixteen full macro blocks: more than the mouse holds") << 16 << true;
        QTest::newRow("the mouse's own image not read yet") << 0 << false;
    }
    void importNotTaken()
    {
        QFETCH(int, fullMacroBlocks);
        QFETCH(bool, imageRead);
        FlashDataMap imported = recordWith(5);
        // Each block is filled to 70 events, and sixteen such blocks are more than the mouse
        // holds.
        for (int b = 0; b < fullMacroBlocks; ++b) {
            MacroBlock& block = imported.macroBlocks[b];
            block.nameLength = 1;
            block.name[0] = 'm';
            block.count = 70;
            for (KeyEvent& event : block.events)
                event = KeyEvent{0, 1, 0x04, 10};
        }
        QTemporaryDir dir;
        const QString path = exportFile(dir, "3395", imported);
        RecordLoaded = imageRead;
        // A snapshot of profile 0 is taken to show that the device's flash is untouched.
        const FlashDataMap flash = HIDUsbSim::device(cableHandle).profiles[0];
        HubLog log(WaitSignals);
        UpDataParam wait(nullptr);
        wait.ImportRequested = true;
        wait.ImportFilePath = path;
        runWait(wait);
        QCOMPARE(ImportResult.load(), int(ImportOtherModel));
        QCOMPARE(notices.classNames(), QStringList{"InportFail"});
        QCOMPARE(log.entries(), QStringList{"Setver(4)"});
        QCOMPARE(CurrentDataMap(), recordWith(1));
        QCOMPARE(countCalls("ProtocolDataUpdate"), 0);
        QCOMPARE(HIDUsbSim::device(cableHandle).profiles[0], flash);
        QVERIFY(!QFile::exists(DeviceCacheFile(CacheName)));
    }

    void looksLetterForLetter()
    {
        UpDataParam wait(nullptr);
        QCOMPARE(wait.objectName(), QString("UpDataParam"));
        QCOMPARE(wait.findChild<QLabel*>("label")->styleSheet(), QString("QLabel{color: rgb(230,232,236;);}"));
        QCOMPARE(wait.findChild<QWidget*>("UpDataParamA")->styleSheet(),
                 "#UpDataParamA{border:0px;background-position:center;background-repeat:no-repeat;background-image: "
                 "url("
                     + ProgramFolder() + "/Picture/WarningDialog/BackGround.png);}");
        QVERIFY(QFile::exists(ProgramFolder() + "/Picture/WarningDialog/BackGround.png"));
        QVERIFY(wait.windowFlags() & Qt::FramelessWindowHint);
        // The picture's rounded corners let the desktop through, not a light window colour.
        const QImage shot = wait.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0).alpha(), 0);
        QVERIFY(shot.pixelColor(shot.width() / 2, shot.height() / 2).alpha() == 255);
    }

    void messageFollowsWaitTextIndex()
    {
        // WaitTextIndex is read when the dialog is built, so each dialog keeps the text chosen at
        // its construction.
        WaitTextIndex = 1;
        UpDataParam importing(nullptr);
        WaitTextIndex = 0;
        UpDataParam waiting(nullptr);
        const QLabel* importText = importing.findChild<QLabel*>("label");
        const QLabel* waitText = waiting.findChild<QLabel*>("label");
        QVERIFY(importText && waitText);
        QVERIFY(!importText->text().isEmpty());
        QVERIFY(importText->text() != waitText->text());
    }
};

VVM_TEST_MAIN(TestUpDataParam)
#include "TestUpDataParam.moc"
