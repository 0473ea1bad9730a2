/*
 * Drives the update plan's checks with made-up device lists, failure records and firmware images
 * written into a fresh temporary folder for each test. Listed devices are built from short names,
 * and boot-mode counts come from a callback that also records which image it was asked about. A
 * parsed record feeds both the page check and the repair check, and each result is compared field
 * by field against table rows. A last group decodes upgrade packets. init must run first so the
 * firmware folder points at the new directory before writeImages or any check looks there.
 */
#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdatePlan.h"
#include "core/ProcessState.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

#include <memory>

using namespace FirmwareUpdatePlan;

namespace
{
    // Customer id of every listed device except the "other customer" one, which gets Cid + 1 (44);
    // it is also the cid in every written image and record row.
    constexpr int Cid = 43;
    // Model id of the catalogue model and the written images; names ending in 18 become model 18
    // in listed().
    constexpr int Mid = 17;

    // Model 17 with an image name per image; the receiver classes' names end in their kHz.
    CatalogueModel model17()
    {
        CatalogueModel model;
        model.present = true;
        model.mid = Mid;
        model.mouseImage = QStringLiteral("Mouse17");
        // One name per receiver kind, so receiverImages[i] holds e.g. "Receiver17-4k" for the kind
        // whose khz is 4; writeImages and the expected names rely on this exact spelling.
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
            model.receiverImages[std::size_t(kind)] = QStringLiteral("Receiver17-%1k").arg(ReceiverKinds::All[kind].khz);
        return model;
    }

    // A listed device: "mouse" (cable), "receiver" (4 kHz) or "receiver1" (1 kHz), "receiver18" (a 4 kHz
    // receiver of model 18), "bare receiver" (no receiver id bytes), "other customer mouse".
    DeviceAllInfo listed(const QString& name)
    {
        DeviceAllInfo info;
        // Any name containing "receiver" is a receiver, so "bare receiver" and "receiver18" are
        // too; every other name is a cable mouse.
        const bool receiver = name.contains(QLatin1String("receiver"));
        const int mid = name.endsWith(QLatin1String("18")) ? 18 : Mid;
        const int cid = name.startsWith(QLatin1String("other customer")) ? Cid + 1 : Cid;
        info.path = QStringLiteral("listed/") + name;
        // Customer id in the low byte and model in the high byte: 43 | 17 << 8 = 4395.
        info.ids = uint16_t(cid | mid << 8);
        // Mice get the cable mode. Receivers whose name ends in '1' get mode 0 and the rest mode
        // 1, so "receiver18", which ends in '8', is mode 1 like "receiver".
        info.mode = !receiver ? ReceiverKinds::CableMode : name.endsWith(QLatin1Char('1')) ? 0 : 1;
        // The pid follows the mode; repairCheck gives 0xD001 and 0xD004 to the 1 and 4 kHz
        // classes, which is how a listed receiver's class can be matched there.
        info.pid = !receiver ? QStringLiteral("0xC001") : info.mode == 0 ? QStringLiteral("0xD001") : QStringLiteral("0xD004");
        info.wired = !receiver;
        info.online = true;
        // Only "bare receiver" lacks the id bytes; the page rows expect such a receiver not to
        // match the mouse.
        if (receiver && !name.startsWith(QLatin1String("bare")))
            info.receiverFlags = QByteArray("\x01\x02\x03", 3);
        return info;
    }

    QList<DeviceAllInfo> listedAll(const QStringList& names)
    {
        QList<DeviceAllInfo> devices;
        for (const QString& name : names)
            devices << listed(name);
        return devices;
    }

    // Counts boot devices as the test says and remembers the images it was asked about.
    struct BootDevices
    {
        int count = 0;
        // Held through a shared pointer so that images recorded by the callback copy stay visible
        // to the test after the callback was handed to a check.
        std::shared_ptr<QList<QByteArray>> asked = std::make_shared<QList<QByteArray>>();

        BootDeviceCount counter() const
        {
            // count is copied when counter() is called, so a test must set count first, as each
            // test here does. Each call appends the image and returns that fixed count.
            return [count = count, asked = asked](const QByteArray& image) {
                *asked << image;
                return count;
            };
        }
    };

    int kindOf(const QByteArray& image)
    {
        FirmwareImageHeader header;
        // Gives -1 when the header cannot be read; no expected kind in the rows equals it.
        return ReadFirmwareImageHeader(image, header) ? header.kind : -1;
    }
} // namespace

// Registers the message enums so QTest data columns can hold them.
Q_DECLARE_METATYPE(PageMessage)
Q_DECLARE_METATYPE(RepairMessage)

// The update's rules without a window: records, the two checks and the library's packets.
class TestFirmwareUpdatePlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void parseRecord_data();
    void parseRecord();
    void pageCheck_data();
    void pageCheck();
    void repairCheck_data();
    void repairCheck();
    void repairNamesOnlyTheRecordsImages();
    void decodePacket_data();
    void decodePacket();

private:
    // "mouse", "receiver" (4 kHz), "receiver1" (1 kHz) images of model 17, version 1.2.
    void writeImages(const QStringList& images);

    // A fresh temporary folder for each test function, set as the firmware folder in init and
    // removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_bin;
};

void TestFirmwareUpdatePlan::init()
{
    // Clears process-wide state left by an earlier test function before the new folder is set.
    ResetProcessState();
    m_bin = std::make_unique<QTemporaryDir>();
    SetFirmwareFolder(m_bin->path());
}

void TestFirmwareUpdatePlan::cleanup()
{
    // The firmware folder is unset before the directory is deleted, so it never names a removed
    // path between tests.
    SetFirmwareFolder(QString());
    m_bin.reset();
}

void TestFirmwareUpdatePlan::writeImages(const QStringList& images)
{
    const CatalogueModel model = model17();
    for (const QString& image : images) {
        // Only "mouse" and "receiver1" are told apart; any other name is written as a 4 kHz
        // receiver image.
        const bool mouse = image == QLatin1String("mouse");
        const int khz = image == QLatin1String("receiver1") ? 1 : 4;
        const QString name = mouse ? model.mouseImage : model.receiverImages[std::size_t(ReceiverKinds::indexOfKhz(khz))];
        // The file is named after the short name (e.g. receiver1.bin). The header carries the
        // model's image name, cid 43, model 17, version 0x0102 and, for receivers, the kHz.
        QVERIFY(TestFiles::write(m_bin->filePath(image + QStringLiteral(".bin")),
                                 HIDUsbSim::firmwareImage(uint8_t(mouse ? KindMouse : KindReceiver), Cid, Mid, 0x0102,
                                                          name.toUtf8(), uint8_t(mouse ? 0 : khz))));
    }
}

void TestFirmwareUpdatePlan::parseRecord_data()
{
    // Each row is a record text and, when it is valid, the fields the parser must give: kind,
    // receiver class in kHz, cid and mid, in the order of the four comma-separated items.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::newRow("receiver image, 4 kHz") << "211,4,7,18" << true << 211 << 4 << 7 << 18;
    QTest::newRow("mouse image, 8 kHz") << "210,8,43,17" << true << 210 << 8 << 43 << 17;
    QTest::newRow("1 kHz") << "211,1,43,17" << true << 211 << 1 << 43 << 17;
    QTest::newRow("2 kHz") << "211,2,43,17" << true << 211 << 2 << 43 << 17;
    // A kind the checks do not know is theirs to refuse, with their own message.
    QTest::newRow("unknown kind") << "7,4,43,17" << true << 7 << 4 << 43 << 17;
    // An empty text gives no record; the page rows pass QString() for "no record" through this
    // same parser.
    QTest::newRow("no record") << "" << false << 0 << 0 << 0 << 0;
    QTest::newRow("three items") << "211,4,43" << false << 0 << 0 << 0 << 0;
    // The trailing comma makes a fifth, empty item, so the item count is checked and not just the
    // first four.
    QTest::newRow("five items") << "211,4,43,17," << false << 0 << 0 << 0 << 0;
    // No receiver class names no image: the record is damaged, not one of an earlier class.
    QTest::newRow("class 3") << "211,3,43,17" << false << 0 << 0 << 0 << 0;
    QTest::newRow("class 0") << "210,0,43,17" << false << 0 << 0 << 0 << 0;
    // A space or a leading zero is refused even though the number is 4, so the class item must be
    // spelled exactly.
    QTest::newRow("class with a space") << "211, 4,43,17" << false << 0 << 0 << 0 << 0;
    QTest::newRow("class 04") << "211,04,43,17" << false << 0 << 0 << 0 << 0;
}

// Checks that a valid record keeps its raw items and that its receiver kind agrees with the parsed
// class.
void TestFirmwareUpdatePlan::parseRecord()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(int, receiverClass);
    QFETCH(int, cid);
    QFETCH(int, mid);

    const std::optional<UpdateFailRecord> record = ParseUpdateFailInfo(text);
    QCOMPARE(record.has_value(), valid);
    if (!record)
        return;
    // The record keeps all four raw items exactly as split from the text.
    QCOMPARE(record->items, text.split(QLatin1Char(',')));
    QCOMPARE(record->kind, kind);
    QCOMPARE(record->receiverClass, receiverClass);
    // receiverKind indexes ReceiverKinds::All, and that entry's khz must equal the parsed class;
    // class 4, for example, picks the entry whose khz is 4.
    QCOMPARE(ReceiverKinds::All[record->receiverKind].khz, receiverClass);
    QCOMPARE(record->cid, cid);
    QCOMPARE(record->mid, mid);
}

void TestFirmwareUpdatePlan::pageCheck_data()
{
    // Each row gives the short device names, the record text (empty for none), the images put in
    // the folder, the count the boot callback returns, and the expected check result.
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<int>("bootDevices");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<PageMessage>("message");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<int>("pending");    // 0: not set
    QTest::addColumn<int>("bootAsked"); // kind of the image the boot count was asked about; 0: not asked
    QTest::addColumn<QString>("receiverName"); // the name the check named for the receiver; "-": none

    // Both images are at version 1.2 while the check is given "v1.0" for both versions, so each
    // written image counts as due.
    const QStringList both{"receiver", "mouse"};
    const QString record = QStringLiteral("211,4,43,17");
    const QString r4 = QStringLiteral("Receiver17-4k");
    const auto none = PageMessage::None;
    QTest::newRow("no device") << QStringList{} << QString() << both << 0 << false << PageMessage::NoDevice << 0 << 0
                               << 0 << "-";
    QTest::newRow("two receivers") << QStringList{"receiver", "receiver"} << QString() << both << 0 << false
                                   << PageMessage::NoCableMouse << 0 << 0 << 0 << "-";
    QTest::newRow("models differ") << QStringList{"mouse", "receiver18"} << QString() << both << 0 << false
                                   << PageMessage::NoMatchingReceiver << 0 << 0 << 0 << "-";
    QTest::newRow("receiver without id bytes") << QStringList{"mouse", "bare receiver"} << QString() << both << 0
                                               << false << PageMessage::NoMatchingReceiver << 0 << 0 << 0 << "-";
    // Two images are due against v1.0, so pending is 2, and the 4 kHz receiver image of the listed
    // receiver is named. The record is empty, so the library is not asked.
    QTest::newRow("both due") << QStringList{"mouse", "receiver"} << QString() << both << 0 << true << none << 4 << 2
                              << 0 << r4;
    // The listed 1 kHz receiver switches both the class and the named image to 1 kHz.
    QTest::newRow("both due, 1 kHz receiver") << QStringList{"receiver1", "mouse"} << QString()
                                              << QStringList{"receiver1", "mouse"} << 0 << true << none << 1 << 2 << 0
                                              << "Receiver17-1k";
    QTest::newRow("receiver due") << QStringList{"mouse", "receiver"} << QString() << QStringList{"receiver"} << 0
                                  << true << none << 4 << 1 << 0 << r4;
    QTest::newRow("mouse due") << QStringList{"receiver", "mouse"} << QString() << QStringList{"mouse"} << 0 << true
                               << none << 4 << 1 << 0 << r4;
    // With no image in the folder nothing is due: the message is UpToDate, pending stays 0, and
    // receiverUpToDate is expected true from that message.
    QTest::newRow("nothing different") << QStringList{"mouse", "receiver"} << QString() << QStringList{} << 0 << false
                                       << PageMessage::UpToDate << 4 << 0 << 0 << r4;
    // With no record, a single device is judged as a normal update, and the boot count of 1 is
    // never asked.
    QTest::newRow("one cable mouse, no record") << QStringList{"mouse"} << QString() << both << 1 << false
                                                << PageMessage::NoMatchingReceiver << 0 << 0 << 0 << "-";
    QTest::newRow("one receiver, no record") << QStringList{"receiver"} << QString() << both << 1 << false
                                             << PageMessage::NoCableMouse << 0 << 0 << 0 << "-";
    QTest::newRow("two receivers and a mouse") << QStringList{"receiver", "mouse", "receiver"} << QString() << both
                                               << 0 << false << PageMessage::SeveralReceivers << 0 << 0 << 0 << "-";
    QTest::newRow("two mice and a receiver") << QStringList{"mouse", "receiver", "mouse"} << QString() << both << 0
                                             << false << PageMessage::SeveralMice << 0 << 0 << 0 << "-";
    // With three of each, the mice are reported: SeveralMice wins over SeveralReceivers.
    QTest::newRow("three mice and three receivers")
        << QStringList{"mouse", "receiver", "mouse", "receiver", "mouse", "receiver"} << QString() << both << 0
        << false << PageMessage::SeveralMice << 0 << 0 << 0 << "-";
    // A receiver-image record beside one cable mouse and one boot device is ready with two images
    // pending. The library is asked about the receiver image (kind 211), and no receiver image
    // name is given because no receiver is listed.
    QTest::newRow("repair: receiver in boot mode") << QStringList{"mouse"} << record << both << 1 << true << none << 4
                                                   << 2 << 211 << "-";
    // With only the receiver image written, one image is pending, and the check is still ready
    // because the failed image is there.
    QTest::newRow("repair: receiver, mouse image the same")
        << QStringList{"mouse"} << record << QStringList{"receiver"} << 1 << true << none << 4 << 1 << 211 << "-";
    QTest::newRow("repair: mouse in boot mode") << QStringList{"receiver"} << "210,4,43,17" << both << 1 << true
                                                << none << 4 << 2 << 210 << "-";
    // With the failed receiver image missing, the library is not asked at all (bootAsked 0) and
    // the message is NoTarget.
    QTest::newRow("repair: failed image gone") << QStringList{"mouse"} << record << QStringList{"mouse"} << 1 << false
                                               << PageMessage::NoTarget << 4 << 0 << 0 << "-";
    // The image is there, so the library is asked; its 0 gives NoTarget and its 2 gives
    // SeveralTargets.
    QTest::newRow("repair: no boot device") << QStringList{"mouse"} << record << both << 0 << false
                                            << PageMessage::NoTarget << 4 << 0 << 211 << "-";
    QTest::newRow("repair: two boot devices") << QStringList{"mouse"} << record << both << 2 << false
                                              << PageMessage::SeveralTargets << 4 << 0 << 211 << "-";
    // A receiver-image record needs the mouse on its cable, so a lone receiver or a mouse of model
    // 18 gives NoCableMouse with class 0.
    QTest::newRow("repair: receiver image, entry is a receiver") << QStringList{"receiver"} << record << both << 1
                                                                 << false << PageMessage::NoCableMouse << 0 << 0 << 0
                                                                 << "-";
    QTest::newRow("repair: receiver image, mouse of another model") << QStringList{"mouse18"} << record << both << 1
                                                                    << false << PageMessage::NoCableMouse << 0 << 0
                                                                    << 0 << "-";
    // A mouse-image record needs a receiver beside the mouse, so a cable mouse alone gives
    // NoMatchingReceiver.
    QTest::newRow("repair: mouse image, entry on cable") << QStringList{"mouse"} << "210,4,43,17" << both << 1
                                                         << false << PageMessage::NoMatchingReceiver << 0 << 0 << 0
                                                         << "-";
    // A cid of 44 against 43 gives NoDevice while the class is still taken from the record; the
    // library is not asked.
    QTest::newRow("repair: another customer") << QStringList{"other customer mouse"} << record << both << 1 << false
                                              << PageMessage::NoDevice << 4 << 0 << 0 << "-";
    // Kind 7 parses, but the page check refuses it as NoDevice with class 0.
    QTest::newRow("repair: unknown kind") << QStringList{"mouse"} << "7,4,43,17" << both << 1 << false
                                          << PageMessage::NoDevice << 0 << 0 << 0 << "-";
    // A record naming no receiver class is no record: the one mouse has no receiver beside it.
    QTest::newRow("repair: class 3 is no record") << QStringList{"mouse"} << "211,3,43,17" << both << 1 << false
                                                  << PageMessage::NoMatchingReceiver << 0 << 0 << 0 << "-";
    QTest::newRow("repair: class 3, mouse image") << QStringList{"receiver"} << "210,3,43,17" << both << 1 << false
                                                  << PageMessage::NoCableMouse << 0 << 0 << 0 << "-";
}

// Runs the page check once per row and compares every field it sets, plus what the boot callback
// was asked.
void TestFirmwareUpdatePlan::pageCheck()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, record);
    QFETCH(QStringList, images);
    QFETCH(int, bootDevices);
    QFETCH(bool, ready);
    QFETCH(PageMessage, message);
    QFETCH(int, receiverClass);
    QFETCH(int, pending);
    QFETCH(int, bootAsked);
    QFETCH(QString, receiverName);
    // Images are written before the check so that they are in the folder init set.
    writeImages(images);
    const CatalogueModel model = model17();
    BootDevices boot;
    // Set before counter() copies it into the callback.
    boot.count = bootDevices;

    // Both version texts are "v1.0", older than the 1.2 images, and the callback is the check's
    // only source of boot-mode counts.
    const PageCheck check = CheckPageUpdate({listedAll(devices), ParseUpdateFailInfo(record), model, Cid,
                                             QStringLiteral("v1.0"), QStringLiteral("v1.0"), boot.counter()});
    QCOMPARE(check.ready, ready);
    QCOMPARE(check.message, message);
    QCOMPARE(check.receiverClass, receiverClass);
    // An unset pending count is compared as 0, the column's convention.
    QCOMPARE(check.pendingCount.value_or(0), pending);
    // Only the class-4 mouse-image record, "210,4,43,17", is expected to leave a mouse repair
    // pending.
    QCOMPARE(check.mouseRepairPending, record.startsWith(QLatin1String("210,4")));
    // receiverUpToDate is expected exactly in the UpToDate rows.
    QCOMPARE(check.receiverUpToDate, message == PageMessage::UpToDate);
    QCOMPARE(check.receiverImageName.value_or(QStringLiteral("-")), receiverName);
    // The repair asks the library about the failed image only, and names its class's receiver image.
    QCOMPARE(boot.asked->size(), bootAsked ? 1 : 0);
    if (bootAsked) {
        QCOMPARE(kindOf(boot.asked->first()), bootAsked);
        // Each row that asks the boot count carries a class-4 record, and the check must then name
        // model.receiverImages[2].
        QCOMPARE(check.repairReceiverName.value_or(QString()), model.receiverImages[2]);
    }
}

void TestFirmwareUpdatePlan::repairCheck_data()
{
    // Each row gives the record, the listed devices, the images written, the boot count, whether
    // repair mode is already on, and the check's expected readiness, message, device-count exit
    // and named targets.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<int>("bootDevices");
    QTest::addColumn<bool>("repairMode");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<RepairMessage>("message");
    QTest::addColumn<bool>("deviceCountExit");
    QTest::addColumn<int>("imageCount"); // 0: no images named
    QTest::addColumn<int>("lastImageIndex");

    const QStringList both{"receiver", "mouse"};
    const QString record = QStringLiteral("211,4,43,17");
    const QString mouseRecord = QStringLiteral("210,4,43,17");
    const auto none = RepairMessage::None;
    // With nothing listed, the message depends on the failed kind: NoUSB for a receiver image,
    // NoRecieve for a mouse image and NoDevice for an unknown kind.
    QTest::newRow("no device, receiver image failed") << record << QStringList{} << both << 1 << false << false
                                                      << RepairMessage::NoUSB << false << 0 << 0;
    QTest::newRow("no device, mouse image failed") << mouseRecord << QStringList{} << both << 1 << false << false
                                                   << RepairMessage::NoRecieve << false << 0 << 0;
    QTest::newRow("no device, unknown kind") << "7,4,43,17" << QStringList{} << both << 1 << false << false
                                             << RepairMessage::NoDevice << false << 0 << 0;
    QTest::newRow("two mice") << record << QStringList{"mouse", "mouse"} << both << 1 << false << false
                              << RepairMessage::MultiMouse << false << 0 << 0;
    QTest::newRow("two receivers") << record << QStringList{"receiver", "receiver"} << both << 1 << false << false
                                   << RepairMessage::MultiDongle << false << 0 << 0;
    // A receiver of model 18 beside the mouse gives the same MultiDongle message as two receivers;
    // the mouse of model 18 likewise gives MultiMouse.
    QTest::newRow("receiver of another model") << record << QStringList{"mouse", "receiver18"} << both << 1 << false
                                               << false << RepairMessage::MultiDongle << false << 0 << 0;
    QTest::newRow("mouse of another model") << mouseRecord << QStringList{"receiver", "mouse18"} << both << 1 << false
                                            << false << RepairMessage::MultiMouse << false << 0 << 0;
    QTest::newRow("receiver failed, no cable mouse") << record << QStringList{"receiver"} << both << 1 << false
                                                     << false << RepairMessage::NoUSB << false << 0 << 0;
    QTest::newRow("mouse failed, mouse on cable") << mouseRecord << QStringList{"mouse"} << both << 1 << false << false
                                                  << RepairMessage::NoRecieve << false << 0 << 0;
    // With the failed image missing the ready look would offer a start its button cannot make.
    QTest::newRow("no image, one boot device") << record << QStringList{"mouse"} << QStringList{"mouse"} << 1 << false
                                               << false << RepairMessage::FileError << false << 1 << 0;
    QTest::newRow("no image, no boot device") << record << QStringList{"mouse"} << QStringList{} << 0 << false << false
                                              << RepairMessage::FileError << false << 1 << 0;
    QTest::newRow("no image, two boot devices") << record << QStringList{"mouse"} << QStringList{"mouse"} << 2 << false
                                                << false << RepairMessage::FileError << false << 1 << 0;
    // With the image there, a boot count of 0 or 2 ends the check through the device-count exit,
    // as NoDevice or SameDevice.
    QTest::newRow("image, no boot device") << record << QStringList{"mouse"} << both << 0 << false << false
                                           << RepairMessage::NoDevice << true << 2 << 0;
    QTest::newRow("image, two boot devices") << record << QStringList{"mouse"} << both << 2 << false << false
                                             << RepairMessage::SameDevice << true << 2 << 0;
    QTest::newRow("ready: receiver in boot mode") << record << QStringList{"mouse"} << both << 1 << false << true
                                                  << none << false << 2 << 0;
    // The listed receiver counts as the one device to flash.
    QTest::newRow("ready: the receiver listed, not in boot mode")
        << record << QStringList{"mouse", "receiver"} << both << 0 << false << true << none << false << 2 << 0;
    // A listed 1 kHz receiver (pid 0xD001) does not match the class-4 record, so it is no target
    // and the check exits with NoDevice.
    QTest::newRow("the listed receiver of another class") << record << QStringList{"mouse", "receiver1"} << both << 0
                                                          << false << false << RepairMessage::NoDevice << true << 2
                                                          << 0;
    // A mouse-image record with only the mouse image names one image, with lastImageIndex 1.
    QTest::newRow("ready: mouse image, only it") << mouseRecord << QStringList{"receiver"} << QStringList{"mouse"} << 1
                                                 << false << true << none << false << 1 << 1;
    // Repair mode names nothing: the images named before are flashed.
    QTest::newRow("repair mode") << record << QStringList{"mouse"} << both << 1 << true << true << none << false << 0
                                 << 0;
    // In repair mode a boot count of 0 still exits with NoDevice.
    QTest::newRow("repair mode, no boot device") << record << QStringList{"mouse"} << both << 0 << true << false
                                                 << RepairMessage::NoDevice << true << 0 << 0;
}

// Runs the repair check against a catalogue fixture and checks its result, its named targets and
// the single boot query it may make.
void TestFirmwareUpdatePlan::repairCheck()
{
    QFETCH(QString, record);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, images);
    QFETCH(int, bootDevices);
    QFETCH(bool, repairMode);
    QFETCH(bool, ready);
    QFETCH(RepairMessage, message);
    QFETCH(bool, deviceCountExit);
    QFETCH(int, imageCount);
    QFETCH(int, lastImageIndex);

    // RepairFirmwareImages persists across rows, so it is emptied before each check; the
    // boot-query assertions read it afterwards.
    RepairFirmwareImages.clear();
    CatalogueFixture fixture;
    // The catalogue lists model 17 with one drive for each image name: the mouse, the 1 kHz
    // receiver and the 4 kHz receiver.
    QVERIFY(fixture.load(CatalogueText::models({Mid}).drive(1, "MM", "Mouse17").drive(1, "DM", "Receiver17-1k")
                             .drive(1, "D4M", "Receiver17-4k")));
    writeImages(images);
    // What an earlier search left: repair mode asks about it.
    if (repairMode)
        QVERIFY(FindFirmwareFile(KindReceiver, QString(), QStringLiteral("Receiver17-4k"), Cid, Mid));
    const QList<DeviceAllInfo> listedDevices = listedAll(devices);
    // Pids for each receiver class, indexed like ReceiverKinds::All. Only the 1 and 4 kHz classes
    // get the pids that listed() gives its receivers, so the other classes' lists stay empty.
    std::array<QStringList, ReceiverKinds::Count> pids;
    pids[std::size_t(ReceiverKinds::indexOfKhz(1))] = QStringList{"0xD001"};
    pids[std::size_t(ReceiverKinds::indexOfKhz(4))] = QStringList{"0xD004"};
    BootDevices boot;
    boot.count = bootDevices;
    const std::optional<UpdateFailRecord> parsed = ParseUpdateFailInfo(record);
    // Every row holds a parseable record, so the check always gets one.
    QVERIFY(parsed);

    // The listed devices are passed in both device slots and the catalogue comes from the fixture;
    // the callback is the check's only source of boot counts.
    const RepairCheck check = CheckRepair(
        {*parsed, listedDevices, listedDevices, pids, repairMode, Catalogue::load(), boot.counter()});
    QCOMPARE(check.ready, ready);
    QCOMPARE(check.message, message);
    QCOMPARE(check.deviceCountExit, deviceCountExit);
    // Targets exist exactly when the row gives a nonzero image count; neither repair-mode row
    // names any.
    QCOMPARE(check.targets.has_value(), imageCount != 0);
    if (check.targets) {
        QCOMPARE(check.targets->imageCount, imageCount);
        QCOMPARE(check.targets->lastImageIndex, lastImageIndex);
        // When named, the targets carry model 17's image names and the 4 kHz class, even for the
        // mouse-image record.
        QCOMPARE(check.targets->mouseImageName, QStringLiteral("Mouse17"));
        QCOMPARE(check.targets->receiverImageName, QStringLiteral("Receiver17-4k"));
        QCOMPARE(check.targets->receiverClass, 4);
        QCOMPARE(check.targets->cid, Cid);
        QCOMPARE(check.targets->mid, Mid);
    }
    // The boot count is asked about the image of the failed kind, and only when there is one.
    const int failedKind = parsed->kind == KindMouse ? KindMouse : KindReceiver;
    // Images are left in RepairFirmwareImages only when the failed image was found, and that
    // decides whether one boot query is expected.
    const bool imageKept = !RepairFirmwareImages.isEmpty();
    QCOMPARE(boot.asked->size(), imageKept ? 1 : 0);
    if (imageKept)
        QCOMPARE(kindOf(boot.asked->first()), failedKind);
    // An upgrade is expected ready only when the devices fit and either repair mode is on or an
    // image was kept.
    QCOMPARE(check.upgradeReady.value_or(false), check.devicesFit && (repairMode || imageKept));
}

void TestFirmwareUpdatePlan::repairNamesOnlyTheRecordsImages()
{
    // A model the catalogue lacks names no image, however many images of another model bin/ holds.
    CatalogueFixture fixture;
    // The catalogue knows only model 17, while the record and the mouse say model 64.
    QVERIFY(fixture.load(CatalogueText::models({Mid}).drive(1, "MM", "Mouse17").drive(1, "D4M", "Receiver17-4k")));
    writeImages({"receiver", "mouse"});
    DeviceAllInfo mouse = listed(QStringLiteral("mouse"));
    // Model 64 in the high byte: 43 | 64 << 8 = 16427.
    mouse.ids = uint16_t(Cid | 64 << 8);
    BootDevices boot;
    boot.count = 1;
    const RepairCheck check = CheckRepair(
        {*ParseUpdateFailInfo("211,4,43,64"), {mouse}, {mouse}, {}, false, Catalogue::load(), boot.counter()});
    QVERIFY(!check.ready);
    QCOMPARE(check.message, RepairMessage::FileError);
    QVERIFY(check.targets);
    // Targets still exist, but with no catalogue drive (-1), empty image names and no image kept.
    QCOMPARE(check.targets->driveIndex, -1);
    QCOMPARE(check.targets->mouseImageName, QString());
    QCOMPARE(check.targets->receiverImageName, QString());
    QVERIFY(RepairFirmwareImages.isEmpty());
}

void TestFirmwareUpdatePlan::decodePacket_data()
{
    // Each row is a three-byte packet and what the decoder must report for it, if anything.
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("success");
    QTest::newRow("progress 40") << QByteArray("\x07\x01\x28", 3) << true << false << 40 << false;
    QTest::newRow("progress 100") << QByteArray("\x07\x01\x64", 3) << true << false << 100 << false;
    QTest::newRow("success") << QByteArray("\x07\x02\x01", 3) << true << true << 0 << true;
    QTest::newRow("failure 0") << QByteArray("\x07\x02\x00", 3) << true << true << 0 << false;
    QTest::newRow("failure 2") << QByteArray("\x07\x02\x02", 3) << true << true << 0 << false;
    // Packets that differ from the progress and result rows in the first or the second byte give
    // no report at all.
    QTest::newRow("another report") << QByteArray("\x06\x02\x01", 3) << false << false << 0 << false;
    QTest::newRow("neither progress nor result") << QByteArray("\x07\x03\x01", 3) << false << false << 0 << false;
}

void TestFirmwareUpdatePlan::decodePacket()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, report);
    QFETCH(bool, result);
    QFETCH(int, percent);
    QFETCH(bool, success);
    // The decoder reads raw bytes through an unsigned char pointer, and every row's array is three
    // bytes long.
    const std::optional<UpgradePacket> decoded =
        DecodeUpgradePacket(reinterpret_cast<const unsigned char*>(packet.constData()));
    QCOMPARE(decoded.has_value(), report);
    if (!decoded)
        return;
    QCOMPARE(decoded->result, result);
    // percent is expected to be 0 in the result rows, and success false in the progress rows.
    QCOMPARE(decoded->percent, percent);
    QCOMPARE(decoded->success, success);
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp.
VVM_TEST_GUILESS_MAIN(TestFirmwareUpdatePlan)
#include "TestFirmwareUpdatePlan.moc"
