/*
 * Checks ReceiverIdHandOver against the simulated HID library. readAndHandOver reads the id of
 * each receiver in a device list and, for the receiver class given, writes it to the cable mice in
 * the list, setting a ReceiverIdState flag from the last read. sendKept later writes the id kept
 * in that state again. Each case attaches simulated devices, clears the library's records and runs
 * the code. It then compares the UsbFinderC_SetDongleIDToMouse calls, turned into "index:hex"
 * strings, with the expected ones.
 */
#include "core/DeviceAllInfo.h"
#include "core/ReceiverIdHandOver.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/TestMain.h"

#include <QList>

namespace
{
    // Wraps a simulated device handle as a list entry, holding the library's path for it and
    // whether it is on a cable.
    DeviceAllInfo listedDevice(int handle, bool wired)
    {
        DeviceAllInfo info;
        info.path = QString::fromUtf8(HIDUsbSim::path(handle));
        info.wired = wired;
        return info;
    }

    // What each UsbFinderC_SetDongleIDToMouse sent: "<device>:<bytes in hex>".
    QStringList idsSent(const QList<DeviceAllInfo>& devices)
    {
        QStringList sent;
        for (const HIDUsbSim::SentRecord& record : HIDUsbSim::sentRecords()) {
            if (record.call != QLatin1String("UsbFinderC_SetDongleIDToMouse"))
                continue;
            // A path found in no listed entry gives -1; when several entries share a path, the
            // last one wins.
            int index = -1;
            for (int i = 0; i < devices.size(); ++i) {
                if (devices.at(i).path.toUtf8() == record.path)
                    index = i;
            }
            // For example "1:c3b2a10000": the entry index, a colon, then the bytes sent in
            // lower-case hex.
            sent << QStringLiteral("%1:%2").arg(index).arg(QString::fromLatin1(record.bytes.toHex()));
        }
        return sent;
    }
} // namespace

class TestReceiverIdHandOver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void handOver_data();
    void handOver();
    void sendKeptFollowsLastRead_data();
    void sendKeptFollowsLastRead();
};

// Each case starts with no devices attached and nothing recorded.
void TestReceiverIdHandOver::init()
{
    HIDUsbSim::resetEmpty();
}

void TestReceiverIdHandOver::handOver_data()
{
    // layout: one letter per list entry, in order: m a cable mouse, r the receiver, s a receiver that does
    // not answer (in boot mode), q a second receiver.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("sent");

    // Receiver id a1 b2 c3 (OnlineStatus 7, 8, 9) goes out as 9, 8, 7, 0, class code.
    QTest::newRow("no receiver") << "m" << 4 << false << QStringList{};
    QTest::newRow("no cable mouse") << "r" << 4 << true << QStringList{};
    QTest::newRow("silent receiver") << "sm" << 4 << false << QStringList{};
    // The class code byte by row: class 1 sends 00, classes 2 and 4 send 01 and class 8 sends 04.
    // Classes 0 and 3 send nothing, yet the read still counts as valid.
    QTest::newRow("class 1") << "rm" << 1 << true << QStringList{"1:c3b2a10000"};
    QTest::newRow("class 2") << "rm" << 2 << true << QStringList{"1:c3b2a10001"};
    QTest::newRow("class 4, two mice") << "mrm" << 4 << true << QStringList{"0:c3b2a10001", "2:c3b2a10001"};
    QTest::newRow("class 8") << "rm" << 8 << true << QStringList{"1:c3b2a10004"};
    QTest::newRow("class 0 writes nothing") << "rm" << 0 << true << QStringList{};
    QTest::newRow("class 3 writes nothing") << "rm" << 3 << true << QStringList{};
    // Both receivers answer, so the mouse at index 2 gets a1 b2 c3 and then q's d0 e0 f0, each
    // reversed, and the flag stays set.
    QTest::newRow("two receivers, the last stays") << "rqm" << 4 << true << QStringList{"2:c3b2a10001", "2:f0e0d00001"};
    // The first receiver's id still goes out, but the silent receiver read after it leaves the
    // flag cleared and the call returns false.
    QTest::newRow("a silent last receiver clears the flag") << "rsm" << 4 << false << QStringList{"2:c3b2a10001"};
}

void TestReceiverIdHandOver::handOver()
{
    QFETCH(QString, layout);
    QFETCH(int, receiverClass);
    QFETCH(bool, valid);
    QFETCH(QStringList, sent);

    QList<DeviceAllInfo> devices;
    for (const QChar letter : layout) {
        if (letter == QLatin1Char('m')) {
            devices << listedDevice(HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid)), true);
            continue;
        }
        // Every letter other than m builds the same kind of receiver; only the id and the boot
        // mode differ below.
        HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid);
        receiver.receiverId = letter == QLatin1Char('q') ? std::array<uint8_t, 3>{0xD0, 0xE0, 0xF0}
                                                         : std::array<uint8_t, 3>{0xA1, 0xB2, 0xC3};
        receiver.bootMode = letter == QLatin1Char('s');
        // Receivers are listed as not wired, mice as wired.
        devices << listedDevice(HIDUsbSim::attach(receiver), false);
    }
    // Drops what attaching recorded, so only the hand-over's own writes are compared.
    HIDUsbSim::clearSentRecords();
    ReceiverIdState state;
    state.valid = true; // a stale flag from an earlier read
    QCOMPARE(ReceiverIdHandOver::readAndHandOver(devices, receiverClass, state), valid);
    QCOMPARE(state.valid, valid);
    QCOMPARE(idsSent(devices), sent);
    // With neither r nor s in the layout, the online-status query is never made.
    if (!layout.contains(QLatin1Char('r')) && !layout.contains(QLatin1Char('s')))
        QVERIFY(!HIDUsbSim::callNames().contains("UsbFinderC_GetDeviceOnLineWithUsbAddress"));
}

void TestReceiverIdHandOver::sendKeptFollowsLastRead_data()
{
    QTest::addColumn<bool>("receiverAnswers");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("kept id sent again") << true << QStringList{"1:c3b2a10004"};
    QTest::newRow("a silent receiver leaves nothing to send") << false << QStringList{};
}

void TestReceiverIdHandOver::sendKeptFollowsLastRead()
{
    QFETCH(bool, receiverAnswers);
    QFETCH(QStringList, sent);
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(8, HIDUsbSim::Model1Mid);
    receiver.receiverId = {0xA1, 0xB2, 0xC3};
    receiver.bootMode = !receiverAnswers;
    const QList<DeviceAllInfo> devices{
        listedDevice(HIDUsbSim::attach(receiver), false),
        listedDevice(HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid)), true)};
    ReceiverIdState state;
    // Reads first, so the state holds an id, or none when the receiver is in boot mode; the return
    // value is not needed here.
    ReceiverIdHandOver::readAndHandOver(devices, 8, state);
    // Only what sendKept writes is compared.
    HIDUsbSim::clearSentRecords();
    ReceiverIdHandOver::sendKept(devices, 8, state);
    QCOMPARE(idsSent(devices), sent);
}

VVM_TEST_GUILESS_MAIN(TestReceiverIdHandOver)
#include "TestReceiverIdHandOver.moc"
