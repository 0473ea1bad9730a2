/*
 * Checks HIDUsbSim::parseDevicesFile, which turns an INI file of [DeviceN] groups into simulated
 * devices, and how those devices then behave. Each test writes a fresh INI file with iniFile,
 * sometimes with side files in its folder, parses it, and compares the devices or the warnings it
 * expects through QTest::ignoreMessage. record= seeds a device's profiles from a plain or
 * length-prefixed record file, upgrade= gives a device its own upgrade outcome, and type= with
 * khz= makes a receiver. A group without keys becomes a cable device. init resets the simulator,
 * the event recorder and the temporary folder before every test.
 */
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "protocol/FlashDataMap.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>

namespace
{
    using Files = QMap<QString, QByteArray>; // name in the INI file's folder -> contents

    // A record unlike the factory one, which fits the flash image.
    QByteArray seedRecord()
    {
        // The record starts from the factory one and changes a few fields, one macro block's name
        // among them, so that a seeded device can be told apart from a factory one.
        auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
        record->reportRate = 8;
        record->dpiLevelCount = 3;
        record->lightRed = 0x5A;
        record->macroBlocks[2].nameLength = 2;
        std::memcpy(record->macroBlocks[2].name, "ab", 2);
        return recordBytes(*record);
    }

    QByteArray cacheFile(const QByteArray& record, quint32 length)
    {
        // Four zero bytes receive the length in big-endian order, so a length of 1 would give 00
        // 00 00 01, followed by the record.
        QByteArray file(4, '\0');
        qToBigEndian(length, file.data());
        return file + record;
    }

    QByteArray oversizedRecord()
    {
        auto record = std::make_unique<FlashDataMap>(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
        // Filling every macro block makes this the record that the row "beyond the flash image"
        // expects to be refused.
        fillEveryMacroBlock(*record);
        return recordBytes(*record);
    }

    bool writeFile(const QString& name, const QByteArray& contents)
    {
        // Missing folders are created first, as side files like sub/seed.bin need, and the result
        // is false if either step fails.
        return QDir().mkpath(QFileInfo(name).absolutePath()) && TestFiles::write(name, contents);
    }

    const uint8_t* bytes(const QByteArray& image)
    {
        // The library functions take unsigned byte pointers, and the bytes stay owned by the
        // QByteArray, which must outlive the call.
        return reinterpret_cast<const uint8_t*>(image.constData());
    }
} // namespace

Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(std::optional<HIDUsbSim::UpgradeOutcome>)

class TestDevicesFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordSeed_data();
    void recordSeed();
    void upgradeKey_data();
    void upgradeKey();
    void upgradeOutcomeOfThatDevice_data();
    void upgradeOutcomeOfThatDevice();
    void groupsWithoutKeys_data();
    void groupsWithoutKeys();
    void devicesCapped();
    void unreadableFile();
    void seededDeviceAnswersWithItsRecord();
    void detachedDeviceKeepsOnlyItsPath();

private:
    // One temporary folder serves every test, and init empties it and creates it again.
    QTemporaryDir m_dir;
    QString iniFile(const QString& text, const Files& files = {});
};

void TestDevicesFile::init()
{
    HIDUsbSim::resetEmpty();
    HIDUsbSim::setAnswerDelay(0);
    HIDUsbSim::setUpgradeStepDelay(1);
    EventRecorder::clear();
    // Emptying the folder keeps the files of one test from being found by the next.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

QString TestDevicesFile::iniFile(const QString& text, const Files& files)
{
    // A new name each time: QSettings keeps a file it read and rereads it only when its size or time
    // changed, which two files of one length written within a second do not show.
    static int count = 0;
    // The counter gives devices-1.ini, devices-2.ini and so on across the whole run.
    const QString name = m_dir.filePath(QStringLiteral("devices/devices-%1.ini").arg(++count));
    writeFile(name, text.toUtf8());
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(QFileInfo(name).absoluteDir().filePath(it.key()), it.value());
    return name;
}

void TestDevicesFile::recordSeed_data()
{
    QTest::addColumn<QString>("recordKey"); // "@" stands for the temporary folder
    QTest::addColumn<Files>("files");
    QTest::addColumn<bool>("seeded");
    const QByteArray seed = seedRecord();
    // The rows vary the path form and the file contents, and seeded says whether Device1's
    // profiles take the record or keep the factory one.
    QTest::newRow("record, relative to the INI file") << "seed.bin" << Files{{"seed.bin", seed}} << true;
    QTest::newRow("record in a sub-folder") << "sub/seed.bin" << Files{{"sub/seed.bin", seed}} << true;
    // The side file goes into the INI folder, devices, so this absolute path names the same file
    // as seed.bin does.
    QTest::newRow("absolute path") << "@/devices/seed.bin" << Files{{"seed.bin", seed}} << true;
    // A record behind a four-byte length is accepted when the stated length is 10428, while 10427,
    // a body that is one byte short, and a length with no body are all refused below.
    QTest::newRow("cache file") << "seed.bin" << Files{{"seed.bin", cacheFile(seed, 10428)}} << true;
    // A plain record must match exactly, so one byte less or one byte more gets the file refused.
    QTest::newRow("one byte short") << "seed.bin" << Files{{"seed.bin", seed.chopped(1)}} << false;
    QTest::newRow("one byte long") << "seed.bin" << Files{{"seed.bin", seed + 'x'}} << false;
    QTest::newRow("cache file one byte short") << "seed.bin" << Files{{"seed.bin", cacheFile(seed, 10428).chopped(1)}}
                                               << false;
    QTest::newRow("cache file with another length")
        << "seed.bin" << Files{{"seed.bin", cacheFile(seed, 10427)}} << false;
    QTest::newRow("length only") << "seed.bin" << Files{{"seed.bin", cacheFile({}, 10428)}} << false;
    QTest::newRow("empty file") << "seed.bin" << Files{{"seed.bin", {}}} << false;
    QTest::newRow("much larger file") << "seed.bin" << Files{{"seed.bin", QByteArray(1 << 20, '\x01')}} << false;
    QTest::newRow("missing file") << "none.bin" << Files{} << false;
    // A folder cannot be read as a record.
    QTest::newRow("a folder") << "sub" << Files{{"sub/x", {}}} << false;
    QTest::newRow("beyond the flash image") << "big.bin" << Files{{"big.bin", oversizedRecord()}} << false;
}

void TestDevicesFile::recordSeed()
{
    QFETCH(QString, recordKey);
    QFETCH(Files, files);
    QFETCH(bool, seeded);
    recordKey.replace('@', m_dir.path());
    // Device2 has no record key and must keep the factory record whether or not Device1 is seeded.
    const QString ini = iniFile("[Device1]\nmid=0x11\nrecord=" + recordKey + "\n[Device2]\ntype=receiver\n", files);
    // The warning names the file as a cleaned absolute path, so sub/seed.bin becomes
    // <temp>/devices/sub/seed.bin.
    const QString named = QDir::cleanPath(QFileInfo(ini).absoluteDir().filePath(recordKey));
    if (!seeded) {
        // The message names the file.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^VVM_SIM_DEVICES: \\[Device1\\] record="
                                                + QRegularExpression::escape(named) + " refused: .+; the device keeps "
                                                + "its factory record$"));
    }
    const QVector<HIDUsbSim::Device> devices = HIDUsbSim::parseDevicesFile(ini);
    QCOMPARE(devices.size(), 2);
    const QByteArray factory = recordBytes(HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid));
    // Every profile of Device1 is checked, while its factory field stays untouched in both cases.
    for (const FlashDataMap& profile : devices[0].profiles)
        QCOMPARE(recordBytes(profile), seeded ? seedRecord() : factory);
    QCOMPARE(recordBytes(devices[0].factory), factory);
    QCOMPARE(recordBytes(devices[1].profiles[0]), factory);
}

void TestDevicesFile::upgradeKey_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::optional<HIDUsbSim::UpgradeOutcome>>("outcome");
    QTest::addColumn<int>("percent");
    using O = HIDUsbSim::UpgradeOutcome;
    const std::optional<O> none;
    // percent is 50 wherever the value gives no percent or is refused.
    QTest::newRow("succeed") << "succeed" << std::optional<O>(O::Succeed) << 50;
    QTest::newRow("fail at 30 %") << "fail@30" << std::optional<O>(O::FailAt) << 30;
    QTest::newRow("silent at 70 %") << "silent@70" << std::optional<O>(O::Silent) << 70;
    QTest::newRow("refuse") << "refuse" << std::optional<O>(O::Refuse) << 50;
    // Case and blanks around the parts are tolerated, so this value parses to FailAt with 0.
    QTest::newRow("upper case, blanks") << " Fail @ 0 " << std::optional<O>(O::FailAt) << 0;
    QTest::newRow("fail without a percent") << "fail" << none << 50;
    // A percent must lie from 0 to 100, and succeed takes no percent at all.
    QTest::newRow("percent beyond 100") << "silent@101" << none << 50;
    QTest::newRow("negative percent") << "fail@-1" << none << 50;
    QTest::newRow("percent on succeed") << "succeed@10" << none << 50;
    QTest::newRow("unknown outcome") << "explode" << none << 50;
}

void TestDevicesFile::upgradeKey()
{
    QFETCH(QString, value);
    QFETCH(std::optional<HIDUsbSim::UpgradeOutcome>, outcome);
    QFETCH(int, percent);
    if (!outcome) {
        // A refused value leaves the outcome empty and prints exactly this warning.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("VVM_SIM_DEVICES: [Device1] upgrade=" + value
                                                      + " is none of succeed, fail@<percent>, silent@<percent>, refuse"));
    }
    const QVector<HIDUsbSim::Device> devices = HIDUsbSim::parseDevicesFile(iniFile("[Device1]\nupgrade=" + value + "\n"));
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices[0].upgradeOutcome, outcome);
    QCOMPARE(devices[0].upgradePercent, percent);
}

void TestDevicesFile::upgradeOutcomeOfThatDevice_data()
{
    QTest::addColumn<QString>("deviceKey"); // empty: the device has none
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("lastProgress"); // -1: none
    QTest::addColumn<bool>("success");
    // started says whether UsbUpgrade_Start accepts the image, lastProgress is the progress in the
    // packet before the last, and success is the final verdict.
    QTest::newRow("the device's failure over the script's success") << "fail@20" << true << 20 << false;
    QTest::newRow("the device refuses") << "refuse" << false << -1 << false;
    QTest::newRow("the device stays silent") << "silent@40" << true << 40 << false;
    QTest::newRow("no key: the script holds") << "" << true << 100 << true;
}

void TestDevicesFile::upgradeOutcomeOfThatDevice()
{
    QFETCH(QString, deviceKey);
    QFETCH(bool, started);
    QFETCH(int, lastProgress);
    QFETCH(bool, success);
    // An empty deviceKey writes no upgrade line, so Device1 then has no outcome of its own.
    const QString key = deviceKey.isEmpty() ? QString() : "upgrade=" + deviceKey + "\n";
    const QVector<HIDUsbSim::Device> devices =
        HIDUsbSim::parseDevicesFile(iniFile("[Device1]\nmid=0x11\n" + key + "[Device2]\nmid=0x12\n"));
    QCOMPARE(devices.size(), 2);
    HIDUsbSim::attach(devices[0]);
    HIDUsbSim::attach(devices[1]);
    // The scripted outcome holds for a device without its own upgrade key.
    HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Succeed);
    const QByteArray image = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, HIDUsbSim::DefaultCid,
                                                      HIDUsbSim::Model1Mid, 0x0200, "m", 0);
    QCOMPARE(UsbUpgrade_Start(bytes(image), EventRecorder::upgradeCallback, 50), started);
    QVERIFY(HIDUsbSim::waitIdle());
    const QVector<QByteArray> packets = EventRecorder::upgradePackets();
    // A refusing device starts no upgrade and sends no packets.
    QCOMPARE(packets.isEmpty(), !started);
    if (!started)
        return;
    // The last packet ends the upgrade, and its third byte is 1 on success and 0 on failure.
    QCOMPARE(packets.last(), QByteArray("\x07\x02", 2) + char(success ? 1 : 0));
    // The third byte of the packet before the last is the last progress reached, such as 20 for
    // fail@20 and 100 with no key, and a single packet gives -1.
    QCOMPARE(packets.size() > 1 ? int(packets[packets.size() - 2][2]) : -1, lastProgress);
    // The other model's device keeps the script's outcome.
    EventRecorder::clear();
    // An image built for Model2Mid is checked next; that upgrade follows the scripted success.
    const QByteArray other = HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, HIDUsbSim::DefaultCid,
                                                      HIDUsbSim::Model2Mid, 0x0200, "m", 0);
    QVERIFY(UsbUpgrade_Start(bytes(other), EventRecorder::upgradeCallback, 1000));
    QVERIFY(HIDUsbSim::waitIdle());
    QCOMPARE(EventRecorder::upgradePackets().last(), QByteArray("\x07\x02\x01", 3));
}

void TestDevicesFile::groupsWithoutKeys_data()
{
    using Pids = QVector<uint16_t>;
    // A group with no type key becomes a cable device and a receiver group with khz=8 becomes an 8
    // kHz receiver, so the pids show each group's kind in file order.
    const uint16_t cable = HIDUsbSim::CablePidModel1;
    const uint16_t receiver = HIDUsbSim::Receiver8kPid;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pids>("pids");
    QTest::newRow("first group empty") << "[Device1]\n[Device2]\ntype=receiver\nkhz=8\n" << Pids{cable, receiver};
    QTest::newRow("last group empty") << "[Device1]\ntype=receiver\nkhz=8\n[Device2]\n" << Pids{receiver, cable};
    // CR LF endings, blanks around a header and a comment line do not change the grouping.
    QTest::newRow("middle group empty, CR LF, blanks")
        << "[Device1]\r\ntype=receiver\r\nkhz=8\r\n  [Device2]  \r\n; a comment\r\n[Device3]\r\ntype=receiver\r\nkhz=8\r\n"
        << Pids{receiver, cable, receiver};
    // Three empty groups give three cable devices, whatever the order of their headers.
    QTest::newRow("every group empty, out of order") << "[Device3]\n[Device1]\n[Device2]\n" << Pids{cable, cable, cable};
    // A repeated header makes one group holding the keys of both.
    QTest::newRow("one group written twice") << "[Device1]\n[Device1]\ntype=receiver\nkhz=8\n" << Pids{receiver};
    // A header commented out with a semicolon starts no group, so no device comes from it.
    QTest::newRow("a commented header is none") << ";[Device1]\n[Device2]\ntype=receiver\nkhz=8\n" << Pids{receiver};
    // Groups as QSettings names them: one device each, whatever the header looks like.
    QTest::newRow("blanks inside the brackets") << "[ Device1 ]\ntype=receiver\nkhz=8\n[\tDevice2 ]\n"
                                                << Pids{receiver, cable};
    QTest::newRow("a comment after the header") << "[Device1] ; empty\n[Device2]\ntype=receiver\nkhz=8\n"
                                                << Pids{cable, receiver};
    // QSettings decodes %44 and %32 in group names, and each decoded group still counts as one
    // device.
    QTest::newRow("%-encoded names") << "[%44evice1]\ntype=receiver\nkhz=8\n[Device%32]\n" << Pids{receiver, cable};
    // The two bytes of %C3%A9 make one name, and that group is read as a receiver just like the
    // first.
    QTest::newRow("a %-encoded byte is one character")
        << "[Device1]\ntype=receiver\nkhz=8\n[Device%C3%A9]\ntype=receiver\nkhz=8\n"
        << Pids{receiver, receiver};
    // QSettings keeps keys outside any group under General, so the type key there is ignored and,
    // as these rows show, no device comes from it in either letter case.
    QTest::newRow("[General] holds no device")
        << "[General]\ntype=receiver\n[Device1]\n[Device2]\ntype=receiver\nkhz=8\n"
        << Pids{cable, receiver};
    QTest::newRow("[general] in lower case holds none either")
        << "[general]\ntype=receiver\n[Device1]\ntype=receiver\nkhz=8\n"
        << Pids{receiver};
}

void TestDevicesFile::groupsWithoutKeys()
{
    QFETCH(QString, text);
    QFETCH(QVector<uint16_t>, pids);
    QVector<uint16_t> parsed;
    for (const HIDUsbSim::Device& device : HIDUsbSim::parseDevicesFile(iniFile(text)))
        parsed << device.pid;
    QCOMPARE(parsed, pids);
}

void TestDevicesFile::devicesCapped()
{
    // A hostile file: far more groups than any machine has devices.
    QByteArray text;
    // The file has 20000 receiver groups, far beyond the cap.
    for (int n = 1; n <= 20000; ++n)
        text += "[Device" + QByteArray::number(n) + "]\ntype=receiver\nkhz=8\n";
    const QString ini = iniFile(QString::fromLatin1(text));
    // Worked count: 20000 − 64 = 19936 groups are dropped, which are [Device65] and the 19935
    // after it.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("VVM_SIM_DEVICES: %1 describes 20000 devices; only the "
                                                                 "first 64 are used, [Device65] and the 19935 after it "
                                                                 "are left out")
                                                      .arg(ini)));
    const QVector<HIDUsbSim::Device> devices = HIDUsbSim::parseDevicesFile(ini);
    // The devices kept number MaxFileDevices and all of them are receivers.
    QCOMPARE(devices.size(), HIDUsbSim::MaxFileDevices);
    for (const HIDUsbSim::Device& device : devices)
        QCOMPARE(device.pid, HIDUsbSim::Receiver8kPid);
}

void TestDevicesFile::unreadableFile()
{
    // A missing file and a folder are both reported as unreadable and give no devices, each with
    // its own warning.
    const QString missing = m_dir.filePath(QStringLiteral("missing.ini"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("VVM_SIM_DEVICES: " + missing + " cannot be read; no devices"));
    QVERIFY(HIDUsbSim::parseDevicesFile(missing).isEmpty());
    QTest::ignoreMessage(QtWarningMsg, qPrintable("VVM_SIM_DEVICES: " + m_dir.path() + " cannot be read; no devices"));
    QVERIFY(HIDUsbSim::parseDevicesFile(m_dir.path()).isEmpty());
}

void TestDevicesFile::seededDeviceAnswersWithItsRecord()
{
    const QVector<HIDUsbSim::Device> devices =
        HIDUsbSim::parseDevicesFile(iniFile("[Device1]\nrecord=seed.bin\n", {{"seed.bin", seedRecord()}}));
    QCOMPARE(devices.size(), 1);
    const QByteArray path = HIDUsbSim::path(HIDUsbSim::attach(devices[0]));
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::eventCallback));
    // Reading all flash data must produce exactly one event, and its payload must parse back to
    // the seed record.
    QVERIFY(UsbServer_ReadAllFlashData());
    QVERIFY(HIDUsbSim::waitIdle());
    QCOMPARE(EventRecorder::events().size(), 1);
    auto record = std::make_unique<FlashDataMap>();
    QVERIFY(ProtocolDataParser(bytes(EventRecorder::events().first().payload), record.get()));
    QCOMPARE(recordBytes(*record), seedRecord());
    UsbServer_Exit();
}

void TestDevicesFile::detachedDeviceKeepsOnlyItsPath()
{
    const int kept = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    int count = 5;
    // count goes in as 5 and comes back as 1, the one cable mouse attached, and found holds that
    // device's path text.
    char** found = UsbFinderC_FindHidDevicesByDeviceId("0x39A1", "0xC001", 1, 5, &count);
    QCOMPARE(count, 1);
    const char* keptPath = found[0];
    QList<int> gone;
    // A thousand receivers, each detached as soon as it is attached, leave nothing stored, so the
    // store holds only the kept device.
    for (int i = 0; i < 1000; ++i) {
        const int handle = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
        HIDUsbSim::detach(handle);
        gone << handle;
    }
    QCOMPARE(HIDUsbSim::storedDevices(), 1);
    // Detaching the kept device succeeds once and empties the store, and a second detach below
    // returns false.
    QVERIFY(HIDUsbSim::detach(kept));
    QCOMPARE(HIDUsbSim::storedDevices(), 0);
    // The text handed out stays readable and names a device that is no more.
    QCOMPARE(QByteArray(keptPath), HIDUsbSim::path(kept));
    QVERIFY(!UsbFinderC_GetDeviceOnLine(keptPath));
    QVERIFY(!HIDUsbSim::detach(kept));
    // A detached handle still yields its path text, which is built from the handle number.
    QCOMPARE(HIDUsbSim::path(gone.last()), "sim/usb-" + QByteArray::number(gone.last()) + "/39a1:d004");
    // No stored device answers to that path, so handleOf returns -1.
    QCOMPARE(HIDUsbSim::handleOf(HIDUsbSim::path(gone.last())), -1);
}

VVM_TEST_GUILESS_MAIN(TestDevicesFile)
#include "TestDevicesFile.moc"
