/*
 * Runs the settings page's firmware checks and update runs against the simulated HID library,
 * resetting global state before every case. Each case writes firmware images into a temporary
 * folder, attaches simulated devices, and fills the attached-device list and the version labels.
 * It then calls the page's slots by name or emits PostMsg signals. runToEnd then ticks the
 * receiver and mouse timers by hand until both stop. Results are read back from process globals,
 * the registry's fail record, the repair dialog's message, shown notices and spies on the progress
 * and label signals. init must run before each case so the library, image folder, registry values
 * and page start fresh.
 */
#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/DeviceEvents.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/hidusb/FirmwareImageFormat.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "settings/FindNewVer.h"
#include "settings/FormSetting.h"
#include "settings/PageUpgrade.h"
#include "settings/UpDateRepair.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <thread>

namespace
{
    // Registry key holding the failed-update record under "UpdateFailInfo" and the stored mouse
    // version under MouseVerValueName(0). init removes both so no case sees a record left by
    // another.
    const QString FailKey =
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Vorn Vuzoza Mouse\\Vorn Vuzoza Mouse\\Mouse Drive Test");
    constexpr int Mid = HIDUsbSim::Model1Mid;  // 17, Drive1 of the shipped catalogue
    constexpr int Cid = HIDUsbSim::DefaultCid; // 43

    // Items of the settings page's language row.
    enum Text
    {
        // NoText marks rows where the dialog must keep the "before" message the test set, or where
        // no notice may be shown.
        NoText = -1,
        UpToDate = 18,
        WiredMode = 14,
        NoTarget = 15,
        SeveralTargets = 17,
        NoMatchingReceiver = 23,
        NoCableMouse = 24,
        NoDevice = 25,
        SeveralMice = 26,
        SeveralReceivers = 27,
    };

    // Reads item `item` of row 0 of the page's texts. A missing item comes back as "<missing N>",
    // which initTestCase uses to tell that the language files did not load.
    QString pageText(int item)
    {
        return LanguageText(FormSettingTexts, 0, item, QStringLiteral("<missing %1>").arg(item));
    }

    // An empty string means no failure is recorded.
    QString failRecord()
    {
        return Registry::value(FailKey, QStringLiteral("UpdateFailInfo")).toString();
    }

    // A list entry for an attached simulated device.
    DeviceAllInfo entryOf(int handle, int driveIndex = 0)
    {
        // Builds the list entry from the simulated device itself, so its ids and mode match what
        // the library reports for that handle.
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        DeviceAllInfo info;
        info.path = QString::fromUtf8(HIDUsbSim::path(handle));
        // Packs cid in the low byte and mid in the high byte: Cid 43 and Mid 17 give 43 | 4352 =
        // 4395.
        info.ids = uint16_t(device.cid | device.mid << 8);
        info.mode = device.mode;
        // A device without a receiver is listed as wired, which is how cable mice are told apart
        // from receivers.
        info.wired = !device.receiver;
        info.online = true;
        info.driveIndex = driveIndex;
        // Both version fields start at "v1.0", the same text most cases give setLabels, so an
        // image of 0x0102 (shown as "v1.2") differs from the device and 0x0100 does not.
        info.version = QStringLiteral("v1.0");
        info.firmwareVersion = QStringLiteral("v1.0");
        // Only receiver entries get id bytes; checkTable's "bare receiver" row clears them again
        // to test a receiver without them.
        if (device.receiver)
            info.receiverFlags = QByteArray("\x01\x02\x03", 3);
        return info;
    }

    QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        // An unreadable or missing file gives an empty array, so a before/after comparison also
        // holds when the file never existed.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int attachMouse(int mid = Mid)
    {
        return HIDUsbSim::attach(HIDUsbSim::cableMouse(uint8_t(mid)));
    }

    // boot attaches the receiver in boot mode; versionAnswers false sets slaveVersionAnswers so
    // the simulated receiver leaves version queries unanswered.
    int attachReceiver(int khz, int mid = Mid, bool boot = false, bool versionAnswers = true)
    {
        HIDUsbSim::Device receiver = HIDUsbSim::receiver(khz, uint8_t(mid));
        receiver.bootMode = boot;
        receiver.slaveVersionAnswers = versionAnswers;
        return HIDUsbSim::attach(receiver);
    }
} // namespace

// Registers the outcome enum with the meta-type system so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(HIDUsbSim::UpgradeOutcome)

// The settings page's firmware checks and update runs on the simulated library; the run's timers are
// stretched so the test drives every step itself.
class TestFormSettingFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkTable_data();
    void checkTable();
    void repairRecordClass_data();
    void repairRecordClass();
    void damagedRecordFlashesNothing();
    void setVerMarksUpdate_data();
    void setVerMarksUpdate();
    void labelTextBLook_data();
    void labelTextBLook();
    void upToDateButtonOpensNothing();
    void receiverThenMouse();
    void versionReportChecksVersionsRead_data();
    void versionReportChecksVersionsRead();
    void mouseFailure();
    void missingTarget_data();
    void missingTarget();
    void bootReceiverTakesLastImage();
    void unreadableReceiverVersion_data();
    void unreadableReceiverVersion();
    void earlyResultIsCounted();
    void refusedStart();
    void versionReportMidRun();
    void everyRunEndLeavesDialogClosable_data();
    void everyRunEndLeavesDialogClosable();
    void findNewVerButtonsOnlyClose_data();
    void findNewVerButtonsOnlyClose();

private:
    void writeImage(const QString& file, int kind, int khz, uint32_t version, int cid = Cid, int mid = Mid,
                    const QString& name = {});
    void setDevices(const QList<DeviceAllInfo>& list, int current);
    void setLabels(const QString& receiver, const QString& mouse);
    bool check();
    void tick(int kind);
    // Drives the run's timers until both are stopped, letting the library's packets in between.
    void runToEnd();
    QString dialogMessage() const;
    QToolButton* child(const char* name) const;
    QWidget* shownNotice() const;

    // Owns the folder the page searches for images; replacing it in init deletes the previous
    // case's images.
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<FormSetting> m_page;
    // Created per case after the page, so size() and contains() only see signals from that case.
    std::unique_ptr<QSignalSpy> m_progress;
    std::unique_ptr<QSignalSpy> m_labels;
};

// Runs once: the language tables must load before any text is compared. The QVERIFY fails if the
// UpToDate item came back as the placeholder.
void TestFormSettingFirmware::initTestCase()
{
    LanguageLoader().LoadLanguageFiles();
    QVERIFY(!pageText(UpToDate).startsWith('<'));
    // The run's timers would wait 100 s: every step below is a tick the test makes.
    Timing::setScale(100);
}

void TestFormSettingFirmware::init()
{
    // The library is emptied and its step delay set before any device is attached; process state
    // and the device list are cleared so globals from the previous case cannot leak in.
    HIDUsbSim::resetEmpty();
    HIDUsbSim::setUpgradeStepDelay(1);
    ResetProcessState();
    AttachedDevices.clear();
    m_bin = std::make_unique<QTemporaryDir>();
    // The page finds images only in this fresh folder, so each case sees exactly the images it
    // wrote.
    SetFirmwareFolder(m_bin->path());
    Registry::remove(FailKey, QStringLiteral("UpdateFailInfo"));
    Registry::remove(FailKey, MouseVerValueName(0));
    // The page is built only after globals, folder and registry are reset.
    m_page = std::make_unique<FormSetting>(nullptr);
    m_page->resize(900, 700);
    m_progress = std::make_unique<QSignalSpy>(PostMsg::Instance(), &PostMsg::SigProgress);
    m_labels = std::make_unique<QSignalSpy>(PostMsg::Instance(), &PostMsg::SigLabelText);
}

void TestFormSettingFirmware::cleanup()
{
    // Library work started by the case must finish before pending events are processed and the
    // page is destroyed.
    QVERIFY(HIDUsbSim::waitIdle());
    QCoreApplication::processEvents();
    // The repair dialog and any UpDateWarning notice are top-level windows that outlive the page,
    // so they are hidden here rather than left showing for the next case.
    if (UpdateRepairDialog)
        UpdateRepairDialog->hide();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("UpDateWarning"))
            window->hide();
    }
    // The spies go before the page, and the folder is cleared only after the page is gone.
    m_progress.reset();
    m_labels.reset();
    m_page.reset();
    SetFirmwareFolder(QString());
    // Restores the outcome and timer scale that single cases change (mouseFailure, refusedStart,
    // versionReportChecksVersionsRead).
    HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Succeed);
    Timing::setScale(100);
}

void TestFormSettingFirmware::writeImage(const QString& file, int kind, int khz, uint32_t version, int cid, int mid,
                                         const QString& name)
{
    // Without an explicit name the image name comes from catalogue model 0: its mouse image for
    // kind 210, otherwise its receiver image for the khz class. For example, kind 211 and khz 4
    // take receiverImages[indexOfKhz(4)].
    QString imageName = name;
    if (imageName.isEmpty()) {
        const CatalogueModel model = Catalogue::load().model(0);
        imageName = kind == 210 ? model.mouseImage : model.receiverImages[ReceiverKinds::indexOfKhz(khz)];
    }
    // Each image is 1024 bytes and carries kind, cid, mid, version and khz in the order the
    // library's image format expects.
    QVERIFY(TestFiles::write(m_bin->filePath(file),
                             HIDUsbSim::firmwareImage(uint8_t(kind), uint8_t(cid), uint8_t(mid), version,
                                                      imageName.toUtf8(), uint8_t(khz), 1024)));
}

void TestFormSettingFirmware::setDevices(const QList<DeviceAllInfo>& list, int current)
{
    // Replaces the global list; a negative current leaves the current device untouched, which is
    // how an empty list is set.
    AttachedDevices = list;
    if (current >= 0)
        SetCurrentDeviceInfo(list.at(current));
}

void TestFormSettingFirmware::setLabels(const QString& receiver, const QString& mouse)
{
    // Item 0 is the receiver's version label and item 1 the mouse's. The spy is cleared afterwards
    // so cases only count labels the run itself sets.
    emit PostMsg::Instance()->SigLabelText(0, receiver);
    emit PostMsg::Instance()->SigLabelText(1, mouse);
    m_labels->clear();
}

bool TestFormSettingFirmware::check()
{
    bool result = false;
    // Calls the page's ChechIsUpDate slot by name and synchronously; the bool it returns says
    // whether an update or repair is ready to start.
    QMetaObject::invokeMethod(m_page.get(), "ChechIsUpDate", Qt::DirectConnection, Q_RETURN_ARG(bool, result));
    return result;
}

void TestFormSettingFirmware::tick(int kind)
{
    // Kind 211 ticks the receiver timer and any other kind the mouse timer. The timers never fire
    // on their own because the timing scale stretches them.
    QMetaObject::invokeMethod(m_page.get(), kind == 211 ? "onDongleCheckTimer" : "onMouseCheckTimer",
                              Qt::DirectConnection);
}

void TestFormSettingFirmware::runToEnd()
{
    // On each pass the library's work finishes and its signals are delivered before the next tick,
    // so every step sees the previous step's results. The receiver timer is ticked first. The
    // 200-pass bound turns a run that never stops its timers into a failure.
    for (int ticks = 0; ticks < 200; ++ticks) {
        QVERIFY(HIDUsbSim::waitIdle());
        QCoreApplication::processEvents();
        if (DongleCheckTimer->isActive())
            tick(211);
        else if (MouseCheckTimer->isActive())
            tick(210);
        else
            return;
    }
    QFAIL("the run never ended");
}

QString TestFormSettingFirmware::dialogMessage() const
{
    // ToolText_2 is the dialog's message label that the checks compare against page texts.
    return UpdateRepairDialog->findChild<QLabel*>(QStringLiteral("ToolText_2"))->text();
}

QToolButton* TestFormSettingFirmware::child(const char* name) const
{
    return m_page->findChild<QToolButton*>(QLatin1String(name));
}

QWidget* TestFormSettingFirmware::shownNotice() const
{
    // Returns the first visible UpDateWarning window, or null when none is shown.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("UpDateWarning") && window->isVisible())
            return window;
    }
    return nullptr;
}

void TestFormSettingFirmware::checkTable_data()
{
    // Entries: "mouse", "receiver" (4 kHz), "receiver18" (another model), "bare receiver" (no id bytes),
    // "boot receiver" (attached in boot mode, not listed).
    QTest::addColumn<QStringList>("devices");
    // record is the fail record planted in the registry; images lists which of the two images are
    // written; ready, message, receiverKind and pending are the expected check result, dialog text
    // item, UpdateReceiverKind and PendingUpdateCount.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("receiverKind");
    QTest::addColumn<int>("pending");

    const QStringList both{"receiver", "mouse"};
    // A failed receiver image (kind 211) of class 4 for Cid 43 and Mid 17, the same fields
    // writeImage takes.
    const QString record = QStringLiteral("211,4,43,17");
    QTest::newRow("no device") << QStringList{} << QString() << both << false << int(NoDevice) << 0 << 1;
    QTest::newRow("two receivers") << QStringList{"receiver", "receiver"} << QString() << both << false
                                   << int(NoCableMouse) << 0 << 1;
    QTest::newRow("models differ") << QStringList{"mouse", "receiver18"} << QString() << both << false
                                   << int(NoMatchingReceiver) << 0 << 1;
    QTest::newRow("receiver without id bytes")
        << QStringList{"mouse", "bare receiver"} << QString() << both << false << int(NoMatchingReceiver) << 0 << 1;
    // Both images are at 0x0102 against labels of v1.0, so both devices differ: two updates
    // pending and the receiver class is 4.
    QTest::newRow("both due") << QStringList{"mouse", "receiver"} << QString() << both << true << int(NoText) << 4 << 2;
    QTest::newRow("receiver due") << QStringList{"mouse", "receiver"} << QString() << QStringList{"receiver"} << true
                                  << int(NoText) << 4 << 1;
    QTest::newRow("mouse due") << QStringList{"receiver", "mouse"} << QString() << QStringList{"mouse"} << true
                               << int(NoText) << 4 << 1;
    // With no image in the folder nothing can differ, so the page reports UpToDate with one
    // pending count.
    QTest::newRow("nothing different") << QStringList{"mouse", "receiver"} << QString() << QStringList{} << false
                                       << int(UpToDate) << 4 << 1;
    QTest::newRow("one cable mouse, no record")
        << QStringList{"mouse"} << QString() << both << false << int(NoMatchingReceiver) << 0 << 1;
    QTest::newRow("one receiver, no record")
        << QStringList{"receiver"} << QString() << both << false << int(NoCableMouse) << 0 << 1;
    QTest::newRow("two receivers and a mouse") << QStringList{"receiver", "mouse", "receiver"} << QString() << both
                                               << false << int(SeveralReceivers) << 0 << 1;
    QTest::newRow("two mice and a receiver")
        << QStringList{"mouse", "receiver", "mouse"} << QString() << both << false << int(SeveralMice) << 0 << 1;
    QTest::newRow("repair: receiver in boot mode")
        << QStringList{"mouse", "boot receiver"} << record << both << true << int(NoText) << 4 << 2;
    QTest::newRow("repair: failed image gone")
        << QStringList{"mouse", "boot receiver"} << record << QStringList{"mouse"} << false << int(NoTarget) << 4 << 1;
    QTest::newRow("repair: no boot device")
        << QStringList{"mouse"} << record << both << false << int(NoTarget) << 4 << 1;
    QTest::newRow("repair: two boot devices") << QStringList{"mouse", "boot receiver", "boot receiver"} << record
                                              << both << false << int(SeveralTargets) << 4 << 1;
    QTest::newRow("repair: receiver image, entry is a receiver")
        << QStringList{"receiver"} << record << both << false << int(NoCableMouse) << 0 << 1;
    QTest::newRow("repair: mouse image, entry on cable")
        << QStringList{"mouse"} << "210,4,43,17" << both << false << int(NoMatchingReceiver) << 0 << 1;
    // Cid 44 differs from the devices' 43, so the record matches no device.
    QTest::newRow("repair: another customer")
        << QStringList{"mouse"} << "211,4,44,17" << both << false << int(NoDevice) << 4 << 1;
    // Kind 7 is neither the mouse kind 210 nor the receiver kind 211.
    QTest::newRow("repair: unknown kind")
        << QStringList{"mouse"} << "7,4,43,17" << both << false << int(NoDevice) << 0 << 1;
}

void TestFormSettingFirmware::checkTable()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, record);
    QFETCH(QStringList, images);
    QFETCH(bool, ready);
    QFETCH(int, message);
    QFETCH(int, receiverKind);
    QFETCH(int, pending);

    // The record is planted before the check so ChechIsUpDate reads it.
    if (!record.isEmpty())
        Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), record);
    if (images.contains("receiver"))
        writeImage("receiver.bin", 211, 4, 0x0102);
    if (images.contains("mouse"))
        writeImage("mouse.bin", 210, 0, 0x0102);
    QList<DeviceAllInfo> list;
    for (const QString& name : devices) {
        // A boot receiver is attached but kept out of the list, so only the library's boot-device
        // search can find it.
        if (name == "boot receiver") {
            attachReceiver(4, Mid, true);
            continue;
        }
        const bool receiver = name.contains("receiver");
        // Names ending in "18" attach a receiver of model 18; every other device uses model Mid.
        DeviceAllInfo entry = entryOf(receiver ? attachReceiver(4, name.endsWith("18") ? 18 : Mid) : attachMouse());
        if (name == "bare receiver")
            entry.receiverFlags.clear();
        list << entry;
    }
    // The first listed entry becomes the current device.
    setDevices(list, list.isEmpty() ? -1 : 0);
    setLabels("v1.0", "v1.0");
    // The message is preset so a check that writes no message leaves "before" in place.
    UpdateRepairDialog->SetMessage(QStringLiteral("before"));
    // Clears the call log so callNames holds only calls made by this check.
    HIDUsbSim::clearCalls();

    QCOMPARE(check(), ready);
    QCOMPARE(dialogMessage(), message == NoText ? QStringLiteral("before") : pageText(message));
    QCOMPARE(UpdateReceiverKind, receiverKind);
    QCOMPARE(PendingUpdateCount, pending);
    // The boot count asks the library only about an image it has.
    if (QTest::currentDataTag() == QByteArray("repair: failed image gone"))
        QVERIFY(!HIDUsbSim::callNames().contains("UsbUpgradeC_FindBootDevices"));
}

void TestFormSettingFirmware::repairRecordClass_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("receiverKind");
    QTest::addColumn<int>("message");
    QTest::newRow("class 4 names D4M") << QStringList{"211,4,7,18"} << true << 4 << int(NoText);
    // Item 1 "3" names no receiver class: the record is damaged and the one cable mouse has no receiver.
    QTest::newRow("class 3 after class 4") << QStringList{"211,4,7,18", "211,3,7,18"} << false << 0
                                           << int(NoMatchingReceiver);
    QTest::newRow("class 3 on a fresh page") << QStringList{"211,3,7,18"} << false << 0 << int(NoMatchingReceiver);
}

void TestFormSettingFirmware::repairRecordClass()
{
    QFETCH(QStringList, records);
    QFETCH(bool, ready);
    QFETCH(int, receiverKind);
    QFETCH(int, message);

    // Replaces the shipped catalogue with models 17 and 18, CID 7 and three drive-2 entries, so
    // devices and images with Cid 7 and Mid 18 can match.
    CatalogueFixture catalogue;
    QVERIFY(catalogue.load(CatalogueText::models({17, 18})
                               .option("CID", "7")
                               .drive(2, "DM", "Receiver1k18")
                               .drive(2, "D4M", "Receiver4k18")
                               .drive(2, "MM", "Mouse18")));
    writeImage("receiver.bin", 211, 4, 0x0102, 7, 18, QStringLiteral("Receiver4k18"));
    HIDUsbSim::Device boot = HIDUsbSim::receiver(4, 18);
    boot.cid = 7;
    boot.bootMode = true;
    HIDUsbSim::attach(boot);
    HIDUsbSim::Device mouse = HIDUsbSim::cableMouse(18);
    mouse.cid = 7;
    // The cable mouse is the only listed entry, with drive index 1, while the boot receiver stays
    // unlisted.
    setDevices({entryOf(HIDUsbSim::attach(mouse), 1)}, 0);
    UpdateRepairDialog->SetMessage(QStringLiteral("before"));

    bool result = false;
    // Records are applied in order with a check after each, and only the last result is compared.
    // The "class 3 after class 4" row thus shows that a later damaged record does not keep what
    // the earlier check found.
    for (const QString& record : records) {
        Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), record);
        result = check();
    }
    QCOMPARE(result, ready);
    QCOMPARE(UpdateReceiverKind, receiverKind);
    QCOMPARE(dialogMessage(), message == NoText ? QStringLiteral("before") : pageText(message));
}

void TestFormSettingFirmware::damagedRecordFlashesNothing()
{
    // A mouse image failed behind a 4 kHz receiver; bin/ holds the mouse image and the receiver images
    // of two classes, all different from what the devices run.
    QVERIFY(!Catalogue::load().model(0).receiverImages[ReceiverKinds::indexOfKhz(1)].isEmpty());
    writeImage("mouse.bin", 210, 0, 0x0102);
    writeImage("receiver1k.bin", 211, 1, 0x0102);
    writeImage("receiver4k.bin", 211, 4, 0x0102);
    // The mouse sits in boot mode and is not listed; the only listed entry is the 4 kHz receiver.
    HIDUsbSim::Device mouse = HIDUsbSim::cableMouse(Mid);
    mouse.bootMode = true;
    HIDUsbSim::attach(mouse);
    setDevices({entryOf(attachReceiver(4))}, 0);
    setLabels("v1.0", "v1.0");
    Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("210,4,43,17"));
    // Record 210,4,43,17 with the boot mouse makes the check ready with receiver class 4.
    QVERIFY(check());
    QCOMPARE(UpdateReceiverKind, 4);

    // The record is damaged before the next check: its receiver class names no receiver.
    Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("210,3,43,17"));
    // With the device page active, opening the update frame shows the dialog. The message it shows
    // comes from checking the damaged record, and the test expects NoCableMouse.
    DevicePageActive = 1;
    emit PostMsg::Instance()->SigUpdateFrame(true);
    QVERIFY(UpdateRepairDialog->isVisible());
    const QString shown = dialogMessage();
    HIDUsbSim::clearCalls();
    // NewHong_2 is the dialog's confirm button; runToEnd then drives whatever run it started.
    QTest::mouseClick(UpdateRepairDialog->findChild<QToolButton*>(QStringLiteral("NewHong_2")), Qt::LeftButton);
    runToEnd();

    // No image of the class an earlier check named, nor the 1 kHz one, reached the receiver.
    QVERIFY(!HIDUsbSim::callNames().contains("UsbUpgrade_Start"));
    QCOMPARE(shown, pageText(NoCableMouse));
    QVERIFY(!UpdateRepairDialog->isVisible());
}

void TestFormSettingFirmware::setVerMarksUpdate_data()
{
    QTest::addColumn<bool>("binFolder");
    QTest::addColumn<uint32_t>("imageVersion");
    QTest::addColumn<QList<bool>>("frames");
    QTest::addColumn<QString>("look");
    // Pointing the folder at a missing path yields no frame signal and leaves the button's look
    // unchanged.
    QTest::newRow("no bin folder") << false << 0x0102u << QList<bool>{} << QString();
    // 0x0102 differs from the device's v1.0, so one frame signal true and the WaitUpdate picture.
    QTest::newRow("a different image") << true << 0x0102u << QList<bool>{true} << "WaitUpdate.png";
    // 0x0100 equals the device's v1.0, so one frame signal false and the Confirm picture.
    QTest::newRow("the same image") << true << 0x0100u << QList<bool>{false} << "Confirm.png";
}

void TestFormSettingFirmware::setVerMarksUpdate()
{
    QFETCH(bool, binFolder);
    QFETCH(uint32_t, imageVersion);
    QFETCH(QList<bool>, frames);
    QFETCH(QString, look);

    writeImage("mouse.bin", 210, 0, imageVersion);
    if (!binFolder)
        SetFirmwareFolder(m_bin->filePath("missing"));
    DeviceAllInfo mouse = entryOf(attachMouse());
    mouse.firmwareVersion = QStringLiteral("v1.0");
    setDevices({mouse}, 0);
    QSignalSpy framesSent(PostMsg::Instance(), &PostMsg::SigUpdateFrame);
    QToolButton* update = child("Receive_2");
    const QString before = update->styleSheet();

    // SigSetver(0) makes the page compare the device with the folder's image. label_7 shows the
    // device's v1.0 whether or not an image was found.
    emit PostMsg::Instance()->SigSetver(0);

    QList<bool> sent;
    for (const QList<QVariant>& signal : framesSent)
        sent << signal.at(0).toBool();
    QCOMPARE(sent, frames);
    QCOMPARE(m_page->findChild<QLabel*>("label_7")->text(), QStringLiteral("v1.0"));
    if (look.isEmpty())
        QCOMPARE(update->styleSheet(), before);
    else
        QVERIFY2(update->styleSheet().contains(m_page->picturePath + look), qPrintable(update->styleSheet()));
}

void TestFormSettingFirmware::labelTextBLook_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picture");
    // The comparison is case-sensitive: only the exact text "true" selects WaitUpdate, as the
    // "TRUE" row shows.
    QTest::newRow("true") << "true"
                          << "WaitUpdate.png";
    QTest::newRow("TRUE is not true") << "TRUE"
                                      << "Confirm.png";
    QTest::newRow("false") << "false"
                           << "Confirm.png";
}

void TestFormSettingFirmware::labelTextBLook()
{
    QFETCH(QString, text);
    QFETCH(QString, picture);
    // The first argument goes to label_5 and the second chooses the button's picture.
    emit PostMsg::Instance()->SigLabelTextB(QStringLiteral("v2.0"), text);
    QCOMPARE(m_page->findChild<QLabel*>("label_5")->text(), QStringLiteral("v2.0"));
    const QString sheet = child("Receive_2")->styleSheet();
    QVERIFY2(sheet.contains(m_page->picturePath + picture), qPrintable(sheet));
    // Guards against both pictures being present in the sheet at once.
    QCOMPARE(sheet.contains(QStringLiteral("WaitUpdate")), picture == QLatin1String("WaitUpdate.png"));
}

void TestFormSettingFirmware::upToDateButtonOpensNothing()
{
    writeImage("mouse.bin", 210, 0, 0x0102);
    setDevices({entryOf(attachMouse()), entryOf(attachReceiver(4))}, 0);
    // After SigSetNewVer the button reads UpToDate. Clicking it and then opening the update frame
    // must neither show the dialog nor touch its message.
    emit PostMsg::Instance()->SigSetNewVer();
    QCOMPARE(child("Receive_2")->text(), pageText(UpToDate));
    UpdateRepairDialog->SetMessage(QStringLiteral("before"));

    child("Receive_2")->click();
    emit PostMsg::Instance()->SigUpdateFrame(true);

    QVERIFY(!UpdateRepairDialog->isVisible());
    QCOMPARE(dialogMessage(), QStringLiteral("before"));
}

void TestFormSettingFirmware::receiverThenMouse()
{
    // The record names a failed 4 kHz receiver image; the receiver image is 0x0102 and the mouse
    // image 0x0103.
    Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("211,4,43,17"));
    writeImage("receiver.bin", 211, 4, 0x0102);
    writeImage("mouse.bin", 210, 0, 0x0103);
    // The cable mouse first: the mouse image flashes it, not the receiver's mouse.
    setDevices({entryOf(attachMouse()), entryOf(attachReceiver(4))}, 0);
    setLabels("v1.0", "v1.0");

    child("Receive_2")->click();
    QVERIFY(UpdateRepairDialog->isVisible());
    QCOMPARE(PendingUpdateCount, 2);
    // SigUpdateStart begins with the receiver timer. Scanning is blocked and the running flag
    // stays set for the whole run.
    emit PostMsg::Instance()->SigUpdateStart();
    QVERIFY(DongleCheckTimer->isActive());
    QVERIFY(!ScanAllowed);
    QVERIFY(FirmwareUpdateRunning);
    runToEnd();

    // A progress signal whose second value is 0 carries the shared bar's percentage, which must
    // never fall and ends at 100. Any other second value is a result: one result of 2 is expected
    // for the whole two-device run.
    int last = -1;
    QList<int> results;
    for (const QList<QVariant>& signal : *m_progress) {
        if (signal.at(1).toInt() == 0) {
            QVERIFY2(signal.at(0).toInt() >= last, "the shared bar went back");
            last = signal.at(0).toInt();
        } else {
            results << signal.at(1).toInt();
        }
    }
    QCOMPARE(last, 100);
    QCOMPARE(results, QList<int>{2});
    QCOMPARE(m_labels->size(), 2);
    // Label 0 gets the receiver's v1.2 from 0x0102 and label 1 the mouse's v1.3 from 0x0103. After
    // success the mouse version is stored in the registry and the fail record is cleared.
    QCOMPARE(m_labels->at(0), (QList<QVariant>{0, QStringLiteral("v1.2")}));
    QCOMPARE(m_labels->at(1), (QList<QVariant>{1, QStringLiteral("v1.3")}));
    QCOMPARE(Registry::value(FailKey, MouseVerValueName(0)).toString(), QStringLiteral("v1.3"));
    QCOMPARE(failRecord(), QString());
    QCOMPARE(ReceiverUpgradeState, 2);
    QCOMPARE(MouseUpgradeState, 2);
    QVERIFY(ScanAllowed);
    QVERIFY(!FirmwareUpdateRunning);
    QVERIFY(!DongleCheckTimer->isActive() && !MouseCheckTimer->isActive());
    QVERIFY(!UpdateRepairDialog->IsBusy());
}

void TestFormSettingFirmware::versionReportChecksVersionsRead_data()
{
    QTest::addColumn<HIDUsbSim::UpgradeOutcome>("outcome");
    QTest::addColumn<QList<int>>("bar"); // the progress bar's values once the update is confirmed
    QTest::addColumn<int>("receiverState");
    // The silent outcome stops at upgradePercent 30, so the bar shows 10, 20, 30 and the receiver
    // ends in state 3. Success runs the bar to 100 and ends in state 2.
    QTest::newRow("stalls at 30 %") << HIDUsbSim::UpgradeOutcome::Silent << QList<int>{10, 20, 30} << 3;
    QTest::newRow("succeeds") << HIDUsbSim::UpgradeOutcome::Succeed
                              << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100} << 2;
}

void TestFormSettingFirmware::versionReportChecksVersionsRead()
{
    QFETCH(HIDUsbSim::UpgradeOutcome, outcome);
    QFETCH(QList<int>, bar);
    QFETCH(int, receiverState);

    // Only the receiver runs older firmware than the images: a cable mouse of model 2 at the images' version
    // and a 4 kHz receiver of that model at 1.2.
    const CatalogueModel model = Catalogue::load().model(1);
    // The mouse image carries ShippedVersion, the version the simulated mouse already runs, so
    // only the receiver at 0x0102 differs.
    const uint32_t shipped = FirmwareImageFormat::ShippedVersion;
    writeImage("mouse.bin", 210, 0, shipped, Cid, model.mid, model.mouseImage);
    writeImage("receiver.bin", 211, 4, shipped, Cid, model.mid, model.receiverImages[ReceiverKinds::indexOfKhz(4)]);
    HIDUsbSim::attach(HIDUsbSim::cableMouse(uint8_t(model.mid)));
    HIDUsbSim::Device receiver = HIDUsbSim::receiver(4, uint8_t(model.mid));
    receiver.version = 0x0102;
    receiver.upgradeOutcome = outcome;
    receiver.upgradePercent = 30;
    HIDUsbSim::attach(receiver);
    // The mouse opened on its cable, the list as the device pages' scan makes it.
    const CatalogueOption option = Catalogue::load().option();
    // The wired entry from the scan becomes current, and FindDevicesByPid fills AttachedDevices
    // with both devices.
    for (const DeviceAllInfo& found : ScanForSelection(option.vid, option.productIds())) {
        if (found.wired)
            SetCurrentDeviceInfo(found);
    }
    FindDevicesByPid(option.vid, option.productIds());
    QCOMPARE(AttachedDevices.size(), 2);
    DevicePageActive = 1;
    // A stalled upgrade ends at its time limit: 200 ms here.
    if (outcome == HIDUsbSim::UpgradeOutcome::Silent)
        Timing::setScale(0.02);
    HIDUsbSim::clearCalls();

    // The mouse reports its version on the library's thread.
    std::thread([] {
        // A header with HIDUSB_EVENT_VERSION and no payload, sent from another thread. QTRY_VERIFY
        // then spins the event loop until the dialog shows.
        const uint8_t header[HIDUSB_EVENT_HEADER_LENGTH] = {0, HIDUSB_EVENT_VERSION, 0, 0, 0};
        DeviceEventCallback(header, HIDUSB_EVENT_HEADER_LENGTH, nullptr, 0);
    }).join();
    QTRY_VERIFY(UpdateRepairDialog->isVisible());
    // label_5 shows the receiver's v1.2 and label_7 the image's version. Only the receiver is
    // pending and the mouse is not marked.
    QCOMPARE(m_page->findChild<QLabel*>("label_5")->text(), QStringLiteral("v1.2"));
    QCOMPARE(m_page->findChild<QLabel*>("label_7")->text(), FirmwareVersionText(shipped));
    QCOMPARE(PendingUpdateCount, 1);
    QVERIFY(!MouseUpdateAvailable);

    auto* progress = UpdateRepairDialog->findChild<QProgressBar*>("progressBar_2");
    // Records every value the dialog's bar shows after the update is confirmed.
    QSignalSpy shown(progress, &QProgressBar::valueChanged);
    QTest::mouseClick(UpdateRepairDialog->findChild<QToolButton*>(QStringLiteral("NewHong_2")), Qt::LeftButton);
    runToEnd();

    QList<int> values;
    for (const QList<QVariant>& signal : shown)
        values << signal.at(0).toInt();
    QCOMPARE(values, bar);
    QCOMPARE(ReceiverUpgradeState, receiverState);
    // Nothing was due for the mouse: no run of its own.
    QCOMPARE(MouseUpgradeState, 0);
    // Exactly one flash starts, the receiver's.
    QCOMPARE(HIDUsbSim::callNames().count("UsbUpgrade_Start"), 1);
}

void TestFormSettingFirmware::mouseFailure()
{
    // The log's folder is made when it is missing.
    QVERIFY(QDir(AppDataFolder() + QStringLiteral("/Exception")).removeRecursively());
    writeImage("mouse.bin", 210, 0, 0x0102);
    setDevices({entryOf(attachMouse())}, 0);
    setLabels(QString(), "v1.0");
    // Globals are set as if a check had found both devices due. The failure at 30 % writes record
    // 210,4,43,17 (mouse kind, receiver class 4, Cid, Mid) and clears both flags.
    UpdateReceiverKind = 4;
    MouseUpdateAvailable = true;
    ReceiverUpdateAvailable = true;
    HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::FailAt, 30);

    QMetaObject::invokeMethod(m_page.get(), "on_Mouse_clicked", Qt::DirectConnection);
    runToEnd();

    QFile log(AppDataFolder() + QStringLiteral("/Exception/UpDateLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(log.readAll().count('\n'), 8);
    QCOMPARE(failRecord(), QStringLiteral("210,4,43,17"));
    QVERIFY(!MouseUpdateAvailable);
    QVERIFY(!ReceiverUpdateAvailable);
    QCOMPARE(MouseUpgradeState, 3);
    // Result 1 is sent and never 2. No label changes because nothing was flashed.
    QVERIFY(m_progress->contains(QList<QVariant>{0, 1}));
    QVERIFY(!m_progress->contains(QList<QVariant>{0, 2}));
    QVERIFY(m_labels->isEmpty());
    QVERIFY(ScanAllowed);
    QVERIFY(!FirmwareUpdateRunning);
}

void TestFormSettingFirmware::missingTarget_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("report");
    QTest::addColumn<int>("notice");
    // report true enters through SigContinue after a receiver run and shows a notice. report false
    // enters through the mouse button and shows none, leaving toolButton_3 visible.
    QTest::newRow("mouse only through its receiver, reported") << "receiver" << true << int(WiredMode);
    QTest::newRow("mouse only through its receiver, marker") << "receiver" << false << int(NoText);
    QTest::newRow("two cable mice, reported") << "two mice" << true << int(SeveralTargets);
    QTest::newRow("two cable mice, marker") << "two mice" << false << int(NoText);
}

void TestFormSettingFirmware::missingTarget()
{
    QFETCH(QString, setup);
    QFETCH(bool, report);
    QFETCH(int, notice);

    writeImage("mouse.bin", 210, 0, 0x0102);
    if (setup == "receiver")
        setDevices({entryOf(attachReceiver(4))}, 0);
    else
        setDevices({entryOf(attachMouse()), entryOf(attachMouse())}, 0);
    setLabels("v1.0", "v1.0");
    HIDUsbSim::clearCalls();

    if (report) {
        // A receiver run that found nothing different hands over to the mouse, reporting.
        ReceiverUpgradeState = 4;
        MouseUpdateAvailable = true;
        emit PostMsg::Instance()->SigContinue(0);
    } else {
        QMetaObject::invokeMethod(m_page.get(), "on_Mouse_clicked", Qt::DirectConnection);
    }
    // Both entries start the mouse timer even though no matching cable mouse is attached to flash.
    QVERIFY(MouseCheckTimer->isActive());
    runToEnd();

    // No flash starts and the mouse state stays 0.
    QVERIFY(!HIDUsbSim::callNames().contains("UsbUpgrade_Start"));
    QCOMPARE(MouseUpgradeState, 0);
    QWidget* shown = shownNotice();
    if (notice == NoText) {
        QVERIFY(!shown);
        QVERIFY(!child("toolButton_3")->isHidden());
    } else {
        QVERIFY(shown);
        QCOMPARE(shown->findChild<QLabel*>("label")->text(), pageText(notice));
        QVERIFY(child("toolButton_3")->isHidden());
    }
    QVERIFY(ScanAllowed);
    QVERIFY(!FirmwareUpdateRunning);
}

void TestFormSettingFirmware::bootReceiverTakesLastImage()
{
    Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("211,4,43,17"));
    // Name order, not version order, decides.
    writeImage("a.bin", 211, 4, 0x0105);
    // a.bin sorts before b.bin, so b.bin at 0x0101 is flashed and the receiver label reports v1.1.
    writeImage("b.bin", 211, 4, 0x0101);
    attachReceiver(4, Mid, true);
    setDevices({entryOf(attachMouse())}, 0);
    setLabels("v1.1", "v1.0");

    QVERIFY(check());
    emit PostMsg::Instance()->SigUpdateStart();
    runToEnd();

    QCOMPARE(ReceiverUpgradeState, 2);
    QCOMPARE(m_labels->value(0), (QList<QVariant>{0, QStringLiteral("v1.1")}));
    QCOMPARE(failRecord(), QString());
}

void TestFormSettingFirmware::unreadableReceiverVersion_data()
{
    QTest::addColumn<bool>("versionAnswers");
    QTest::addColumn<int>("state");
    // A receiver that does not answer version queries is flashed with any matching image (state
    // 2). A readable, identical version ends in state 4 without a flash.
    QTest::newRow("unreadable: any match is flashed") << false << 2;
    QTest::newRow("readable and the same: up to date") << true << 4;
}

void TestFormSettingFirmware::unreadableReceiverVersion()
{
    QFETCH(bool, versionAnswers);
    QFETCH(int, state);
    // The image carries the receiver's own version (the simulated receivers run the shipped images' 1.3); the
    // label differs.
    writeImage("receiver.bin", 211, 2, FirmwareImageFormat::ShippedVersion);
    setDevices({entryOf(attachReceiver(2, Mid, false, versionAnswers))}, 0);
    setLabels("v1.0", "v1.0");

    QMetaObject::invokeMethod(m_page.get(), "on_Receive_clicked", Qt::DirectConnection);
    // The receiver button takes the class from the listed 2 kHz receiver.
    QCOMPARE(UpdateReceiverKind, 2);
    runToEnd();

    QCOMPARE(ReceiverUpgradeState, state);
    QCOMPARE(HIDUsbSim::callNames().contains("UsbUpgrade_Start"), state == 2);
}

void TestFormSettingFirmware::earlyResultIsCounted()
{
    writeImage("mouse.bin", 210, 0, 0x0102);
    setDevices({entryOf(attachMouse())}, 0);
    setLabels(QString(), "v1.0");
    QMetaObject::invokeMethod(m_page.get(), "on_Mouse_clicked", Qt::DirectConnection);
    tick(210); // step 0
    tick(210); // step 1 starts the flash
    QVERIFY(HIDUsbSim::callNames().contains("UsbUpgrade_Start"));
    // The whole upgrade reports before step 2 marks the run flashing.
    QVERIFY(HIDUsbSim::waitIdle());
    QTRY_COMPARE(MouseUpgradeState, 2);
    runToEnd();

    QCOMPARE(MouseUpgradeState, 2);
    QVERIFY(m_progress->contains(QList<QVariant>{0, 2}));
    QCOMPARE(m_labels->value(0), (QList<QVariant>{1, QStringLiteral("v1.2")}));
    QVERIFY(!MouseCheckTimer->isActive());
}

void TestFormSettingFirmware::refusedStart()
{
    Registry::setValue(FailKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("211,4,43,17"));
    writeImage("mouse.bin", 210, 0, 0x0102);
    setDevices({entryOf(attachMouse())}, 0);
    setLabels(QString(), "v1.0");
    HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Refuse);
    UpdateRepairDialog->ShowBusyState();

    QMetaObject::invokeMethod(m_page.get(), "on_Mouse_clicked", Qt::DirectConnection);
    runToEnd();

    QCOMPARE(MouseUpgradeState, 3);
    QVERIFY(m_progress->contains(QList<QVariant>{0, 1}));
    // Nothing was flashed: the record of the earlier failure stays as it was.
    QCOMPARE(failRecord(), QStringLiteral("211,4,43,17"));
    QVERIFY(ScanAllowed);
    QVERIFY(!FirmwareUpdateRunning);
    QVERIFY(!UpdateRepairDialog->IsBusy());
}

void TestFormSettingFirmware::versionReportMidRun()
{
    writeImage("mouse.bin", 210, 0, 0x0102);
    setDevices({entryOf(attachMouse()), entryOf(attachReceiver(4))}, 0);
    setLabels("v1.0", "v1.0");
    // Slow enough that the version report comes while the image is still being flashed.
    HIDUsbSim::setUpgradeStepDelay(30);
    QMetaObject::invokeMethod(m_page.get(), "on_Mouse_clicked", Qt::DirectConnection);
    tick(210);
    tick(210);
    QVERIFY(HIDUsbSim::upgradeRunning());

    // A newer v1.5 image appears mid-run, and SigSetver makes the page list it first in
    // FoundFirmwareImages. The flash already running still completes with v1.2, and both the label
    // and the registry show v1.2.
    writeImage("newer.bin", 210, 0, 0x0105);
    EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.firmwareVersion = QStringLiteral("v1.0"); });
    emit PostMsg::Instance()->SigSetver(0);
    FirmwareImageHeader header;
    QVERIFY(ReadFirmwareImageHeader(FoundFirmwareImages.value(0), header));
    QCOMPARE(FirmwareVersionText(header.version), QStringLiteral("v1.5"));
    runToEnd();

    QCOMPARE(MouseUpgradeState, 2);
    QCOMPARE(m_labels->value(0), (QList<QVariant>{1, QStringLiteral("v1.2")}));
    QCOMPARE(Registry::value(FailKey, MouseVerValueName(0)).toString(), QStringLiteral("v1.2"));
}

void TestFormSettingFirmware::everyRunEndLeavesDialogClosable_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("message");
    QTest::newRow("nothing different") << "same image"
                                       << "succeed" << int(UpToDate);
    QTest::newRow("no target") << "receiver only"
                               << "succeed" << int(WiredMode);
    QTest::newRow("several targets") << "two mice"
                                     << "succeed" << int(SeveralTargets);
    QTest::newRow("mouse of another model") << "other model"
                                            << "succeed" << int(NoText);
    QTest::newRow("refused") << "mouse"
                             << "refuse" << int(NoText);
    QTest::newRow("failure") << "mouse"
                             << "fail" << int(NoText);
    QTest::newRow("success") << "mouse"
                             << "succeed" << int(NoText);
}

void TestFormSettingFirmware::everyRunEndLeavesDialogClosable()
{
    QFETCH(QString, setup);
    QFETCH(QString, outcome);
    QFETCH(int, message);

    // "same image" writes 0x0100, equal to the device's v1.0; every other row writes 0x0102.
    writeImage("mouse.bin", 210, 0, setup == "same image" ? 0x0100 : 0x0102);
    if (setup == "receiver only")
        setDevices({entryOf(attachReceiver(4))}, 0);
    else if (setup == "two mice")
        setDevices({entryOf(attachMouse()), entryOf(attachMouse())}, 0);
    else if (setup == "other model")
        setDevices({entryOf(attachMouse(18)), entryOf(attachMouse())}, 1);
    else
        setDevices({entryOf(attachMouse())}, 0);
    setLabels(QString(), "v1.0");
    if (outcome == "refuse")
        HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::Refuse);
    if (outcome == "fail")
        HIDUsbSim::scriptUpgrade(HIDUsbSim::UpgradeOutcome::FailAt, 20);
    // A receiver run that found nothing different hands over to the mouse while the dialog shows its busy look.
    UpdateRepairDialog->show();
    UpdateRepairDialog->ShowBusyState();
    ReceiverUpgradeState = 4;
    MouseUpdateAvailable = true;
    emit PostMsg::Instance()->SigContinue(0);
    runToEnd();

    // Whatever the ending, the busy look is cleared, scanning is allowed again and the running
    // flag is off. Rows with a text item also check the dialog's message.
    QVERIFY(!UpdateRepairDialog->IsBusy());
    if (message != NoText)
        QCOMPARE(dialogMessage(), pageText(message));
    QVERIFY(ScanAllowed);
    QVERIFY(!FirmwareUpdateRunning);
}

void TestFormSettingFirmware::findNewVerButtonsOnlyClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("confirm") << "NewHong";
    QTest::newRow("close") << "CloseButton";
}

void TestFormSettingFirmware::findNewVerButtonsOnlyClose()
{
    QFETCH(QString, button);
    // A snapshot of Macro.ini: with NoApear checked, either button must close the notice without
    // changing the file or setting FindNew/IsShow.
    const QString macroIni = AppDataFolder() + QStringLiteral("/Macro.ini");
    const QByteArray before = fileBytes(macroIni);
    FindNewVer notice(nullptr);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    // The notice's label shows item 0 of row 0 of the new-version texts.
    QCOMPARE(notice.findChild<QLabel*>("label")->text(), LanguageText(NewVerTexts, 0, 0, QString()));
    notice.findChild<QCheckBox*>("NoApear")->setChecked(true);

    QTest::mouseClick(notice.findChild<QToolButton*>(button), Qt::LeftButton);

    QVERIFY(!notice.isVisible());
    QCOMPARE(fileBytes(macroIni), before);
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow")), QString());
}

VVM_TEST_MAIN(TestFormSettingFirmware)
#include "TestFormSettingFirmware.moc"
