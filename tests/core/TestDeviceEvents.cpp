/*
 * Drives device events through a simulated HID library and checks what each one does.
 * tracingCallback wraps DeviceEventCallback and records, per event, the library calls and hub log
 * entries made before the handler returned; traces are appended under a mutex because the test
 * thread reads them while callbacks add them. init resets process state, attaches a cable mouse
 * and a receiver, opens the cable and installs a loaded factory record, then empties calls, traces
 * and hub so setup never shows in expectations. Tests inject events or trigger reads, poll
 * traceCount with QTRY, then compare traces with tabled expectations; cleanup stops the server and
 * waits for the simulator to go idle.
 */
#include "core/ConfigIni.h"
#include "core/DeviceEvents.h"
#include "core/DeviceSetters.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "platform/Registry.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/HubLog.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
    // What one event's handling did: its library calls and the hub entries made before it returned.
    struct Trace
    {
        // Second header byte, the event kind, or 0 when the header is shorter than two bytes.
        int kind = 0;
        // Names of library calls made while the handler ran, taken from the count recorded just
        // before it.
        QStringList calls;
        // Hub log entries appended during the handler, in order.
        QStringList hub;
    };

    std::mutex traceMutex; // a standard lock: a thread-sanitizer build sees what it orders
    // Appended in the order callbacks finish; tests read it only through traceCount, traceAt or
    // under traceMutex.
    QVector<Trace> traces;
    // Set in initTestCase to the test object's hub so the free callback can snapshot it.
    HubLog* hubLog = nullptr;

    // Number of callbacks currently running; cleanup requires it to be 0 once the simulator is
    // idle.
    std::atomic<int> inCallback{0};

    // Installed by open through UsbServerC_Start. Counts are taken before the event is handed to
    // DeviceEventCallback, so a trace holds only what that handler did, not replies to its
    // requests, which arrive as later traces.
    void tracingCallback(const uint8_t* header, int headerLen, const uint8_t* payload, int payloadLen)
    {
        ++inCallback;
        const int callsBefore = HIDUsbSim::callNames().size();
        const int hubBefore = hubLog->size();
        DeviceEventCallback(header, headerLen, payload, payloadLen);
        Trace trace;
        // Example: header(8, 1, 0) is {0, 8, 0, 1, 0}, so kind 8; a one-byte header gives 0, as
        // the first eventTable row checks.
        trace.kind = headerLen > 1 ? header[1] : 0;
        trace.calls = libraryCalls(callsBefore);
        trace.hub = hubLog->entries().mid(hubBefore);
        // Appending under the lock keeps traceCount and traceAt from reading a vector that is
        // being resized.
        std::lock_guard<std::mutex> lock(traceMutex);
        traces.append(trace);
        // Decremented only after the append, so inCallback at 0 means every finished event is
        // already in traces.
        --inCallback;
    }

    int traceCount()
    {
        std::lock_guard<std::mutex> lock(traceMutex);
        return traces.size();
    }

    Trace traceAt(int index)
    {
        std::lock_guard<std::mutex> lock(traceMutex);
        // value() gives a default Trace, kind 0 with empty lists, for an index not yet filled
        // instead of asserting.
        return traces.value(index);
    }

    // Five bytes: byte 1 is the kind, byte 3 the sub-code, byte 4 the command, bytes 0 and 2 stay
    // zero. Example: header(8, 0, 4) is {0, 8, 0, 0, 4}, the current-DPI row.
    QByteArray header(int kind, int subCode = 0, int command = 0)
    {
        const char bytes[5] = {0, char(kind), 0, char(subCode), char(command)};
        return QByteArray(bytes, 5);
    }

    // Every button carries a key record and a small macro, so clearing shows.
    FlashDataMap recordWithKeys(uint8_t mid)
    {
        // The factory record keeps the settings bytes matching the model; only the 16 key records
        // and macro blocks are filled.
        FlashDataMap record = HIDUsbSim::factoryRecord(mid);
        for (int button = 0; button < 16; ++button) {
            KeyRecord& keys = record.keyRecords[button];
            keys.count = 1;
            // Button n gets key code 4 + n, e.g. button 2 gets 6, so every button's data differs
            // and a wrong button surviving would show.
            keys.events[0] = KeyEvent{0, 1, uint16_t(4 + button), 10};
            MacroBlock& macro = record.macroBlocks[button];
            macro.nameLength = 1;
            // Names run from 'A' for button 0 to 'P' for button 15.
            macro.name[0] = uint8_t('A' + button);
            macro.count = 1;
            macro.events[0] = KeyEvent{0, 1, uint16_t(4 + button), 20};
        }
        return record;
    }

    // Calls every whole image starts with, in order; wholeImage appends the model-specific reads
    // and the final update.
    const QStringList wholeImageRequests{
        "ProtocolDataParser",         "UsbServer_ReadDPILed", "UsbServer_ReadBatteryLevel",
        "UsbServer_ReadVersion",      "UsbServer_ReadConfig",
    };
} // namespace

class TestDeviceEvents : public QObject
{
    Q_OBJECT

private:
    HubLog m_hub;
    // Simulator handles from attach in init, -1 before it.
    int m_cable = -1;
    int m_receiver = -1;
    // Reloaded in each init so catalogue text loaded by one test does not reach the next.
    QString m_shippedConfig;
    // Replaces the catalogue for resetDone; restored in cleanupTestCase.
    CatalogueFixture m_catalogue;

    // Makes handle the current device: fills DeviceAllInfo from the simulator, sets the current
    // path, then starts the server with tracingCallback. Tests pass driveIndex 0 for the cable and
    // 1 for the receiver.
    void open(int handle, int driveIndex)
    {
        const QByteArray path = HIDUsbSim::path(handle);
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        DeviceAllInfo info;
        info.path = QString::fromUtf8(path);
        // Mid in the high byte, cid in the low; e.g. cid 0x2B and mid 0x11 give 0x112B, the ids
        // cache file names are built from.
        info.ids = uint16_t(device.cid | device.mid << 8);
        info.mode = device.mode;
        info.wired = IsWiredMode(device.mode);
        info.driveIndex = driveIndex;
        SetCurrentDeviceInfo(info);
        SetCurrentDevicePath(path);
        // Info and path are set before the server starts, so events it delivers are handled
        // against this device.
        UsbServerC_Start(path.constData(), path.constData(), tracingCallback);
    }

    // Waits for count traced events after clearing the earlier ones.
    void resetTraces()
    {
        // Only empties the list under the lock; callers then poll traceCount themselves.
        std::lock_guard<std::mutex> lock(traceMutex);
        traces.clear();
    }

    // Loads catalogue text for drives 1 and 2 with MIDs 17 and 18, the given Adveanced value and
    // six KeyParam entries. Only KeyParam3 varies; entry k otherwise reads 0x01,0x0k,0x00, e.g.
    // KeyParam5 is 0x01,0x05,0x00.
    void useConfig(const QString& adveanced, const QString& keyParam3)
    {
        CatalogueText text;
        for (int n = 1; n <= 2; ++n) {
            text.drive(n, "MID", QString::number(16 + n)).drive(n, "Adveanced", adveanced);
            for (int k = 1; k <= 6; ++k) {
                const QString value = k == 3 ? keyParam3 : QStringLiteral("0x01,0x0%1,0x00").arg(k);
                text.drive(n, QStringLiteral("KeyParam%1").arg(k), value);
            }
        }
        QVERIFY(m_catalogue.load(text));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Published before any test so tracingCallback can reach the hub.
        hubLog = &m_hub;
        // Taken before any test loads catalogue text, so it is the shipped configuration.
        m_shippedConfig = ConfigIni::Instance()->Path();
    }

    void init()
    {
        // Order matters: state and config first, then a fresh simulator with both devices, then
        // the cable opened with a loaded factory record so read replies are sent back by default.
        // Calls, traces and hub are cleared last so setup activity stays out of every expectation.
        ResetProcessState();
        ConfigIni::Instance()->LoadFrom(m_shippedConfig);
        HIDUsbSim::resetEmpty();
        m_cable = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        m_receiver = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
        open(m_cable, 0);
        SetCurrentDataMap(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
        RecordLoaded = true;
        BatteryAsText = 1;
        HIDUsbSim::clearCalls();
        resetTraces();
        m_hub.clear();
    }

    // No answer of this test may reach the next one's log.
    void cleanup()
    {
        // Stopping the server and then waiting for the simulator to go idle ensures no reply to
        // this test's requests is still in flight.
        UsbServer_Exit();
        QVERIFY(HIDUsbSim::waitIdle());
        QCOMPARE(inCallback.load(), 0);
        // Delivers events still posted to this thread so they land before the next init clears the
        // hub.
        QCoreApplication::sendPostedEvents();
        // Returns timing to normal speed in case a test changed it.
        Timing::setScale(1.0);
    }

    void cleanupTestCase()
    {
        // Puts back the catalogue replaced by useConfig.
        m_catalogue.restore();
    }

    // offset: where the record changed (-1: unchanged); bytes: what it holds there afterwards.
    void eventTable_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("hub");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");

        // A zero image of full flash size, which the library refuses as a whole image, so only
        // ProtocolDataParser is called.
        const QByteArray image(HIDUSB_FLASH_IMAGE_SIZE, '\0');
        const QStringList none;
        const QStringList send{"ProtocolDataUpdate"};
        // The single byte 0x08 is not read as a kind, so nothing is handled even though 8 is the
        // read-reply kind.
        QTest::newRow("one-byte header is kind 0") << QByteArray(1, '\x08') << image << none << none << -1 << QByteArray();
        QTest::newRow("read reply with sub-code 1") << header(8, 1, 0) << image << none << none << -1 << QByteArray();
        QTest::newRow("whole image the library refuses is not sent back")
            << header(8, 0, 0) << image << none << QStringList{"ProtocolDataParser"} << -1 << QByteArray();
        QTest::newRow("unknown kind") << header(99) << QByteArray(10, '\1') << none << none << -1 << QByteArray();
        // Command 0 is report rate: 3 lands at record offset 0 and the record is sent back with
        // ProtocolDataUpdate, since RecordLoaded is true.
        QTest::newRow("report rate") << header(8, 0, 0) << QByteArray("\x03") << QStringList{"ReportRate(3)"} << send
                                     << 0x00 << QByteArray("\x03");
        QTest::newRow("current DPI level") << header(8, 0, 4) << QByteArray("\x02") << QStringList{"DPI(2)"} << send
                                           << 0x02 << QByteArray("\x02");
        // Payloads of the wrong length change nothing and call nothing; the rows named by a byte
        // count probe one size off the accepted one.
        QTest::newRow("DPI level of two bytes") << header(8, 0, 4) << QByteArray("\x02\x02") << none << none << -1
                                                << QByteArray();
        // The first four of eight bytes are written at 0x3F and sent with BufferToDPILed instead
        // of a whole update.
        QTest::newRow("DPI light") << header(8, 0, 0x4C) << QByteArray("\x02\x03\x04\x01\0\0\0\0", 8)
                                   << QStringList{"DPILed"} << QStringList{"BufferToDPILed"} << 0x3F
                                   << QByteArray("\x02\x03\x04\x01");
        QTest::newRow("DPI light of seven bytes") << header(8, 0, 0x4C) << QByteArray(7, '\2') << none << none << -1
                                                  << QByteArray();
        // Seven of nine bytes land at 0x43 and go out with BufferToLedBar.
        QTest::newRow("light bar") << header(8, 0, 0xA0) << QByteArray("\x05\x10\x20\x30\x02\x40\x01\0\0", 9)
                                   << QStringList{"Light"} << QStringList{"BufferToLedBar"} << 0x43
                                   << QByteArray("\x05\x10\x20\x30\x02\x40\x01");
        QTest::newRow("unknown command") << header(8, 0, 0x33) << QByteArray("\x01") << none << none << -1
                                         << QByteArray();
        // Profile 2 reaches the hub as ConfigUI(4,2,1); a two-byte payload gives ConfigUI(0,0,0)
        // instead.
        QTest::newRow("active profile") << header(14) << QByteArray("\x02") << QStringList{"ConfigUI(4,2,1)"} << none
                                        << -1 << QByteArray();
        QTest::newRow("profile of two bytes") << header(14) << QByteArray("\x02\x00", 2)
                                              << QStringList{"ConfigUI(0,0,0)"} << none << -1 << QByteArray();
        QTest::newRow("long range off") << header(23) << QByteArray(10, '\0') << QStringList{"LongRange(0)"} << none
                                        << -1 << QByteArray();
        QTest::newRow("long range of nine bytes") << header(23) << QByteArray(9, '\0') << none << none << -1
                                                  << QByteArray();
        // Byte 0x37 is level 55, reported as Battery(1,55,1) and followed by a status read.
        QTest::newRow("battery") << header(4) << QByteArray("\x37\x01") << QStringList{"Battery(1,55,1)"}
                                 << QStringList{"GetDeviceBatteryStatus"} << -1 << QByteArray();
        QTest::newRow("battery of one byte") << header(4) << QByteArray("\x37") << none << none << -1 << QByteArray();
        // Seven flag bytes; the reads after GetDeviceStatusChanged must be requested in exactly
        // this order.
        QTest::newRow("status change asks in its order")
            << header(10) << QByteArray("\x01\x01\x00\x01\x00\x01\x01", 7) << none
            << QStringList{"GetDeviceStatusChanged", "UsbServer_ReadCurrentDPI", "UsbServer_ReadReportRate",
                           "UsbServer_ReadBatteryLevel", "UsbServer_ReadLedBar", "UsbServer_ReadDPILed"}
            << -1 << QByteArray();
        QTest::newRow("status change of six bytes") << header(10) << QByteArray(6, '\1') << none << none << -1
                                                    << QByteArray();
        QTest::newRow("receiver LED changed") << header(21) << QByteArray(3, '\7') << QStringList{"RGB(0)"} << none
                                              << -1 << QByteArray();
    }
    void eventTable()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, hub);
        QFETCH(QStringList, calls);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);

        // The expected record is the current one with the row's bytes spliced in at offset, or
        // left whole when offset is -1.
        QByteArray expected = recordBytes(CurrentDataMap());
        if (offset >= 0)
            expected.replace(offset, bytes.size(), bytes);

        HIDUsbSim::injectEvent(header, payload);
        QTRY_VERIFY(traceCount() >= 1); // requests made here are answered by later events
        // Only the first trace is checked; replies to its requests arrive as later traces.
        const Trace trace = traceAt(0);
        QCOMPARE(trace.hub, hub);
        QCOMPARE(trace.calls, calls);
        QCOMPARE(recordBytes(CurrentDataMap()), expected);
    }

    // Before its own image arrived the live record is another device's: a reply changes it but sends nothing.
    void replyBeforeWholeImage()
    {
        RecordLoaded = false;
        HIDUsbSim::injectEvent(header(8, 0, 0), QByteArray("\x03"));
        QTRY_COMPARE(traceCount(), 1);
        QCOMPARE(traceAt(0).hub, QStringList{"ReportRate(3)"});
        QCOMPARE(traceAt(0).calls, QStringList());
    }

    void wholeImage_data()
    {
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("hub");
        // Entries every whole image ends with, shown after any receiver entries.
        const QStringList handOver{"UIButton applied=00", "Light", "Sensor", "Form"};
        // The cable has no LED read; both devices ask long range before the final
        // ProtocolDataUpdate.
        QTest::newRow("cable mouse: no LED read, long range asked")
            << false << wholeImageRequests + QStringList{"UsbFinderC_GetLongRangeMode", "ProtocolDataUpdate"} << handOver;
        QTest::newRow("4 kHz receiver with long range on")
            << true
            << wholeImageRequests
                   + QStringList{"UsbFinderC_Get4KDongleRGBValue", "UsbFinderC_GetLongRangeMode", "ProtocolDataUpdate"}
            << QStringList{"RGB(1)", "LongRange(1)"} + handOver;
    }
    void wholeImage()
    {
        QFETCH(bool, receiver);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, hub);
        const int handle = receiver ? m_receiver : m_cable;
        // Long range is set on the receiver in both rows, so the receiver row reports
        // LongRange(1).
        HIDUsbSim::modify(m_receiver, [](HIDUsbSim::Device& device) { device.longRange = true; });
        open(handle, receiver ? 1 : 0);
        // Starts as a device whose image has not arrived; the test checks that handling it sets
        // PassOnline and leaves WorkerRunRequested set.
        SetCurrentDataMap(FlashDataMap{});
        RecordLoaded = false;
        SensorApplied = true;
        ButtonApplied = true;
        PassOnline = false;
        WorkerRunRequested = true;
        HIDUsbSim::clearCalls();

        // The reply to this read is the whole image, so its handling is the first trace.
        UsbServer_ReadAllFlashData();
        QTRY_VERIFY(traceCount() >= 1);
        const Trace trace = traceAt(0);
        QCOMPARE(trace.kind, int(HIDUSB_EVENT_READ_REPLY));
        QCOMPARE(trace.calls, calls);
        QCOMPARE(trace.hub, hub);
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        // The live record becomes the device's active profile, and the hub receives that same
        // record.
        QCOMPARE(CurrentDataMap(), device.profiles[device.activeProfile]);
        QCOMPARE(m_hub.lastRecord(), CurrentDataMap());
        QVERIFY(RecordLoaded);
        QVERIFY(PassOnline);
        QVERIFY(WorkerRunRequested); // a pass asked for meanwhile is not cancelled
        // Names follow Device_CID<cid>_MID<mid>.bin from the opened device's ids.
        QCOMPARE(OpenedCacheName(), receiver ? QStringLiteral("Device_CID2B_MID12.bin")
                                             : QStringLiteral("Device_CID2B_MID11.bin"));
    }

    // kept: 0-based buttons whose key record and macro survive the image that follows a reset.
    void resetDone_data()
    {
        QTest::addColumn<bool>("receiver");
        QTest::addColumn<QString>("adveanced");
        QTest::addColumn<QString>("keyParam3");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("hub");
        QTest::addColumn<QList<int>>("kept");

        // With keyRecord as KeyParam3, button 3 (index 2) keeps its key record and macro after the
        // reset; with plain, no button does.
        const QString plain = QStringLiteral("0x01,0x04,0x00");
        const QString keyRecord = QStringLiteral("0x05,0x02,0x04");
        const QString battery = QStringLiteral("UsbServer_SetBatteryOptimizeEnable");
        const QString read = QStringLiteral("UsbServer_ReadAllFlashData");
        // Adveanced with two items sets the receiver features: -1,-1 sets neither, 1,2 on a
        // receiver gives RGB(2) and LongRange(1), 0,3 on a cable gives only LongRange(0). One item
        // or none sets no feature.
        QTest::newRow("button 3 defaults to a key record") << false << "-1,-1" << keyRecord
                                                          << QStringList{battery, read} << QStringList()
                                                          << QList<int>{2};
        QTest::newRow("no key record defaults") << false << "-1,-1" << plain << QStringList{battery, read}
                                                << QStringList() << QList<int>{};
        QTest::newRow("receiver LED and long range defaults")
            << true << "1,2" << plain
            << QStringList{battery, "UsbFinderC_Set4KDongleRGB", "UsbFinderC_SetLongRangeMode", read}
            << QStringList{"RGB(2)", "LongRange(1)"} << QList<int>{};
        QTest::newRow("long range off, no LED on a cable")
            << false << "0,3" << plain << QStringList{battery, "UsbFinderC_SetLongRangeMode", read}
            << QStringList{"LongRange(0)"} << QList<int>{};
        QTest::newRow("one item is no feature") << true << "1" << plain << QStringList{battery, read}
                                                << QStringList() << QList<int>{};
        QTest::newRow("no items") << true << "" << plain << QStringList{battery, read} << QStringList()
                                  << QList<int>{};
    }
    void resetDone()
    {
        QFETCH(bool, receiver);
        QFETCH(QString, adveanced);
        QFETCH(QString, keyParam3);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, hub);
        QFETCH(QList<int>, kept);

        useConfig(adveanced, keyParam3);
        const int handle = receiver ? m_receiver : m_cable;
        const uint8_t mid = receiver ? HIDUsbSim::Model2Mid : HIDUsbSim::Model1Mid;
        const FlashDataMap withKeys = recordWithKeys(mid);
        // Every profile holds the keyed record, so any key data left in the live record afterwards
        // came from the device.
        HIDUsbSim::modify(handle, [&](HIDUsbSim::Device& device) {
            device.profiles.fill(withKeys);
            device.longRange = true;
        });
        open(handle, receiver ? 1 : 0);
        HIDUsbSim::clearCalls();

        // Kind 9 with no payload; its trace comes first and the image read it requests comes
        // second.
        HIDUsbSim::injectEvent(header(9), QByteArray());
        QTRY_VERIFY(traceCount() >= 2);
        const Trace reset = traceAt(0);
        QCOMPARE(reset.kind, 9);
        QCOMPARE(reset.calls, calls);
        QCOMPARE(reset.hub, hub);
        // The receiver's LED meaning is checked only when the reset sent RGB(2).
        if (receiver && hub.contains("RGB(2)"))
            QCOMPARE(int(HIDUsbSim::device(handle).ledMeaning), 2);

        const Trace image = traceAt(1);
        QCOMPARE(image.kind, int(HIDUSB_EVENT_READ_REPLY));
        // The image right after the reset skips the long-range and LED reads and sends the record
        // back exactly once.
        QVERIFY(!image.calls.contains("UsbFinderC_GetLongRangeMode"));
        QVERIFY(!image.calls.contains("UsbFinderC_Get4KDongleRGBValue"));
        QCOMPARE(image.calls.count("ProtocolDataUpdate"), 1);
        const FlashDataMap live = CurrentDataMap();
        // Buttons not kept must be all zero in both key record and macro; kept ones must equal the
        // device's.
        for (int button = 0; button < 16; ++button) {
            const bool keeps = kept.contains(button);
            const KeyRecord zeroKeys{};
            const MacroBlock zeroMacro{};
            QCOMPARE(std::memcmp(&live.keyRecords[button], keeps ? &withKeys.keyRecords[button] : &zeroKeys,
                                 sizeof zeroKeys),
                     0);
            QCOMPARE(std::memcmp(&live.macroBlocks[button], keeps ? &withKeys.macroBlocks[button] : &zeroMacro,
                                 sizeof zeroMacro),
                     0);
        }
        QCOMPARE(std::memcmp(&live, &withKeys, 0x7C), 0); // the settings themselves came from the device
        // The reset flags are consumed by that image, so a later read behaves normally.
        QVERIFY(!AfterResetClearKeys);
        QVERIFY(!AfterResetSkipReceiver);
        QVERIFY(KeyRecordDefaultButtons.isEmpty());

        // Only the first image after the reset skips the receiver reads.
        const auto images = [] {
            std::lock_guard<std::mutex> lock(traceMutex);
            QVector<Trace> found;
            for (const Trace& trace : qAsConst(traces)) {
                // Whole-image traces are recognised by ProtocolDataParser as their first call.
                if (trace.calls.value(0) == QLatin1String("ProtocolDataParser"))
                    found.append(trace);
            }
            return found;
        };
        UsbServer_ReadAllFlashData();
        // Waits for the second image, the one requested just above.
        QTRY_COMPARE(images().size(), 2);
        QVERIFY(images().at(1).calls.contains("UsbFinderC_GetLongRangeMode"));
    }

    void version()
    {
        // 0x010B is expected back as "v1.b": high byte 1, low byte 0x0B in lower-case hex.
        HIDUsbSim::modify(m_cable, [](HIDUsbSim::Device& device) { device.mouseVersion = 0x010B; });
        HIDUsbSim::injectEvent(header(18), QByteArray());
        QTRY_COMPARE(traceCount(), 1);
        QCOMPARE(traceAt(0).calls, QStringList{"UsbFinderC_GetVersion"});
        // QTRY because the hub entry may arrive after the callback's trace.
        QTRY_COMPARE(m_hub.entries(), QStringList{"Setver(0)"});
        QCOMPARE(CurrentDeviceInfo().firmwareVersion, QStringLiteral("v1.b"));
        // The version is also stored in the registry under MouseVer4317.
        QCOMPARE(Registry::value(MouseDriveTestKey(), QStringLiteral("MouseVer4317")).toString(),
                 QStringLiteral("v1.b"));
    }

    // Profile switches closer together than 3000 ms give one re-read; the clock is advanced by hand.
    void profileThrottle_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("reReads");
        // At exactly 3000 ms the switches still count as too close; only 3001 ms and more give a
        // second re-read.
        QTest::newRow("2 s apart") << 2000 << 1;
        QTest::newRow("exactly 3 s apart") << 3000 << 1;
        QTest::newRow("3001 ms apart") << 3001 << 2;
        QTest::newRow("4 s apart") << 4000 << 2;
    }
    void profileThrottle()
    {
        QFETCH(int, gapMs);
        QFETCH(int, reReads);
        // Time moves only on advance, so each gap is exact.
        ManualClock clock;
        // Invalidating the throttle timer makes the first switch always re-read.
        ReReadThrottle.invalidate();
        int count = 0;
        for (int change = 0; change < 2; ++change) {
            if (change > 0)
                clock.advance(gapMs);
            // Cleared before each switch so each pass sees only its own request; a re-read and a
            // restart must be requested together.
            ReReadRequested = false;
            RestartPending = false;
            resetTraces();
            HIDUsbSim::switchProfile(m_cable, uint8_t(change + 1));
            QTRY_VERIFY(traceCount() >= 1);
            QCOMPARE(traceAt(0).kind, int(HIDUSB_EVENT_STATUS_CHANGED));
            QCOMPARE(bool(ReReadRequested), bool(RestartPending));
            count += ReReadRequested ? 1 : 0;
        }
        QCOMPARE(count, reReads);
    }
};

VVM_TEST_GUILESS_MAIN(TestDeviceEvents)
#include "TestDeviceEvents.moc"
