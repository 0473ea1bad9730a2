/*
 * Steps FirmwareUpdateRun one tick at a time, with no window, for mouse runs and receiver runs.
 * Each test builds a Tick holding the step, state, devices, boot counts and receiver paths, calls
 * step(), and compares the Outcome. The Library helper supplies the boot-count and
 * receiver-version callbacks and records what they were asked. wholeRun feeds each outcome back
 * into the next tick as the page does, injecting the library's result, and checks the order of
 * steps a run takes to its end.
 */
#include "core/Catalogue.h"
#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdateRun.h"
#include "core/ProcessState.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

#include <memory>

using namespace FirmwareUpdatePlan;
using Action = FirmwareUpdateRun::Action;
using Message = FirmwareUpdateRun::Message;
using FollowUp = FirmwareUpdateRun::FollowUp;

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Message)
Q_DECLARE_METATYPE(FollowUp)

namespace
{
    // Customer and model ids shared by every device, image and tick here.
    constexpr int Cid = 43;
    constexpr int Mid = 17;

    // Model 17; the receiver images are named after their kHz, except the class unnamed leaves empty.
    CatalogueModel model17(int unnamed = 0)
    {
        CatalogueModel model;
        model.present = true;
        model.mid = Mid;
        model.mouseImage = QStringLiteral("Mouse17");
        // Each name is stored at the index of its kHz, and the class equal to unnamed gets an
        // empty name; with the default 0 every class the rows use is named.
        for (const ReceiverKind& kind : ReceiverKinds::All) {
            model.receiverImages[std::size_t(ReceiverKinds::indexOfKhz(kind.khz))] =
                kind.khz == unnamed ? QString() : QStringLiteral("Receiver17-%1k").arg(kind.khz);
        }
        return model;
    }

    // "cable" is the mouse on its cable; "receiver" and "receiver2" are 4 kHz receivers.
    DeviceAllInfo device(const QString& name)
    {
        DeviceAllInfo info;
        info.path = QStringLiteral("dev/") + name;
        // Only "cable" is wired and in cable mode; any other name, such as "receiver" or
        // "receiver2", is a receiver in mode 1. Paths are "dev/" plus the name, which the expected
        // receiver paths use.
        info.wired = name == QLatin1String("cable");
        info.mode = info.wired ? ReceiverKinds::CableMode : 1;
        info.ids = uint16_t(Cid | Mid << 8);
        info.online = true;
        return info;
    }

    QList<DeviceAllInfo> devicesOf(const QStringList& names)
    {
        QList<DeviceAllInfo> devices;
        for (const QString& name : names)
            devices << device(name);
        return devices;
    }

    FirmwareUpdateRun::BootCounts countsOf(const QList<int>& counts)
    {
        // Value-initialized so that classes not given stay 0; entries beyond ReceiverKinds::Count
        // are dropped.
        FirmwareUpdateRun::BootCounts array{};
        for (int i = 0; i < counts.size() && i < ReceiverKinds::Count; ++i)
            array[std::size_t(i)] = counts.at(i);
        return array;
    }

    QString nameOf(const QByteArray& image)
    {
        FirmwareImageHeader header;
        // Gives "-" when the header is unreadable; an image written with an empty name gives ""
        // instead, which the unnamed 1 kHz row relies on.
        return ReadFirmwareImageHeader(image, header) ? header.name : QStringLiteral("-");
    }

    // What the run asked the library: the boot count of which images, the version of which receivers.
    struct Library
    {
        int bootDevices = 0;
        QString slaveVersion;
        // Shared so that the callbacks copied into the run append to lists the test can still
        // read.
        std::shared_ptr<QStringList> bootAsked = std::make_shared<QStringList>();
        std::shared_ptr<QStringList> slaveAsked = std::make_shared<QStringList>();

        // bootDevices and slaveVersion are copied into the callbacks here, so they must be set
        // before run() is called.
        FirmwareUpdateRun run(int kind, const CatalogueModel& model) const
        {
            return FirmwareUpdateRun(
                kind, model,
                [count = bootDevices, asked = bootAsked](const QByteArray& image) {
                    *asked << nameOf(image);
                    return count;
                },
                [version = slaveVersion, asked = slaveAsked](const QString& path) {
                    *asked << path;
                    return version;
                });
        }
    };
} // namespace

// The update run's steps without a window: each tick's outcome for the mouse and the receiver kinds.
class TestFirmwareUpdateRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void prepare_data();
    void prepare();
    void flash_data();
    void flash();
    void laterSteps_data();
    void laterSteps();
    void wholeRun_data();
    void wholeRun();

private:
    // "mouse", "1k", "2k", "4k", "8k": images of model 17 named as model names them, version 1.2.
    void writeImages(const QStringList& images, const CatalogueModel& model);
    // A tick of the run's step; the current device is the mouse on its cable or the listed "receiver".
    static FirmwareUpdateRun::Tick tick(int step, int receiverClass, bool onCable, const QStringList& devices);

    // A fresh temporary folder for each test function, set as the firmware folder in init and
    // removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_bin;
};

void TestFirmwareUpdateRun::init()
{
    // Clears process-wide state left by an earlier test function before the new folder is set.
    ResetProcessState();
    m_bin = std::make_unique<QTemporaryDir>();
    SetFirmwareFolder(m_bin->path());
}

void TestFirmwareUpdateRun::cleanup()
{
    // The firmware folder is unset before the directory is deleted, so it never names a removed
    // path.
    SetFirmwareFolder(QString());
    m_bin.reset();
}

void TestFirmwareUpdateRun::writeImages(const QStringList& images, const CatalogueModel& model)
{
    for (const QString& image : images) {
        const bool mouse = image == QLatin1String("mouse");
        // The kHz is the first character, so "4k" gives 4 and "8k" gives 8; the mouse uses 0,
        // which is also written as its header's kHz.
        const int khz = mouse ? 0 : image.left(1).toInt();
        const QString name =
            mouse ? model.mouseImage : model.receiverImages[std::size_t(ReceiverKinds::indexOfKhz(khz))];
        // Files are named after the short name; the header carries the name the model gives, which
        // is empty for the unnamed class.
        QVERIFY(TestFiles::write(m_bin->filePath(image + QStringLiteral(".bin")),
                                 HIDUsbSim::firmwareImage(uint8_t(mouse ? KindMouse : KindReceiver), Cid, Mid, 0x0102,
                                                          name.toUtf8(), uint8_t(khz))));
    }
}

FirmwareUpdateRun::Tick TestFirmwareUpdateRun::tick(int step, int receiverClass, bool onCable,
                                                    const QStringList& devices)
{
    FirmwareUpdateRun::Tick tick;
    tick.step = step;
    // Every tick starts in the Nothing state with the page version v1.1, older than the 1.2
    // images.
    tick.state = RunState::Nothing;
    tick.versionText = QStringLiteral("v1.1");
    tick.receiverClass = receiverClass;
    tick.cid = Cid;
    tick.mid = Mid;
    // The current device is either the cable mouse or the listed "receiver", which is why
    // "dev/receiver" is the path expected when working through a receiver.
    tick.current = device(onCable ? QStringLiteral("cable") : QStringLiteral("receiver"));
    tick.devices = devicesOf(devices);
    return tick;
}

void TestFirmwareUpdateRun::prepare_data()
{
    // Each row sets up a Prepare tick and states whether it ends up to date, the boot counts after
    // it, the receiver paths it sets and the image names it asks about.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<bool>("onCable");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<int>("unnamed"); // the receiver class whose image name the model leaves empty
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<QList<int>>("countsBefore");
    QTest::addColumn<int>("bootDevices");
    QTest::addColumn<bool>("upToDate");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<bool>("pathsSet");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("bootAsked");

    const QStringList cableAndReceiver{"cable", "receiver"};
    const QList<int> zero{0, 0, 0, 0};
    // The mouse run compares the page's v1.1 with the 1.2 image and moves on to Flash; with v1.2
    // it ends up to date. Neither case touches the boot counts or the receiver paths.
    QTest::newRow("mouse: a newer image")
        << KindMouse << 4 << true << cableAndReceiver << 0 << QStringList{"mouse"} << "v1.1" << zero << 0 << false
        << zero << false << QStringList{} << QStringList{};
    QTest::newRow("mouse: the same version")
        << KindMouse << 4 << true << cableAndReceiver << 0 << QStringList{"mouse"} << "v1.2" << zero << 0 << true
        << zero << false << QStringList{} << QStringList{};
    // Even with no mouse image and class 0, the run moves on to Flash.
    QTest::newRow("mouse: no image, no receiver class: the run goes on")
        << KindMouse << 0 << true << QStringList{"cable"} << 0 << QStringList{} << "v1.1" << zero << 0 << false << zero
        << false << QStringList{} << QStringList{};
    // Through a receiver, only the current receiver's path is kept although receiver2 is listed,
    // and the boot count of 0 leaves the counts at zero.
    QTest::newRow("4 kHz through the receiver")
        << KindReceiver << 4 << false << QStringList{"cable", "receiver", "receiver2"} << 0 << QStringList{"4k"}
        << "v1.1" << zero << 0 << false << zero << true << QStringList{"dev/receiver"} << QStringList{"Receiver17-4k"};
    QTest::newRow("a receiver listed twice is flashed twice")
        << KindReceiver << 4 << false << QStringList{"receiver", "receiver"} << 0 << QStringList{"4k"} << "v1.1" << zero
        << 0 << false << zero << true << QStringList{"dev/receiver", "dev/receiver"} << QStringList{"Receiver17-4k"};
    // The boot count of 1 goes to the 8 kHz entry, turning {1,0,2,0} into {1,0,2,1}; the other
    // classes' counts stay as given.
    QTest::newRow("8 kHz boot receiver counted in its class, the others kept")
        << KindReceiver << 8 << false << QStringList{"receiver"} << 0 << QStringList{"8k"} << "v1.1"
        << QList<int>{1, 0, 2, 0} << 1 << false << QList<int>{1, 0, 2, 1} << true << QStringList{"dev/receiver"}
        << QStringList{"Receiver17-8k"};
    // On the cable every listed receiver becomes a path, and the 2 kHz count becomes 2.
    QTest::newRow("on the cable: every listed receiver")
        << KindReceiver << 2 << true << QStringList{"cable", "receiver", "receiver2"} << 0 << QStringList{"2k"}
        << "v1.1" << zero << 2 << false << QList<int>{0, 2, 0, 0} << true
        << QStringList{"dev/receiver", "dev/receiver2"} << QStringList{"Receiver17-2k"};
    // Without a 4 kHz image nothing is asked and the run is up to date. The paths are still
    // replaced, and the count of 1 is never stored.
    QTest::newRow("no image of the class")
        << KindReceiver << 4 << false << QStringList{"receiver"} << 0 << QStringList{"8k", "mouse"} << "v1.1" << zero
        << 1 << true << zero << true << QStringList{"dev/receiver"} << QStringList{};
    // With the 4 kHz name empty, no image is searched at all, even though 4k.bin exists.
    QTest::newRow("4 kHz without an image name is not searched")
        << KindReceiver << 4 << false << QStringList{"receiver"} << 4 << QStringList{"4k"} << "v1.1" << zero << 1
        << true << zero << true << QStringList{"dev/receiver"} << QStringList{};
    // The 1 kHz class is searched even with an empty name: the image written with that empty name
    // is asked about, and its count of 1 lands at index 0.
    QTest::newRow("1 kHz is searched with an empty name")
        << KindReceiver << 1 << true << cableAndReceiver << 1 << QStringList{"1k"} << "v1.1" << zero << 1 << false
        << QList<int>{1, 0, 0, 0} << true << QStringList{"dev/receiver"} << QStringList{""};
    // Class 0 searches no receiver image and asks nothing, yet the paths are set and the run goes
    // on to Flash.
    QTest::newRow("no receiver class: nothing searched, the run goes on")
        << KindReceiver << 0 << true << cableAndReceiver << 0 << QStringList{"1k", "4k"} << "v1.1" << zero << 1 << false
        << zero << true << QStringList{"dev/receiver"} << QStringList{};
}

// Runs one Prepare tick and checks where it leads, the boot counts and paths it leaves, and what
// it asked the library.
void TestFirmwareUpdateRun::prepare()
{
    QFETCH(int, kind);
    QFETCH(int, receiverClass);
    QFETCH(bool, onCable);
    QFETCH(QStringList, devices);
    QFETCH(int, unnamed);
    QFETCH(QStringList, images);
    QFETCH(QString, versionText);
    QFETCH(QList<int>, countsBefore);
    QFETCH(int, bootDevices);
    QFETCH(bool, upToDate);
    QFETCH(QList<int>, counts);
    QFETCH(bool, pathsSet);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, bootAsked);

    const CatalogueModel model = model17(unnamed);
    writeImages(images, model);
    FirmwareUpdateRun::Tick in = tick(RunStep::Prepare, receiverClass, onCable, devices);
    in.versionText = versionText;
    in.bootCounts = countsOf(countsBefore);
    // A stale path shows whether Prepare replaces the paths or leaves them unset.
    in.receiverPaths = QStringList{"dev/stale"};
    Library library;
    library.bootDevices = bootDevices;

    // The run is built for each row so that its callbacks carry the row's boot count.
    const FirmwareUpdateRun::Outcome out = library.run(kind, model).step(in);
    QCOMPARE(out.action, upToDate ? Action::EndUpToDate : Action::None);
    QCOMPARE(out.step, upToDate ? RunStep::Finish : RunStep::Flash);
    QCOMPARE(out.state, upToDate ? RunState::UpToDate : RunState::Nothing);
    QCOMPARE(out.bootCounts, countsOf(counts));
    QCOMPARE(out.receiverPaths.has_value(), pathsSet);
    if (pathsSet)
        QCOMPARE(*out.receiverPaths, paths);
    QCOMPARE(*library.bootAsked, bootAsked);
    // Prepare never asks for a receiver's version.
    QVERIFY(library.slaveAsked->isEmpty());
}

void TestFirmwareUpdateRun::flash_data()
{
    // Each row sets up a Flash tick with boot counts, receiver paths and a pending mouse repair
    // count. It expects the action, the message, the image handed over and the receiver paths
    // asked for a version.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("repairPending");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<QString>("slaveVersion");
    QTest::addColumn<Action>("action");
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("flashed"); // name of the image handed over; "-": none
    QTest::addColumn<QStringList>("slaveAsked");

    const QList<int> zero{0, 0, 0, 0};
    const QStringList one{"dev/receiver"};
    const QStringList all{"mouse", "1k", "2k", "4k", "8k"};
    const QStringList none;
    const auto end = Action::EndWithoutTarget;
    const auto upToDate = Action::EndUpToDate;
    const auto flash = Action::Flash;
    const auto noMessage = Message::None;
    // Targets.
    QTest::newRow("receiver: none") << KindReceiver << 4 << QStringList{"cable"} << zero << none << 0 << all << "v1.1"
                                    << "v1.1" << end << Message::NoTarget << "-" << none;
    QTest::newRow("receiver: two listed")
        << KindReceiver << 4 << none << zero << QStringList{"a", "b"} << 0 << all << "v1.1"
        << "v1.1" << end << Message::SeveralTargets << "-" << none;
    QTest::newRow("receiver: one in boot mode and one listed")
        << KindReceiver << 4 << none << QList<int>{0, 0, 1, 0} << one << 0 << all << "v1.1"
        << "v1.1" << end << Message::SeveralTargets << "-" << none;
    QTest::newRow("receiver: two in boot mode of one class")
        << KindReceiver << 4 << none << QList<int>{0, 0, 2, 0} << none << 0 << all << "v1.1"
        << "v1.1" << end << Message::SeveralTargets << "-" << none;
    // One boot receiver in each of two classes counts as two targets, although each class alone
    // has only one.
    QTest::newRow("receiver: one in boot mode in each of two classes")
        << KindReceiver << 4 << none << QList<int>{1, 0, 0, 1} << none << 0 << all << "v1.1"
        << "v1.1" << end << Message::SeveralTargets << "-" << none;
    // The mouse run needs a cable mouse: a listed receiver alone gives NoCableMouse, while a cable
    // plus a pending repair counts as two targets.
    QTest::newRow("mouse: no cable") << KindMouse << 4 << QStringList{"receiver"} << zero << one << 0 << all << "v1.1"
                                     << "v1.1" << end << Message::NoCableMouse << "-" << none;
    QTest::newRow("mouse: two on their cables")
        << KindMouse << 4 << QStringList{"cable", "cable"} << zero << none << 0 << all << "v1.1"
        << "v1.1" << end << Message::SeveralTargets << "-" << none;
    QTest::newRow("mouse: a cable and a repair pending")
        << KindMouse << 4 << QStringList{"cable"} << zero << none << 1 << all << "v1.1"
        << "v1.1" << end << Message::SeveralTargets << "-" << none;
    // Receivers in boot mode take their class's image whatever its version.
    QTest::newRow("boot receiver, 8 kHz")
        << KindReceiver << 4 << none << QList<int>{0, 0, 0, 1} << none << 0 << all << "v1.2"
        << "v1.2" << flash << noMessage << "Receiver17-8k" << none;
    // The class of the boot count, not the tick's receiverClass, chooses the image: a 1 kHz count
    // in a 4 kHz run flashes Receiver17-1k, and equal versions do not stop it.
    QTest::newRow("boot receiver, 1 kHz, in a 4 kHz run")
        << KindReceiver << 4 << none << QList<int>{1, 0, 0, 0} << none << 0 << all << "v1.2"
        << "v1.2" << flash << noMessage << "Receiver17-1k" << none;
    // A boot receiver whose class has no image ends up to date rather than without a target.
    QTest::newRow("boot receiver without its image")
        << KindReceiver << 8 << none << QList<int>{0, 0, 0, 1} << none << 0 << QStringList{"4k", "mouse"} << "v1.1"
        << "v1.1" << upToDate << noMessage << "-" << none;
    // A listed 2, 4 or 8 kHz receiver is asked for its own version; a 1 kHz one has the page's.
    QTest::newRow("4 kHz, older") << KindReceiver << 4 << none << zero << one << 0 << all << "v1.2"
                                  << "v1.1" << flash << noMessage << "Receiver17-4k" << one;
    // The receiver's own v1.2 decides over the page's v1.1; it equals the image, so the run ends
    // up to date.
    QTest::newRow("4 kHz, the same") << KindReceiver << 4 << none << zero << one << 0 << all << "v1.1"
                                     << "v1.2" << upToDate << noMessage << "-" << one;
    // An empty version from the receiver still leads to a flash.
    QTest::newRow("4 kHz, version unreadable") << KindReceiver << 4 << none << zero << one << 0 << all << "v1.2"
                                               << "" << flash << noMessage << "Receiver17-4k" << one;
    QTest::newRow("2 kHz, older") << KindReceiver << 2 << none << zero << one << 0 << all << "v1.2"
                                  << "v1.1" << flash << noMessage << "Receiver17-2k" << one;
    QTest::newRow("8 kHz, the same") << KindReceiver << 8 << none << zero << one << 0 << all << "v1.1"
                                     << "v1.2" << upToDate << noMessage << "-" << one;
    // With no 8 kHz image the run ends up to date, after the receiver's version was already asked.
    QTest::newRow("8 kHz, no image") << KindReceiver << 8 << none << zero << one << 0 << QStringList{"4k"} << "v1.1"
                                     << "v1.1" << upToDate << noMessage << "-" << one;
    // For 1 kHz the page's versionText decides and no receiver is asked: v1.1 flashes and v1.2
    // does not, whatever the slave version says.
    QTest::newRow("1 kHz, older") << KindReceiver << 1 << none << zero << one << 0 << all << "v1.1"
                                  << "v1.2" << flash << noMessage << "Receiver17-1k" << none;
    QTest::newRow("1 kHz, the same") << KindReceiver << 1 << none << zero << one << 0 << all << "v1.2"
                                     << "v1.1" << upToDate << noMessage << "-" << none;
    // Class 0 is flashed with the 1 kHz image and, like 1 kHz, is judged by the page's version
    // without asking the receiver.
    QTest::newRow("no receiver class: the 1 kHz image")
        << KindReceiver << 0 << none << zero << one << 0 << all << "v1.1"
        << "v1.2" << flash << noMessage << "Receiver17-1k" << none;
    // The mouse.
    QTest::newRow("mouse, older") << KindMouse << 4 << QStringList{"cable", "receiver"} << zero << one << 0 << all
                                  << "v1.1"
                                  << "v1.2" << flash << noMessage << "Mouse17" << none;
    // The mouse is judged by the page's version only, and no receiver version is asked.
    QTest::newRow("mouse, the same") << KindMouse << 4 << QStringList{"cable"} << zero << none << 0 << all << "v1.2"
                                     << "v1.1" << upToDate << noMessage << "-" << none;
    QTest::newRow("mouse, no image") << KindMouse << 4 << QStringList{"cable"} << zero << none << 0 << QStringList{"4k"}
                                     << "v1.1"
                                     << "v1.1" << upToDate << noMessage << "-" << none;
    // A pending mouse repair lets the mouse image go through the listed receiver with no cable
    // present.
    QTest::newRow("mouse repair through the receiver")
        << KindMouse << 4 << QStringList{"receiver"} << zero << one << 1 << all << "v1.1"
        << "v1.1" << flash << noMessage << "Mouse17" << none;
}

// Runs one Flash tick and checks the chosen action, the image handed over and the receiver
// versions asked.
void TestFirmwareUpdateRun::flash()
{
    QFETCH(int, kind);
    QFETCH(int, receiverClass);
    QFETCH(QStringList, devices);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, paths);
    QFETCH(int, repairPending);
    QFETCH(QStringList, images);
    QFETCH(QString, versionText);
    QFETCH(QString, slaveVersion);
    QFETCH(Action, action);
    QFETCH(Message, message);
    QFETCH(QString, flashed);
    QFETCH(QStringList, slaveAsked);

    const CatalogueModel model = model17();
    writeImages(images, model);
    // onCable false makes the current device the listed receiver.
    FirmwareUpdateRun::Tick in = tick(RunStep::Flash, receiverClass, false, devices);
    in.versionText = versionText;
    in.bootCounts = countsOf(counts);
    in.receiverPaths = paths;
    in.mouseRepairPending = repairPending;
    Library library;
    library.slaveVersion = slaveVersion;

    const FirmwareUpdateRun::Outcome out = library.run(kind, model).step(in);
    QCOMPARE(out.action, action);
    QCOMPARE(out.message, message);
    QCOMPARE(out.image.isEmpty() ? QStringLiteral("-") : nameOf(out.image), flashed);
    QCOMPARE(*library.slaveAsked, slaveAsked);
    // The state follows the action: Flashing on a hand-over, UpToDate on an up-to-date end, and
    // Nothing otherwise.
    const int state = action == Action::Flash         ? RunState::Flashing
                      : action == Action::EndUpToDate ? RunState::UpToDate
                                                      : RunState::Nothing;
    QCOMPARE(out.state, state);
    // A hand-over moves to MarkFlashing; every other outcome jumps to Finish.
    QCOMPARE(out.step, action == Action::Flash ? RunStep::MarkFlashing : RunStep::Finish);
    // Flash changes no boot counts, sets no receiver paths and asks no boot count.
    QCOMPARE(out.bootCounts, in.bootCounts);
    QVERIFY(!out.receiverPaths);
    QVERIFY(library.bootAsked->isEmpty());
}

void TestFirmwareUpdateRun::laterSteps_data()
{
    // Each row gives a step and a state already reached, and expects the action, next step, next
    // state and follow-up.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("repairPending");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("nextStep");
    QTest::addColumn<int>("nextState");
    QTest::addColumn<FollowUp>("followUp");

    const auto none = Action::None;
    const auto finish = Action::Finish;
    // These rows run for both kinds, and the outcomes expected are the same for each.
    for (const int kind : {KindMouse, KindReceiver}) {
        const QByteArray name = kind == KindMouse ? "mouse" : "receiver";
        // MarkFlashing moves to Wait and keeps a Done or Failed state that arrived before it.
        QTest::addRow("%s: marked flashing", name.constData())
            << kind << RunStep::MarkFlashing << RunState::Flashing << 0 << none << RunStep::Wait << RunState::Flashing
            << FollowUp::None;
        QTest::addRow("%s: an early success stands", name.constData())
            << kind << RunStep::MarkFlashing << RunState::Done << 0 << none << RunStep::Wait << RunState::Done
            << FollowUp::None;
        QTest::addRow("%s: an early failure stands", name.constData())
            << kind << RunStep::MarkFlashing << RunState::Failed << 0 << none << RunStep::Wait << RunState::Failed
            << FollowUp::None;
        // Wait holds while the state is Flashing, then moves to Finish carrying the state.
        QTest::addRow("%s: waiting", name.constData()) << kind << RunStep::Wait << RunState::Flashing << 0 << none
                                                       << RunStep::Wait << RunState::Flashing << FollowUp::None;
        QTest::addRow("%s: done", name.constData()) << kind << RunStep::Wait << RunState::Done << 0 << none
                                                    << RunStep::Finish << RunState::Done << FollowUp::None;
        QTest::addRow("%s: failed", name.constData()) << kind << RunStep::Wait << RunState::Failed << 0 << none
                                                      << RunStep::Finish << RunState::Failed << FollowUp::None;
        // Step 5 lies beyond Finish: nothing changes and no action is taken.
        QTest::addRow("%s: a step past the last", name.constData())
            << kind << 5 << RunState::Flashing << 1 << none << 5 << RunState::Flashing << FollowUp::None;
    }
    // Only Finish returns the Finish action; the mouse run asks for no follow-up even with a
    // repair pending.
    QTest::newRow("mouse: finished") << KindMouse << RunStep::Finish << RunState::Done << 1 << finish << RunStep::Finish
                                     << RunState::Done << FollowUp::None;
    // A finished receiver run returns Continue whether it succeeded or failed, and MouseRepair
    // when a mouse repair is pending.
    QTest::newRow("receiver: finished, the other run may follow")
        << KindReceiver << RunStep::Finish << RunState::Done << 0 << finish << RunStep::Finish << RunState::Done
        << FollowUp::Continue;
    QTest::newRow("receiver: failed, the other run may still follow")
        << KindReceiver << RunStep::Finish << RunState::Failed << 0 << finish << RunStep::Finish << RunState::Failed
        << FollowUp::Continue;
    QTest::newRow("receiver: finished, the mouse repair follows")
        << KindReceiver << RunStep::Finish << RunState::UpToDate << 1 << finish << RunStep::Finish << RunState::UpToDate
        << FollowUp::MouseRepair;
}

// Checks the steps after Flash, which only move the step and state along.
void TestFirmwareUpdateRun::laterSteps()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(int, state);
    QFETCH(int, repairPending);
    QFETCH(Action, action);
    QFETCH(int, nextStep);
    QFETCH(int, nextState);
    QFETCH(FollowUp, followUp);

    // Images are present, so any search these steps made would find something.
    writeImages({"mouse", "4k"}, model17());
    FirmwareUpdateRun::Tick in = tick(step, 4, true, {"cable", "receiver"});
    in.state = state;
    in.mouseRepairPending = repairPending;
    // Nonzero counts and a set path show that these steps pass the counts through and never emit
    // paths.
    in.bootCounts = countsOf({0, 0, 1, 0});
    in.receiverPaths = QStringList{"dev/receiver"};
    Library library;

    const FirmwareUpdateRun::Outcome out = library.run(kind, model17()).step(in);
    QCOMPARE(out.action, action);
    QCOMPARE(out.step, nextStep);
    QCOMPARE(out.state, nextState);
    QCOMPARE(out.followUp, followUp);
    QCOMPARE(out.bootCounts, in.bootCounts);
    QVERIFY(!out.receiverPaths);
    QVERIFY(out.image.isEmpty());
    QVERIFY(!out.progress);
    // These steps search nothing and ask the library nothing.
    QVERIFY(library.bootAsked->isEmpty());
    QVERIFY(library.slaveAsked->isEmpty());
}

void TestFirmwareUpdateRun::wholeRun_data()
{
    // Each row sets the run's inputs, how the library answers and when its result arrives, then
    // the step sequence, end state and follow-up expected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<int>("repairPending");
    QTest::addColumn<QString>("slaveVersion");
    QTest::addColumn<bool>("refused");     // the library does not take the image
    QTest::addColumn<int>("result");       // the state the library's result sets
    QTest::addColumn<int>("resultAfter");  // the tick after which the result arrives
    QTest::addColumn<QList<int>>("steps"); // the step of each tick
    QTest::addColumn<int>("endState");
    QTest::addColumn<FollowUp>("followUp");

    const QStringList cableAndReceiver{"cable", "receiver"};
    // The step numbers of a full flash, traced: Prepare, Flash, MarkFlashing, Wait, Wait, Finish.
    // The result is injected after the fourth tick (count 3), so the first Wait still sees
    // Flashing.
    const QList<int> flashed{0, 1, 2, 3, 3, 4};
    QTest::newRow("mouse flashed") << KindMouse << 4 << cableAndReceiver << 0 << "v1.1" << false << RunState::Done << 3
                                   << flashed << RunState::Done << FollowUp::None;
    QTest::newRow("mouse failed") << KindMouse << 4 << cableAndReceiver << 0 << "v1.1" << false << RunState::Failed << 3
                                  << flashed << RunState::Failed << FollowUp::None;
    QTest::newRow("receiver flashed") << KindReceiver << 4 << cableAndReceiver << 0 << "v1.1" << false << RunState::Done
                                      << 3 << flashed << RunState::Done << FollowUp::Continue;
    QTest::newRow("receiver failed") << KindReceiver << 8 << cableAndReceiver << 0 << "v1.1" << false
                                     << RunState::Failed << 3 << flashed << RunState::Failed << FollowUp::Continue;
    QTest::newRow("receiver flashed, the mouse repair follows")
        << KindReceiver << 4 << cableAndReceiver << 1 << "v1.1" << false << RunState::Done << 3 << flashed
        << RunState::Done << FollowUp::MouseRepair;
    // A result injected after the Flash tick (count 1) is already there at MarkFlashing, so only
    // one Wait is seen: {0,1,2,3,4}.
    QTest::newRow("a result before the flashing mark is kept")
        << KindReceiver << 4 << cableAndReceiver << 0 << "v1.1" << false << RunState::Done << 1
        << QList<int>{0, 1, 2, 3, 4} << RunState::Done << FollowUp::Continue;
    // On refusal, HandOverRefused replaces the Flash outcome and the run goes straight from Flash
    // to Finish with Failed.
    QTest::newRow("mouse refused by the library")
        << KindMouse << 4 << cableAndReceiver << 0 << "v1.1" << true << RunState::Done << 3 << QList<int>{0, 1, 4}
        << RunState::Failed << FollowUp::None;
    QTest::newRow("receiver refused by the library")
        << KindReceiver << 2 << cableAndReceiver << 0 << "v1.1" << true << RunState::Done << 3 << QList<int>{0, 1, 4}
        << RunState::Failed << FollowUp::Continue;
    // The receiver reports v1.2, equal to the image, so Flash ends up to date without a hand-over.
    QTest::newRow("receiver up to date") << KindReceiver << 4 << cableAndReceiver << 0 << "v1.2" << false
                                         << RunState::Done << 3 << QList<int>{0, 1, 4} << RunState::UpToDate
                                         << FollowUp::Continue;
    // With only the cable listed and no boot receiver there is no target, and the state stays
    // Nothing.
    QTest::newRow("receiver without a target")
        << KindReceiver << 4 << QStringList{"cable"} << 0 << "v1.1" << false << RunState::Done << 3
        << QList<int>{0, 1, 4} << RunState::Nothing << FollowUp::Continue;
    // No 1 kHz image is written, so Prepare already ends up to date and Flash is skipped.
    QTest::newRow("receiver: no image of its class")
        << KindReceiver << 1 << cableAndReceiver << 0 << "v1.1" << false << RunState::Done << 3 << QList<int>{0, 4}
        << RunState::UpToDate << FollowUp::Continue;
}

// Ticks one run from Prepare to Finish, applying each outcome to the next tick, and checks the
// steps seen and how the run ended.
void TestFirmwareUpdateRun::wholeRun()
{
    QFETCH(int, kind);
    QFETCH(int, receiverClass);
    QFETCH(QStringList, devices);
    QFETCH(int, repairPending);
    QFETCH(QString, slaveVersion);
    QFETCH(bool, refused);
    QFETCH(int, result);
    QFETCH(int, resultAfter);
    QFETCH(QList<int>, steps);
    QFETCH(int, endState);
    QFETCH(FollowUp, followUp);

    // No 1 kHz image is written, which the last row relies on.
    writeImages({"mouse", "2k", "4k", "8k"}, model17());
    // Starts at Prepare with the mouse on its cable, so every listed receiver becomes a path.
    FirmwareUpdateRun::Tick in = tick(RunStep::Prepare, receiverClass, true, devices);
    in.mouseRepairPending = repairPending;
    Library library;
    library.slaveVersion = slaveVersion;
    const FirmwareUpdateRun run = library.run(kind, model17());

    // Ticks until the run finishes, applying each outcome as the page does.
    QList<int> seen;
    FirmwareUpdateRun::Outcome out;
    int handedOver = 0;
    int failures = 0;
    // At most 20 ticks, so a run that never returns Finish fails the comparisons instead of
    // looping forever.
    for (int count = 0; count < 20 && out.action != Action::Finish; ++count) {
        seen << in.step;
        out = run.step(in);
        if (out.action == Action::Flash) {
            ++handedOver;
            QVERIFY(nameOf(out.image).startsWith(kind == KindMouse ? "Mouse" : "Receiver"));
            // A refused hand-over is modelled by replacing the outcome with what HandOverRefused
            // gives for the same tick.
            if (refused)
                out = FirmwareUpdateRun::HandOverRefused(in);
        }
        // Counts Failed progress; only the refused rows expect one.
        failures += out.progress == UpdateProgress::Failed ? 1 : 0;
        // The outcome is fed back as the page does: step, state and counts every time, paths only
        // when the step produced them.
        in.step = out.step;
        in.state = out.state;
        in.bootCounts = out.bootCounts;
        if (out.receiverPaths)
            in.receiverPaths = *out.receiverPaths;
        // The library's result is injected after the given tick, but only while the state is still
        // Flashing, so an up-to-date, empty or refused end is not overwritten.
        if (count == resultAfter && in.state == RunState::Flashing)
            in.state = result;
    }
    QCOMPARE(seen, steps);
    QCOMPARE(out.action, Action::Finish);
    QCOMPARE(in.state, endState);
    QCOMPARE(out.followUp, followUp);
    // Exactly one hand-over is expected when the run reached MarkFlashing or was refused, and none
    // otherwise.
    QCOMPARE(handedOver, steps.contains(RunStep::MarkFlashing) || refused ? 1 : 0);
    QCOMPARE(failures, refused ? 1 : 0);
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp.
VVM_TEST_GUILESS_MAIN(TestFirmwareUpdateRun)
#include "TestFirmwareUpdateRun.moc"
