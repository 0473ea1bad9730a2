/*
 * Checks the UsbFinderC_ discovery and query calls against devices simulated by HIDUsbSim, with
 * one Qt Test function per behaviour. Before each test, init empties the simulated set. A test
 * then attaches cable mice and receivers, finds them by vendor and product id or addresses them by
 * the path the simulator gives, and compares what the calls return or write with the simulated
 * device's fields. Some tests instead build the device set from an ini file named by
 * VVM_SIM_DEVICES. The last two read the simulator's log of calls and of records sent, which
 * setRecording switches on and off.
 */
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <thread>

// Qt Test runs each private slot as a test function; a slot ending in _data fills the rows that
// the slot of the same name without the suffix then runs once per row.
class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void countClampedToCapacity_data();
    void countClampedToCapacity();
    void pathsOutliveTheirDevice();
    void pidTextForms_data();
    void pidTextForms();
    void leadingZeroIdentification();
    void defaultSet();
    void buffersWrittenToDocumentedSizes();
    void longRangePresetKeptWithoutAnswer_data();
    void longRangePresetKeptWithoutAnswer();
    void receiverLedOnlyOnFourKilohertz();
    void receiverIdReachesCableMouse();
    void versions();
    void deviceSetFromFile();
    void readmeDeviceExample();
    void callLog();
    void nothingRecordedWhenNotAsked();
};

// Qt Test runs init before every test function, so each test starts with no devices attached;
// defaultSet loads the default set itself.
void TestDiscovery::init()
{
    HIDUsbSim::resetEmpty();
}

// countOut is the least of countIn, maxDevices and the number of matching devices, but never below
// zero. For example, the row 6, 8, 2 attaches six matching receivers, allows eight, caps at two
// and expects 2; the row with countIn -4 expects 0.
void TestDiscovery::countClampedToCapacity_data()
{
    QTest::addColumn<int>("attached");
    QTest::addColumn<int>("countIn");
    QTest::addColumn<int>("maxDevices");
    QTest::addColumn<int>("countOut");
    QTest::newRow("6 devices, capacity 5") << 6 << 5 << 5 << 5;
    QTest::newRow("6 devices, capacity 8") << 6 << 8 << 8 << 6;
    QTest::newRow("9 devices, capacity 8") << 9 << 8 << 8 << 8;
    QTest::newRow("count below the fourth argument") << 6 << 3 << 5 << 3;
    QTest::newRow("fourth argument below count") << 6 << 8 << 2 << 2;
    QTest::newRow("capacity 0") << 2 << 0 << 5 << 0;
    QTest::newRow("negative capacity") << 2 << -4 << 5 << 0;
}

void TestDiscovery::countClampedToCapacity()
{
    QFETCH(int, attached);
    QFETCH(int, countIn);
    QFETCH(int, maxDevices);
    QFETCH(int, countOut);
    // Every receiver here is a 4 kHz model-2 one, which the search below finds by product id
    // 0xD004.
    for (int i = 0; i < attached; ++i)
        HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
    // This cable mouse answers to product id 0xC001, as pathsOutliveTheirDevice shows, so it must
    // never be counted in the 0xD004 search.
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));

    // count goes in as the capacity the caller allows and comes back as the number of paths
    // returned.
    int count = countIn;
    char** paths = UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xD004", 1, maxDevices, &count);
    QCOMPARE(count, countOut);
    // Every returned path must name an attached simulated device.
    for (int i = 0; i < count; ++i)
        QVERIFY(HIDUsbSim::handleOf(paths[i]) >= 0);

    // The default-id form has no maxDevices argument, so the smaller cap is passed in count to
    // expect the same result; its bare lower-case hex ids are read the same as the 0x forms.
    count = std::min(countIn, maxDevices);
    UsbFinderC_FindHidDevicesByDefaultDeviceId("39a1", "d004", &count);
    QCOMPARE(count, countOut);
}

// Two identical cable mice are found; detaching the first leaves one match, and a second search
// builds its own array.
void TestDiscovery::pathsOutliveTheirDevice()
{
    const int first = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    int count = 5;
    char** paths = UsbFinderC_FindHidDevicesByDefaultDeviceId("0x39A1", "0xC001", &count);
    QCOMPARE(count, 2);
    // The path is copied before detaching, so the later comparison does not rely on the array it
    // checks.
    const QByteArray firstPath = paths[0];
    HIDUsbSim::detach(first);
    int after = 5;
    char** later = UsbFinderC_FindHidDevicesByDefaultDeviceId("0x39A1", "0xC001", &after);
    QCOMPARE(after, 1);
    // The earlier array and its texts are still readable and unchanged.
    QCOMPARE(QByteArray(paths[0]), firstPath);
    // The later array holds only the second mouse, whose path differs from the detached one's.
    QVERIFY(QByteArray(later[0]) != firstPath);
    // A detached device's path reports offline.
    QVERIFY(!UsbFinderC_GetDeviceOnLine(firstPath.constData()));
}

// A model-2 cable mouse answers to product id 0xC002. The rows show that both 0x-prefixed
// upper-case and bare lower-case hex are accepted, while another id, a non-number or empty texts
// find nothing.
void TestDiscovery::pidTextForms_data()
{
    QTest::addColumn<QByteArray>("vid");
    QTest::addColumn<QByteArray>("pid");
    QTest::addColumn<int>("found");
    QTest::newRow("0x upper") << QByteArray("0x39A1") << QByteArray("0xC002") << 1;
    QTest::newRow("bare lower") << QByteArray("39a1") << QByteArray("c002") << 1;
    QTest::newRow("other pid") << QByteArray("0x39A1") << QByteArray("0xC001") << 0;
    QTest::newRow("not a number") << QByteArray("0x39A1") << QByteArray("mouse") << 0;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
}

void TestDiscovery::pidTextForms()
{
    QFETCH(QByteArray, vid);
    QFETCH(QByteArray, pid);
    QFETCH(int, found);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model2Mid));
    int count = 5;
    char** paths = UsbFinderC_FindHidDevicesByDefaultDeviceId(vid.constData(), pid.constData(), &count);
    // Even a search that finds nothing returns a non-null array; only count says it is empty.
    QVERIFY(paths);
    QCOMPARE(count, found);
}

// setZeroAnswers makes the simulated receiver answer its first three identification queries with
// all-zero ids; the fourth query gets the real ones.
void TestDiscovery::leadingZeroIdentification()
{
    const int handle = HIDUsbSim::attach(HIDUsbSim::receiver(8, HIDUsbSim::Model2Mid));
    HIDUsbSim::setZeroAnswers(handle, 3);
    const QByteArray path = HIDUsbSim::path(handle);
    // The buffer is filled with 0xEE to show whether the call writes into it.
    uint8_t scratch[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    for (int i = 0; i < 3; ++i) {
        const DeviceIds* ids = UsbFinderC_GetDeviceInfo(scratch, path.constData());
        // The three ids are unsigned, so their sum is zero only when each of them is zero.
        QCOMPARE(ids->cid + ids->mid + ids->mode, 0);
    }
    const DeviceIds* ids = UsbFinderC_GetDeviceInfo(scratch, path.constData());
    QCOMPARE(ids->cid, HIDUsbSim::DefaultCid);
    QCOMPARE(ids->mid, HIDUsbSim::Model2Mid);
    // An 8 kHz receiver reports mode 5, as deviceSetFromFile also expects for khz=8.
    QCOMPARE(ids->mode, uint8_t(5));
    // scratch[0] keeps its fill, so the ids are read through the returned pointer rather than from
    // the caller's buffer.
    QCOMPARE(scratch[0], uint8_t(0xEE));
    // With no buffer and an unknown path, the call still returns a readable record, with cid 0.
    QCOMPARE(UsbFinderC_GetDeviceInfo(nullptr, "no such device")->cid, uint8_t(0));
}

// Expected lists the three devices of the default set by product id, with the mid, mode and online
// state each must report; every one of them carries cid 0x2B.
void TestDiscovery::defaultSet()
{
    HIDUsbSim::resetToDefaults();
    struct Expected
    {
        const char* pid;
        uint8_t mid;
        uint8_t mode;
        bool online;
    };
    const Expected expected[] = {
        {"0xC001", 0x11, HIDUsbSim::CableMode, true}, {"0xD004", 0x12, 1, true}, {"0xD001", 0x11, 0, false}};
    for (const Expected& e : expected) {
        int count = 5;
        // Each product id occurs exactly once in the default set.
        char** paths = UsbFinderC_FindHidDevicesByDeviceId("0x39A1", e.pid, 1, 5, &count);
        QCOMPARE(count, 1);
        const DeviceIds* ids = UsbFinderC_GetDeviceInfo(nullptr, paths[0]);
        QCOMPARE(ids->cid, uint8_t(0x2B));
        QCOMPARE(ids->mid, e.mid);
        QCOMPARE(ids->mode, e.mode);
        QCOMPARE(UsbFinderC_GetDeviceOnLine(paths[0]), e.online);
        // Every device, and every mouse behind a receiver, runs the shipped images' version.
        QCOMPARE(HIDUsbSim::device(HIDUsbSim::handleOf(paths[0])).version,
                 uint16_t(FirmwareImageFormat::ShippedVersion));
        QCOMPARE(UsbFinderC_GetVersion(paths[0]), int(FirmwareImageFormat::ShippedVersion));
    }
    int count = 5;
    char** paths = UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xD004", 1, 5, &count);
    // The 0xD004 receiver's mouse starts at battery 80.
    QCOMPARE(HIDUsbSim::device(HIDUsbSim::handleOf(paths[0])).battery, uint8_t(80));

    // So does the model-1 mouse waiting in pairing mode, once the 4 kHz receiver has paired it.
    EventRecorder::clear();
    // The server connection is opened on the receiver's path, passed as both path arguments;
    // pairing is then limited to cid 0x2B.
    QVERIFY(UsbServerC_Start(paths[0], paths[0], EventRecorder::eventCallback));
    QVERIFY(UsbServer_EnterDonglePairOnlyCid(0x2B));
    // The pairing result arrives later through the event callback, so its count is polled.
    QTRY_COMPARE(EventRecorder::eventsOfKind(HIDUSB_EVENT_PAIRING).size(), 1);
    QCOMPARE(EventRecorder::eventsOfKind(HIDUSB_EVENT_PAIRING).first().payload, QByteArray(1, '\x03'));
    // Once the connection is closed, the receiver reports the mid of the newly paired model-1
    // mouse instead of its former model-2 one.
    UsbServer_Exit();
    QCOMPARE(UsbFinderC_GetDeviceInfo(nullptr, paths[0])->mid, HIDUsbSim::Model1Mid);
    QCOMPARE(UsbFinderC_GetVersion(paths[0]), int(FirmwareImageFormat::ShippedVersion));
}

// Each output struct is passed as a 16-byte buffer prefilled with 0xEE, so a byte that still holds
// 0xEE afterwards was not written.
void TestDiscovery::buffersWrittenToDocumentedSizes()
{
    const int handle = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
    const QByteArray path = HIDUsbSim::path(handle);
    uint8_t buffer[16];

    std::memset(buffer, 0xEE, sizeof(buffer));
    QVERIFY(UsbFinderC_GetDeviceOnLineWithUsbAddress(path.constData(), reinterpret_cast<OnlineStatus*>(buffer)));
    // Byte 6 becomes 1 for this online receiver, while byte 10 keeps the fill.
    QCOMPARE(buffer[6], uint8_t(1));
    QCOMPARE(buffer[10], uint8_t(0xEE));

    std::memset(buffer, 0xEE, sizeof(buffer));
    QVERIFY(UsbFinderC_GetUsbDeviceAttribute(path.constData(), buffer));
    // Bytes 8 and 9 hold the version, low byte first; byte 11 is written as 0, and byte 12 keeps
    // the fill.
    QCOMPARE(buffer[8] | buffer[9] << 8, int(FirmwareImageFormat::ShippedVersion));
    QCOMPARE(buffer[11], uint8_t(0));
    QCOMPARE(buffer[12], uint8_t(0xEE));

    std::memset(buffer, 0xEE, sizeof(buffer));
    QVERIFY(UsbFinderC_Get4KDongleRGBValue(path.constData(), reinterpret_cast<DongleRGB*>(buffer)));
    // Byte 0 reads 1 for this fresh 4 kHz receiver, and byte 10 keeps the fill.
    QCOMPARE(buffer[0], uint8_t(1));
    QCOMPARE(buffer[10], uint8_t(0xEE));

    // An unknown path still leaves no stale "online" behind.
    std::memset(buffer, 0xEE, sizeof(buffer));
    QVERIFY(!UsbFinderC_GetDeviceOnLineWithUsbAddress("gone", reinterpret_cast<OnlineStatus*>(buffer)));
    // The failing call still writes byte 6, as 0, but leaves byte 10 alone.
    QCOMPARE(buffer[6], uint8_t(0));
    QCOMPARE(buffer[10], uint8_t(0xEE));
}

// state is the value longRange must hold afterwards. 0x73 is the preset written before the call,
// so an expected 0x73 means the call wrote nothing; only the row 2 receiver writes 1.
void TestDiscovery::longRangePresetKeptWithoutAnswer_data()
{
    QTest::addColumn<int>("kind"); // 0 cable mouse, 1 receiver without long range, 2 with, 3 unknown path
    QTest::addColumn<int>("state");
    QTest::newRow("cable mouse") << 0 << 0x73;
    QTest::newRow("receiver without long range") << 1 << 0x73;
    QTest::newRow("receiver with long range on") << 2 << 1;
    QTest::newRow("unknown path") << 3 << 0x73;
}

void TestDiscovery::longRangePresetKeptWithoutAnswer()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    // Kind 1 builds receiver(1, ...), which the column comment calls the one without long range;
    // kinds 2 and 3 build receiver(8, ...).
    HIDUsbSim::Device device = kind == 0 ? HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid)
                                         : HIDUsbSim::receiver(kind == 1 ? 1 : 8, HIDUsbSim::Model1Mid);
    // longRange is switched on for every kind, so a device that cannot report it must still leave
    // the preset alone.
    device.longRange = true;
    const int handle = HIDUsbSim::attach(device);
    // Kind 3 attaches a device but asks about a path that no device has.
    const QByteArray path = kind == 3 ? QByteArray("sim/none") : HIDUsbSim::path(handle);
    uint8_t longRange = 0x73;
    // The return value is not checked; only what the call leaves in longRange is.
    UsbFinderC_GetLongRangeMode(path.constData(), &longRange);
    QCOMPARE(int(longRange), state);
}

void TestDiscovery::receiverLedOnlyOnFourKilohertz()
{
    // Only the 4 kHz receiver accepts and reports the colour record. The 2 kHz one refuses both
    // calls, and the read record keeps its preset meaning 9.
    const int receiver2k = HIDUsbSim::attach(HIDUsbSim::receiver(2, HIDUsbSim::Model1Mid));
    const int receiver4k = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid));
    DongleRGB rgb{};
    rgb.meaning = 3;
    QVERIFY(!UsbFinderC_Set4KDongleRGB(HIDUsbSim::path(receiver2k).constData(), &rgb));
    QVERIFY(UsbFinderC_Set4KDongleRGB(HIDUsbSim::path(receiver4k).constData(), &rgb));
    DongleRGB read{};
    read.meaning = 9;
    QVERIFY(!UsbFinderC_Get4KDongleRGBValue(HIDUsbSim::path(receiver2k).constData(), &read));
    QCOMPARE(read.meaning, uint8_t(9));
    QVERIFY(UsbFinderC_Get4KDongleRGBValue(HIDUsbSim::path(receiver4k).constData(), &read));
    QCOMPARE(read.meaning, uint8_t(3));
}

// The receiver starts unpaired, so its path reports offline until its id is written into the cable
// mouse.
void TestDiscovery::receiverIdReachesCableMouse()
{
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid);
    receiver.paired = false;
    receiver.receiverId = {0xA1, 0xB2, 0xC3};
    const int receiverHandle = HIDUsbSim::attach(receiver);
    const int mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model2Mid));
    const QByteArray receiverPath = HIDUsbSim::path(receiverHandle);
    const QByteArray mousePath = HIDUsbSim::path(mouse);
    QVERIFY(!UsbFinderC_GetDeviceOnLine(receiverPath.constData()));

    OnlineStatus status{};
    QVERIFY(UsbFinderC_GetDeviceOnLineWithUsbAddress(receiverPath.constData(), &status));
    // The DongleId takes the three id bytes the receiver reported, in reverse order; the trailing
    // 0 and 1 fill its other fields.
    const DongleId id{{status.receiverId[2], status.receiverId[1], status.receiverId[0]}, 0, 1};
    // Writing the id to the receiver's own path fails; only the cable mouse takes it.
    QVERIFY(!UsbFinderC_SetDongleIDToMouse(receiverPath.constData(), &id));
    QVERIFY(UsbFinderC_SetDongleIDToMouse(mousePath.constData(), &id));

    OnlineStatus mouseStatus{};
    QVERIFY(UsbFinderC_GetDeviceOnLineWithUsbAddress(mousePath.constData(), &mouseStatus));
    // The mouse then reports A1 B2 C3, the receiver's configured id, together with receiver class
    // code 1.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(mouseStatus.receiverId), 3), QByteArray("\xA1\xB2\xC3"));
    QCOMPARE(HIDUsbSim::device(mouse).receiverClassCode, uint8_t(1));
    // The receiver now answers for that mouse.
    QVERIFY(UsbFinderC_GetDeviceOnLine(receiverPath.constData()));
    // The receiver now reports the cable mouse's model-2 mid.
    QCOMPARE(UsbFinderC_GetDeviceInfo(nullptr, receiverPath.constData())->mid, HIDUsbSim::Model2Mid);
}

// On a receiver, GetSlaveVersion gives the receiver's own version and GetVersion gives the
// mouse's, here 0x020A and 0x0103.
void TestDiscovery::versions()
{
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid);
    receiver.version = 0x020A;
    receiver.mouseVersion = 0x0103;
    const int receiverHandle = HIDUsbSim::attach(receiver);
    const int mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    const QByteArray receiverPath = HIDUsbSim::path(receiverHandle);
    int version = -1;
    QVERIFY(UsbFinderC_GetSlaveVersion(receiverPath.constData(), &version));
    QCOMPARE(version, 0x020A);
    QCOMPARE(UsbFinderC_GetVersion(receiverPath.constData()), 0x0103);
    version = -1;
    // A cable mouse has no slave version: the call fails and leaves version at -1, while
    // GetVersion gives the shipped version.
    QVERIFY(!UsbFinderC_GetSlaveVersion(HIDUsbSim::path(mouse).constData(), &version));
    QCOMPARE(version, -1);
    QCOMPARE(UsbFinderC_GetVersion(HIDUsbSim::path(mouse).constData()), int(FirmwareImageFormat::ShippedVersion));
    // With slaveVersionAnswers off, the receiver stops answering and the call fails.
    HIDUsbSim::modify(receiverHandle, [](HIDUsbSim::Device& device) { device.slaveVersionAnswers = false; });
    QVERIFY(!UsbFinderC_GetSlaveVersion(receiverPath.constData(), &version));
}

// The file lists [Device10] before [Device2], yet the result starts with Device2, so groups come
// in the order of their number, not their text.
void TestDiscovery::deviceSetFromFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("devices.ini"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // khz=8 selects the 8 kHz product id and mode 5, and mid=0x11 is the model-1 mid; the receiver
    // group also sets battery, power, id, zero answers and version.
    file.write("[Device10]\ntype=cable\nmid=0x12\n"
               "[Device2]\ntype=receiver\nkhz=8\nmid=0x11\nbattery=35\npower=false\nreceiverId=A1 B2 C3\n"
               "zeroAnswers=2\nversion=0x0203\n");
    file.close();
    // The variable is set only around defaultDevices and removed at once, so later tests see no
    // device file.
    qputenv("VVM_SIM_DEVICES", fileName.toLocal8Bit());
    const QVector<HIDUsbSim::Device> devices = HIDUsbSim::defaultDevices();
    qunsetenv("VVM_SIM_DEVICES");
    QCOMPARE(devices.size(), 2);
    const HIDUsbSim::Device& receiver = devices[0];
    QVERIFY(receiver.receiver);
    QCOMPARE(receiver.pid, HIDUsbSim::Receiver8kPid);
    QCOMPARE(receiver.mode, uint8_t(5));
    QCOMPARE(receiver.mid, HIDUsbSim::Model1Mid);
    QCOMPARE(receiver.battery, uint8_t(35));
    QVERIFY(!receiver.mousePowered);
    QCOMPARE(receiver.receiverId, (std::array<uint8_t, 3>{0xA1, 0xB2, 0xC3}));
    QCOMPARE(receiver.zeroAnswers, 2);
    QCOMPARE(receiver.version, uint16_t(0x0203));
    const HIDUsbSim::Device& mouse = devices[1];
    QVERIFY(!mouse.receiver);
    // The cable group names only mid 0x12, which is the model-2 mid and gives the model-2 cable
    // product id.
    QCOMPARE(mouse.pid, HIDUsbSim::CablePidModel2);
    QCOMPARE(mouse.mid, HIDUsbSim::Model2Mid);
}

// The example in the README is a working device file: every key it shows is read as it says.
void TestDiscovery::readmeDeviceExample()
{
    // The block is taken from the README by its heading text; requiring more than ten lines guards
    // against an empty or cut-off extraction.
    const QByteArray example = TestFiles::readmeBlock(QStringLiteral("One group per device"));
    QVERIFY(example.count('\n') > 10);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("devices.ini"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(example);
    file.close();
    qputenv("VVM_SIM_DEVICES", fileName.toLocal8Bit());
    const QVector<HIDUsbSim::Device> devices = HIDUsbSim::defaultDevices();
    qunsetenv("VVM_SIM_DEVICES");
    QCOMPARE(devices.size(), 1);
    const HIDUsbSim::Device& device = devices.first();
    QVERIFY(device.receiver);
    QCOMPARE(device.mode, uint8_t(1));
    QCOMPARE(device.mid, HIDUsbSim::Model2Mid);
    QCOMPARE(device.cid, HIDUsbSim::DefaultCid);
    QCOMPARE(device.vid, HIDUsbSim::DefaultVid);
    QCOMPARE(device.pid, HIDUsbSim::Receiver4kPid);
    QCOMPARE(device.version, uint16_t(0x0103));
    QCOMPARE(device.mouseVersion, uint16_t(0x0103));
    QVERIFY(device.paired && device.mousePowered && device.mouseInRange && !device.charging && !device.bootMode);
    QCOMPARE(device.battery, uint8_t(80));
    QCOMPARE(device.ledMeaning, uint8_t(2));
    QVERIFY(device.longRangeSupported && !device.longRange);
    QCOMPARE(device.receiverId, (std::array<uint8_t, 3>{0xA1, 0xB2, 0xC3}));
    QCOMPARE(device.zeroAnswers, 3);
}

// Each call is logged with its name, its arguments as text and the calling thread's id; the last
// argument logged is the count passed in, 5.
void TestDiscovery::callLog()
{
    HIDUsbSim::clearCalls();
    int count = 5;
    UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xD004", 1, 5, &count);
    // The call runs on another thread and is joined before the log is read, so its entry is
    // already there.
    std::thread([] { UsbFinderC_GetDeviceOnLine("sim/none"); }).join();
    const QVector<HIDUsbSim::Call> calls = HIDUsbSim::calls();
    QCOMPARE(HIDUsbSim::callNames(),
             (QStringList{"UsbFinderC_FindHidDevicesByDeviceId", "UsbFinderC_GetDeviceOnLine"}));
    QCOMPARE(calls[0].args, (QStringList{"0x39A1", "0xD004", "1", "5", "5"}));
    QCOMPARE(calls[0].thread, QThread::currentThreadId());
    // The second entry carries the other thread's id, not the test thread's.
    QVERIFY(calls[1].thread != QThread::currentThreadId());
}

void TestDiscovery::nothingRecordedWhenNotAsked()
{
    // The program runs without VVM_SIM_RECORD: calls and records still work, and nothing piles up.
    const int receiver = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid));
    const QByteArray path = HIDUsbSim::path(receiver);
    // GetVersion sends no record and Set4KDongleRGB sends one, so one round adds two calls and one
    // sent record.
    const auto callAndSend = [&path] {
        DongleRGB rgb{};
        rgb.meaning = 3;
        QVERIFY(UsbFinderC_GetVersion(path.constData()) > 0);
        QVERIFY(UsbFinderC_Set4KDongleRGB(path.constData(), &rgb));
    };
    HIDUsbSim::clearCalls();
    HIDUsbSim::clearSentRecords();
    // Recording is off for the first round and back on before the checks, so the second round
    // shows that recording works again.
    HIDUsbSim::setRecording(false);
    callAndSend();
    HIDUsbSim::setRecording(true);
    QCOMPARE(HIDUsbSim::calls().size(), 0);
    QCOMPARE(HIDUsbSim::sentRecords().size(), 0);

    callAndSend();
    QCOMPARE(HIDUsbSim::callNames(), (QStringList{"UsbFinderC_GetVersion", "UsbFinderC_Set4KDongleRGB"}));
    QCOMPARE(HIDUsbSim::sentRecords().size(), 1);
}

VVM_TEST_GUILESS_MAIN(TestDiscovery)
#include "TestDiscovery.moc"
