/*
 * Checks how answers and device events reach the program: requests made with the UsbServer_ calls
 * are answered later, through the callback given to UsbServerC_Start. EventRecorder records each
 * answer together with the thread its callback ran on. Before each test, init empties HIDUsbSim,
 * makes answers arrive without delay, clears the recorder, attaches a model-1 cable mouse and a 4
 * kHz model-2 receiver, and opens the receiver, so every test begins with that connection open.
 * Tests cover the layout of each answer, one-at-a-time delivery off the caller's thread, queuing
 * of requests made inside a callback, offline handling, factory resets, device-side change events,
 * HIDUsbSim::waitIdle and the log of records sent.
 */
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "protocol/FlashDataMap.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

// Registering the two std::function types lets them be used as QTest data columns.
Q_DECLARE_METATYPE(std::function<bool()>)
Q_DECLARE_METATYPE(std::function<void(int)>)

class TestEventThread : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answers_data();
    void answers();
    void eventsOffCallerThreadAndSerial();
    void requestsInsideCallbackAreQueued();
    void directCallsPromptWhileCallbackBlocked_data();
    void directCallsPromptWhileCallbackBlocked();
    void closedConnectionEventsDropped();
    void resetWhileAnAnswerWaits();
    void wholeImageHeldWhileOffline();
    void otherReadsDroppedWhileOffline();
    void factoryReset();
    void factoryResetGivesTheModelsRecord_data();
    void factoryResetGivesTheModelsRecord();
    void profileSwitch();
    void deviceSideChanges_data();
    void deviceSideChanges();
    void receiverEvents();
    void injectedEventAsItStands();
    void waitIdle_data();
    void waitIdle();
    void waitIdleFalseWhileCallbackRuns();
    void waitIdleLetsHandOverThrough();
    void sentRecordsInOrder();

private:
    // Opens a connection to the simulated device, passing its path for both arguments; a failed
    // start fails the test but returns only from this helper.
    void open(int handle);
    // Handles of the two simulated devices attached by init; each is -1 until init runs.
    int m_mouse = -1;
    int m_receiver = -1;
};

// Runs before every test; resetWhileAnAnswerWaits also calls it in the middle, to reset while an
// answer is queued.
void TestEventThread::init()
{
    HIDUsbSim::resetEmpty();
    // With no delay, each answer is due at once, so tests wait only on delivery.
    HIDUsbSim::setAnswerDelay(0);
    EventRecorder::clear();
    m_mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid);
    // Battery 80 shows in the battery answer as byte 0x50.
    receiver.battery = 80;
    receiver.ledMeaning = 2;
    m_receiver = HIDUsbSim::attach(receiver);
    open(m_receiver);
}

void TestEventThread::open(int handle)
{
    const QByteArray path = HIDUsbSim::path(handle);
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback));
}

// Each row pairs a request with the answer it must produce: kind and command as the recorder reads
// them from the header, the exact payload where one is given, and its length. The DPI light and
// light bar payloads are bytes copied from the factory record starting at dpiLightMode and at
// lightMode, padded with zeros, so they depend on the record's field order.
void TestEventThread::answers_data()
{
    QTest::addColumn<std::function<bool()>>("request");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("payload"); // empty: only the length below is checked
    QTest::addColumn<int>("length");

    // Expected values come from the model-2 factory record, because the open receiver carries a
    // model-2 mouse.
    const FlashDataMap factory = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
    QTest::newRow("whole image") << std::function<bool()>(UsbServer_ReadAllFlashData) << 8 << 0 << QByteArray()
                                 << int(HIDUSB_FLASH_IMAGE_SIZE);
    QTest::newRow("report rate") << std::function<bool()>(UsbServer_ReadReportRate) << 8 << 0
                                 << QByteArray(1, char(factory.reportRate)) << 1;
    QTest::newRow("current DPI") << std::function<bool()>(UsbServer_ReadCurrentDPI) << 8 << 4
                                 << QByteArray(1, char(factory.currentDpiLevel)) << 1;
    QTest::newRow("DPI light") << std::function<bool()>(UsbServer_ReadDPILed) << 8 << 0x4C
                               << QByteArray(reinterpret_cast<const char*>(&factory.dpiLightMode), 4)
                                      + QByteArray(4, '\0')
                               << 8;
    QTest::newRow("light bar") << std::function<bool()>(UsbServer_ReadLedBar) << 8 << 0xA0
                               << QByteArray(reinterpret_cast<const char*>(&factory.lightMode), 7) + QByteArray(2, '\0')
                               << 9;
    QTest::newRow("battery") << std::function<bool()>(UsbServer_ReadBatteryLevel) << 4 << 0 << QByteArray("\x50\x00", 2)
                             << 2;
    QTest::newRow("profile") << std::function<bool()>(UsbServer_ReadConfig) << 14 << 0 << QByteArray(1, '\0') << 1;
    QTest::newRow("version") << std::function<bool()>(UsbServer_ReadVersion) << 18 << 0 << QByteArray() << 2;
    QTest::newRow("pair status") << std::function<bool()>(UsbServer_ReadDonglePairStatus) << 6 << 0
                                 << QByteArray(1, '\x02') << 1;
}

void TestEventThread::answers()
{
    QFETCH(std::function<bool()>, request);
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(QByteArray, payload);
    QFETCH(int, length);
    // The request only queues work and returns true; the answer arrives on the library thread, so
    // the count is polled.
    QVERIFY(request());
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    const EventRecorder::Event event = EventRecorder::events().first();
    QCOMPARE(event.header.size(), HIDUSB_EVENT_HEADER_LENGTH);
    QCOMPARE(event.kind(), kind);
    // Header byte 3 is 0 in every answer.
    QCOMPARE(int(uint8_t(event.header[3])), 0);
    QCOMPARE(event.command(), command);
    QCOMPARE(event.payload.size(), length);
    if (!payload.isEmpty())
        QCOMPARE(event.payload, payload);
    // After a version answer, GetVersion on the same path reports the shipped version.
    if (kind == HIDUSB_EVENT_VERSION)
        QCOMPARE(UsbFinderC_GetVersion(HIDUsbSim::path(m_receiver).constData()),
                 int(FirmwareImageFormat::ShippedVersion));
}

void TestEventThread::eventsOffCallerThreadAndSerial()
{
    // Requests from several threads at once; the callback lingers so overlap would show.
    EventRecorder::setHook([](const EventRecorder::Event&) { QThread::usleep(200); });
    // Four threads make ten battery requests each while this thread makes ten config requests, 50
    // in all.
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([] {
            for (int i = 0; i < 10; ++i)
                UsbServer_ReadBatteryLevel();
        });
    }
    for (int i = 0; i < 10; ++i)
        UsbServer_ReadConfig();
    for (std::thread& caller : callers)
        caller.join();
    QTRY_COMPARE(EventRecorder::events().size(), 50);
    // A maxConcurrent of 1 means no two callbacks overlapped, despite the 200 µs pause in each.
    QCOMPARE(EventRecorder::maxConcurrent(), 1);
    // Every callback ran on one thread, and that thread is not the test thread.
    const Qt::HANDLE libraryThread = EventRecorder::events().first().thread;
    QVERIFY(libraryThread != QThread::currentThreadId());
    for (const EventRecorder::Event& event : EventRecorder::events())
        QCOMPARE(event.thread, libraryThread);
}

void TestEventThread::requestsInsideCallbackAreQueued()
{
    std::atomic<bool> inside{false};
    std::atomic<int> reentered{0};
    // The hook does what the program does with a whole image; any request made inside a callback
    // must be answered after that callback returns.
    EventRecorder::setHook([&](const EventRecorder::Event& event) {
        // exchange reports whether a callback was already inside when this one began; reentered
        // counts such overlaps and must stay 0.
        if (inside.exchange(true))
            ++reentered;
        // Only the whole-image answer triggers the follow-up requests, so the chain stops after
        // one round.
        if (event.kind() == HIDUSB_EVENT_READ_REPLY && event.payload.size() == HIDUSB_FLASH_IMAGE_SIZE) {
            // What the program does with a whole image: parse, ask for the rest, send it back.
            auto record = std::make_unique<FlashDataMap>();
            ProtocolDataParser(reinterpret_cast<const uint8_t*>(event.payload.constData()), record.get());
            UsbServer_ReadDPILed();
            UsbServer_ReadBatteryLevel();
            UsbServer_ReadVersion();
            UsbServer_ReadConfig();
            // The update is made from inside the callback and adds no event of its own, as the
            // expected count of five shows.
            ProtocolDataUpdate(record.get());
        }
        inside = false;
    });
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(EventRecorder::events().size(), 5);
    QCOMPARE(reentered.load(), 0);
    QList<int> kinds;
    for (const EventRecorder::Event& event : EventRecorder::events())
        kinds << event.kind();
    // The image answer comes first, then the four follow-up answers in the order they were
    // requested: DPI light 8, battery 4, version 18, config 14.
    QCOMPARE(kinds, (QList<int>{8, 8, 4, 18, 14}));
}

// Each row is a group of calls that must complete promptly while the event callback is blocked,
// both from inside that callback and from another thread.
void TestEventThread::directCallsPromptWhileCallbackBlocked_data()
{
    QTest::addColumn<std::function<void(int)>>("call");
    // pathOf looks the path up when the row runs, because the handle is known only then.
    const auto pathOf = [](int handle) { return HIDUsbSim::path(handle); };
    QTest::newRow("UsbServer_Exit") << std::function<void(int)>([](int) { UsbServer_Exit(); });
    QTest::newRow("UsbServerC_Start") << std::function<void(int)>([pathOf](int handle) {
        UsbServerC_Start(pathOf(handle).constData(), pathOf(handle).constData(), EventRecorder::eventCallback);
    });
    QTest::newRow("ProtocolDataUpdate") << std::function<void(int)>([](int) {
        const auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid));
        ProtocolDataUpdate(record.get());
    });
    QTest::newRow("receiver queries") << std::function<void(int)>([pathOf](int handle) {
        const QByteArray path = pathOf(handle);
        DongleRGB rgb{};
        UsbFinderC_Get4KDongleRGBValue(path.constData(), &rgb);
        UsbFinderC_Set4KDongleRGB(path.constData(), &rgb);
        uint8_t longRange = 0x73;
        UsbFinderC_GetLongRangeMode(path.constData(), &longRange);
        UsbFinderC_SetLongRangeMode(path.constData(), true);
        OnlineStatus status{};
        UsbFinderC_GetDeviceOnLineWithUsbAddress(path.constData(), &status);
        UsbFinderC_GetDeviceOnLine(path.constData());
        int version = 0;
        UsbFinderC_GetSlaveVersion(path.constData(), &version);
        UsbFinderC_GetVersion(path.constData());
        int count = 5;
        UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xD004", 1, 5, &count);
        UsbFinderC_GetDeviceInfo(nullptr, path.constData());
    });
    QTest::newRow("hot-plug registration") << std::function<void(int)>([](int) {
        StartUsbChanged([] {}, 600);
        StopUsbChanged();
    });
}

// The hook runs the row's call from inside the first battery callback and then blocks; meanwhile a
// second thread makes the same call and must finish within five seconds.
void TestEventThread::directCallsPromptWhileCallbackBlocked()
{
    QFETCH(std::function<void(int)>, call);
    // The callback blocks until released, as a blocking hand-over to a busy GUI thread would.
    auto release = std::make_shared<QSemaphore>();
    // Shared pointers give every copy of the hook the same semaphores and keep them alive as long
    // as any copy exists.
    auto entered = std::make_shared<QSemaphore>();
    std::atomic<bool> fromCallbackDone{false};
    // The handle is copied to a local, so the by-value capture holds the number itself.
    const int receiver = m_receiver;
    EventRecorder::setHook([=, &fromCallbackDone](const EventRecorder::Event& event) {
        if (event.kind() == HIDUSB_EVENT_BATTERY) {
            call(receiver); // callable from inside the event callback too
            fromCallbackDone = true;
            entered->release();
            release->acquire();
        }
    });
    QVERIFY(UsbServer_ReadBatteryLevel());
    // Waits until the callback has made its own call and is blocked.
    QVERIFY(entered->tryAcquire(1, 5000));
    QVERIFY(fromCallbackDone);

    std::atomic<bool> done{false};
    std::thread caller([&] {
        call(receiver);
        done = true;
    });
    // qWaitFor keeps processing events while it waits and returns false on timeout. The result is
    // checked only after release, so a call held up by the blocked callback can finish and the
    // join returns.
    const bool prompt = QTest::qWaitFor([&] { return done.load(); }, 5000);
    release->release();
    caller.join();
    QVERIFY(prompt);
}

void TestEventThread::closedConnectionEventsDropped()
{
    // A 30 ms delay keeps the battery answer queued when Exit closes the connection; requests made
    // after Exit fail.
    HIDUsbSim::setAnswerDelay(30);
    QVERIFY(UsbServer_ReadBatteryLevel());
    UsbServer_Exit();
    QVERIFY(!UsbServer_ReadConfig());
    // A new connection does not receive the old one's answers.
    open(m_mouse);
    QVERIFY(UsbServer_ReadVersion());
    // Answers come in order, so the old one was dropped before this arrives.
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    QCOMPARE(EventRecorder::events().first().kind(), int(HIDUSB_EVENT_VERSION));
}

void TestEventThread::resetWhileAnAnswerWaits()
{
    // The library thread waits for the due time of the first queued answer; a reset drops that answer,
    // and the thread, woken by the next request, must not read the dropped answer's time.
    HIDUsbSim::setAnswerDelay(60000);
    // A 60 s delay keeps the battery answer queued for the whole test.
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(!HIDUsbSim::waitIdle(50)); // still queued, its time far off
    // init clears the simulator and recorder and reopens the receiver with no delay, dropping the
    // queued answer.
    init();
    QVERIFY(UsbServer_ReadVersion());
    QVERIFY(HIDUsbSim::waitIdle());
    // Only the version answer arrives; the battery one was dropped with the reset.
    QCOMPARE(EventRecorder::events().size(), 1);
    QCOMPARE(EventRecorder::events().first().kind(), int(HIDUSB_EVENT_VERSION));
}

void TestEventThread::wholeImageHeldWhileOffline()
{
    // With the mouse behind the receiver powered off, the whole-image read is held rather than
    // dropped.
    HIDUsbSim::setPower(m_receiver, false);
    QVERIFY(!UsbFinderC_GetDeviceOnLine(HIDUsbSim::path(m_receiver).constData()));
    QVERIFY(UsbServer_ReadAllFlashData());
    QVERIFY(UsbServer_ReadDonglePairStatus()); // the receiver itself answers: proves the read was passed
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    // The pair status answer, though requested later, arrives first because the image is still
    // held.
    QCOMPARE(EventRecorder::events().first().kind(), int(HIDUSB_EVENT_PAIRING));
    HIDUsbSim::setPower(m_receiver, true);
    // Power returning releases the held image as the second event.
    QTRY_COMPARE(EventRecorder::events().size(), 2);
    QCOMPARE(EventRecorder::events().last().payload.size(), HIDUSB_FLASH_IMAGE_SIZE);
}

void TestEventThread::otherReadsDroppedWhileOffline()
{
    // Unlike the whole image, battery and DPI reads made while offline are dropped for good: after
    // coming back online, only the new config read adds an event.
    HIDUsbSim::setOnline(m_receiver, false);
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(UsbServer_ReadCurrentDPI());
    QVERIFY(UsbServer_ReadDonglePairStatus());
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    HIDUsbSim::setOnline(m_receiver, true);
    QVERIFY(UsbServer_ReadConfig());
    QTRY_COMPARE(EventRecorder::events().size(), 2);
    QCOMPARE(EventRecorder::events().first().kind(), int(HIDUSB_EVENT_PAIRING));
    QCOMPARE(EventRecorder::events().last().kind(), int(HIDUSB_EVENT_PROFILE));
}

void TestEventThread::factoryReset()
{
    // A record with report rate 8 and a macro on key 0 is sent, then a factory reset is requested.
    auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid));
    record->reportRate = 8;
    record->keyFunctions[0].type = KeyMacro;
    QVERIFY(ProtocolDataUpdate(record.get()));
    QVERIFY(UsbServer_SetClearSetting());
    QTRY_COMPARE(EventRecorder::eventsOfKind(HIDUSB_EVENT_RESET_DONE).size(), 1);
    // The first event recorded is the reset-done one, with an empty payload, so sending the record
    // added none.
    QCOMPARE(EventRecorder::events().first().payload.size(), 0);
    const HIDUsbSim::Device device = HIDUsbSim::device(m_receiver);
    // Profile 0 then equals the device's factory record byte for byte.
    QCOMPARE(std::memcmp(&device.profiles[0], &device.factory, sizeof(FlashDataMap)), 0);
}

// Each row gives the text lines the parsed image must yield. The first four are shared; the DPI
// line differs, with model 1 reaching 6400 and model 2 reaching 12800, and the last levels
// repeating in white.
void TestEventThread::factoryResetGivesTheModelsRecord_data()
{
    QTest::addColumn<bool>("cable"); // the model-1 mouse on its cable, else the model-2 receiver
    QTest::addColumn<QStringList>("expected");
    const QStringList settings = {
        "rate 1 levels 6 current 1 lift-off 1 debounce 2 motion sync 1 light off 6 performance 6",
        "DPI light mode 1 brightness 128 speed 3 on 1", "light mode 1 colour 2080ff speed 2 brightness 3 on 1",
        "buttons 1:01:00 1:02:00 1:04:00 1:08:00 1:10:00 2:01:00"};
    QTest::newRow("model 1")
        << true
        << settings + QStringList{"DPI 400 ff0000, 800 00ff00, 1600 0000ff, 2400 ffff00, 3200 00ffff, 6400 ff00ff, "
                                  "6400 ffffff, 6400 ffffff"};
    QTest::newRow("model 2")
        << false
        << settings + QStringList{"DPI 400 ff0000, 800 00ff00, 1600 0000ff, 2400 ffff00, 6400 00ffff, 12800 ff00ff, "
                                  "12800 ffffff, 12800 ffffff"};
}

// After a factory reset the whole image holds the model's factory settings and nothing else: no macro, no key
// record, no reserved byte, no function beyond the sixth button.
void TestEventThread::factoryResetGivesTheModelsRecord()
{
    QFETCH(bool, cable);
    QFETCH(QStringList, expected);
    // The cable row closes the receiver connection and opens the model-1 mouse instead.
    if (cable) {
        UsbServer_Exit();
        open(m_mouse);
    }
    // Both rows send the model-1 record, with every byte before macroBlocks set to 0x07 and one
    // event in macro block 2, so the reset must overwrite all of it.
    auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
    std::memset(record.get(), 0x07, offsetof(FlashDataMap, macroBlocks));
    record->macroBlocks[2].count = 1;
    record->macroBlocks[2].events[0] = KeyEvent{0, 1, 0x04, 20};
    QVERIFY(ProtocolDataUpdate(record.get()));
    QVERIFY(UsbServer_SetClearSetting());
    QTRY_COMPARE(EventRecorder::eventsOfKind(HIDUSB_EVENT_RESET_DONE).size(), 1);
    // The whole image is read back after the reset and parsed as the program would parse it.
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).size(), 1);
    const QByteArray image = EventRecorder::eventsOfKind(HIDUSB_EVENT_READ_REPLY).first().payload;
    QCOMPARE(image.size(), int(HIDUSB_FLASH_IMAGE_SIZE));
    auto parsed = std::make_unique<FlashDataMap>();
    QVERIFY(ProtocolDataParser(reinterpret_cast<const uint8_t*>(image.constData()), parsed.get()));

    const FlashDataMap& r = *parsed;
    // hex writes each byte as two lower-case digits, so 0x20, 0x80, 0xff becomes 2080ff.
    const auto hex = [](std::initializer_list<uint8_t> bytes) {
        QString text;
        for (uint8_t byte : bytes)
            text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
        return text;
    };
    QStringList levels;
    for (const DpiLevel& level : r.dpiLevels) {
        // A level's code is DPI / 50 - 1, in its first two bytes.
        QCOMPARE(level.code[1], level.code[0]);
        QCOMPARE(level.code[2], uint8_t(0));
        // For example, a code[0] of 7 gives (7 + 1) * 50 = 400.
        levels << QStringLiteral("%1 %2").arg((level.code[0] + 1) * 50).arg(hex({level.red, level.green, level.blue}));
    }
    QStringList buttons;
    for (int b = 0; b < 6; ++b) {
        const KeyFunction& key = r.keyFunctions[b];
        // Each button shows as type:value1:value2; inserting ':' at index 2 turns 0100 into 01:00,
        // giving 1:01:00.
        buttons << QStringLiteral("%1:%2").arg(key.type).arg(hex({key.value1, key.value2}).insert(2, ':'));
    }
    const QStringList shown = {
        QStringLiteral("rate %1 levels %2 current %3 lift-off %4 debounce %5 motion sync %6 light off %7 performance %8")
            .arg(r.reportRate)
            .arg(r.dpiLevelCount)
            .arg(r.currentDpiLevel)
            .arg(r.liftOffDistance)
            .arg(r.debounce)
            .arg(r.motionSync)
            .arg(r.lightOffTime)
            .arg(r.performanceTime),
        QStringLiteral("DPI light mode %1 brightness %2 speed %3 on %4")
            .arg(r.dpiLightMode)
            .arg(r.dpiLightBrightness)
            .arg(r.dpiLightSpeed)
            .arg(r.dpiLightOn),
        QStringLiteral("light mode %1 colour %2 speed %3 brightness %4 on %5")
            .arg(r.lightMode)
            .arg(hex({r.lightRed, r.lightGreen, r.lightBlue}))
            .arg(r.lightSpeed)
            .arg(r.lightBrightness)
            .arg(r.lightOn),
        QStringLiteral("buttons ") + buttons.join(QLatin1Char(' ')),
        QStringLiteral("DPI ") + levels.join(QStringLiteral(", "))};
    QCOMPARE(shown, expected);

    // Everything the lines above do not name is zero.
    auto rest = std::make_unique<FlashDataMap>();
    // The copy is cleared field by field below, so that only what the text lines did not check is
    // left to compare.
    std::memcpy(rest.get(), &r, sizeof(FlashDataMap));
    rest->reportRate = rest->dpiLevelCount = rest->currentDpiLevel = rest->liftOffDistance = rest->debounce = 0;
    rest->motionSync = rest->lightOffTime = rest->performanceTime = 0;
    std::memset(rest->dpiLevels, 0, sizeof rest->dpiLevels);
    rest->dpiLightMode = rest->dpiLightBrightness = rest->dpiLightSpeed = rest->dpiLightOn = 0;
    rest->lightMode = rest->lightRed = rest->lightGreen = rest->lightBlue = 0;
    rest->lightSpeed = rest->lightBrightness = rest->lightOn = 0;
    // Only the first six key functions were shown, so any function beyond them must already be
    // zero.
    std::memset(rest->keyFunctions, 0, 6 * sizeof(KeyFunction));
    QCOMPARE(*rest, zeroRecord());
}

void TestEventThread::profileSwitch()
{
    // Profile 2 gets report rate 64, so switching to it shows in the rate answer.
    HIDUsbSim::modify(m_receiver, [](HIDUsbSim::Device& device) { device.profiles[2].reportRate = 64; });
    // HIDUSB_PROFILE_COUNT is one past the last index and is refused.
    QVERIFY(!UsbServer_SetCurrentConfig(HIDUSB_PROFILE_COUNT));
    QVERIFY(UsbServer_SetCurrentConfig(2));
    QVERIFY(UsbServer_ReadConfig());
    QVERIFY(UsbServer_ReadReportRate());
    QTRY_COMPARE(EventRecorder::events().size(), 3);
    const QVector<EventRecorder::Event> events = EventRecorder::events();
    QCOMPARE(events[0].kind(), int(HIDUSB_EVENT_STATUS_CHANGED));
    // The switch first produces a status-changed event with byte 2 set, the same flag a
    // device-side profile switch sets.
    QCOMPARE(events[0].payload, QByteArray("\x00\x00\x01\x00\x00\x00\x00", 7));
    QCOMPARE(events[1].payload, QByteArray(1, '\x02'));
    // The config answer is 2 and the rate answer is 64, read from profile 2.
    QCOMPARE(events[2].payload, QByteArray(1, char(64)));
}

void TestEventThread::deviceSideChanges_data()
{
    // flag is the byte of the seven-byte status payload set to 1, and answer is the payload of the
    // re-read that follows. For example, changeLightBar(3, 10, 20, 30, 2, 5, false) sets byte 5
    // and reads back 03 0A 14 1E 02 05 00 plus two zero bytes.
    QTest::addColumn<std::function<void(int)>>("action");
    QTest::addColumn<int>("flag");
    QTest::addColumn<std::function<bool()>>("reRead");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("DPI button") << std::function<void(int)>([](int h) { HIDUsbSim::pressDpi(h, 4); }) << 0
                                << std::function<bool()>(UsbServer_ReadCurrentDPI) << QByteArray(1, '\x04');
    QTest::newRow("report rate") << std::function<void(int)>([](int h) { HIDUsbSim::changeReportRate(h, 32); }) << 1
                                 << std::function<bool()>(UsbServer_ReadReportRate) << QByteArray(1, char(32));
    QTest::newRow("profile") << std::function<void(int)>([](int h) { HIDUsbSim::switchProfile(h, 3); }) << 2
                             << std::function<bool()>(UsbServer_ReadConfig) << QByteArray(1, '\x03');
    QTest::newRow("DPI light") << std::function<void(int)>([](int h) { HIDUsbSim::changeDpiLight(h, 2, 4, 1, true); })
                               << 3 << std::function<bool()>(UsbServer_ReadDPILed)
                               << QByteArray("\x02\x04\x01\x01\x00\x00\x00\x00", 8);
    QTest::newRow("light bar") << std::function<void(int)>([](int h) {
        HIDUsbSim::changeLightBar(h, 3, 10, 20, 30, 2, 5, false);
    }) << 5 << std::function<bool()>(UsbServer_ReadLedBar)
                               << QByteArray("\x03\x0A\x14\x1E\x02\x05\x00\x00\x00", 9);
    QTest::newRow("battery") << std::function<void(int)>([](int h) { HIDUsbSim::setBattery(h, 15, true); }) << 6
                             << std::function<bool()>(UsbServer_ReadBatteryLevel) << QByteArray("\x0F\x01", 2);
}

void TestEventThread::deviceSideChanges()
{
    QFETCH(std::function<void(int)>, action);
    QFETCH(int, flag);
    QFETCH(std::function<bool()>, reRead);
    QFETCH(QByteArray, answer);
    action(m_mouse); // not the open device: no event
    action(m_receiver);
    // Only the receiver's change produces an event, so exactly one is polled for.
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    const EventRecorder::Event changed = EventRecorder::events().first();
    QCOMPARE(changed.kind(), int(HIDUSB_EVENT_STATUS_CHANGED));
    // Builds the expected payload: all zero except the row's flag.
    QByteArray flags(7, '\0');
    flags[flag] = 1;
    QCOMPARE(changed.payload, flags);
    QVERIFY(reRead());
    QTRY_COMPARE(EventRecorder::events().size(), 2);
    QCOMPARE(EventRecorder::events().last().payload, answer);
}

void TestEventThread::receiverEvents()
{
    // Long range is supported and on before the receiver switches it off.
    HIDUsbSim::modify(m_receiver, [](HIDUsbSim::Device& device) {
        device.longRangeSupported = true;
        device.longRange = true;
    });
    HIDUsbSim::setPower(m_receiver, false); // the receiver speaks for itself
    HIDUsbSim::changeReceiverLed(m_receiver, 3);
    HIDUsbSim::switchLongRangeOff(m_receiver);
    // The LED change and the long-range switch-off arrive as two events, in that order; the second
    // carries ten payload bytes.
    QTRY_COMPARE(EventRecorder::events().size(), 2);
    QCOMPARE(EventRecorder::events()[0].kind(), int(HIDUSB_EVENT_RECEIVER_LED));
    QCOMPARE(EventRecorder::events()[1].kind(), int(HIDUSB_EVENT_LONG_RANGE_OFF));
    QCOMPARE(EventRecorder::events()[1].payload.size(), 10);
    const QByteArray path = HIDUsbSim::path(m_receiver);
    DongleRGB rgb{};
    // The queries afterwards reflect both changes: meaning 3 and long range 0.
    QVERIFY(UsbFinderC_Get4KDongleRGBValue(path.constData(), &rgb));
    QCOMPARE(rgb.meaning, uint8_t(3));
    uint8_t longRange = 0x73;
    QVERIFY(UsbFinderC_GetLongRangeMode(path.constData(), &longRange));
    QCOMPARE(longRange, uint8_t(0));
}

void TestEventThread::injectedEventAsItStands()
{
    // An injected event is delivered as given, keeping its one-byte header even though it is
    // shorter than HIDUSB_EVENT_HEADER_LENGTH.
    HIDUsbSim::injectEvent(QByteArray(1, '\x08'), QByteArray(HIDUSB_FLASH_IMAGE_SIZE, '\x01'));
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    QCOMPARE(EventRecorder::events().first().header, QByteArray(1, '\x08'));
    QCOMPARE(EventRecorder::events().first().payload.size(), HIDUSB_FLASH_IMAGE_SIZE);
}

void TestEventThread::waitIdle_data()
{
    // start queues work on the library thread; delivered must hold the moment waitIdle returns.
    QTest::addColumn<std::function<void(int)>>("start");
    QTest::addColumn<std::function<bool()>>("delivered");
    // eventCount makes a check that exactly count events were recorded.
    const auto eventCount = [](int count) {
        return std::function<bool()>([count] { return EventRecorder::events().size() == count; });
    };
    // upgradeResult holds once no upgrade is running and the last upgrade packet has byte 1 equal
    // to 2 and byte 2 equal to success.
    const auto upgradeResult = [](char success) {
        return std::function<bool()>([success] {
            const QVector<QByteArray> packets = EventRecorder::upgradePackets();
            return !HIDUsbSim::upgradeRunning() && !packets.isEmpty() && packets.last()[1] == 2
                   && packets.last()[2] == success;
        });
    };
    // upgrade scripts the simulated upgrade's outcome, builds a mouse firmware image for the
    // mouse's mid at version 0x0200, and starts the upgrade with the given time limit.
    const auto upgrade = [](HIDUsbSim::UpgradeOutcome outcome, int timeoutMs) {
        return std::function<void(int)>([outcome, timeoutMs](int mouse) {
            HIDUsbSim::scriptUpgrade(outcome, 30);
            const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, HIDUsbSim::DefaultCid,
                                                              HIDUsbSim::device(mouse).mid, 0x0200, "m.bin", 0);
            QVERIFY(UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(image.constData()),
                                     EventRecorder::upgradeCallback, timeoutMs));
        });
    };
    QTest::newRow("nothing queued") << std::function<void(int)>([](int) {}) << eventCount(0);
    QTest::newRow("delayed answers") << std::function<void(int)>([](int) {
        HIDUsbSim::setAnswerDelay(40);
        UsbServer_ReadBatteryLevel();
        UsbServer_ReadConfig();
        UsbServer_ReadVersion();
    }) << eventCount(3);
    QTest::newRow("requests made inside callbacks") << std::function<void(int)>([](int) {
        HIDUsbSim::setAnswerDelay(10);
        // Each answer asks for the next, as the program's whole-image handling does.
        EventRecorder::setHook([](const EventRecorder::Event&) {
            if (EventRecorder::events().size() < 4)
                UsbServer_ReadConfig();
        });
        UsbServer_ReadConfig();
    }) << eventCount(4);
    QTest::newRow("pairing result after its delay") << std::function<void(int)>([](int) {
        HIDUsbSim::setPairingDelay(60);
        UsbServer_EnterDonglePairOnlyCid(HIDUsbSim::DefaultCid);
    }) << std::function<bool()>([] { return EventRecorder::eventsOfKind(HIDUSB_EVENT_PAIRING).size() == 1; });
    QTest::newRow("device-side change") << std::function<void(int)>([this](int) {
        HIDUsbSim::setAnswerDelay(30);
        HIDUsbSim::setBattery(m_receiver, 40, false);
    }) << eventCount(1);
    // A succeeding upgrade must end with success 1; a silent one, given 80 ms, must end with 0
    // once its limit passes.
    QTest::newRow("upgrade to its result") << upgrade(HIDUsbSim::UpgradeOutcome::Succeed, 10000) << upgradeResult(1);
    QTest::newRow("silent upgrade ended by its time limit")
        << upgrade(HIDUsbSim::UpgradeOutcome::Silent, 80) << upgradeResult(0);
}

// delivered is checked once, right after waitIdle returns true, so waitIdle must wait out delays,
// chained requests, pairing and upgrades.
void TestEventThread::waitIdle()
{
    QFETCH(std::function<void(int)>, start);
    QFETCH(std::function<bool()>, delivered);
    HIDUsbSim::setUpgradeStepDelay(5);
    start(m_mouse);
    QVERIFY(HIDUsbSim::waitIdle());
    QVERIFY(delivered());
}

// A callback that is still running counts as busy: waitIdle(20) gives false until the hook is
// released.
void TestEventThread::waitIdleFalseWhileCallbackRuns()
{
    auto release = std::make_shared<QSemaphore>();
    auto entered = std::make_shared<QSemaphore>();
    EventRecorder::setHook([=](const EventRecorder::Event&) {
        entered->release();
        release->acquire();
    });
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(entered->tryAcquire(1, 5000));
    QVERIFY(!HIDUsbSim::waitIdle(20));
    release->release();
    QVERIFY(HIDUsbSim::waitIdle());
}

// Each callback blocks until this thread runs a queued lambda, so waitIdle must let queued calls
// run on its thread while it waits, or neither side could move on; both callbacks hand over,
// leaving handedOver at 2.
void TestEventThread::waitIdleLetsHandOverThrough()
{
    // The callback waits for this thread, as a record handed to the pages does.
    std::atomic<int> handedOver{0};
    EventRecorder::setHook([&](const EventRecorder::Event&) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { ++handedOver; }, Qt::BlockingQueuedConnection);
    });
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(UsbServer_ReadConfig());
    QVERIFY(HIDUsbSim::waitIdle());
    QCOMPARE(handedOver.load(), 2);
}

void TestEventThread::sentRecordsInOrder()
{
    // bytesOf copies a value's raw bytes, the form in which the log stores a sent record.
    const auto bytesOf = [](const auto& value) {
        return QByteArray(reinterpret_cast<const char*>(&value), int(sizeof value));
    };
    const QByteArray receiverPath = HIDUsbSim::path(m_receiver);
    const QByteArray mousePath = HIDUsbSim::path(m_mouse);
    auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid));
    record->reportRate = 8;
    QVERIFY(ProtocolDataUpdate(record.get()));
    const QByteArray first = bytesOf(*record);
    fillEveryMacroBlock(*record); // beyond the image's capacity
    // The oversized record is refused, yet it is still logged with accepted false.
    QVERIFY(!ProtocolDataUpdate(record.get()));
    const QByteArray tooLarge = bytesOf(*record);
    const DongleRGB led{2, {}};
    QVERIFY(UsbFinderC_Set4KDongleRGB(receiverPath.constData(), &led));
    const DongleId id{{1, 2, 3}, 0, 1};
    // The id written to the receiver's own path is refused but still logged.
    QVERIFY(!UsbFinderC_SetDongleIDToMouse(receiverPath.constData(), &id));
    QVERIFY(UsbFinderC_SetDongleIDToMouse(mousePath.constData(), &id));
    UsbServer_Exit();
    // After Exit there is no open device, so this update is logged with an empty path and refused.
    QVERIFY(!ProtocolDataUpdate(record.get()));
    QVERIFY(!ProtocolDataUpdate(nullptr)); // nothing sent

    const QVector<HIDUsbSim::SentRecord> sent = HIDUsbSim::sentRecords();
    // Six entries result, in call order: two updates, the LED record, two ids, and the update made
    // after Exit.
    QCOMPARE(sent.size(), 6);
    const QStringList calls{"ProtocolDataUpdate", "ProtocolDataUpdate", "UsbFinderC_Set4KDongleRGB",
                            "UsbFinderC_SetDongleIDToMouse", "UsbFinderC_SetDongleIDToMouse", "ProtocolDataUpdate"};
    const QVector<QByteArray> paths{receiverPath, receiverPath, receiverPath, receiverPath, mousePath, QByteArray()};
    const QVector<QByteArray> bytes{first, tooLarge, bytesOf(led), bytesOf(id), bytesOf(id), tooLarge};
    const QVector<bool> accepted{true, false, true, false, true, false};
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].call, calls[i]);
        QCOMPARE(sent[i].path, paths[i]);
        QCOMPARE(sent[i].bytes, bytes[i]);
        QCOMPARE(sent[i].accepted, accepted[i]);
    }
    // resetEmpty also empties the sent-record log.
    HIDUsbSim::resetEmpty();
    QVERIFY(HIDUsbSim::sentRecords().isEmpty());
}

VVM_TEST_GUILESS_MAIN(TestEventThread)
#include "TestEventThread.moc"
