/*
 * Checks the device selection page against a simulated HID library and catalogue files: how a scan
 * identifies each device and fills the found lists, how the devices become tiles, three to a tile
 * page, with their pictures, connection and offline icons and report-rate badges, the duplicate
 * notice, hot-plug rescans that are put off while a tile click runs and joined when calls come in
 * bursts, the repair hint read from the registry, and the picture tools. init stops the hot-plug
 * watch, empties the simulator, resets the process state, reloads the shipped configuration,
 * removes the repair record and gives each case a fresh ModalRecorder that rejects and records
 * notices. makePage builds and shows a new page, whose constructor runs the first scan; cleanup
 * destroys the page, runs the deferred deletions and clears the language tables. Most checks read
 * the global device lists and tile lists the page fills.
 */
#include "app/DialogChange.h"

#include "common/FilePicker.h"
#include "common/mytoolButtonEnter.h"
#include "core/ConfigIni.h"
#include "core/DeviceEnumeration.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "settings/UpDateRepair.h"

#include "HIDUsb.h"
#include "HIDUsbSim.h"

#include "tests/support/CatalogueFixture.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/HotPlugScript.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QComboBox>
#include <QDialog>
#include <QListView>
#include <QLabel>
#include <QMap>
#include <QStackedWidget>

#include <memory>

using HIDUsbSim::Device;
using Devices = QList<Device>;
// Declaring the simulator's Device and the list of them as metatypes lets them be QTest data
// columns and be read back with QFETCH.
Q_DECLARE_METATYPE(HIDUsbSim::Device)
Q_DECLARE_METATYPE(Devices)

namespace
{
    // The simulator's two catalogued model ids; ForeignCid is a customer id other than the default
    // one, and the identification rows show its devices listed as uncatalogued.
    constexpr uint8_t ModelA = HIDUsbSim::Model1Mid;
    constexpr uint8_t ModelB = HIDUsbSim::Model2Mid;
    constexpr uint8_t ForeignCid = 0x55;
    // The registry key that holds the UpdateFailInfo repair record; init removes the value so no
    // case starts with a repair hint showing.
    const QString RepairKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Vorn Vuzoza Mouse\\Vorn Vuzoza "
                                             "Mouse\\Mouse Drive Test");

    // A simulated cable mouse of the given model id with its customer id set; the default customer
    // id keeps it matchable in the catalogue.
    Device cable(uint8_t mid, uint8_t cid = HIDUsbSim::DefaultCid)
    {
        Device device = HIDUsbSim::cableMouse(mid);
        device.cid = cid;
        return device;
    }

    // A simulated receiver of the given class in kHz, 1, 2, 4 or 8, and of the given model id.
    Device receiver(int khz, uint8_t mid, uint8_t cid = HIDUsbSim::DefaultCid)
    {
        Device device = HIDUsbSim::receiver(khz, mid);
        device.cid = cid;
        return device;
    }

    // Every receiver class of both models: eight devices that neither repeat nor hide each other.
    Devices distinctReceivers(int count)
    {
        // The order is model A at 1, 2, 4 and 8 kHz, then model B the same way, so
        // distinctReceivers(5) ends with model B's 1 kHz receiver; a count above eight still gives
        // eight.
        Devices all;
        for (uint8_t mid : {ModelA, ModelB}) {
            for (int khz : {1, 2, 4, 8})
                all << receiver(khz, mid);
        }
        return all.mid(0, count);
    }

    // The first tile is an uncatalogued cable, whose click never opens a device; receivers follow.
    Devices firstTileUnopenable(int count)
    {
        // The count includes the cable, so firstTileUnopenable(4) is the cable and model A's 1, 2
        // and 4 kHz receivers.
        return Devices{cable(0x40)} + distinctReceivers(count - 1);
    }

    QWidget* child(QWidget* page, const QString& name)
    {
        return DialogProbe::child<QWidget>(page, name);
    }

    bool shows(const QWidget* widget, const QString& picture)
    {
        // The match needs the slash before and the bracket after the name, so a picture is found
        // only as the whole file name at the end of a url, never as the tail of a longer name.
        return widget->styleSheet().contains(QLatin1Char('/') + picture + QLatin1Char(')'));
    }

    int libraryCalls(const QString& name)
    {
        // Counts the calls to the named library function since the simulator's call list was last
        // cleared.
        return HIDUsbSim::callNames().count(name);
    }

    QString widgetState(const QWidget* widget)
    {
        // A tile or icon lies on a tile page whose parent is the tile stack, so the page index is
        // found two levels up; -1 when the widget is not on a stack page. Position, visibility,
        // tooltip and sheet go into one text line, so two states compare as lists of strings.
        const auto* stack = qobject_cast<const QStackedWidget*>(widget->parentWidget()->parentWidget());
        return QStringLiteral("%1 page %2 at %3,%4 shown %5 tip '%6' sheet %7")
            .arg(widget->objectName())
            .arg(stack ? stack->indexOf(widget->parentWidget()) : -1)
            .arg(widget->x())
            .arg(widget->y())
            .arg(!widget->isHidden())
            .arg(widget->toolTip(), widget->styleSheet());
    }

    // The picture file a widget's sheet names; "-" for none.
    QString pictureOf(const QWidget* widget)
    {
        const QString sheet = widget->styleSheet();
        // For a sheet "QLabel{background-image: url(/x/Picture/1KHz.png);}" the bracket after
        // "url(" ends the path, and the last slash section gives "1KHz.png".
        const int end = sheet.indexOf(QLatin1Char(')'), sheet.indexOf(QStringLiteral("url(")));
        return end < 0 ? QStringLiteral("-") : sheet.left(end).section(QLatin1Char('/'), -1);
    }

    // Each tile as the user sees it: its picture, the icon at its top right (connection or offline, or "-")
    // and its report-rate badge ("-" for none).
    QStringList tileLooks()
    {
        QStringList looks;
        for (int i = 0; i < TileButtons.size(); ++i) {
            const QWidget* tile = TileButtons.at(i);
            // The connection icon wins when both icons show; with neither shown the tile reads
            // "-".
            const QWidget* icon = !TileConnectionIcons.at(i)->isHidden() ? TileConnectionIcons.at(i)
                                  : !TileOfflineIcons.at(i)->isHidden()  ? TileOfflineIcons.at(i)
                                                                         : nullptr;
            const QWidget* badge = nullptr;
            for (const QLabel* candidate : qAsConst(TileRateBadges)) {
                // Badges are not kept one per tile, so a tile's badge is found by its tile page
                // and its offset of (7, 10) from the tile: a tile at (445, 0) has its badge at
                // (452, 10).
                if (candidate->parentWidget() == tile->parentWidget() && candidate->pos() == tile->pos() + QPoint(7, 10)
                    && !candidate->isHidden())
                    badge = candidate;
            }
            looks << QStringList{pictureOf(tile), icon ? pictureOf(icon) : QStringLiteral("-"),
                                 badge ? pictureOf(badge) : QStringLiteral("-")}
                         .join(QLatin1Char(' '));
        }
        return looks;
    }

    // What the page shows and lists, without device paths (never reused) or widget identities.
    QStringList pageState(QWidget* page)
    {
        QStringList state;
        for (const DeviceAllInfo& device : qAsConst(FoundDevices)) {
            state << QStringLiteral("device %1:%2 ids %3 mode %4 drive %5 online %6 wired %7")
                         .arg(device.vid, device.pid)
                         .arg(device.ids)
                         .arg(device.mode)
                         .arg(device.driveIndex)
                         .arg(device.online)
                         .arg(device.wired);
        }
        // The tile pages' stack: its page count and current index go into the state.
        const auto* stack = page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        state << QStringLiteral("pages %1 current %2").arg(stack->count()).arg(stack->currentIndex());
        for (const char* name : {"label_2", "label_3", "LeftButton", "RightButton"})
            state << QStringLiteral("%1 shown %2").arg(name).arg(!child(page, name)->isHidden());
        for (int i = 0; i < TileButtons.size(); ++i) {
            state << widgetState(TileButtons.at(i)) << widgetState(TileOfflineIcons.at(i))
                  << widgetState(TileConnectionIcons.at(i));
        }
        for (const QLabel* badge : qAsConst(TileRateBadges))
            state << widgetState(badge);
        // Nothing else shows on the tile pages.
        for (int i = 0; i < stack->count(); ++i) {
            int shown = 0;
            // Counts every widget not hidden on each tile page, so a leftover tile or icon that
            // still shows changes the state even if the lists look right.
            for (const QWidget* widget : stack->widget(i)->findChildren<QWidget*>())
                shown += widget->isHidden() ? 0 : 1;
            state << QStringLiteral("page %1 shows %2").arg(i).arg(shown);
        }
        return state;
    }
} // namespace

class TestDialogChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionState();
    void everyPictureExists();
    void languageChangeEventKeepsCombo();
    void identification_data();
    void identification();
    void scanListsEveryProductIdEntry();
    void refreshReportsReceiverId_data();
    void refreshReportsReceiverId();
    void layout_data();
    void layout();
    void badge_data();
    void badge();
    void badgesSkipTilesWithout();
    void duplicatesAndCable_data();
    void duplicatesAndCable();
    void uncataloguedTiles_data();
    void uncataloguedTiles();
    void uncataloguedTileShowsNoOfflineIcon_data();
    void uncataloguedTileShowsNoOfflineIcon();
    void rescanShowsTheFirstTilePage_data();
    void rescanShowsTheFirstTilePage();
    void largeCatalogueCounts();
    void hugeDeviceTotalCostsNothing();
    void enteringTileRefreshesIt();
    void updateOnlineIconsPastTheListDoesNothing();
    void repairHintFollowsEveryScan();
    void repairButtonOnlyForARecordThatParses_data();
    void repairButtonOnlyForARecordThatParses();
    void openRepairDialogChecksAgain_data();
    void openRepairDialogChecksAgain();
    void languageRestylesOfflineIcons();
    void tenRebuildsConnectEachTileOnce();
    void rebuildDuringClickIsDeferred();
    void deferredRescanDroppedWhenDevicePagesOpen();
    void hotPlugDuringDuplicateNoticeRescansAfter();
    void duplicateNoticeWaitsUntilThePageShows();
    void pictureToolSlots();
    void pictureToolFifos_data();
    void pictureToolFifos();
    void hotPlugBurstEndsAsEachCallRescanned_data();
    void hotPlugBurstEndsAsEachCallRescanned();

private:
    DialogChange* makePage();
    // DeviceTotal is the number of groups unless given.
    void useCatalogue(const QList<int>& mids, const QString& deviceTotal = {});
    void attachAll(const Devices& devices);

    // Holds the catalogue files written by useCatalogue and the cases that load their own text.
    CatalogueFixture m_catalogue;
    // Path of the configuration in use before any case loads a catalogue; init loads it again
    // before each case.
    QString m_shippedConfig;
    // The page under test, built by makePage and destroyed in cleanup or by the next makePage.
    std::unique_ptr<DialogChange> m_page;
    std::unique_ptr<ModalRecorder> m_modal; // one per case: notices are rejected and recorded
};

void TestDialogChange::initTestCase()
{
    // Read once, before any case replaces the configuration.
    m_shippedConfig = ConfigIni::Instance()->Path();
}

void TestDialogChange::init()
{
    // The hot-plug watch stops first, so no callback of the previous case runs while the simulator
    // and the process state are reset.
    StopUsbChanged();
    HIDUsbSim::resetEmpty();
    ResetProcessState();
    ConfigIni::Instance()->LoadFrom(m_shippedConfig);
    Registry::remove(RepairKey, QStringLiteral("UpdateFailInfo"));
    // The previous recorder is destroyed before the new one is made, so two recorders never exist
    // at once.
    m_modal.reset();
    m_modal = std::make_unique<ModalRecorder>();
}

void TestDialogChange::cleanup()
{
    StopUsbChanged();
    // The page is destroyed first and the posted deferred deletions run next, so widgets the page
    // left for deletion are gone before the recorder goes and the next case begins.
    m_page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_modal.reset();
    // Cases replace DialogChangeTexts and other language tables; clearing them keeps their texts
    // out of the next case.
    ClearLanguageTables();
}

DialogChange* TestDialogChange::makePage()
{
    // The old page is destroyed before the new one is built, so only one page exists at a time.
    m_page.reset();
    m_page = std::make_unique<DialogChange>(nullptr);
    m_page->show();
    // qFatal ends the whole run, not only the case, when the window is never exposed.
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        qFatal("page not shown");
    return m_page.get();
}

void TestDialogChange::useCatalogue(const QList<int>& mids, const QString& deviceTotal)
{
    // Every catalogue gets the same product ids: two for cables and one for each receiver class,
    // six entries in all.
    CatalogueText text = CatalogueText::models(mids);
    text.option("USB_PID", "0xC001,0xC002")
        .option("Wireless_PID", "0xD001")
        .option("Wireless2_PID", "0xD002")
        .option("Wireless4_PID", "0xD004")
        .option("Wireless8_PID", "0xD008");
    // DeviceTotal is written only when given; otherwise the number of groups stands.
    if (!deviceTotal.isEmpty())
        text.option("DeviceTotal", deviceTotal);
    // The file name carries the model count, for example Config2.ini for two models; a failed load
    // is recorded as a failure, and the calling case then goes on.
    QVERIFY(m_catalogue.load(text, QStringLiteral("Config%1.ini").arg(mids.size())));
}

void TestDialogChange::attachAll(const Devices& devices)
{
    for (const Device& device : devices)
        HIDUsbSim::attach(device);
}

void TestDialogChange::constructionState()
{
    // The registration is the constructor's last step: the first scan already sees the finished page.
    attachAll({cable(ModelA), cable(ModelA)});
    bool finishedAtFirstScan = false;
    // Two cables of model A raise the duplicate notice during the first scan; inspecting it shows
    // whether the page was finished by then: FindVer hidden, both catalogue groups counted and the
    // picture folder set.
    m_modal->inspect = [&](QDialog&) {
        finishedAtFirstScan = SelectionPage && SelectionPage->findChild<QWidget*>("FindVer")->isHidden()
                              && CatalogueSize == 2 && !SelectionPictureDir.isEmpty();
    };
    // Calls are cleared after the attaches, so the first call recorded is the page's own
    // StartUsbChanged.
    HIDUsbSim::clearCalls();
    DialogChange* page = makePage();
    QVERIFY(finishedAtFirstScan);
    QCOMPARE(HIDUsbSim::callNames().value(0), QStringLiteral("StartUsbChanged"));
    QCOMPARE(SelectionPage, page);
    QCOMPARE(SelectionPictureDir, ProgramFolder() + QStringLiteral("/Picture/DialogChange/"));

    QVERIFY(child(page, "LeftButton")->isHidden());
    QVERIFY(child(page, "RightButton")->isHidden());
    QVERIFY(child(page, "FindVer")->isHidden());
    QVERIFY(child(page, "Repair")->isHidden());
    QVERIFY(!child(page, "label_2")->isHidden());
    auto* combo = page->findChild<QComboBox*>(QStringLiteral("comboBox"));
    page->SetUpLanguagePopup(); // the top window's call after its first frame
    QVERIFY(qobject_cast<QListView*>(combo->view()));
    // After SetUpLanguagePopup the combo uses a list view that has a parent, shows five items at
    // most and holds only English while no other language is loaded.
    QCOMPARE(combo->view()->parent() != nullptr, true);
    QCOMPARE(combo->maxVisibleItems(), 5);
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("English"));
    QCOMPARE(child(page, "frameChange")->styleSheet(),
             QStringLiteral("#frameChange{border-image: url(") + SelectionPictureDir + QStringLiteral("MainBack.png);}"));
}

void TestDialogChange::everyPictureExists()
{
    // Every kind of tile, icon and badge at once: online, offline, uncatalogued, all four classes.
    Devices devices = distinctReceivers(4);
    // A receiver whose mouse is out of range brings the offline pictures, the 0x40 cable the
    // uncatalogued one, and the repair record the repair button, so every picture kind appears on
    // one page.
    Device asleep = receiver(1, ModelB);
    asleep.mouseInRange = false;
    devices << asleep << cable(0x40);
    attachAll(devices);
    Registry::setValue(RepairKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("1,4,43,17"));
    DialogChange* page = makePage();
    // Four receivers, the sleeping one and the cable make six tiles on two tile pages.
    QCOMPARE(TileButtons.size(), 6);

    QCOMPARE(DialogProbe::missingPictures(page), QStringList{});
    const QStringList files = DialogProbe::styleSheetUrls(page);
    for (const char* picture : {"Unknow.png", "OnLine0.png", "DisOnlin0.png", "DisOnline.png", "OnLineUsb.png",
                                "OnLineWifi.png", "1KHz.png", "2KHz.png", "4KHz.png", "8KHz.png", "Repair.png"})
        QVERIFY2(files.contains(SelectionPictureDir + QLatin1String(picture)), picture);
}

void TestDialogChange::languageChangeEventKeepsCombo()
{
    DialogChange* page = makePage();
    auto* combo = page->findChild<QComboBox*>(QStringLiteral("comboBox"));
    // With no current item, a language change event must put the combo on its first item without
    // emitting activated or currentIndexChanged.
    combo->setCurrentIndex(-1);
    QSignalSpy activated(combo, QOverload<int>::of(&QComboBox::activated));
    QSignalSpy changed(combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->itemText(0), QStringLiteral("English"));
    QCOMPARE(activated.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestDialogChange::identification_data()
{
    QTest::addColumn<QList<int>>("catalogue");
    QTest::addColumn<Device>("device");
    // zeroAnswers is how many empty identification answers come before a valid one; infoCalls is
    // how many identification calls the direct call is expected to make.
    QTest::addColumn<int>("zeroAnswers");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("driveIndex");
    QTest::addColumn<int>("ids");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("wired");
    QTest::addColumn<int>("infoCalls");

    const QList<int> shipped{ModelA, ModelB};
    // ids keeps the model id in the high byte and the customer id in the low one, as ids >> 8
    // reads it back in duplicatesAndCable.
    const int idsB = HIDUsbSim::DefaultCid + 256 * ModelB;
    // With the shipped two groups a drive index of 2 equals the catalogue size and marks an
    // uncatalogued device, whose ids and mode stay 0.
    QTest::newRow("immediate match") << shipped << receiver(4, ModelB) << 0 << true << 1 << idsB << 1 << false << 1;
    // Eight empty answers and then a valid one take nine calls and still match; nine empty answers
    // take all ten calls and the valid tenth answer is not used, so that device is listed
    // uncatalogued, like one that never answers.
    QTest::newRow("valid at the 9th answer matches") << shipped << receiver(4, ModelB) << 8 << true << 1 << idsB << 1
                                                     << false << 9;
    QTest::newRow("valid only at the 10th answer") << shipped << cable(ModelB) << 9 << true << 2 << 0 << 0 << true
                                                   << 10;
    QTest::newRow("never answers") << shipped << receiver(1, ModelA) << 50 << true << 2 << 0 << 0 << false << 10;
    // A device of the catalogue's customer with an unknown model, or a device of a foreign
    // customer, is settled after one call and listed uncatalogued.
    QTest::newRow("own customer id, unknown model") << shipped << cable(0x40) << 0 << true << 2 << 0 << 0 << true
                                                    << 1;
    QTest::newRow("foreign customer id") << shipped << receiver(2, ModelA, ForeignCid) << 0 << true << 2 << 0 << 0
                                         << false << 1;
    // Model B stands in groups 1 and 2; the match takes index 1, the first.
    QTest::newRow("duplicate model ids: first group wins")
        << QList<int>{0x30, ModelB, ModelB} << cable(ModelB) << 0 << true << 1 << idsB << 2 << true << 1;
    // With no groups at all an identified device is left out, while a silent one is still listed,
    // at index 0, which is then the uncatalogued index.
    QTest::newRow("DeviceTotal 0, identified: not listed")
        << QList<int>{} << cable(ModelA) << 0 << false << 0 << 0 << 0 << false << 1;
    QTest::newRow("DeviceTotal 0, silent: listed uncatalogued")
        << QList<int>{} << cable(ModelA) << 10 << true << 0 << 0 << 0 << false << 10;
}

void TestDialogChange::identification()
{
    QFETCH(QList<int>, catalogue);
    QFETCH(Device, device);
    QFETCH(int, zeroAnswers);
    QFETCH(bool, listed);
    QFETCH(int, driveIndex);
    QFETCH(int, ids);
    QFETCH(int, mode);
    QFETCH(bool, wired);
    QFETCH(int, infoCalls);

    useCatalogue(catalogue);
    device.zeroAnswers = zeroAnswers;
    const int handle = HIDUsbSim::attach(device);
    // Cleared after the attach, so only the identification's own calls are counted.
    HIDUsbSim::clearCalls();

    DeviceAllInfo record;
    record.path = QString::fromUtf8(HIDUsbSim::path(handle));
    // The record carries only the path, as a scan hands it over.
    QCOMPARE(DialogChange::IdentifyDevice(record), listed);
    QCOMPARE(libraryCalls(QStringLiteral("UsbFinderC_GetDeviceInfo")), infoCalls);
    QCOMPARE(record.driveIndex, driveIndex);
    QCOMPARE(int(record.ids), ids);
    QCOMPARE(int(record.mode), mode);
    QCOMPARE(record.wired, wired);
    // Only a catalogued match asks whether the device answers.
    QCOMPARE(record.online, listed && ids != 0);

    // The same rule decides what a scan lists.
    HIDUsbSim::modify(handle, [&](Device& d) { d.zeroAnswers = zeroAnswers; });
    makePage();
    // A listed device stands once in both lists; an unlisted one in neither.
    QCOMPARE(FoundDevicesCopy.size(), listed ? 1 : 0);
    QCOMPARE(FoundDevices.size(), listed ? 1 : 0);
}

void TestDialogChange::scanListsEveryProductIdEntry()
{
    // A repeated product id finds its devices twice; an empty item is skipped; at most five per id.
    const CatalogueText text =
        CatalogueText::models({17}).option("USB_PID", "0xC001,,0xC001").option("Wireless_PID", "0xD001");
    QVERIFY(m_catalogue.load(text, QStringLiteral("ConfigRepeat.ini")));
    for (int i = 0; i < 6; ++i)
        HIDUsbSim::attach(receiver(1, ModelA));
    HIDUsbSim::attach(cable(ModelA));
    makePage();
    // The empty item is dropped from the product id list and the repeated one kept.
    QCOMPARE(ScreenPanelPids, (QStringList{"0xC001", "0xC001", "0xD001"}));
    QCOMPARE(ScreenPanelVid, QStringLiteral("0x39A1"));
    // The cable is found once for each of the two 0xC001 entries, and five of the six receivers
    // are taken for 0xD001: seven records, the first two on the same path.
    QCOMPARE(FoundDevicesCopy.size(), 2 + 5);
    QCOMPARE(FoundDevicesCopy.at(0).pid, QStringLiteral("0xC001"));
    QCOMPARE(FoundDevicesCopy.at(1).path, FoundDevicesCopy.at(0).path);
    QCOMPARE(FoundDevicesCopy.at(2).pid, QStringLiteral("0xD001"));
    QCOMPARE(FoundDevicesCopy.at(0).version, QStringLiteral("v1.3")); // the shipped images' version

    // Unplugging everything empties both lists at the next call.
    for (int handle : HIDUsbSim::handles())
        HIDUsbSim::detach(handle);
    // The detaches reach the page through its hot-plug callback, so the emptied lists are awaited.
    QTRY_VERIFY(FoundDevicesCopy.isEmpty());
    QVERIFY(FoundDevices.isEmpty());
    QVERIFY(TileButtons.isEmpty());
}

void TestDialogChange::refreshReportsReceiverId_data()
{
    QTest::addColumn<QByteArray>("receiverId");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<bool>("result");
    // RefreshDeviceOnline returns true only when the receiver id has a non-zero byte; the online
    // flag follows whether the mouse is in range, apart from that result.
    QTest::newRow("no id, online") << QByteArray(3, '\0') << true << false;
    QTest::newRow("id, offline") << QByteArray("\x00\x00\x07", 3) << false << true;
    QTest::newRow("id, online") << QByteArray("\x01\x02\x03", 3) << true << true;
}

void TestDialogChange::refreshReportsReceiverId()
{
    QFETCH(QByteArray, receiverId);
    QFETCH(bool, inRange);
    QFETCH(bool, result);
    Device device = receiver(1, ModelA);
    device.receiverId = {uint8_t(receiverId[0]), uint8_t(receiverId[1]), uint8_t(receiverId[2])};
    device.mouseInRange = inRange;
    HIDUsbSim::attach(device);
    makePage();
    QCOMPARE(DialogChange::RefreshDeviceOnline(0), result);
    QCOMPARE(FoundDevices.at(0).online, inRange);
    QCOMPARE(FoundDevices.at(0).receiverFlags, receiverId);
    QCOMPARE(FoundDevicesCopy.at(0).receiverFlags, receiverId);
    // With one device listed, index 1 names no record and gives false.
    QVERIFY(!DialogChange::RefreshDeviceOnline(1)); // no such record
}

void TestDialogChange::layout_data()
{
    // tileX lists each tile's x on its tile page: three to a page at 0, 300 and 600, a page's only
    // tile centred at 305, and a pair at 135 and 445. Four tiles make two pages, the fourth alone
    // at 305; seven make three.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("tileX");
    QTest::addColumn<bool>("right");
    QTest::newRow("none") << 0 << 0 << QList<int>{} << false;
    QTest::newRow("one") << 1 << 1 << QList<int>{305} << false;
    QTest::newRow("two") << 2 << 1 << QList<int>{135, 445} << false;
    QTest::newRow("three") << 3 << 1 << QList<int>{0, 300, 600} << false;
    QTest::newRow("four") << 4 << 2 << QList<int>{0, 300, 600, 305} << true;
    QTest::newRow("six") << 6 << 2 << QList<int>{0, 300, 600, 0, 300, 600} << true;
    QTest::newRow("seven") << 7 << 3 << QList<int>{0, 300, 600, 0, 300, 600, 305} << true;
}

void TestDialogChange::layout()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    QFETCH(QList<int>, tileX);
    QFETCH(bool, right);
    attachAll(distinctReceivers(count));
    DialogChange* page = makePage();

    auto* stack = page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->count(), pages);
    // With no tiles there is no tile page, and the current index is -1.
    QCOMPARE(stack->currentIndex(), pages > 0 ? 0 : -1);
    QCOMPARE(!child(page, "RightButton")->isHidden(), right);
    QVERIFY(child(page, "LeftButton")->isHidden());
    // label_2 shows only with no device listed, label_3 only with some.
    QCOMPARE(!child(page, "label_2")->isHidden(), count == 0);
    QCOMPARE(!child(page, "label_3")->isHidden(), count > 0);
    QCOMPARE(TileButtons.size(), count);
    QCOMPARE(TileRateBadges.size(), count);

    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // Tile i lies on tile page i / 3, for example tile 4 on page 1.
        QWidget* tilePage = stack->widget(i / 3);
        auto* tile = tilePage->findChild<mytoolButtonEnter*>(QStringLiteral("btn") + n);
        QVERIFY2(tile, qPrintable(n));
        QCOMPARE(TileButtons.at(i), tile);
        QCOMPARE(tile->pos(), QPoint(tileX.at(i), 0));
        QCOMPARE(tile->size(), QSize(284, 360));
        QCOMPARE(tile->focusPolicy(), Qt::NoFocus);
        // The icons sit at the tile's top right, 20 px down; the last of two tiles 5 px further in.
        const int iconX = tileX.at(i) + (tileX.at(i) == 445 ? 220 : 225);
        // For example icons at 225 for the tile at 0, and at 665 for the second of two tiles at
        // 445.
        QCOMPARE(tilePage->findChild<QLabel*>(QStringLiteral("label") + n)->pos(), QPoint(iconX, 20));
        QCOMPARE(tilePage->findChild<QLabel*>(QStringLiteral("UsbWifi") + n)->pos(), QPoint(iconX, 20));
        QCOMPARE(TileRateBadges.at(i)->pos(), QPoint(tileX.at(i) + 7, 10));
        QCOMPARE(TileRateBadges.at(i)->parentWidget(), tilePage);
        // Only a lone tile on the last page gives its connection icon the offline tip too.
        const bool lone = i == count - 1 && count % 3 == 1;
        // With seven tiles only tile 6 qualifies; with six tiles none does.
        QCOMPARE(TileConnectionIcons.at(i)->toolTip(), lone ? TileOfflineIcons.at(i)->toolTip() : QString());
        // Online receivers: the online picture and the wireless icon, no offline icon.
        QVERIFY(shows(tile, "OnLine0.png"));
        QVERIFY(!TileConnectionIcons.at(i)->isHidden());
        QVERIFY(shows(TileConnectionIcons.at(i), "OnLineWifi.png"));
        QVERIFY(TileOfflineIcons.at(i)->isHidden());
    }
}

void TestDialogChange::badge_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<QString>("picture");
    // A cable with its mode set, to show that the badge follows the mode and not the connection.
    const auto cableWithMode = [](uint8_t mode) {
        Device device = cable(ModelA);
        device.mode = mode;
        return device;
    };
    // Mode 0 gives the 1 kHz badge, 4 gives 2 kHz, 1 gives 4 kHz, 3 and 5 give 8 kHz, and 2 and 6
    // give none.
    QTest::newRow("mode 0") << receiver(1, ModelA) << QStringLiteral("1KHz.png");
    QTest::newRow("mode 1") << receiver(4, ModelA) << QStringLiteral("4KHz.png");
    QTest::newRow("mode 2") << cableWithMode(2) << QString();
    QTest::newRow("mode 3 is a cable yet 8 kHz") << cableWithMode(3) << QStringLiteral("8KHz.png");
    QTest::newRow("mode 4") << receiver(2, ModelA) << QStringLiteral("2KHz.png");
    QTest::newRow("mode 5") << receiver(8, ModelA) << QStringLiteral("8KHz.png");
    QTest::newRow("mode 6") << cableWithMode(6) << QString();
}

void TestDialogChange::badge()
{
    QFETCH(Device, device);
    QFETCH(QString, picture);
    HIDUsbSim::attach(device);
    makePage();
    QCOMPARE(TileButtons.size(), 1);
    // A mode without a picture gets no badge widget at all, so TileRateBadges stays empty.
    QCOMPARE(TileRateBadges.size(), picture.isEmpty() ? 0 : 1);
    if (!picture.isEmpty()) {
        QCOMPARE(TileRateBadges.at(0)->styleSheet(),
                 QStringLiteral("QLabel{background-image: url(") + SelectionPictureDir + picture + QStringLiteral(");}"));
        QCOMPARE(TileRateBadges.at(0)->size(), QSize(42, 26));
    }
}

void TestDialogChange::badgesSkipTilesWithout()
{
    // Model A on its cable (no badge), then a receiver of model B: the one badge belongs to tile 1.
    attachAll({cable(ModelA), receiver(2, ModelB)});
    makePage();
    QCOMPARE(TileButtons.size(), 2);
    QCOMPARE(TileRateBadges.size(), 1);
    // The only badge stands at the second tile's x of 445 plus 7.
    QCOMPARE(TileRateBadges.at(0)->pos(), QPoint(452, 10));
    QVERIFY(shows(TileConnectionIcons.at(0), "OnLineUsb.png"));
    QVERIFY(shows(TileConnectionIcons.at(1), "OnLineWifi.png"));
}

void TestDialogChange::duplicatesAndCable_data()
{
    QTest::addColumn<Devices>("devices");
    QTest::addColumn<bool>("notice");
    // found is how many devices the scan met, the size of the copy list, whatever the tiles end up
    // showing.
    QTest::addColumn<QList<int>>("shownMids"); // model ids of the tiles, in order
    QTest::addColumn<int>("found");

    // Two devices that share model and class raise the duplicate notice and no tile is made, and
    // this holds for uncatalogued devices too.
    QTest::newRow("two receivers, same model and class")
        << Devices{receiver(2, ModelA), receiver(2, ModelA)} << true << QList<int>{} << 2;
    QTest::newRow("two cabled mice, same model") << Devices{cable(ModelB), cable(ModelB)} << true << QList<int>{} << 2;
    QTest::newRow("two uncatalogued receivers, same class")
        << Devices{receiver(1, ModelA, ForeignCid), receiver(1, ModelB, ForeignCid)} << true << QList<int>{} << 2;
    QTest::newRow("same model, different classes")
        << Devices{receiver(1, ModelA), receiver(2, ModelA)} << false << QList<int>{ModelA, ModelA} << 2;
    // A receiver of the same model as a listed cable gets no tile, while receivers of other models
    // keep theirs.
    QTest::newRow("cable beats its receiver")
        << Devices{receiver(4, ModelA), cable(ModelA)} << false << QList<int>{ModelA} << 2;
    QTest::newRow("cable A, receiver A, receiver B")
        << Devices{cable(ModelA), receiver(1, ModelA), receiver(2, ModelB)} << false << QList<int>{ModelA, ModelB}
        << 3;
    QTest::newRow("cable A keeps receivers of B") << Devices{cable(ModelA), receiver(8, ModelB), receiver(8, ModelA)}
                                                  << false << QList<int>{ModelA, ModelB} << 3;
}

void TestDialogChange::duplicatesAndCable()
{
    QFETCH(Devices, devices);
    QFETCH(bool, notice);
    QFETCH(QList<int>, shownMids);
    QFETCH(int, found);
    attachAll(devices);
    DialogChange* page = makePage();

    QCOMPARE(m_modal->classNames(), notice ? QStringList{"QuestiondialogB"} : QStringList{});
    QCOMPARE(TileButtons.size(), shownMids.size());
    QCOMPARE(FoundDevicesCopy.size(), found);
    // After the notice the page shows only its hint: no arrows and no tile page.
    if (notice) {
        QVERIFY(!child(page, "label_2")->isHidden());
        QVERIFY(child(page, "label_3")->isHidden());
        QVERIFY(child(page, "RightButton")->isHidden());
        QVERIFY(child(page, "LeftButton")->isHidden());
        QCOMPARE(page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->count(), 0);
        return;
    }
    QCOMPARE(FoundDevices.size(), shownMids.size());
    for (int i = 0; i < shownMids.size(); ++i)
        QCOMPARE(int(FoundDevices.at(i).ids >> 8), shownMids.at(i));
    // Every scanned device stays in the copy exactly once.
    QSet<QString> paths;
    for (const DeviceAllInfo& device : qAsConst(FoundDevicesCopy))
        paths.insert(device.path);
    QCOMPARE(paths.size(), found);
    // A refreshed tile writes its device back to both lists, found by path in the copy.
    const int last = FoundDevices.size() - 1;
    // The last tile's device is taken offline in the simulator before its icons are refreshed;
    // afterwards a wired device may still read online, a receiver must not.
    HIDUsbSim::setOnline(HIDUsbSim::handleOf(FoundDevices.at(last).path.toUtf8()), false);
    DialogChange::UpdateOnlineIcons(last);
    QVERIFY(!FoundDevices.at(last).online || FoundDevices.at(last).wired);
    for (const DeviceAllInfo& device : qAsConst(FoundDevicesCopy)) {
        if (device.path == FoundDevices.at(last).path)
            QCOMPARE(device.online, FoundDevices.at(last).online);
    }
}

void TestDialogChange::uncataloguedTiles_data()
{
    QTest::addColumn<Device>("device");
    QTest::addColumn<QString>("icon");
    // An uncatalogued device still gets the connection icon of its kind: wireless for a receiver,
    // USB for a cable.
    QTest::newRow("uncatalogued receiver") << receiver(4, ModelA, ForeignCid) << QStringLiteral("OnLineWifi.png");
    QTest::newRow("uncatalogued cable") << cable(0x40) << QStringLiteral("OnLineUsb.png");
}

void TestDialogChange::uncataloguedTiles()
{
    QFETCH(Device, device);
    QFETCH(QString, icon);
    const int handle = HIDUsbSim::attach(device);
    makePage();
    // An uncatalogued device's drive index equals the catalogue size, one past the last group.
    QCOMPARE(FoundDevices.at(0).driveIndex, CatalogueSize);
    QVERIFY(shows(TileButtons.at(0), "Unknow.png"));
    QVERIFY(!TileConnectionIcons.at(0)->isHidden());
    QVERIFY(shows(TileConnectionIcons.at(0), icon));
    // Its mode stays 0, so even a cable carries the 1 kHz badge.
    QCOMPARE(TileRateBadges.size(), 1);
    QVERIFY(shows(TileRateBadges.at(0), "1KHz.png"));
    // Going offline never switches its picture.
    HIDUsbSim::setOnline(handle, false);
    HIDUsbSim::setPower(handle, false);
    DialogChange::UpdateOnlineIcons(0);
    QVERIFY(shows(TileButtons.at(0), "Unknow.png"));
    QVERIFY(!TileConnectionIcons.at(0)->isHidden());
}

// The icon at an uncatalogued device's top right is its connection icon alone: the offline icon lies under it,
// on a tile new at the first scan as on one that stood while the device was an offline receiver of the catalogue.
void TestDialogChange::uncataloguedTileShowsNoOfflineIcon_data()
{
    QTest::addColumn<bool>("standing");
    QTest::newRow("new tile") << false;
    QTest::newRow("standing tile") << true;
}

void TestDialogChange::uncataloguedTileShowsNoOfflineIcon()
{
    QFETCH(bool, standing);
    // With the default customer the receiver is catalogued and, unpowered, starts offline; with
    // the foreign customer it is uncatalogued from the first scan.
    Device device = receiver(4, ModelA, standing ? HIDUsbSim::DefaultCid : ForeignCid);
    device.mousePowered = false;
    const int handle = HIDUsbSim::attach(device);
    makePage();
    QLabel* const offline = TileOfflineIcons.at(0);
    if (standing) {
        QVERIFY(shows(TileButtons.at(0), "DisOnlin0.png"));
        QVERIFY(offline->isVisible());
        // It stops identifying itself: the next scan lists it, on the same path, as uncatalogued.
        HIDUsbSim::setZeroAnswers(handle, 1000);
        // The callback only marks a rescan as due; it runs later from the event loop, so RescanDue
        // turning false is awaited.
        DialogChange::UsbChangedCallback();
        QTRY_VERIFY(!DialogChange::RescanDue());
        // Tile 0 still has the same offline icon widget: the rescan kept the tile instead of
        // building a new one.
        QCOMPARE(TileOfflineIcons.value(0), offline);
    }
    QCOMPARE(FoundDevices.at(0).driveIndex, CatalogueSize);
    QVERIFY(shows(TileButtons.at(0), "Unknow.png"));
    QVERIFY(TileConnectionIcons.at(0)->isVisible());
    QVERIFY(!offline->isVisible());
}

// A rescan shows the first tile page with its arrows, from the last page too, whether or not the devices
// changed.
void TestDialogChange::rescanShowsTheFirstTilePage_data()
{
    QTest::addColumn<Devices>("arriving");
    QTest::newRow("the same devices") << Devices{};
    // The eighth distinct receiver, model B at 8 kHz; eight tiles still fit in three tile pages.
    QTest::newRow("one device more") << Devices{distinctReceivers(8).last()};
}

void TestDialogChange::rescanShowsTheFirstTilePage()
{
    QFETCH(Devices, arriving);
    attachAll(distinctReceivers(7));
    DialogChange* page = makePage();
    auto* stack = page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->count(), 3);
    // Two clicks of the right arrow reach the last page, where the right arrow hides and the left
    // one shows.
    QTest::mouseClick(child(page, "RightButton"), Qt::LeftButton);
    QTest::mouseClick(child(page, "RightButton"), Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), 2);
    QVERIFY(child(page, "RightButton")->isHidden());
    QVERIFY(!child(page, "LeftButton")->isHidden());

    attachAll(arriving);
    DialogChange::UsbChangedCallback();
    QCoreApplication::processEvents(); // the calls of the attaches
    QTRY_VERIFY(!DialogChange::RescanDue());

    QCOMPARE(TileButtons.size(), 7 + arriving.size());
    QCOMPARE(stack->count(), 3);
    // Whatever page was shown before, the rescan leaves page 0 current, with only the right arrow
    // showing.
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(TileButtons.at(0)->isVisible());
    QVERIFY(!child(page, "RightButton")->isHidden());
    QVERIFY(child(page, "LeftButton")->isHidden());
}

void TestDialogChange::largeCatalogueCounts()
{
    // Twenty models: catalogue index 19 and the uncatalogued column 20 lie beyond a 15-column table.
    QList<int> mids;
    for (int mid = 1; mid <= 20; ++mid)
        mids << mid;
    useCatalogue(mids);
    // Model 21 is outside the twenty groups and is listed at the uncatalogued index 20; the two
    // cables of model 20 make the duplicate.
    attachAll({cable(20), receiver(1, 20), cable(21), cable(20)});
    makePage();
    QCOMPARE(CatalogueSize, 20);
    QCOMPARE(m_modal->classNames(), QStringList{"QuestiondialogB"}); // the two cables of model 20

    // The watch is stopped and the simulator emptied before the second page, so only the three
    // devices attached next are scanned.
    StopUsbChanged();
    HIDUsbSim::resetEmpty();
    attachAll({cable(20), receiver(1, 20), cable(21)});
    m_modal->clear();
    makePage();
    QVERIFY(m_modal->shown.isEmpty());
    QCOMPARE(TileButtons.size(), 2); // the receiver of model 20 gives way to its cable
    // Index 19 is the last of the twenty groups, and the cable of model 21 follows at 20.
    QCOMPARE(FoundDevices.at(0).driveIndex, 19);
    QCOMPARE(FoundDevices.at(1).driveIndex, 20);
}

void TestDialogChange::hugeDeviceTotalCostsNothing()
{
    // A foreign mouse makes the scan look through the whole catalogue; only the groups that exist count.
    HIDUsbSim::attach(cable(ModelA, ForeignCid));
    // Each call destroys the old page, loads the two models with the given DeviceTotal, builds a
    // page and returns its first scan's library calls as name(args) lines.
    const auto firstScan = [this](const QString& deviceTotal) {
        StopUsbChanged();
        m_page.reset();
        useCatalogue({ModelA, ModelB}, deviceTotal);
        HIDUsbSim::clearCalls();
        makePage();
        QStringList calls;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls())
            calls << call.name + QLatin1Char('(') + call.args.join(QLatin1Char(',')) + QLatin1Char(')');
        return calls;
    };
    const QStringList withTwo = firstScan(QStringLiteral("2"));
    QCOMPARE(CatalogueSize, 2);
    QCOMPARE(TileButtons.size(), 1);
    QCOMPARE(FoundDevices.at(0).driveIndex, 2);
    // A DeviceTotal of 2147483647 gives exactly the calls of a DeviceTotal of 2, so the scan's
    // work follows the groups present, not that number.
    QCOMPARE(firstScan(QStringLiteral("2147483647")), withTwo);
    QCOMPARE(CatalogueSize, 2);
    QCOMPARE(TileButtons.size(), 1);
    QCOMPARE(FoundDevices.at(0).driveIndex, 2);
}

void TestDialogChange::enteringTileRefreshesIt()
{
    // The offline tooltip is these two texts joined by a newline.
    OfflineTip1 = QStringLiteral("Mouse asleep");
    OfflineTip2 = QStringLiteral("Move it");
    const Devices devices = distinctReceivers(5);
    attachAll(devices);
    DialogChange* page = makePage();
    QVERIFY(shows(TileButtons.at(4), "OnLine0.png"));
    // The simulator handle of the device behind tile 4, found by its path.
    const int handle = HIDUsbSim::handleOf(FoundDevices.at(4).path.toUtf8());
    HIDUsbSim::setOnline(handle, false);

    // Entering tile 4 asks the library again about that one device and redraws only its tile and
    // icons.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(page->findChild<mytoolButtonEnter*>(QStringLiteral("btn4")), &enter);
    QVERIFY(shows(TileButtons.at(4), "DisOnlin0.png"));
    QVERIFY(!TileOfflineIcons.at(4)->isHidden());
    QVERIFY(TileConnectionIcons.at(4)->isHidden());
    QCOMPARE(TileOfflineIcons.at(4)->toolTip(), QStringLiteral("Mouse asleep\nMove it"));
    QVERIFY(!FoundDevices.at(4).online);
    // The other tiles were not asked again.
    QVERIFY(shows(TileButtons.at(3), "OnLine0.png"));

    HIDUsbSim::setOnline(handle, true);
    HIDUsbSim::clearCalls();
    // Leaving a tile makes no library call; entering it again brings the online picture back.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(TileButtons.at(4), &leave);
    QVERIFY(HIDUsbSim::calls().isEmpty());
    QApplication::sendEvent(TileButtons.at(4), &enter);
    QVERIFY(shows(TileButtons.at(4), "OnLine0.png"));
    QVERIFY(TileOfflineIcons.at(4)->isHidden());
}

void TestDialogChange::updateOnlineIconsPastTheListDoesNothing()
{
    attachAll(distinctReceivers(2));
    makePage();
    HIDUsbSim::clearCalls();
    // Indices 2 and -1 lie outside a two-device list; neither asks the library nor changes the
    // list.
    DialogChange::UpdateOnlineIcons(2);
    DialogChange::UpdateOnlineIcons(-1);
    QVERIFY(HIDUsbSim::calls().isEmpty());
    QCOMPARE(FoundDevices.size(), 2);
}

void TestDialogChange::repairHintFollowsEveryScan()
{
    // Each row of DialogChangeTexts is one language: item 0 is the hint with no repair pending,
    // item 1 the label_3 text, and item 2 the hint while a repair record exists.
    DialogChangeTexts = {{"Connect your gear", "Click to enter", "Repair waiting", "a", "b", "c", "d", "e", "f"}};
    Registry::setValue(RepairKey, QStringLiteral("UpdateFailInfo"), QStringLiteral("1,4,43,17"));
    DialogChange* page = makePage();
    auto* hint = page->findChild<QLabel*>(QStringLiteral("label_2"));
    QVERIFY(child(page, "Repair")->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Repair waiting"));

    // A second language with only its first three items.
    DialogChangeTexts << QStringList{"Verbinden", "Klicken", "Reparatur"};
    emit PostMsg::Instance()->SigAllLanguage(1);
    QCOMPARE(hint->text(), QStringLiteral("Reparatur"));

    Registry::remove(RepairKey, QStringLiteral("UpdateFailInfo"));
    // With the record gone the callback hides the repair button and gives the plain hint at once,
    // in the language then current.
    DialogChange::UsbChangedCallback();
    QVERIFY(!child(page, "Repair")->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Verbinden"));
    emit PostMsg::Instance()->SigAllLanguage(0);
    QCOMPARE(hint->text(), QStringLiteral("Connect your gear"));
}

void TestDialogChange::repairButtonOnlyForARecordThatParses_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("repair");
    // The record counts only as four comma-separated items; among the tested rows, second items of
    // 1, 4 and 8 show the button, while 3, an empty item, three or five items, or other text show
    // none.
    QTest::newRow("receiver image, 4 kHz") << "211,4,43,17" << true;
    QTest::newRow("mouse image, 8 kHz") << "210,8,43,17" << true;
    QTest::newRow("1 kHz") << "211,1,1,2" << true;
    QTest::newRow("no record") << "" << false;
    QTest::newRow("a class no receiver has") << "211,3,43,17" << false;
    QTest::newRow("class missing") << "211,,43,17" << false;
    QTest::newRow("three items") << "211,4,43" << false;
    QTest::newRow("five items") << "211,4,43,17,1" << false;
    QTest::newRow("not a record") << "repair me" << false;
}

void TestDialogChange::repairButtonOnlyForARecordThatParses()
{
    // The button opens a dialog whose upgrade flashes what the record names: a damaged one names nothing.
    QFETCH(QString, record);
    QFETCH(bool, repair);
    DialogChangeTexts = {{"Connect your gear", "Click to enter", "Repair waiting", "a", "b", "c", "d", "e", "f"}};
    // An empty record writes no registry value at all.
    if (!record.isEmpty())
        Registry::setValue(RepairKey, QStringLiteral("UpdateFailInfo"), record);
    DialogChange* page = makePage();
    auto* hint = page->findChild<QLabel*>(QStringLiteral("label_2"));
    QCOMPARE(child(page, "Repair")->isVisible(), repair);
    QCOMPARE(hint->text(), repair ? QStringLiteral("Repair waiting") : QStringLiteral("Connect your gear"));

    // Each scan asks again, and so does the main window when it first shows.
    DialogChange::UsbChangedCallback();
    QCOMPARE(child(page, "Repair")->isVisible(), repair);
    QCOMPARE(hint->text(), repair ? QStringLiteral("Repair waiting") : QStringLiteral("Connect your gear"));
    page->ApplyRepairHint();
    QCOMPARE(child(page, "Repair")->isVisible(), repair);
}

void TestDialogChange::openRepairDialogChecksAgain_data()
{
    // SigRepairCheckUpdate goes out from a scan only when a repair dialog is registered, is shown
    // and no repair upgrade runs.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("checks");
    QTest::newRow("no dialog yet") << false << false << false << 0;
    QTest::newRow("hidden") << true << false << false << 0;
    QTest::newRow("shown") << true << true << false << 1;
    QTest::newRow("shown while a repair runs") << true << true << true << 0;
}

void TestDialogChange::openRepairDialogChecksAgain()
{
    QFETCH(bool, exists);
    QFETCH(bool, shown);
    QFETCH(bool, running);
    QFETCH(int, checks);
    makePage();
    QDialog repair;
    // The registered function reports whether the dialog is visible; with none registered the page
    // knows of no repair dialog.
    if (exists)
        SetUpdateRepairDialogShown([&repair] { return repair.isVisible(); });
    repair.setVisible(shown);
    RepairUpgradeRunning = running;
    QSignalSpy spy(PostMsg::Instance(), &PostMsg::SigRepairCheckUpdate);
    DialogChange::UsbChangedCallback();
    // The check is emitted during the callback itself, so both settings are reset right after it,
    // before the count is compared, and later cases see no repair dialog.
    SetUpdateRepairDialogShown({});
    RepairUpgradeRunning = false;
    QCOMPARE(spy.count(), checks);
}

void TestDialogChange::languageRestylesOfflineIcons()
{
    // Items 5 and 6 make the offline tooltip, item 1 the label_3 text and item 8
    // NewestFirmwareText, in each of two languages.
    DialogChangeTexts = {{"c0", "c1", "c2", "c3", "c4", "Asleep", "Wake it", "c7", "Newest"},
                         {"k0", "k1", "k2", "k3", "k4", "Schlaf", "Weck sie", "k7", "Neu"}};
    attachAll(distinctReceivers(2));
    DialogChange* page = makePage();
    QCOMPARE(TileOfflineIcons.at(1)->toolTip(), QStringLiteral("Asleep\nWake it"));
    // Switching to language 1 restyles every offline icon, tile 0 included, and updates the label
    // and the firmware text.
    emit PostMsg::Instance()->SigAllLanguage(1);
    QCOMPARE(TileOfflineIcons.at(0)->toolTip(), QStringLiteral("Schlaf\nWeck sie"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label_3"))->text(), QStringLiteral("k1"));
    QCOMPARE(NewestFirmwareText, QStringLiteral("Neu"));
}

void TestDialogChange::hotPlugBurstEndsAsEachCallRescanned_data()
{
    QTest::addColumn<Devices>("before");
    QTest::addColumn<PlugScript>("script");
    QTest::addColumn<QStringList>("tiles"); // picture, icon and badge of each tile at the end
    // A step with a device attaches it; a step with only a number detaches a device counted from
    // the end of the attached list, 1 being the last.
    const Devices receivers = distinctReceivers(8);
    const QString cableTile = QStringLiteral("OnLine0.png OnLineUsb.png -");
    const auto receiverTile = [](int khz) { return QStringLiteral("OnLine0.png OnLineWifi.png %1KHz.png").arg(khz); };
    // The four receivers are all of model A, so each gives way to the cable of model A and a
    // single cable tile remains.
    QTest::newRow("attaches spill onto a second page")
        << Devices{cable(ModelA)}
        << PlugScript{{receivers.at(0)}, {receivers.at(1)}, {receivers.at(2)}, {receivers.at(3)}}
        << QStringList{cableTile};
    // The fourth from the end of the five receivers is model A's 2 kHz one; the expected looks, 1,
    // 1, 4 and 8 kHz, are those of the four that stay.
    QTest::newRow("one of five leaves from the middle of the first page")
        << receivers.mid(0, 5) << PlugScript{{{}, 4}}
        << QStringList{receiverTile(1), receiverTile(1), receiverTile(4), receiverTile(8)};
    QTest::newRow("every device leaves") << receivers.mid(0, 2) << PlugScript{{{}, 1}, {{}, 1}} << QStringList{};
    QTest::newRow("a cable comes for its receiver")
        << Devices{receivers.at(0)} << PlugScript{{cable(ModelA)}} << QStringList{cableTile};
    // Two hundred times one of model B's receivers comes and the last device leaves again; then
    // model B's 8 kHz receiver comes for good beside the first three.
    PlugScript storm;
    for (int i = 0; i < 200; ++i)
        storm << PlugStep{receivers.at(4 + i % 4)} << PlugStep{{}, 1};
    storm << PlugStep{receivers.at(7)};
    QTest::newRow("a receiver comes and goes two hundred times")
        << receivers.mid(0, 3) << storm
        << QStringList{receiverTile(1), receiverTile(2), receiverTile(4), receiverTile(8)};
    // Unidentified at the first scan, the cable mouse is listed as a wireless 1 kHz device; by the next scan it
    // answers. The receiver that comes is dropped behind the cable, so the same devices stay listed.
    Device silentAtFirst = cable(ModelA);
    // Ten empty answers leave it unidentified at the first scan, as the identification rows show.
    silentAtFirst.zeroAnswers = 10;
    QTest::newRow("a mouse identifies itself at a later scan")
        << Devices{silentAtFirst, receiver(4, ModelB)} << PlugScript{{receiver(1, ModelA)}}
        << QStringList{cableTile, receiverTile(4)};
}

void TestDialogChange::hotPlugBurstEndsAsEachCallRescanned()
{
    QFETCH(Devices, before);
    QFETCH(PlugScript, script);
    QFETCH(QStringList, tiles);

    // Each call served before the next arrives: every one rescans.
    attachAll(before);
    // The handles the script detaches from, in attach order.
    QList<int> attached = HIDUsbSim::handles();
    makePage();
    for (const PlugStep& step : script) {
        runScript({step}, attached);
        QCoreApplication::processEvents(); // the call
        QTRY_VERIFY(!DialogChange::RescanDue());
    }
    // The page's state after each call was rescanned on its own, to be matched by the burst below.
    const QStringList eachRescanned = pageState(m_page.get());
    QCOMPARE(tileLooks(), tiles);

    // The same calls in one burst, queued before the page is served.
    StopUsbChanged();
    HIDUsbSim::resetEmpty();
    attachAll(before);
    attached = HIDUsbSim::handles();
    DialogChange* page = makePage();
    // Tiles keyed by device path, to check that a device which stays keeps its tile widget through
    // the burst.
    QMap<QString, mytoolButtonEnter*> tilesBefore;
    for (int i = 0; i < FoundDevices.size(); ++i)
        tilesBefore.insert(FoundDevices.at(i).path, TileButtons.at(i));
    const int tilesMade = page->findChildren<mytoolButtonEnter*>().size();
    HIDUsbSim::clearCalls();
    runScript(script, attached);
    QCoreApplication::processEvents(); // the calls
    QTRY_VERIFY(!DialogChange::RescanDue());

    QCOMPARE(pageState(page), eachRescanned);
    QCOMPARE(tileLooks(), tiles);
    // The calls joined: a scan for the first and one for all the rest.
    QVERIFY(libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId")) <= 2 * ScreenPanelPids.size());
    // A device that stayed kept its tile.
    for (int i = 0; i < FoundDevices.size(); ++i) {
        if (tilesBefore.contains(FoundDevices.at(i).path))
            QCOMPARE(TileButtons.at(i), tilesBefore.value(FoundDevices.at(i).path));
    }
    // Nothing piles up: no more tiles than the most devices ever listed at once, nothing left to delete.
    int most = before.size();
    int listed = before.size();
    // For the storm row the count starts at three, goes to four and back two hundred times and
    // ends at four, so most is four.
    for (const PlugStep& step : script)
        most = qMax(most, listed += step.detachBack > 0 ? -1 : 1);
    // tilesMade admits the tile widgets the page already held before the burst; the bound must
    // hold before and after the deferred deletions run.
    QVERIFY(page->findChildren<mytoolButtonEnter*>().size() <= qMax(most, tilesMade));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page->findChildren<mytoolButtonEnter*>().size() <= qMax(most, tilesMade));
}

void TestDialogChange::tenRebuildsConnectEachTileOnce()
{
    attachAll(firstTileUnopenable(4));
    DialogChange* page = makePage();
    // Ten callbacks in a row; afterwards the page still holds four tile widgets on two tile pages.
    for (int i = 0; i < 10; ++i)
        DialogChange::UsbChangedCallback();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(page->findChildren<mytoolButtonEnter*>().size(), 4);
    QCOMPARE(page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->count(), 2);

    QSignalSpy clicks(PostMsg::Instance(), &PostMsg::SigSetver);
    QTest::mouseClick(TileButtons.at(0), Qt::LeftButton);
    // One click sends SigSetver exactly once, with 6, so no rebuild left the tile connected twice.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 6);
}

void TestDialogChange::rebuildDuringClickIsDeferred()
{
    attachAll(firstTileUnopenable(4));
    DialogChange* page = makePage();
    mytoolButtonEnter* clicked = TileButtons.at(0);
    const QList<mytoolButtonEnter*> before = TileButtons;
    int scansDuring = -1;
    bool tileIntact = false;
    int clicks = 0;
    // A notice in the click handler runs a nested loop; hot-plug calls arrive in it and directly.
    const auto connection = connect(PostMsg::Instance(), &PostMsg::SigSetver, this, [&] {
        ++clicks;
        // scansDuring counts the search calls made between the detach and the end of the handler;
        // it is expected to stay 0 while the click runs.
        const int scans = libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId"));
        HIDUsbSim::detach(HIDUsbSim::handles().constLast());
        QCoreApplication::processEvents();
        DialogChange::UsbChangedCallback();
        QCoreApplication::processEvents();
        scansDuring = libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId")) - scans;
        // The tile list must be unchanged, the clicked tile still showing and four devices still
        // listed at the end of the handler.
        tileIntact = TileButtons == before && !clicked->isHidden() && FoundDevices.size() == 4;
    });
    QTest::mouseClick(clicked, Qt::LeftButton);
    disconnect(connection);
    QCOMPARE(clicks, 1);
    QCOMPARE(scansDuring, 0);
    QVERIFY(tileIntact);

    // Afterwards one rescan replaces the tiles.
    const int scans = libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId"));
    QTRY_COMPARE(TileButtons.size(), 3);
    QCoreApplication::processEvents();
    // The rescan after the click makes six search calls with the shipped configuration.
    QCOMPARE(libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId")) - scans, 6);
    QCOMPARE(FoundDevices.size(), 3);
    // The gone device's tile is put aside, hidden, for the next device; the three that stay keep theirs.
    QCOMPARE(TileButtons, before.mid(0, 3));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Four tile widgets remain after the deferred deletions, the gone device's one hidden.
    QCOMPARE(page->findChildren<mytoolButtonEnter*>().size(), 4);
    QVERIFY(before.at(3)->isHidden());
}

void TestDialogChange::deferredRescanDroppedWhenDevicePagesOpen()
{
    attachAll(firstTileUnopenable(2));
    QStackedWidget stack;
    // A plain widget shown as the device pages, beside the selection page in the same stack.
    auto* devicePages = new QWidget(&stack);
    stack.addWidget(new DialogChange(nullptr)); // the stack owns the page here

    stack.addWidget(devicePages);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    const QList<mytoolButtonEnter*> before = TileButtons;

    // During the click the stack switches to the device pages and a device leaves meanwhile; with
    // the device pages current, the put-off rescan must not run.
    const auto connection = connect(PostMsg::Instance(), &PostMsg::SigSetver, this, [&] {
        stack.setCurrentWidget(devicePages);
        HIDUsbSim::detach(HIDUsbSim::handles().constLast());
        QCoreApplication::processEvents();
    });
    QTest::mouseClick(TileButtons.at(0), Qt::LeftButton);
    disconnect(connection);
    const int scans = libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId"));
    // What the click left queued (the deferred rescan, hot-plug calls) runs now.
    QCoreApplication::sendPostedEvents();
    // waitIdle returns once the simulator's pending calls went out; the second pass runs what they
    // posted.
    QVERIFY(HIDUsbSim::waitIdle());
    QCoreApplication::sendPostedEvents();
    // No search call was made and the tiles stand as before.
    QCOMPARE(libraryCalls(QStringLiteral("UsbFinderC_FindHidDevicesByDefaultDeviceId")), scans);
    QCOMPARE(TileButtons, before);
}

void TestDialogChange::duplicateNoticeWaitsUntilThePageShows()
{
    // The first scan runs while the page is built, before the window shows: the notice waits for the page
    // and is centred over it, instead of standing alone where the unshown page happens to be.
    HIDUsbSim::attach(cable(ModelB));
    HIDUsbSim::attach(cable(ModelB));
    QRect placed;
    m_modal->inspect = [&](QDialog& dialog) { placed = dialog.geometry(); };
    // Built without being shown; its first scan meets the two cables of model B.
    m_page = std::make_unique<DialogChange>(nullptr);
    QCoreApplication::processEvents();
    // No notice shows while the page is unshown.
    QVERIFY(m_modal->shown.isEmpty());
    m_page->move(200, 150);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTRY_COMPARE(m_modal->classNames(), QStringList{"QuestiondialogB"});
    // The notice's centre must lie within a pixel of the page's centre in global coordinates.
    const QRect page(m_page->mapToGlobal(QPoint(0, 0)), m_page->size());
    QVERIFY(qAbs(placed.center().x() - page.center().x()) <= 1);
    QVERIFY(qAbs(placed.center().y() - page.center().y()) <= 1);
    // Shown once: showing the page again brings no second notice.
    m_page->hide();
    m_page->show();
    QCoreApplication::processEvents();
    QCOMPARE(m_modal->shown.size(), 1);
}

void TestDialogChange::hotPlugDuringDuplicateNoticeRescansAfter()
{
    const int first = HIDUsbSim::attach(cable(ModelB));
    HIDUsbSim::attach(cable(ModelB));
    bool listsKept = false;
    // While the first notice is open, one cable is unplugged and events run; the lists must still
    // hold both devices then.
    m_modal->inspect = [&](QDialog&) {
        // Any later notice does nothing here, so the detach happens once.
        if (m_modal->shown.size() > 1)
            return;
        HIDUsbSim::detach(first);
        QCoreApplication::processEvents();
        listsKept = FoundDevices.size() == 2 && FoundDevicesCopy.size() == 2;
    };
    makePage();
    QVERIFY(listsKept);
    QCOMPARE(m_modal->classNames(), QStringList{"QuestiondialogB"});
    // After the notice closes a rescan follows: one tile, one device in the copy, and no second
    // notice.
    QTRY_COMPARE(TileButtons.size(), 1);
    QCOMPARE(FoundDevicesCopy.size(), 1);
    QCOMPARE(m_modal->shown.size(), 1);
}

void TestDialogChange::pictureToolSlots()
{
    attachAll(distinctReceivers(7));
    DialogChange* page = makePage();
    auto* stack = page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    // on_pushButton_9_clicked brings the stack from page 0 to page 2, and on_pushButton_7_clicked
    // from there to page 1.
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_9_clicked"));
    QCOMPARE(stack->currentIndex(), 2);
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_7_clicked"));
    QCOMPARE(stack->currentIndex(), 1);

    const QDir home = QDir::home();
    // Without test2.bin in the home folder no image.png is written.
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_2_clicked"));
    QVERIFY(!home.exists(QStringLiteral("image.png")));
    // From a two-byte file the tool still writes a 320 by 172 picture: the first pixel comes from
    // the two bytes and the next one is black.
    QVERIFY(TestFiles::write(home.filePath(QStringLiteral("test2.bin")), QByteArray("\x00\xF8", 2)));
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_2_clicked"));
    const QImage image(home.filePath(QStringLiteral("image.png")));
    QCOMPARE(image.size(), QSize(320, 172));
    QCOMPARE(image.pixelColor(0, 0), QColor(248, 0, 0));
    QCOMPARE(image.pixelColor(1, 0), QColor(Qt::black));

    // PNG to RGB565: the save dialog's answer gets the padded pixels; a cancel writes nothing.
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(QColor(0, 0, 255));
    QVERIFY(square.save(home.filePath(QStringLiteral("12.png"))));
    QString answer;
    QStringList asked;
    // FilePicker answers from this lambda instead of a dialog; each ask is recorded as mode,
    // caption and filter, and the previous answerer is put back afterwards.
    const auto previous = FilePicker::setAnswer([&](FilePicker::Mode mode, const QString& caption, const QString& filter) {
        asked << QStringLiteral("%1 %2 %3").arg(int(mode)).arg(caption, filter);
        return answer;
    });
    // The first call gets an empty answer, as a cancel, and writes nothing; the second one writes
    // out.bin.
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_clicked"));
    answer = home.filePath(QStringLiteral("out.bin"));
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_clicked"));
    FilePicker::setAnswer(previous);
    const QString saveAsked = QStringLiteral("%1 FileSave File(*.bin)").arg(int(FilePicker::Mode::Save));
    QCOMPARE(asked, (QStringList{saveAsked, saveAsked}));
    QFile out(answer);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray pixels = out.readAll();
    // 10 by 10 pixels at two bytes each make 200 bytes; the file is padded with zeros to 1024, so
    // the 824 bytes from offset 200 are zero.
    QCOMPARE(pixels.size(), 1024);
    QCOMPARE(pixels.left(2), QByteArray("\x1F\x00", 2));
    QCOMPARE(pixels.mid(200), QByteArray(824, '\0'));
    // Only out.bin and test2.bin are .bin files in the home folder, so the cancel wrote none.
    QCOMPARE(home.entryList({QStringLiteral("*.bin")}), (QStringList{QStringLiteral("out.bin"), QStringLiteral("test2.bin")}));

    QVERIFY(TestFiles::write(
        home.filePath(QStringLiteral("test.xml")),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><你好>a</你好><你好>b</你好><x/></root>")
            .toUtf8()));
    // The two slots rewrite test.xml in place: the non-ASCII element names are gone, the second
    // element reads as element 15, and children are indented by four spaces.
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_4_clicked"));
    QVERIFY(QMetaObject::invokeMethod(page, "on_pushButton_5_clicked"));
    QFile xml(home.filePath(QStringLiteral("test.xml")));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(xml.readAll());
    QVERIFY2(!text.contains(QStringLiteral("你好")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("<15>b</15>")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("    <x/>")));
}

// The tools' files in the home folder are read only when they are regular files: a fifo there is a file that
// cannot be read, and nothing is made of it.
void TestDialogChange::pictureToolFifos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("slot");
    QTest::newRow("RGB565 file") << QStringLiteral("test2.bin") << QStringLiteral("on_pushButton_2_clicked");
    QTest::newRow("picture") << QStringLiteral("12.png") << QStringLiteral("on_pushButton_clicked");
    QTest::newRow("XML file") << QStringLiteral("test.xml") << QStringLiteral("on_pushButton_4_clicked");
}

void TestDialogChange::pictureToolFifos()
{
    QFETCH(QString, name);
    QFETCH(QString, slot);
    attachAll(distinctReceivers(1));
    DialogChange* page = makePage();
    const QDir home = QDir::home();
    QFile::remove(home.filePath(name));
    const QStringList before = TestFiles::filesUnder(home.path());
    // The fifo takes the place of the tool's file; the check below expects that nothing ever
    // released it.
    const FifoWatch fifo(home.filePath(name));
    QVERIFY(fifo.made());
    QStringList asked;
    // The picker must not be asked at all: the tool stops before it would choose an output file.
    const auto previous = FilePicker::setAnswer([&](FilePicker::Mode, const QString& caption, const QString&) {
        asked << caption;
        return home.filePath(QStringLiteral("out.bin"));
    });
    const bool invoked = QMetaObject::invokeMethod(page, slot.toLatin1().constData());
    FilePicker::setAnswer(previous);
    QVERIFY(invoked);
    QVERIFY2(!fifo.released(), "the tool never waited on the fifo");
    QCOMPARE(asked, QStringList());
    QStringList after = TestFiles::filesUnder(home.path());
    // The fifo was made after the first listing, so its name is taken out before the two listings
    // are compared.
    after.removeAll(name);
    QCOMPARE(after, before);
}

VVM_TEST_MAIN(TestDialogChange)
#include "TestDialogChange.moc"
