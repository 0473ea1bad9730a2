/*
 * Checks the call log that the simulated HID library appends to the file named by VVM_SIM_LOG.
 * Calls into the library, and the callbacks it makes, become lines carrying the date, time, a
 * thread tag and the arguments, with records and packets written as hex. initTestCase names the
 * file. init resets the simulator, attaches one cable mouse and empties the file, and lines and
 * linesOf read it back for the checks. The last test shows that the lines keep their true order
 * when a callback calls back into the library.
 */
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "protocol/FlashDataMap.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

// The library opens VVM_SIM_LOG when it first starts; nothing here touches it before initTestCase.
class TestCallLogFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void callsAsTheyHappen();
    void recordsAndPacketsInHex();
    void callbacksOnTheLibraryThread();

private:
    QString m_logName;
    // Handle of the cable mouse attached in init, and -1 until init has run.
    int m_mouse = -1;

    QStringList lines() const;
    // Lines naming call (as "call(" or "callback call"), from the log's end back to the first clear.
    QStringList linesOf(const QString& call) const;
};

void TestCallLogFile::initTestCase()
{
    m_logName = QDir::home().filePath(QStringLiteral("calls.log"));
    qputenv("VVM_SIM_LOG", QFile::encodeName(m_logName));
}

void TestCallLogFile::init()
{
    HIDUsbSim::resetEmpty();
    HIDUsbSim::setAnswerDelay(0);
    HIDUsbSim::setUpgradeStepDelay(1);
    EventRecorder::clear();
    m_mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    // The log is truncated after the reset and the attach, so each test reads only the lines
    // written from here on.
    QFile::resize(m_logName, 0);
}

QStringList TestCallLogFile::lines() const
{
    QFile file(m_logName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the list size equals the
    // number of logged lines.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList TestCallLogFile::linesOf(const QString& call) const
{
    QStringList found;
    for (const QString& line : lines()) {
        // The leading space stops a name from matching the tail of a longer one, so searching for
        // DataUpdate does not hit ProtocolDataUpdate(.
        if (line.contains(' ' + call + '(') || line.endsWith(QStringLiteral("callback ") + call)
            || line.contains(QStringLiteral("callback ") + call + ' '))
            found << line;
    }
    return found;
}

void TestCallLogFile::callsAsTheyHappen()
{
    const QByteArray path = HIDUsbSim::path(m_mouse);
    int count = 5;
    UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xC001", 1, 5, &count);
    // Each call is in the file the moment it returns, in order, with its time, thread and arguments.
    QCOMPARE(lines().size(), 1);
    UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback);
    UsbServer_SetPCDriverStatus(1);
    QCOMPARE(lines().size(), 3);
    // The pattern matches the date, the time with milliseconds and the gui thread tag with a hex
    // id, and its group captures the call text that follows.
    const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} gui:[0-9a-f]+ (.*)$)"));
    QStringList calls;
    for (const QString& line : lines()) {
        const QRegularExpressionMatch match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        calls << match.captured(1);
    }
    // The count argument appears as 5, the value it held going in, and the callback argument of
    // UsbServerC_Start does not appear at all.
    QCOMPARE(calls, (QStringList{"UsbFinderC_FindHidDevicesByDeviceId(0x39A1, 0xC001, 1, 5, 5)",
                                 "UsbServerC_Start(" + path + ", " + path + ")", "UsbServer_SetPCDriverStatus(1)"}));
    UsbServer_Exit();
}

void TestCallLogFile::recordsAndPacketsInHex()
{
    const QByteArray path = HIDUsbSim::path(m_mouse);
    UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback);
    auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
    record->reportRate = 8;
    QVERIFY(ProtocolDataUpdate(record.get()));
    // The whole record is logged as one hex string of its raw bytes, taken after the change to
    // reportRate.
    const QByteArray recordHex = QByteArray(reinterpret_cast<const char*>(record.get()), sizeof(FlashDataMap)).toHex();
    QCOMPARE(linesOf("ProtocolDataUpdate").size(), 1);
    QVERIFY(linesOf("ProtocolDataUpdate").first().endsWith(" ProtocolDataUpdate() record=" + recordHex));

    const uint8_t packet[4] = {0xA5, 0x01, 0x02, 0xFF};
    uint8_t reply[4] = {};
    UsbFinderC_OpenDevice(path.constData());
    UsbFinderC_ReadWriteDeviceData(packet, reply, 4);
    // Packet bytes appear as spaced lowercase hex, followed by the length.
    QVERIFY(linesOf("UsbFinderC_ReadWriteDeviceData").first().endsWith("(a5 01 02 ff, 4)"));

    const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, HIDUsbSim::DefaultCid,
                                                      HIDUsbSim::Model1Mid, 0x0200, "m.bin", 0);
    QVERIFY(UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(image.constData()), EventRecorder::upgradeCallback,
                             10000));
    QVERIFY(HIDUsbSim::waitIdle());
    // For an upgrade, only the image header is logged, HeaderSize bytes in hex, placed after the
    // timeout.
    QVERIFY(linesOf("UsbUpgrade_Start").first().endsWith(
        "(10000) header=" + image.left(int(FirmwareImageFormat::HeaderSize)).toHex()));
    const QStringList packets = linesOf("UsbUpgradeCallback");
    // Each packet that the upgrade callback delivered gets exactly one log line.
    QCOMPARE(packets.size(), EventRecorder::upgradePackets().size());
    QVERIFY(packets.last().endsWith("packet=070201"));
}

void TestCallLogFile::callbacksOnTheLibraryThread()
{
    const QByteArray path = HIDUsbSim::path(m_mouse);
    UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback);
    // The hook calls into the library from inside the battery event, and so on the library's
    // thread.
    EventRecorder::setHook([](const EventRecorder::Event& event) {
        if (event.kind() == HIDUSB_EVENT_BATTERY)
            UsbServer_ReadConfig(); // a call from inside the callback
    });
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(HIDUsbSim::waitIdle());
    const QStringList log = lines();
    const QString battery = QStringLiteral("library:%1 callback UsbEventCallback header=0004000000 payload=6401")
                                .arg(quintptr(EventRecorder::events().first().thread), 0, 16);
    int delivered = 0;
    while (delivered < log.size() && !log[delivered].endsWith(' ' + battery))
        ++delivered;
    // delivered > 0 leaves room for the line before the match, and delivered + 2 < size leaves
    // room for the two lines after it.
    QVERIFY2(delivered > 0 && delivered + 2 < log.size(), qPrintable(log.join('\n')));
    // The expected order is the gui call, then its callback, then the nested call tagged with the
    // library thread, then that call's own callback.
    QVERIFY(log[delivered - 1].contains(" gui:"));
    QVERIFY(log[delivered - 1].endsWith(" UsbServer_ReadBatteryLevel()"));
    QVERIFY(log[delivered + 1].contains(" library:"));
    QVERIFY(log[delivered + 1].endsWith(" UsbServer_ReadConfig()"));
    QVERIFY(log[delivered + 2].endsWith(" callback UsbEventCallback header=000e000000 payload=00"));
    UsbServer_Exit();
}

VVM_TEST_GUILESS_MAIN(TestCallLogFile)
#include "TestCallLogFile.moc"
