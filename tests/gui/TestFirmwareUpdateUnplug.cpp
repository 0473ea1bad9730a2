#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/DeviceEvents.h"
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
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "settings/FormSetting.h"
#include "settings/PageUpgrade.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <thread>

namespace
{
    const QString FailKey =
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Vorn Vuzoza Mouse\\Vorn Vuzoza Mouse\\Mouse Drive Test");

    // When the device leaves.
    enum When
    {
        BeforeStart,   // after the click, before any image is handed over
        DuringFirst,   // while the first image flashes
        BetweenImages, // the receiver's image done, the mouse's not yet handed over
        DuringSecond,  // while the mouse's image flashes, the receiver's done
        AfterFinish,   // the dialog shows the update's end
        MouseStep,     // the mouse's run has begun, before its first step; back (if it comes back) after that step
    };

    // SigProgress states that end an update in the dialog.
    bool isVerdict(int state)
    {
        return state == 1 || state == 2 || state == 5 || state == 6;
    }

    QString updateLog()
    {
        QFile log(AppDataFolder() + QStringLiteral("/Exception/UpDateLog.txt"));
        return log.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(log.readAll()) : QString();
    }
} // namespace

// The settings page's update on a cable mouse and its 1 kHz receiver, either or both at 1.2 and the other at
// the shipped images' 1.3; one of them leaves, or leaves and comes back, at each point of the run, or the page
// shows the receiver and its mouse goes out of range during the mouse's run.
// The page rescans on every hot-plug change as the device pages do; the run's timers tick by hand.
class TestFirmwareUpdateUnplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deviceLeaves_data();
    void deviceLeaves();

private:
    void tick(int kind);
    QString dialogText() const;
    // The hot-plug change is seen by the page: its device list has this many entries.
    void settle(int devices);

    std::unique_ptr<FormSetting> m_page;
};

void TestFirmwareUpdateUnplug::initTestCase()
{
    LanguageLoader().LoadLanguageFiles();
    // The run's timers would wait 100 s: each step is a tick the test makes.
    Timing::setScale(100);
}

void TestFirmwareUpdateUnplug::init()
{
    HIDUsbSim::resetEmpty();
    // Slow enough that a device leaves while an image is still flashing.
    HIDUsbSim::setUpgradeStepDelay(20);
    ResetProcessState();
    AttachedDevices.clear();
    SetFirmwareFolder(QString());
    Registry::remove(FailKey, QStringLiteral("UpdateFailInfo"));
    Registry::remove(FailKey, MouseVerValueName(0));
    QFile::remove(AppDataFolder() + QStringLiteral("/Exception/UpDateLog.txt"));
    m_page = std::make_unique<FormSetting>(nullptr);
    m_page->resize(900, 700);
}

void TestFirmwareUpdateUnplug::cleanup()
{
    StopUsbChanged();
    QVERIFY(HIDUsbSim::waitIdle());
    QCoreApplication::processEvents();
    if (UpdateRepairDialog)
        UpdateRepairDialog->hide();
    m_page.reset();
    DevicePageActive = 0;
}

void TestFirmwareUpdateUnplug::tick(int kind)
{
    QMetaObject::invokeMethod(m_page.get(), kind == 211 ? "onDongleCheckTimer" : "onMouseCheckTimer",
                              Qt::DirectConnection);
}

QString TestFirmwareUpdateUnplug::dialogText() const
{
    return UpdateRepairDialog->findChild<QLabel*>(QStringLiteral("ToolText_2"))->text();
}

void TestFirmwareUpdateUnplug::settle(int devices)
{
    QVERIFY(HIDUsbSim::waitIdle());
    QTRY_COMPARE(AttachedDevices.size(), devices);
    QVERIFY(HIDUsbSim::waitIdle());
    QCoreApplication::processEvents();
}

void TestFirmwareUpdateUnplug::deviceLeaves_data()
{
    QTest::addColumn<QString>("due");     // the older firmware: "mouse", "receiver" or "both"
    // "mouse", "receiver", or "mouse on its receiver": the page shows the receiver, whose mouse goes out of range
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<int>("when");
    QTest::addColumn<bool>("back");      // plugged in again at once
    QTest::addColumn<int>("starts");     // images handed to the library
    QTest::addColumn<int>("verdict");    // the one SigProgress end state; 0 for none
    QTest::addColumn<QString>("text");   // what the dialog reads at the end
    QTest::addColumn<int>("ceiling");    // the bar never goes past it
    QTest::addColumn<QString>("record"); // UpdateFailInfo
    QTest::addColumn<bool>("logged");    // UpDateLog.txt tells of a failure
    QTest::addColumn<bool>("mouseNew");  // the mouse runs the shipped firmware

    const QString failed = QStringLiteral("Update failed");
    const QString done = QStringLiteral("Update succeeded");
    const QString noReceiver = LanguageText(FormSettingTexts, 0, 15, QStringLiteral("<missing>"));
    const QString mouseRecord = QStringLiteral("210,1,43,17");
    const QString receiverRecord = QStringLiteral("211,1,43,17");

    // Only the mouse runs older firmware.
    QTest::newRow("mouse image, mouse before start")
        << "mouse"
        << "mouse" << int(BeforeStart) << false << 0 << 5 << failed << 50 << QString() << false << false;
    QTest::newRow("mouse image, mouse back before start")
        << "mouse"
        << "mouse" << int(BeforeStart) << true << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("mouse image, receiver before start")
        << "mouse"
        << "receiver" << int(BeforeStart) << false << 0 << 0 << noReceiver << 0 << QString() << false << false;
    QTest::newRow("mouse image, mouse during it")
        << "mouse"
        << "mouse" << int(DuringFirst) << false << 1 << 1 << failed << 90 << mouseRecord << true << false;
    QTest::newRow("mouse image, receiver during it")
        << "mouse"
        << "receiver" << int(DuringFirst) << false << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("mouse image, mouse after the end")
        << "mouse"
        << "mouse" << int(AfterFinish) << false << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("mouse image, receiver after the end")
        << "mouse"
        << "receiver" << int(AfterFinish) << false << 1 << 2 << done << 100 << QString() << false << true;

    // Only the receiver runs older firmware.
    QTest::newRow("receiver image, mouse before start")
        << "receiver"
        << "mouse" << int(BeforeStart) << false << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("receiver image, receiver before start")
        << "receiver"
        << "receiver" << int(BeforeStart) << false << 0 << 0 << noReceiver << 0 << QString() << false << true;
    QTest::newRow("receiver image, receiver during it")
        << "receiver"
        << "receiver" << int(DuringFirst) << false << 1 << 1 << failed << 90 << receiverRecord << true << true;
    QTest::newRow("receiver image, mouse during it")
        << "receiver"
        << "mouse" << int(DuringFirst) << false << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("receiver image, receiver after the end")
        << "receiver"
        << "receiver" << int(AfterFinish) << false << 1 << 2 << done << 100 << QString() << false << true;

    // Receiver and mouse run older firmware: the receiver's image first, half the bar each.
    QTest::newRow("both images, mouse before start")
        << "both"
        << "mouse" << int(BeforeStart) << false << 1 << 5 << failed << 50 << QString() << false << false;
    QTest::newRow("both images, receiver before start")
        << "both"
        << "receiver" << int(BeforeStart) << false << 0 << 0 << noReceiver << 0 << QString() << false << false;
    QTest::newRow("both images, receiver during the first")
        << "both"
        << "receiver" << int(DuringFirst) << false << 1 << 1 << failed << 45 << receiverRecord << true << false;
    QTest::newRow("both images, mouse during the first")
        << "both"
        << "mouse" << int(DuringFirst) << false << 1 << 5 << failed << 50 << QString() << false << false;
    QTest::newRow("both images, mouse between them")
        << "both"
        << "mouse" << int(BetweenImages) << false << 1 << 5 << failed << 50 << QString() << false << false;
    QTest::newRow("both images, mouse back between them")
        << "both"
        << "mouse" << int(BetweenImages) << true << 2 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("both images, receiver between them")
        << "both"
        << "receiver" << int(BetweenImages) << false << 2 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("both images, mouse during the second")
        << "both"
        << "mouse" << int(DuringSecond) << false << 2 << 1 << failed << 95 << mouseRecord << true << false;
    QTest::newRow("both images, receiver during the second")
        << "both"
        << "receiver" << int(DuringSecond) << false << 2 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("both images, mouse after the end")
        << "both"
        << "mouse" << int(AfterFinish) << false << 2 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("both images, receiver after the end")
        << "both"
        << "receiver" << int(AfterFinish) << false << 2 << 2 << done << 100 << QString() << false << true;

    // The page shows the receiver; the mouse's image goes over its cable whatever its label shows meanwhile. The
    // firmware folder also holds the image the mouse runs, after the new one: only the version shown when the run
    // began tells them apart.
    QTest::newRow("mouse image, mouse on its receiver out of range in its run")
        << "mouse"
        << "mouse on its receiver" << int(MouseStep) << false << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("mouse image, mouse on its receiver back in its run")
        << "mouse"
        << "mouse on its receiver" << int(MouseStep) << true << 1 << 2 << done << 100 << QString() << false << true;
    QTest::newRow("both images, mouse on its receiver out of range in its run")
        << "both"
        << "mouse on its receiver" << int(MouseStep) << false << 2 << 2 << done << 100 << QString() << false << true;
}

void TestFirmwareUpdateUnplug::deviceLeaves()
{
    QFETCH(QString, due);
    QFETCH(QString, leaving);
    QFETCH(int, when);
    QFETCH(bool, back);
    QFETCH(int, starts);
    QFETCH(int, verdict);
    QFETCH(QString, text);
    QFETCH(int, ceiling);
    QFETCH(QString, record);
    QFETCH(bool, logged);
    QFETCH(bool, mouseNew);
    const bool onReceiver = leaving == QLatin1String("mouse on its receiver");

    HIDUsbSim::Device mouseDevice = HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid);
    const uint16_t shipped = FirmwareImageFormat::ShippedVersion;
    const uint16_t mouseBefore = due == QLatin1String("receiver") ? shipped : 0x0102;
    mouseDevice.mouseVersion = mouseBefore;
    int mouse = HIDUsbSim::attach(mouseDevice);
    HIDUsbSim::Device receiverDevice = HIDUsbSim::receiver(1, HIDUsbSim::Model1Mid);
    receiverDevice.version = due == QLatin1String("mouse") ? shipped : 0x0102;
    // Its mouse is the one on the cable: an image passed on through it would show here.
    receiverDevice.mouseVersion = mouseBefore;
    int receiver = HIDUsbSim::attach(receiverDevice);
    QTemporaryDir firmware;
    if (onReceiver) {
        // The shipped images, then the one the mouse runs.
        for (const QFileInfo& image : FirmwareFolderImages())
            QVERIFY(QFile::copy(image.filePath(), firmware.filePath(image.fileName())));
        const CatalogueModel model = Catalogue::load().model(0);
        QFile older(firmware.filePath(QStringLiteral("zz-older-mouse.bin")));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(HIDUsbSim::firmwareImage(FirmwareImageFormat::KindMouse, HIDUsbSim::DefaultCid,
                                             HIDUsbSim::Model1Mid, mouseBefore, model.mouseImage.toUtf8(), 0));
        older.close();
        SetFirmwareFolder(firmware.path());
    }

    // The mouse opened on its cable (or on its receiver); the device pages' rescan keeps the list.
    const CatalogueOption option = Catalogue::load().option();
    for (const DeviceAllInfo& found : ScanForSelection(option.vid, option.productIds())) {
        if (found.wired != onReceiver)
            SetCurrentDeviceInfo(found);
    }
    DevicePageActive = 1;
    StartUsbChanged(Worker::UsbChangedCallback, 600);
    settle(2);
    // The device's version answer, which the page shows.
    const auto versionAnswer = [] {
        std::thread([] {
            const uint8_t header[HIDUSB_EVENT_HEADER_LENGTH] = {0, HIDUSB_EVENT_VERSION, 0, 0, 0};
            DeviceEventCallback(header, HIDUSB_EVENT_HEADER_LENGTH, nullptr, 0);
        }).join();
    };
    versionAnswer();
    QTRY_VERIFY(UpdateRepairDialog->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Ready to update"));
    QCOMPARE(PendingUpdateCount, due == QLatin1String("both") ? 2 : 1);

    int& leaver = leaving == QLatin1String("mouse") ? mouse : receiver;
    const HIDUsbSim::Device leaverDevice = leaving == QLatin1String("mouse") ? mouseDevice : receiverDevice;
    bool left = false;
    bool midFlash = false;
    // The receiver's mouse in or out of range, as the page sees it: a rescan of the devices, then the
    // receiver's version answer.
    auto inRange = [&](bool online) {
        HIDUsbSim::setOnline(receiver, online);
        Worker::UsbChangedCallback();
        QVERIFY(HIDUsbSim::waitIdle());
        QCoreApplication::processEvents();
        versionAnswer();
        QTRY_COMPARE(m_page->findChild<QLabel*>(QStringLiteral("label_7"))->text().isEmpty(), !online);
    };
    auto unplug = [&] {
        if (left)
            return;
        left = true;
        midFlash = HIDUsbSim::upgradeRunning();
        if (onReceiver) {
            inRange(false);
            return;
        }
        QVERIFY(HIDUsbSim::detach(leaver));
        leaver = back ? HIDUsbSim::attach(leaverDevice) : -1;
    };
    QObject hooks;
    QList<int> verdicts;
    connect(PostMsg::Instance(), &PostMsg::SigProgress, &hooks, [&](int percent, int state) {
        if (isVerdict(state))
            verdicts << state;
        const int started = HIDUsbSim::callNames().count(QStringLiteral("UsbUpgrade_Start"));
        const bool duringFirst = when == DuringFirst && started == 1;
        const bool duringSecond = when == DuringSecond && started == 2;
        if (state == 0 && percent > 0 && (duringFirst || duringSecond))
            unplug();
    });
    // The receiver's image is done.
    connect(PostMsg::Instance(), &PostMsg::SigLabelText, &hooks, [&](int index, const QString&) {
        if (index == 0 && when == BetweenImages)
            unplug();
    });
    auto* bar = UpdateRepairDialog->findChild<QProgressBar*>(QStringLiteral("progressBar_2"));
    QSignalSpy barValues(bar, &QProgressBar::valueChanged);
    HIDUsbSim::clearCalls();

    QTest::mouseClick(UpdateRepairDialog->findChild<QToolButton*>(QStringLiteral("NewHong_2")), Qt::LeftButton);
    QVERIFY(UpdateRepairDialog->IsBusy());
    if (when == BeforeStart) {
        unplug();
        settle(back ? 2 : 1);
    }
    for (int ticks = 0, mouseTicks = 0; DongleCheckTimer->isActive() || MouseCheckTimer->isActive(); ++ticks) {
        QVERIFY2(ticks < 100, "the run never ended");
        QTRY_VERIFY(!HIDUsbSim::upgradeRunning());
        QVERIFY(HIDUsbSim::waitIdle());
        QCoreApplication::processEvents();
        const bool mouseStep = !DongleCheckTimer->isActive();
        if (when == MouseStep && mouseStep && mouseTicks == 0)
            unplug();
        if (when == MouseStep && mouseStep && mouseTicks == 1 && back)
            inRange(true);
        mouseTicks += mouseStep ? 1 : 0;
        tick(mouseStep ? 210 : 211);
    }
    if (when == AfterFinish) {
        QVERIFY(!UpdateRepairDialog->IsBusy());
        unplug();
    }
    settle(back || onReceiver ? 2 : 1);
    QVERIFY(left);
    QCOMPARE(midFlash, when == DuringFirst || when == DuringSecond);

    QCOMPARE(HIDUsbSim::callNames().count(QStringLiteral("UsbUpgrade_Start")), starts);
    QCOMPARE(verdicts, verdict ? QList<int>{verdict} : QList<int>{});
    QCOMPARE(dialogText(), text);
    QVERIFY(!UpdateRepairDialog->IsBusy());
    QList<int> shown;
    for (const QList<QVariant>& value : barValues)
        shown << value.at(0).toInt();
    QVERIFY2(std::is_sorted(shown.cbegin(), shown.cend()), "the bar went back");
    const int highest = shown.isEmpty() ? 0 : shown.last();
    QVERIFY2(highest <= ceiling, qPrintable(QString::number(highest)));
    if (verdict == 2)
        QCOMPARE(shown.last(), 100);
    QCOMPARE(Registry::value(FailKey, QStringLiteral("UpdateFailInfo")).toString(), record);
    QCOMPARE(updateLog().contains(QStringLiteral("Result: failure")), logged);
    if (mouse >= 0)
        QCOMPARE(HIDUsbSim::device(mouse).mouseVersion, mouseNew ? shipped : mouseBefore);
    // The mouse's image goes over its cable, never through its receiver.
    if (receiver >= 0)
        QCOMPARE(HIDUsbSim::device(receiver).mouseVersion, mouseBefore);
}

VVM_TEST_MAIN(TestFirmwareUpdateUnplug)
#include "TestFirmwareUpdateUnplug.moc"
