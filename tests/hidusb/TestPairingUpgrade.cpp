/*
 * Tests pairing and firmware upgrade through the library's C functions against the HIDUsbSim
 * simulator. For pairing, UsbServerC_Start routes events to EventRecorder::eventCallback, and a
 * pairing result arrives as an event whose one-byte payload is a status. For upgrade,
 * UsbUpgrade_Start takes an image built by HIDUsbSim::firmwareImage and reports 3-byte packets
 * through upgradeCallback. Progress packets carry 1 in byte 1 and a rising percent in byte 2; a
 * single result packet carries 2 in byte 1 and 1 or 0 for success or failure. init shortens the
 * simulator's delays and clears the recorder, so each test sees only its own events and packets.
 */
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestMain.h"

#include <QThread>
#include <QtEndian>

namespace
{
    constexpr uint8_t Cid = HIDUsbSim::DefaultCid;
    constexpr uint8_t Mid = HIDUsbSim::Model1Mid;

    // The upgrade functions get only this pointer and no size. The array must stay valid for the
    // call.
    const uint8_t* bytes(const QByteArray& image)
    {
        return reinterpret_cast<const uint8_t*>(image.constData());
    }

    // Result packets among everything delivered so far.
    QVector<QByteArray> results()
    {
        // Recorded packets are always 3 bytes, so byte 1 is always there. It is 2 for a result and
        // 1 for progress.
        QVector<QByteArray> found;
        for (const QByteArray& packet : EventRecorder::upgradePackets()) {
            if (packet[1] == 2)
                found.append(packet);
        }
        return found;
    }
} // namespace

// QTest columns and QFETCH need these enums registered as metatypes.
Q_DECLARE_METATYPE(HIDUsbSim::PairOutcome)
Q_DECLARE_METATYPE(HIDUsbSim::UpgradeOutcome)

class TestPairingUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pairing_data();
    void pairing();
    void pairingRestartsOnRepeat();
    void upgrade_data();
    void upgrade();
    void oneUpgradeAtATime();
    void imagesRefused_data();
    void imagesRefused();
    void imageAtTheLimitTaken();
    void bootDevicesCounted();
    void receiverAndMouseThroughReceiver();
    void mouseImageTarget_data();
    void mouseImageTarget();
    void deviceLeavesMidFlash_data();
    void deviceLeavesMidFlash();
};

void TestPairingUpgrade::init()
{
    HIDUsbSim::resetEmpty();
    HIDUsbSim::setAnswerDelay(0);
    // Minimal simulator delays keep pairing runs and upgrade steps short.
    HIDUsbSim::setPairingDelay(1);
    HIDUsbSim::setUpgradeStepDelay(1);
    EventRecorder::clear();
}

void TestPairingUpgrade::pairing_data()
{
    QTest::addColumn<bool>("onReceiver");
    QTest::addColumn<int>("mouseCid"); // -1: no mouse in pairing mode
    QTest::addColumn<HIDUsbSim::PairOutcome>("script");
    QTest::addColumn<int>("status"); // 0: no result event
    // Status 3 occurs only when a pairing mouse carries the CID given to EnterDonglePairOnlyCid
    // and the script lets it finish. Another CID (0x07), no mouse, a scripted failure or a cable
    // mouse all give 2. A silent receiver sends no result at all.
    QTest::newRow("mouse of that customer") << true << int(Cid) << HIDUsbSim::PairOutcome::Natural << 3;
    QTest::newRow("mouse of another customer") << true << 0x07 << HIDUsbSim::PairOutcome::Natural << 2;
    QTest::newRow("no mouse in pairing mode") << true << -1 << HIDUsbSim::PairOutcome::Natural << 2;
    QTest::newRow("scripted failure") << true << int(Cid) << HIDUsbSim::PairOutcome::Fail << 2;
    QTest::newRow("silent receiver") << true << int(Cid) << HIDUsbSim::PairOutcome::Silent << 0;
    QTest::newRow("not a receiver") << false << int(Cid) << HIDUsbSim::PairOutcome::Natural << 2;
}

void TestPairingUpgrade::pairing()
{
    QFETCH(bool, onReceiver);
    QFETCH(int, mouseCid);
    QFETCH(HIDUsbSim::PairOutcome, script);
    QFETCH(int, status);
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, Mid);
    // The receiver starts unpaired, so whether it is online afterwards depends on the pairing
    // result alone.
    receiver.paired = false;
    const int handle = HIDUsbSim::attach(onReceiver ? receiver : HIDUsbSim::cableMouse(Mid));
    if (mouseCid >= 0)
        HIDUsbSim::addPairingMouse(uint8_t(mouseCid), HIDUsbSim::Model2Mid, 0x0107);
    HIDUsbSim::scriptPairing(script);
    const QByteArray path = HIDUsbSim::path(handle);
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback));
    QVERIFY(UsbServer_EnterDonglePairOnlyCid(Cid));

    if (status == 0) {
        // Still pending when asked.
        QVERIFY(UsbServer_ReadDonglePairStatus());
        // With a silent receiver the read's answer is the only event, and its payload says pairing
        // is still running.
        QTRY_COMPARE(EventRecorder::events().size(), 1);
        QCOMPARE(EventRecorder::events().first().payload, QByteArray(1, '\x01'));
        return;
    }
    // Exactly one pairing result, carrying the status byte. It came from a thread other than the
    // test's, so the library calls back from its own thread.
    QTRY_COMPARE(EventRecorder::eventsOfKind(HIDUSB_EVENT_PAIRING).size(), 1);
    QCOMPARE(EventRecorder::events().first().payload, QByteArray(1, char(status)));
    QVERIFY(EventRecorder::events().first().thread != QThread::currentThreadId());
    // Reading the status afterwards answers with a second event repeating the same status.
    QVERIFY(UsbServer_ReadDonglePairStatus());
    QTRY_COMPARE(EventRecorder::events().size(), 2);
    QCOMPARE(EventRecorder::events().last().payload, QByteArray(1, char(status)));
    // A cable mouse is online either way. A receiver is online only after it paired (status 3).
    QCOMPARE(UsbFinderC_GetDeviceOnLine(path.constData()), !onReceiver || status == 3);
    if (status == 3) {
        // After pairing, the receiver reports the paired mouse's MID and the version 0x0107 given
        // to addPairingMouse.
        QCOMPARE(UsbFinderC_GetDeviceInfo(nullptr, path.constData())->mid, HIDUsbSim::Model2Mid);
        QCOMPARE(UsbFinderC_GetVersion(path.constData()), 0x0107);
    }
}

void TestPairingUpgrade::pairingRestartsOnRepeat()
{
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(1, Mid);
    receiver.paired = false;
    const QByteArray path = HIDUsbSim::path(HIDUsbSim::attach(receiver));
    HIDUsbSim::addPairingMouse(Cid, Mid, 0x0101);
    // A longer pairing delay makes the second Enter below arrive while the first pairing is still
    // running.
    HIDUsbSim::setPairingDelay(20);
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback));
    QVERIFY(UsbServer_EnterDonglePairOnlyCid(Cid));
    // Entering again while pairing runs still yields only one result event, status 3. The read's
    // answer is the second event.
    QVERIFY(UsbServer_EnterDonglePairOnlyCid(Cid));
    QTRY_COMPARE(EventRecorder::events().size(), 1);
    QVERIFY(UsbServer_ReadDonglePairStatus()); // answered after any second result would have come
    QTRY_COMPARE(EventRecorder::events().size(), 2);
    QCOMPARE(EventRecorder::events().first().payload, QByteArray(1, '\x03'));
}

void TestPairingUpgrade::upgrade_data()
{
    QTest::addColumn<HIDUsbSim::UpgradeOutcome>("script");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("lastProgress");
    QTest::addColumn<bool>("success");
    // percent is where FailAt or Silent stops the run. lastProgress is the last progress value, -1
    // when none is sent. The silent row has a 30 time limit, so the limit ends the run.
    QTest::newRow("success") << HIDUsbSim::UpgradeOutcome::Succeed << 0 << 10000 << 100 << true;
    QTest::newRow("fails at 30 %") << HIDUsbSim::UpgradeOutcome::FailAt << 30 << 10000 << 30 << false;
    QTest::newRow("fails at once") << HIDUsbSim::UpgradeOutcome::FailAt << 0 << 10000 << -1 << false;
    QTest::newRow("silent at 40 %") << HIDUsbSim::UpgradeOutcome::Silent << 40 << 30 << 40 << false;
}

void TestPairingUpgrade::upgrade()
{
    QFETCH(HIDUsbSim::UpgradeOutcome, script);
    QFETCH(int, percent);
    QFETCH(int, timeoutMs);
    QFETCH(int, lastProgress);
    QFETCH(bool, success);
    const int mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(Mid));
    const QByteArray path = HIDUsbSim::path(mouse);
    HIDUsbSim::scriptUpgrade(script, percent);
    // 0x0203 is the version the mouse should report after a successful upgrade.
    QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0203, "mouse", 0);
    QVERIFY(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, timeoutMs));
    image.fill('\0'); // the library works on its own copy

    // One result ends the run, and the simulator is no longer upgrading by then.
    QTRY_COMPARE(results().size(), 1);
    QVERIFY(!HIDUsbSim::upgradeRunning());
    QCOMPARE(results().first(), QByteArray("\x07\x02", 2) + char(success ? 1 : 0));
    const QVector<QByteArray> packets = EventRecorder::upgradePackets();
    QCOMPARE(packets.last(), results().first());
    int previous = -1;
    // Every packet before the result must be progress with a strictly rising percent. For "fails
    // at 30 %" the last is 30; "fails at once" sends none, so previous stays -1.
    for (int i = 0; i + 1 < packets.size(); ++i) {
        QCOMPARE(packets[i].left(2), QByteArray("\x07\x01", 2));
        QVERIFY(int(packets[i][2]) > previous);
        previous = packets[i][2];
    }
    QCOMPARE(previous, lastProgress);
    // Every upgrade packet came from a thread other than the test's.
    for (Qt::HANDLE thread : EventRecorder::upgradeThreads())
        QVERIFY(thread != QThread::currentThreadId());

    const char* const* logs = UsbUpgradeC_GetLogs();
    for (int i = 0; i < HIDUSB_UPGRADE_LOG_LINES; ++i)
        QVERIFY(logs[i] && *logs[i]);
    QVERIFY(QByteArray(logs[5]).contains(success ? "success" : "failure"));

    // Success: the new version, back in normal mode. Failure: left waiting in boot mode.
    int count = 5;
    // Normal discovery finds the mouse only after success; a failed mouse stays in boot mode.
    UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xC001", 1, 5, &count);
    QCOMPARE(count, success ? 1 : 0);
    QCOMPARE(UsbFinderC_GetVersion(path.constData()), success ? 0x0203 : 0);
    count = 5;
    // Boot-mode discovery counts the mouse only when the failed run left it in boot mode.
    UsbUpgradeC_FindBootDevices(bytes(HIDUsbSim::firmwareImage(210, Cid, Mid, 0x0203, "mouse", 0)), &count);
    QCOMPARE(count, success ? 0 : 1);
}

void TestPairingUpgrade::oneUpgradeAtATime()
{
    HIDUsbSim::attach(HIDUsbSim::cableMouse(Mid));
    // The run goes silent at 20 with a 40 time limit, so it ends only through the limit.
    HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Silent, 20);
    const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0300, "m", 0);
    QVERIFY(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 40));
    // A second Start while a run is active is refused.
    QVERIFY(!UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 40));
    QTRY_COMPARE(results().size(), 1);
    HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Succeed);
    // Once the first run's result has come, a new run may start; this one succeeds.
    QVERIFY(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 1000));
    QTRY_COMPARE(results().size(), 2);
    QCOMPARE(results().last()[2], char(1));
}

void TestPairingUpgrade::imagesRefused_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("refusedByScript");
    const QByteArray good = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0300, "m", 0);
    QByteArray damaged = good;
    // Each row alters a copy of one good image. Here one byte inside the payload, past the header,
    // is changed.
    damaged[int(FirmwareImageFormat::HeaderSize) + 3] = 'x';
    QByteArray foreign = good;
    foreign[0] = 'X';
    QByteArray hugeLength = good;
    hugeLength[7] = '\x7F';
    QTest::newRow("scripted refusal") << good << true;
    QTest::newRow("damaged payload") << damaged << false;
    QTest::newRow("not our image") << foreign << false;
    QTest::newRow("length beyond limit") << hugeLength << false;
    // Nothing behind the header: the claim alone must refuse it, before any payload byte is read.
    QByteArray headerOnly = good.left(int(FirmwareImageFormat::HeaderSize));
    qToLittleEndian<quint32>(FirmwareImageFormat::MaxPayloadLength + 1,
                             headerOnly.data() + FirmwareImageFormat::PayloadLengthOffset);
    QTest::newRow("header only, claiming one byte beyond the limit") << headerOnly << false;
    // The image names Model2Mid, but the only device attached is a Model1Mid cable mouse.
    QTest::newRow("no device fits") << HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid,
                                                                HIDUsbSim::Model2Mid, 0x0300, "m", 0)
                                    << false;
    // A receiver image while only a cable mouse is attached.
    QTest::newRow("receiver image for a mouse")
        << HIDUsbSim::firmwareImage(FirmwareImageFormat::KindReceiver, Cid, Mid, 0x0300, "r", 4) << false;
}

void TestPairingUpgrade::imagesRefused()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, refusedByScript);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(Mid));
    // The script makes the device refuse an otherwise good image.
    if (refusedByScript)
        HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Refuse);
    // Every refusal shows in Start's return value alone: no run begins, and no packet, not even a
    // failure result, is delivered. A null image is refused the same way.
    QVERIFY(!UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 1000));
    QVERIFY(!HIDUsbSim::upgradeRunning());
    QVERIFY(!UsbUpgrade_Start(nullptr, EventRecorder::upgradeCallback, 1000));
    QVERIFY(EventRecorder::upgradePackets().isEmpty());
}

void TestPairingUpgrade::imageAtTheLimitTaken()
{
    HIDUsbSim::attach(HIDUsbSim::cableMouse(Mid));
    // Exactly header and payload: a read past the claimed length would leave the buffer.
    const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0300, "m", 0,
                                                      int(FirmwareImageFormat::MaxPayloadLength));
    // The largest image accepted: header plus MaxPayloadLength bytes, with nothing after them.
    QCOMPARE(image.size(), int(FirmwareImageFormat::HeaderSize + FirmwareImageFormat::MaxPayloadLength));
    QVERIFY(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 10000));
    QVERIFY(HIDUsbSim::waitIdle());
    // Exactly one result, and it reports success.
    QCOMPARE(results(), QVector<QByteArray>{QByteArray("\x07\x02\x01", 3)});
}

void TestPairingUpgrade::bootDevicesCounted()
{
    // Two boot-mode receivers are built with 4 and one with 8, plus one normal receiver with 4.
    // Only the two boot-mode ones with 4 fit image4k.
    HIDUsbSim::Device boot4k = HIDUsbSim::receiver(4, Mid);
    boot4k.bootMode = true;
    HIDUsbSim::attach(boot4k);
    HIDUsbSim::attach(boot4k);
    HIDUsbSim::Device boot8k = HIDUsbSim::receiver(8, Mid);
    boot8k.bootMode = true;
    HIDUsbSim::attach(boot8k);
    HIDUsbSim::attach(HIDUsbSim::receiver(4, Mid));

    const QByteArray image4k = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindReceiver, Cid, Mid, 0x0300, "r", 4);
    int count = 5;
    // The count is an output, and here it is 2.
    QVERIFY(UsbUpgradeC_FindBootDevices(bytes(image4k), &count));
    QCOMPARE(count, 2);
    count = 0; // the count going in does not matter
    UsbUpgradeC_FindBootDevices(bytes(image4k), &count);
    QCOMPARE(count, 2);
    count = 5;
    // A null image finds no boot device, and the count is set to 0.
    UsbUpgradeC_FindBootDevices(nullptr, &count);
    QCOMPARE(count, 0);
    // Devices in boot mode are invisible to normal discovery.
    count = 5;
    // Of the four receivers, only the one not in boot mode is found.
    UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xD004", 1, 5, &count);
    QCOMPARE(count, 1);
}

void TestPairingUpgrade::receiverAndMouseThroughReceiver()
{
    const QByteArray path = HIDUsbSim::path(HIDUsbSim::attach(HIDUsbSim::receiver(4, Mid)));
    const QByteArray receiverImage =
        HIDUsbSim::firmwareImage(FirmwareImageFormat::KindReceiver, Cid, Mid, 0x0412, "r", 4);
    // A receiver image changes the version read through UsbFinderC_GetSlaveVersion.
    QVERIFY(UsbUpgrade_Start(bytes(receiverImage), EventRecorder::upgradeCallback, 1000));
    QTRY_COMPARE(results().size(), 1);
    int version = 0;
    QVERIFY(UsbFinderC_GetSlaveVersion(path.constData(), &version));
    QCOMPARE(version, 0x0412);

    const QByteArray mouseImage = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0305, "m", 0);
    // A mouse image sent while only the receiver is attached changes the version GetVersion reads
    // on the receiver's path. The slave version stays 0x0412.
    QVERIFY(UsbUpgrade_Start(bytes(mouseImage), EventRecorder::upgradeCallback, 1000));
    QTRY_COMPARE(results().size(), 2);
    QCOMPARE(UsbFinderC_GetVersion(path.constData()), 0x0305);
    QVERIFY(UsbFinderC_GetSlaveVersion(path.constData(), &version));
    QCOMPARE(version, 0x0412);
}

void TestPairingUpgrade::mouseImageTarget_data()
{
    QTest::addColumn<bool>("receiverFirst");
    QTest::addColumn<bool>("cable");
    QTest::newRow("mouse attached first") << false << true;
    QTest::newRow("receiver attached first") << true << true;
    QTest::newRow("receiver alone") << true << false;
}

// A mouse image goes to the mouse on its cable; only without it does its receiver pass it on.
void TestPairingUpgrade::mouseImageTarget()
{
    QFETCH(bool, receiverFirst);
    QFETCH(bool, cable);
    int receiver = -1;
    if (receiverFirst)
        receiver = HIDUsbSim::attach(HIDUsbSim::receiver(1, Mid));
    const int mouse = cable ? HIDUsbSim::attach(HIDUsbSim::cableMouse(Mid)) : -1;
    if (!receiverFirst)
        receiver = HIDUsbSim::attach(HIDUsbSim::receiver(1, Mid));
    // Kept so the test can show the receiver's mouse version is untouched when a cable mouse takes
    // the image.
    const uint16_t before = HIDUsbSim::device(receiver).mouseVersion;

    const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0305, "m", 0);
    QVERIFY(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 1000));
    QTRY_COMPARE(results().size(), 1);
    QCOMPARE(results().first()[2], char(1));
    if (cable)
        QCOMPARE(HIDUsbSim::device(mouse).mouseVersion, uint16_t(0x0305));
    // Only the receiver-alone row changes the receiver's mouse version.
    QCOMPARE(HIDUsbSim::device(receiver).mouseVersion, cable ? before : uint16_t(0x0305));
}

void TestPairingUpgrade::deviceLeavesMidFlash_data()
{
    QTest::addColumn<bool>("targetLeaves");
    QTest::newRow("the device being flashed") << true;
    QTest::newRow("another device") << false;
}

void TestPairingUpgrade::deviceLeavesMidFlash()
{
    QFETCH(bool, targetLeaves);
    const int mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(Mid));
    const int receiver = HIDUsbSim::attach(HIDUsbSim::receiver(1, Mid));
    // Progress stops at 40 % and the time limit is far: only the device leaving ends the run early.
    HIDUsbSim::scriptUpgrade(targetLeaves ? HIDUsbSim::UpgradeOutcome::Silent : HIDUsbSim::UpgradeOutcome::Succeed, 40);
    // In the other row, slower steps keep the successful run going long enough for the receiver to
    // leave mid-run.
    HIDUsbSim::setUpgradeStepDelay(targetLeaves ? 1 : 20);
    const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, Cid, Mid, 0x0305, "m", 0);
    // The time limit is set so high that it never ends the run during the test.
    QVERIFY(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 600000));
    // Waiting for the first progress packet makes the detach below land mid-run.
    QTRY_VERIFY(!EventRecorder::upgradePackets().isEmpty());
    QVERIFY(HIDUsbSim::upgradeRunning());

    QVERIFY(HIDUsbSim::detach(targetLeaves ? mouse : receiver));
    QTRY_COMPARE(results().size(), 1);
    // Only losing the device being flashed fails the run. Losing another device leaves it to
    // succeed.
    QCOMPARE(results().first()[2], char(targetLeaves ? 0 : 1));
    QVERIFY(QByteArray(UsbUpgradeC_GetLogs()[5]).contains(targetLeaves ? "failure" : "success"));
    if (!targetLeaves)
        QCOMPARE(HIDUsbSim::device(mouse).mouseVersion, uint16_t(0x0305));
}

VVM_TEST_GUILESS_MAIN(TestPairingUpgrade)
#include "TestPairingUpgrade.moc"
