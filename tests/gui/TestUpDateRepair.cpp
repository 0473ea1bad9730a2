/*
 * Drives the UpDateRepair dialog against HIDUsbSim: each case writes a failure record into the
 * registry, fills the found-device lists, writes firmware images into a temporary firmware folder
 * and attaches boot-mode devices, then runs the check, the flash run, the buttons or the keys and
 * reads back the shown message, the record and HIDUsbSim's call log. initTestCase loads the
 * language tables, shrinks timing to 0.02 and fills the receiver pid lists once for all cases.
 * init gives every case an empty device set, a new folder, no record and a new dialog. cleanup
 * waits until any run has stopped and its last result has arrived before destroying the dialog.
 */
#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/FormSetting.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <thread>

namespace
{
    // Registry key whose "UpdateFailInfo" value holds the failure record; init removes the value
    // so each case starts without one.
    const QString FailKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Vorn Vuzoza Mouse\\Vorn Vuzoza Mouse\\Mouse Drive Test");
    // Read as image kind 211 (receiver), receiver class 4, customer id 43 and model 17, matching
    // what writeImage and listed() produce; the rows of recordNamesOnlyItsOwnImages vary the class
    // and the model.
    const QString ReceiverRecord = QStringLiteral("211,4,43,17");

    // Positions in the AutoRepair row.
    enum Message
    {
        // Not a position: it marks rows where the label must stay empty. Positions 0, 7 and 9 are
        // not named; freshDialogLook reads position 1 directly as the cancel button's text.
        NoMessage = -1,
        NoDevice = 2,
        SameDevice = 3,
        Upgrade = 4,
        NoRecieve = 5,
        NoUSB = 6,
        FileError = 8,
        MultiMouse = 10,
        MultiDongle = 11,
        ReadyUpdate = 12,
    };

    // The "<missing>" fallback keeps an absent entry from matching an empty label; initTestCase
    // relies on it to see that the tables loaded.
    QString repairText(int position)
    {
        return LanguageText(AutoRepairTexts, 0, position, QStringLiteral("<missing>"));
    }

    // Position 0 is shown while images flash and 1 after a successful run, as repairRun and
    // reopenedDuringRunShowsIt expect.
    QString progressText(int position)
    {
        return LanguageText(ProgressTexts, 0, position, QStringLiteral("<missing>"));
    }

    // An absent value gives an empty string, so comparing with QString() means the record is gone.
    QString failRecord()
    {
        return Registry::value(FailKey, QStringLiteral("UpdateFailInfo")).toString();
    }

    // A listed device of the shipped catalogue: "mouse" (cable, model 17), "receiver" (4 kHz, model 17),
    // with a model suffix for another model ("receiver18", "mouse64").
    DeviceAllInfo listed(const QString& name)
    {
        DeviceAllInfo info;
        const bool receiver = name.startsWith(QLatin1String("receiver"));
        // The leading letters are stripped, so "receiver18" leaves "18" and "mouse" leaves an
        // empty suffix, which means model 17.
        const QString suffix = QString(name).remove(QRegularExpression(QStringLiteral("^[a-z]+")));
        const int mid = suffix.isEmpty() ? 17 : suffix.toInt();
        info.path = QStringLiteral("listed/") + name;
        info.vid = QStringLiteral("0x39a1");
        // 0xD004 is the receiver pid that initTestCase confirms in Wireless4Pids.
        info.pid = receiver ? QStringLiteral("0xD004") : QStringLiteral("0xC001");
        // Customer id in the low byte, model in the high byte: model 17 gives 43 | 4352 = 4395,
        // and model 64 gives 43 | 16384 = 16427.
        info.ids = uint16_t(43 | mid << 8);
        // Receivers are listed in mode 1 and unwired, mice in HIDUsbSim's cable mode and wired.
        info.mode = receiver ? 1 : HIDUsbSim::CableMode;
        info.wired = !receiver;
        return info;
    }

    int callCount(const QString& name)
    {
        // setUp clears the log last, so the count holds only calls made by the dialog.
        return HIDUsbSim::callNames().count(name);
    }
} // namespace

// Needed so UpgradeOutcome can serve as a column type in repairRun_data and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(HIDUsbSim::UpgradeOutcome)

class TestUpDateRepair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Each _data function supplies rows to the case of the same name, which reads them with
    // QFETCH.
    void checkTable_data();
    void checkTable();
    void recordNamesOnlyItsOwnImages_data();
    void recordNamesOnlyItsOwnImages();
    void repairRun_data();
    void repairRun();
    void buttonsWaitWhileFlashing();
    void reopenedDuringRunShowsIt();
    void imageGoneBeforeStart_data();
    void imageGoneBeforeStart();
    void spaceKeyRepairOnFreshDialog_data();
    void spaceKeyRepairOnFreshDialog();
    void upgradeButtonOnDevicePagesHandsStartOver();
    void callbackHandsPacketToGuiThread();
    void keysReachTheButtons();
    void settingsPageCreatesTheDialog();
    void freshDialogLook();
    void findFirmwareFile_data();
    void findFirmwareFile();

private:
    // An image of the shipped Drive1 model: its mouse image (kind 210) or the receiver image of khz.
    void writeImage(const QString& file, uint8_t kind, int khz, uint32_t version = 0x0102, int cid = 43);
    void setUp(const QString& record, const QStringList& devices, const QStringList& images, int bootReceivers);
    void cutShort(const QString& file);
    QToolButton* button(const char* name) const;
    QString message() const;

    // Recreated by init and set as the firmware folder, so images never carry over from one case
    // to the next.
    std::unique_ptr<QTemporaryDir> m_bin;
    // Recreated by init and destroyed by cleanup only after any run has finished.
    std::unique_ptr<UpDateRepair> m_dialog;
};

void TestUpDateRepair::initTestCase()
{
    // The expected messages are compared by text, so the tables must load before any case runs.
    LanguageLoader().LoadLanguageFiles();
    QVERIFY(!repairText(ReadyUpdate).startsWith('<'));
    // writeImage takes the receiver image's name from this entry; an empty name would give an
    // image no lookup could match.
    QVERIFY(!Catalogue::load().model(0).receiverImages[ReceiverKinds::indexOfKhz(4)].isEmpty());
    // The upgrade's time limit shrinks with the scale.
    Timing::setScale(0.02);
    // The selection page's lists, as its scan leaves them.
    for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
        ReceiverPidList(kind) = Catalogue::load().option().receiverPids[kind];
    // listed() gives every receiver pid 0xD004, so the lists filled above must contain it.
    QVERIFY(Wireless4Pids.contains("0xD004"));
}

void TestUpDateRepair::init()
{
    // No devices are attached, and the upgrade starts in its default outcome, before setUp adds
    // devices.
    HIDUsbSim::resetEmpty();
    // A short delay between upgrade steps; cases that must catch a run mid-flight raise it.
    HIDUsbSim::setUpgradeStepDelay(2);
    // The Repair globals and ScanAllowed, which the cases read, start from their initial values
    // rather than from the previous case.
    ResetProcessState();
    m_bin = std::make_unique<QTemporaryDir>();
    SetFirmwareFolder(m_bin->path());
    // Rows with an empty record rely on this: setUp writes nothing for them.
    Registry::remove(FailKey, QStringLiteral("UpdateFailInfo"));
    m_dialog = std::make_unique<UpDateRepair>(nullptr);
    // Clears whatever state the dialog keeps, so each case begins with a freshly shown dialog.
    m_dialog->ResetState();
    m_dialog->show();
}

void TestUpDateRepair::cleanup()
{
    // A run still going in HIDUsbSim would otherwise report into the next case.
    QTRY_VERIFY(!HIDUsbSim::upgradeRunning());
    // Let the last result reach the GUI thread before the next case starts.
    QTRY_VERIFY(!RepairFlashing);
    m_dialog.reset();
}

void TestUpDateRepair::writeImage(const QString& file, uint8_t kind, int khz, uint32_t version, int cid)
{
    const CatalogueModel model = Catalogue::load().model(0);
    // Kind 210 takes the model's mouse image name, any other kind the receiver image for khz; the
    // name is written into the image itself.
    const QString name = kind == 210 ? model.mouseImage : model.receiverImages[ReceiverKinds::indexOfKhz(khz)];
    // Every image carries a 4096-byte payload, which cutShort expects.
    QVERIFY(
        TestFiles::write(m_bin->filePath(file), HIDUsbSim::firmwareImage(kind, uint8_t(cid), HIDUsbSim::Model1Mid,
                                                                         version, name.toUtf8(), uint8_t(khz), 4096)));
}

void TestUpDateRepair::setUp(const QString& record, const QStringList& devices, const QStringList& images,
                             int bootReceivers)
{
    // An empty record writes nothing, so the value stays removed as init left it.
    if (!record.isEmpty())
        Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), record);
    for (const QString& name : devices)
        FoundDevices << listed(name);
    // The copy mirrors the list, as a scan leaves both.
    FoundDevicesCopy = FoundDevices;
    if (images.contains("receiver"))
        writeImage("receiver.bin", 211, 4);
    // "cut receiver" writes a complete receiver image and then truncates it, so its name matches
    // while its payload is gone.
    if (images.contains("cut receiver")) {
        writeImage("receiver.bin", 211, 4);
        cutShort("receiver.bin");
    }
    if (images.contains("mouse"))
        writeImage("mouse.bin", 210, 0);
    // Boot-mode receivers are attached to HIDUsbSim only and never listed in FoundDevices.
    for (int i = 0; i < bootReceivers; ++i) {
        HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid);
        receiver.bootMode = true;
        HIDUsbSim::attach(receiver);
    }
    // The mouse image flashes the cable mouse itself.
    if (devices.contains("mouse"))
        HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    // The attach calls above are dropped, so callCount sees only what the dialog does.
    HIDUsbSim::clearCalls();
}

// The header stays, its 4,096-byte payload goes: a 728-byte file.
void TestUpDateRepair::cutShort(const QString& file)
{
    QFile image(m_bin->filePath(file));
    QVERIFY(image.open(QIODevice::ReadWrite));
    // The exact size is checked before cutting, so a change in the image layout fails here instead
    // of producing a different truncated file.
    QCOMPARE(image.size(), qint64(FirmwareImageFormat::HeaderSize + 4096));
    QVERIFY(image.resize(qint64(FirmwareImageFormat::HeaderSize)));
}

QToolButton* TestUpDateRepair::button(const char* name) const
{
    // Found by object name: NewHong is the cancel button, NewHong_2 the upgrade button.
    return m_dialog->findChild<QToolButton*>(QLatin1String(name));
}

QString TestUpDateRepair::message() const
{
    // The label showing both the check's message and the run's result.
    return m_dialog->findChild<QLabel*>(QStringLiteral("ToolText_2"))->text();
}

void TestUpDateRepair::checkTable_data()
{
    // ready is CheckRepairUpdate's return value; shown is the expected Message position, or
    // NoMessage for an empty label.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<int>("bootReceivers");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("shown");

    const QStringList both{"receiver", "mouse"};
    // Without a record, or with a record of only three items, the check returns false and shows
    // nothing.
    QTest::newRow("no record") << QString() << QStringList{"mouse"} << both << 1 << false << int(NoMessage);
    QTest::newRow("record of three items") << "211,4,43" << QStringList{"mouse"} << both << 1 << false
                                           << int(NoMessage);
    // With no listed device the record's kind picks the message: 211 gives NoUSB, 210 gives
    // NoRecieve, and any other kind gives NoDevice.
    QTest::newRow("no device, receiver image failed") << ReceiverRecord << QStringList{} << both << 1 << false
                                                      << int(NoUSB);
    QTest::newRow("no device, mouse image failed") << "210,4,43,17" << QStringList{} << both << 1 << false
                                                   << int(NoRecieve);
    QTest::newRow("no device, unknown kind") << "7,4,43,17" << QStringList{} << both << 1 << false << int(NoDevice);
    QTest::newRow("two mice") << ReceiverRecord << QStringList{"mouse", "mouse"} << both << 1 << false
                              << int(MultiMouse);
    QTest::newRow("two receivers") << ReceiverRecord << QStringList{"receiver", "receiver"} << both << 1 << false
                                   << int(MultiDongle);
    QTest::newRow("receiver of another model") << ReceiverRecord << QStringList{"mouse", "receiver18"} << both << 1
                                               << false << int(MultiDongle);
    QTest::newRow("receiver failed, no cable mouse") << ReceiverRecord << QStringList{"receiver"} << both << 1 << false
                                                     << int(NoUSB);
    // A receiver image that is absent or cut short gives FileError whatever the number of boot
    // devices.
    QTest::newRow("no image, one boot device") << ReceiverRecord << QStringList{"mouse"} << QStringList{"mouse"} << 1
                                               << false << int(FileError);
    QTest::newRow("no image, no boot device") << ReceiverRecord << QStringList{"mouse"} << QStringList{} << 0 << false
                                              << int(FileError);
    QTest::newRow("receiver image cut short") << ReceiverRecord << QStringList{"mouse"}
                                              << QStringList{"cut receiver", "mouse"} << 1 << false << int(FileError);
    // With the image present, zero boot devices give NoDevice and two give SameDevice; exactly one
    // is needed.
    QTest::newRow("image, no boot device") << ReceiverRecord << QStringList{"mouse"} << both << 0 << false
                                           << int(NoDevice);
    QTest::newRow("image, two boot devices") << ReceiverRecord << QStringList{"mouse"} << both << 2 << false
                                             << int(SameDevice);
    // A listed receiver stands in for the boot-mode one, so the check is ready with no boot device
    // attached.
    QTest::newRow("ready: the receiver listed, not in boot mode")
        << ReceiverRecord << QStringList{"mouse", "receiver"} << both << 0 << true << int(ReadyUpdate);
    QTest::newRow("ready") << ReceiverRecord << QStringList{"mouse"} << both << 1 << true << int(ReadyUpdate);
}

void TestUpDateRepair::checkTable()
{
    QFETCH(QString, record);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, images);
    QFETCH(int, bootReceivers);
    QFETCH(bool, ready);
    QFETCH(int, shown);
    setUp(record, devices, images, bootReceivers);

    // The direct call gives the verdict; the signal then runs the check the way the application
    // does and sets the label read below.
    QCOMPARE(m_dialog->CheckRepairUpdate(), ready);
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    if (shown == NoMessage) {
        QCOMPARE(message(), QString());
        // With no message, the upgrade button keeps the Upgrade text.
        QCOMPARE(button("NewHong_2")->text(), repairText(Upgrade));
        return;
    }
    QCOMPARE(message(), repairText(shown));
    QVERIFY(button("NewHong")->isVisible());
    QVERIFY(button("NewHong")->isEnabled());
    QVERIFY(button("NewHong_2")->isVisible());
    // The upgrade button reads Upgrade only when the check is ready; otherwise it shows
    // DialogChangeTexts row 0, position 4.
    QCOMPARE(button("NewHong_2")->text(), ready ? repairText(Upgrade) : LanguageText(DialogChangeTexts, 0, 4, {}));
    // A check result alone never shows the progress bar.
    QVERIFY(!m_dialog->findChild<QProgressBar*>()->isVisible());
}

void TestUpDateRepair::recordNamesOnlyItsOwnImages_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("shown");
    // Model 64 has no images in the catalogue, so the check finds no file for it.
    QTest::newRow("a model the catalogue lacks") << "211,4,43,64" << "mouse64" << int(FileError);
    // A record naming no receiver class is damaged: the check passes it over and shows nothing new.
    QTest::newRow("a class no receiver has") << "211,3,43,17" << "mouse" << int(NoMessage);
}

void TestUpDateRepair::recordNamesOnlyItsOwnImages()
{
    QFETCH(QString, record);
    QFETCH(QString, device);
    QFETCH(int, shown);
    // A check of model 17's receiver named its images first: none of them may serve the next record.
    setUp(ReceiverRecord, {"mouse"}, {"receiver", "mouse"}, 1);
    // This first, successful check lets the case see that its images do not serve a later record.
    QVERIFY(m_dialog->CheckRepairUpdate());
    Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), record);
    // The listed device is replaced so the second check sees only the new row's device.
    FoundDevices = {listed(device)};
    FoundDevicesCopy = FoundDevices;
    QVERIFY(!m_dialog->CheckRepairUpdate());
    QCOMPARE(message(), shown == NoMessage ? QString() : repairText(shown));

    // A click after the failed check starts no flash.
    QTest::mouseClick(button("NewHong_2"), Qt::LeftButton);
    QVERIFY(!RepairUpgradeRunning);
    QCOMPARE(callCount("UsbUpgrade_Start"), 0);
}

void TestUpDateRepair::repairRun_data()
{
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<HIDUsbSim::UpgradeOutcome>("outcome");
    QTest::addColumn<int>("percent");
    // The record is removed before the run only in the rows that expect a record afterwards, so
    // that record must have been written by the run.
    QTest::addColumn<bool>("recordKept"); // else removed before the run, so a record afterwards was written by it
    QTest::addColumn<QString>("recordAfter");
    QTest::addColumn<int>("result");
    // Number of UsbUpgrade_Start calls: 2 when both images flash, 1 when the run stops after the
    // receiver or only the receiver image exists.
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("upgradeButtonHidden");
    QTest::addColumn<int>("barAfter");

    const QStringList both{"receiver", "mouse"};
    // The success rows expect progress position 1, a full bar and no record left.
    QTest::newRow("both images succeed") << both << HIDUsbSim::UpgradeOutcome::Succeed << 0 << true << QString() << 1
                                         << 2 << true << 100;
    // No mouse image follows: the receiver the record names is repaired, and the record is gone.
    QTest::newRow("receiver image only") << QStringList{"receiver"} << HIDUsbSim::UpgradeOutcome::Succeed << 0 << true
                                         << QString() << 1 << 1 << true << 100;
    // With two images each fills half the bar: failing at 50 percent of the first leaves 50 / 2 =
    // 25, and silence at 30 percent leaves 15; result 2 follows, with the record rewritten.
    QTest::newRow("the receiver fails") << both << HIDUsbSim::UpgradeOutcome::FailAt << 50 << false << ReceiverRecord
                                        << 2 << 1 << false << 25;
    // Nothing was flashed: the record stays for the next attempt.
    QTest::newRow("start refused") << both << HIDUsbSim::UpgradeOutcome::Refuse << 0 << true << ReceiverRecord << 2
                                   << 1 << false << 0;
    QTest::newRow("silent device") << both << HIDUsbSim::UpgradeOutcome::Silent << 30 << false << ReceiverRecord << 2
                                   << 1 << false << 15;
}

void TestUpDateRepair::repairRun()
{
    QFETCH(QStringList, images);
    QFETCH(HIDUsbSim::UpgradeOutcome, outcome);
    QFETCH(int, percent);
    QFETCH(bool, recordKept);
    QFETCH(QString, recordAfter);
    QFETCH(int, result);
    QFETCH(int, starts);
    QFETCH(bool, upgradeButtonHidden);
    QFETCH(int, barAfter);

    setUp(ReceiverRecord, {"mouse"}, images, 1);
    // The check must pass first so the upgrade button starts a flash instead of failing.
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    QCOMPARE(message(), repairText(ReadyUpdate));
    if (!recordKept)
        Registry::remove(FailKey, QStringLiteral("UpdateFailInfo"));
    // The next upgrade ends in the row's outcome at the given percent.
    HIDUsbSim::scriptUpgrade(outcome, percent);
    QSignalSpy progress(PostMsg::Instance(), &PostMsg::SigAutoRepairProgress);
    QSignalSpy repairButton(PostMsg::Instance(), &PostMsg::SigUpDateButton);

    QTest::mouseClick(button("NewHong_2"), Qt::LeftButton);
    // The long timeout covers both images at the case's step delay.
    QTRY_VERIFY_WITH_TIMEOUT(!RepairUpgradeRunning, 10000);
    QTRY_VERIFY(!HIDUsbSim::upgradeRunning());
    QVERIFY(!RepairFlashing);
    // The scan comes back after the run, whatever the outcome.
    QVERIFY(ScanAllowed);

    QCOMPARE(message(), progressText(result));
    QCOMPARE(failRecord(), recordAfter);
    QCOMPARE(callCount("UsbUpgrade_Start"), starts);
    const QVector<HIDUsbSim::Call> calls = HIDUsbSim::calls();
    for (const HIDUsbSim::Call& call : calls) {
        if (call.name == "UsbUpgrade_Start")
            QCOMPARE(call.args.value(0), QString::number(Timing::scaled(10000)));
    }
    int last = 0;
    // Every progress packet must be at least the one before it.
    for (const QList<QVariant>& packet : progress) {
        QVERIFY2(packet.at(0).toInt() >= last, "the progress bar went back");
        last = packet.at(0).toInt();
    }
    QCOMPARE(m_dialog->findChild<QProgressBar*>()->value(), barAfter);
    // The button signal is only checked when the run emitted it.
    if (!repairButton.isEmpty())
        QCOMPARE(repairButton.last().at(0).toBool(), upgradeButtonHidden);
    // The repair path keeps no upgrade log.
    QVERIFY(!QFile::exists(AppDataFolder() + "/Exception/UpDateLog.txt"));

    // The buttons are free again: the cancel button closes the dialog.
    QVERIFY(button("CloseButton")->isEnabled());
    QVERIFY(button("NewHong")->isVisible());
    QVERIFY(button("NewHong")->isEnabled());
    QSignalSpy newVersion(PostMsg::Instance(), &PostMsg::SigSetNewVer);
    QTest::mouseClick(button("NewHong"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    // A new version is announced only after a successful run, result 1.
    QCOMPARE(newVersion.count(), result == 1 ? 1 : 0);
}

void TestUpDateRepair::buttonsWaitWhileFlashing()
{
    setUp(ReceiverRecord, {"mouse"}, {"receiver", "mouse"}, 1);
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    // A longer step delay keeps the flash running while the buttons are pressed.
    HIDUsbSim::setUpgradeStepDelay(40);
    m_dialog->on_NewHong_2_clicked();
    // Right after the click the close button is disabled and scanning is stopped, before flashing
    // begins.
    QVERIFY(!button("CloseButton")->isEnabled());
    QVERIFY(!ScanAllowed);
    QTRY_VERIFY(RepairFlashing);

    // All three button handlers are called directly while flashing; none of them closes the dialog
    // or starts a second run.
    m_dialog->on_CloseButton_clicked();
    m_dialog->on_NewHong_clicked();
    m_dialog->on_NewHong_2_clicked();
    QVERIFY(m_dialog->isVisible());
    // The wait lets cleanup find the run already stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!RepairUpgradeRunning, 10000);
}

void TestUpDateRepair::reopenedDuringRunShowsIt()
{
    // The mouse image failed: its record stays until the mouse image is through.
    const QString mouseRecord = QStringLiteral("210,4,43,17");
    // No boot receivers come from setUp: a normal receiver and a boot-mode cable mouse are
    // attached instead, so the run reaches the mouse image.
    setUp(mouseRecord, {"receiver"}, {"receiver", "mouse"}, 0);
    HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid));
    HIDUsbSim::Device mouse = HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid);
    mouse.bootMode = true;
    HIDUsbSim::attach(mouse);
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    QCOMPARE(message(), repairText(ReadyUpdate));
    HIDUsbSim::setUpgradeStepDelay(20);
    m_dialog->on_NewHong_2_clicked();

    // The mouse image is flashing when Escape hides the dialog and the repair button shows it again.
    QTRY_VERIFY_WITH_TIMEOUT(RepairImageIndex == 1 && RepairFlashing, 10000);
    m_dialog->reject();
    QVERIFY(!m_dialog->isVisible());
    // These steps repeat what reopening the dialog does while the run goes on.
    m_dialog->ResetState();
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    m_dialog->show();
    // The run's state survives the hide: same image, bar shown, upgrade button hidden, progress
    // message 0.
    QCOMPARE(RepairImageIndex, 1);
    QVERIFY(RepairUpgradeRunning);
    QVERIFY(m_dialog->findChild<QProgressBar*>()->isVisible());
    QVERIFY(!button("NewHong_2")->isVisible());
    QCOMPARE(message(), progressText(0));
    // A second start during the run must not flash again: the start count below stays 2.
    m_dialog->StartUpgrade();

    // Each image flashed once, and the record goes with the mouse image.
    QTRY_VERIFY_WITH_TIMEOUT(!RepairUpgradeRunning, 10000);
    QCOMPARE(message(), progressText(1));
    QCOMPARE(failRecord(), QString());
    QCOMPARE(callCount("UsbUpgrade_Start"), 2);
}

void TestUpDateRepair::imageGoneBeforeStart_data()
{
    QTest::addColumn<bool>("removed"); // else cut short after their headers
    QTest::newRow("images removed") << true;
    QTest::newRow("images cut short") << false;
}

void TestUpDateRepair::imageGoneBeforeStart()
{
    QFETCH(bool, removed);
    setUp(ReceiverRecord, {"mouse"}, {"receiver", "mouse"}, 1);
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    QCOMPARE(message(), repairText(ReadyUpdate));
    // The images change after the check approved them, so the click must look at them again.
    for (const QString file : {"receiver.bin", "mouse.bin"}) {
        if (removed)
            QVERIFY(QFile::remove(m_bin->filePath(file)));
        else
            cutShort(file);
    }
    QSignalSpy autoRepair(PostMsg::Instance(), &PostMsg::SigAutoRepair);

    QTest::mouseClick(button("NewHong_2"), Qt::LeftButton);
    // Nothing was flashed: no success, the scan and the buttons are back.
    QVERIFY(autoRepair.isEmpty());
    QCOMPARE(message(), repairText(FileError));
    QCOMPARE(callCount("UsbUpgrade_Start"), 0);
    QVERIFY(ScanAllowed);
    QVERIFY(!RepairUpgradeRunning);
    QVERIFY(button("CloseButton")->isEnabled());
    QVERIFY(button("NewHong")->isEnabled());
    // Nothing was flashed, so the record stays as written.
    QCOMPARE(failRecord(), ReceiverRecord);
}

void TestUpDateRepair::spaceKeyRepairOnFreshDialog_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<bool>("flashed");
    QTest::newRow("lone receiver with its image") << QStringList{"receiver"} << QStringList{"receiver", "mouse"}
                                                  << true;
    QTest::newRow("no receiver image") << QStringList{"receiver"} << QStringList{"mouse"} << false;
    QTest::newRow("more than the receiver listed") << QStringList{"receiver", "mouse"}
                                                   << QStringList{"receiver", "mouse"} << false;
}

void TestUpDateRepair::spaceKeyRepairOnFreshDialog()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, images);
    QFETCH(bool, flashed);
    setUp(QString(), devices, images, 1);
    // A separate dialog that never ran a check, with no record written, is started straight
    // through StartRepair.
    UpDateRepair repair(nullptr);
    repair.show();
    repair.StartRepair(0);
    QTRY_VERIFY_WITH_TIMEOUT(!RepairUpgradeRunning, 10000);
    QTRY_VERIFY(!HIDUsbSim::upgradeRunning());
    QVERIFY(ScanAllowed);
    auto* close = repair.findChild<QToolButton*>("CloseButton");
    QVERIFY(close->isVisible());
    QVERIFY(close->isEnabled());
    const QString shown = repair.findChild<QLabel*>(QStringLiteral("ToolText_2"))->text();
    // Only a lone listed receiver with its own image is flashed.
    if (flashed) {
        // The confirmed repair flashes the receiver's own image and ends there, as a success.
        QCOMPARE(callCount("UsbUpgrade_Start"), 1);
        QCOMPARE(shown, progressText(1));
        QCOMPARE(repair.findChild<QProgressBar*>()->value(), 100);
        // The successful run leaves no record behind.
        QCOMPARE(failRecord(), QString());
    } else {
        QCOMPARE(callCount("UsbUpgrade_Start"), 0);
        // When nothing is flashed the upgrade button stays hidden.
        QVERIFY(!repair.findChild<QToolButton*>("NewHong_2")->isVisible());
    }
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!repair.isVisible());
}

void TestUpDateRepair::upgradeButtonOnDevicePagesHandsStartOver()
{
    setUp(ReceiverRecord, {"mouse"}, {"receiver", "mouse"}, 1);
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    // With a device page active the upgrade button hands the work over through SigUpdateStart and
    // flashes nothing itself.
    DevicePageActive = 1;
    QSignalSpy start(PostMsg::Instance(), &PostMsg::SigUpdateStart);
    QTest::mouseClick(button("NewHong_2"), Qt::LeftButton);
    QCOMPARE(start.count(), 1);
    QCOMPARE(callCount("UsbUpgrade_Start"), 0);
    QVERIFY(m_dialog->isVisible());
}

void TestUpDateRepair::callbackHandsPacketToGuiThread()
{
    // The packet is for the second of two images.
    RepairImageCount = 2;
    RepairImageIndex = 1;
    QSignalSpy progress(PostMsg::Instance(), &PostMsg::SigAutoRepairProgress);
    const unsigned char packet[3] = {7, 1, 40};
    // The callback runs on a thread other than the GUI thread, as the library calls it.
    std::thread library([&] { UpgradeCallback(packet); });
    library.join();
    // After the join neither the flag nor the signal is set yet: the callback only queued the
    // packet for the GUI thread.
    QVERIFY(!RepairFlashing);
    QVERIFY(progress.isEmpty());
    QTRY_COMPARE(progress.count(), 1);
    // Overall percent is (image index × 100 + image percent) / image count: (1 × 100 + 40) / 2 =
    // 70.
    QCOMPARE(progress.at(0).at(0).toInt(), 70);
    QVERIFY(RepairFlashing);
    // Restored by hand, otherwise cleanup would wait for RepairFlashing to clear.
    RepairFlashing = false;
    RepairImageCount = 1;
}

void TestUpDateRepair::keysReachTheButtons()
{
    setUp(ReceiverRecord, {"mouse"}, {"receiver", "mouse"}, 1);
    emit PostMsg::Instance()->SigRepairCheckUpdate();
    m_dialog->activateWindow();
    // Key events reach the dialog only once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // SigUpdateStart makes the Enter press observable without starting a flash.
    DevicePageActive = 1;
    QSignalSpy start(PostMsg::Instance(), &PostMsg::SigUpdateStart);
    // Keypad Enter presses the upgrade button, Escape the cancel button.
    QTest::keyClick(m_dialog.get(), Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(start.count(), 1);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QTRY_VERIFY(!m_dialog->isVisible());
}

void TestUpDateRepair::settingsPageCreatesTheDialog()
{
    // Constructing the settings page creates the dialog and stores it in UpdateRepairDialog,
    // without a parent and hidden.
    const FormSetting page(nullptr);
    auto* created = qobject_cast<UpDateRepair*>(UpdateRepairDialog.data());
    QVERIFY(created);
    QVERIFY(!created->parent());
    QVERIFY(!created->isVisible());
    // The device pages' rescans ask it whether it is shown.
    QVERIFY(!UpdateRepairDialogShown());
    created->show();
    QVERIFY(UpdateRepairDialogShown());
    created->hide();
    QVERIFY(!UpdateRepairDialogShown());
}

void TestUpDateRepair::freshDialogLook()
{
    // A result shown by a dialog that never had a look of its own: the cancel button in the language's text.
    UpDateRepair fresh(nullptr);
    fresh.show();
    // SlotProgress is called before any check has set up the buttons.
    fresh.SlotProgress(0, 6);
    QVERIFY(fresh.findChild<QToolButton*>("NewHong")->isVisible());
    // The cancel button shows position 1 of the AutoRepair row.
    QCOMPARE(fresh.findChild<QToolButton*>("NewHong")->text(), repairText(1));

    // Only the frame picture is painted, not the window colour around its rounded corners.
    const QImage look = m_dialog->grab().toImage();
    // Both corners are fully transparent and the centre opaque.
    QCOMPARE(qAlpha(look.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(look.pixel(look.width() - 1, look.height() - 1)), 0);
    QCOMPARE(qAlpha(look.pixel(look.width() / 2, look.height() / 2)), 255);
}

void TestUpDateRepair::findFirmwareFile_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("cid");
    QTest::addColumn<bool>("found");
    // keptVersion is the header version of the single chosen image.
    QTest::addColumn<uint>("keptVersion");
    QTest::addColumn<bool>("unopenable");
    QTest::newRow("any version: the later name wins") << QString() << 43 << true << 0x0103u << false;
    // "v1.3" matches version 0x0103, so B.bin is passed over and a.bin's 0x0102 is taken.
    QTest::newRow("equal version skipped") << "v1.3" << 43 << true << 0x0102u << false;
    // 43 + 256 = 299, whose low byte is 43, so it matches the images' customer id.
    QTest::newRow("customer id by its low byte") << QString() << 43 + 256 << true << 0x0103u << false;
    QTest::newRow("another customer") << QString() << 44 << false << 0u << false;
    // A file that cannot be opened (after B.bin) is passed over, and the image taken before it stays.
    QTest::newRow("an unreadable file") << QString() << 43 << true << 0x0103u << true;
    QTest::newRow("equal version skipped, an unreadable file") << "v1.3" << 43 << true << 0x0102u << true;
}

void TestUpDateRepair::findFirmwareFile()
{
    QFETCH(QString, version);
    QFETCH(int, cid);
    QFETCH(bool, found);
    QFETCH(uint, keptVersion);
    QFETCH(bool, unopenable);
    // The rows expect B.bin (0x0103) to win over a.bin (0x0102), so the capital B sorts after a
    // here.
    writeImage("a.bin", 211, 4, 0x0102);
    if (unopenable)
        QVERIFY(TestFiles::makeUnreadable(m_bin->filePath(QStringLiteral("b2.bin"))));
    writeImage("B.bin", 211, 4, 0x0103);
    // 100 bytes, shorter than the 728-byte header, so it can never be taken.
    QVERIFY(TestFiles::write(m_bin->filePath("c.bin"), QByteArray(100, '\xd3')));

    const QString name = Catalogue::load().model(0).receiverImages[ReceiverKinds::indexOfKhz(4)];
    // The call takes image kind 211, the version to skip, the image name, the customer id and the
    // model.
    QCOMPARE(FindFirmwareFile(211, version, name, cid, HIDUsbSim::Model1Mid), found);
    // A successful search names exactly one image.
    QCOMPARE(RepairFirmwareImages.size(), found ? 1 : 0);
    if (found) {
        FirmwareImageHeader header;
        // The chosen file's header is read back to see which version was kept.
        QVERIFY(ReadFirmwareImageHeader(RepairFirmwareImages.first(), header));
        QCOMPARE(uint(header.version), keptVersion);
    }
}

VVM_TEST_MAIN(TestUpDateRepair)
#include "TestUpDateRepair.moc"
