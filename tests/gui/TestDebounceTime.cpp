/*
 * Tests the combo-box debounce frame, DebounceTime, against a simulated cable mouse served through
 * the USB server. The mouse is selected and the server started once for the class. Before each
 * test, init resets process state, writes a factory record with debounce 10 to both the device's
 * active profile and the current data map, and builds a fresh frame set to 10 while sending is
 * off. It then clears the call log. Tests vary the send permission, the fill flag and the
 * connection, and compare the device's stored value, the local map, the list's index and the
 * dialogs or offline signals in order.
 */
#include "HIDUsbSim.h"
#include "buttons/DebounceTime.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>

#include <memory>

namespace
{

    // The debounce value that both the device and the frame start each test with; rows that expect
    // no send expect it unchanged.
    constexpr int StartValue = 10;
} // namespace

class TestDebounceTime : public QObject
{
    Q_OBJECT

private:
    int mouse = -1;
    // Rebuilt in init and dropped in cleanup, so every test gets a frame with fresh state.
    std::unique_ptr<DebounceTime> frame;

    // Looked up by object name on each call rather than cached, since the frame is replaced for
    // every test.
    QComboBox* list() const
    {
        return frame->findChild<QComboBox*>(QStringLiteral("Debunce"));
    }

    uint8_t deviceDebounce() const
    {
        // Reads what the simulated device holds in its active profile, independent of the
        // program's local map.
        const HIDUsbSim::Device device = HIDUsbSim::device(mouse);
        return device.profiles[device.activeProfile].debounce;
    }

private Q_SLOTS:
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
        mouse = SimDevices::selectPid(HIDUsbSim::CablePidModel1);
        QVERIFY(mouse >= 0);
        const QByteArray path = HIDUsbSim::path(mouse);
        // A failed start makes QVERIFY fail initTestCase, so no test runs without the server.
        // Events from the server are ignored.
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
    }
    void cleanupTestCase()
    {
        UsbServer_Exit();
    }

    void init()
    {
        ResetProcessState();
        FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid);
        record.debounce = StartValue;
        // Putting the record in the active profile means deviceDebounce reads 10 until a send
        // changes it.
        HIDUsbSim::modify(mouse, [&](HIDUsbSim::Device& device) { device.profiles[device.activeProfile] = record; });
        SetCurrentDevicePath(HIDUsbSim::path(mouse));
        // The local map matches the device, so changeOfEntry can require both to hold the same
        // value after every row.
        SetCurrentDataMap(record);
        frame = std::make_unique<DebounceTime>(nullptr);
        frame->SetDebounceIndex(StartValue); // UiMaySend is clear: nothing goes out
        // The log is cleared after the frame is set, so each test's send count covers only its own
        // calls.
        HIDUsbSim::clearCalls();
    }
    void cleanup()
    {
        frame.reset();
    }

    void formAndLook()
    {
        QCOMPARE(frame->objectName(), "DebounceTime");
        QCOMPARE(frame->size(), QSize(164, 37));
        QComboBox* entries = list();
        QVERIFY(entries);
        QCOMPARE(entries->metaObject()->className(), "QComboBox"); // MyConmboBox has no meta-object of its own
        QCOMPARE(entries->geometry(), QRect(0, 0, 141, 34));
        // The 16 entries cover indexes 0 to 15, so the indexes 20 and -1 in changeOfEntry leave
        // the list with no current item.
        QCOMPARE(entries->count(), 16);
        QCOMPARE(entries->itemText(0), "1ms");
        QCOMPARE(entries->itemText(2), "2ms");
        // This pins the last entry's text exactly as it stands, without a unit.
        QCOMPARE(entries->itemText(15), "15");
        QCOMPARE(entries->maxVisibleItems(), 5);
        QVERIFY(!entries->styleSheet().isEmpty());
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});
        // Only the given index is rewritten, to its number followed by the suffix.
        frame->SetDebounceItemText(3, QStringLiteral(" ms"));
        QCOMPARE(entries->itemText(3), "3 ms");
    }

    // The list's look in the theme colours, letter for letter.
    void sheets()
    {
        CatalogueFixture catalogue;
        // Each of the three theme colours gets distinct numbers from 1 to 9, so every rgb() in the
        // sheet can be traced to its key.
        QVERIFY(catalogue.load("[Option]\nComboxTextColor=1,2,3\nComboxSelectColor=4,5,6\n"
                               "ComboxBackGroundColor=7,8,9\n"));
        const DebounceTime themed(nullptr);
        const auto* entries = themed.findChild<QComboBox*>(QStringLiteral("Debunce"));
        // The pictures resolve under the program folder, so the expected sheet is built from
        // ProgramFolder rather than from a fixed path.
        const QString P = ProgramFolder() + "/Picture/Buttoninterface/";
        QCOMPARE(entries->styleSheet(),
                 "QComboBox{border: 1px solid gray; color: rgb(1,2,3); border-image: url(" + P
                     + "ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; background:rgb(7,8,9);} "
                       "QComboBox::down-arrow{image: url("
                     + P + "Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(" + P
                     + "MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}QComboBox QAbstractItemView "
                       "{outline: 0px solid gray; border: 1px  solid gray;color: rgb(1,2,3); border-image: url("
                     + P + "ComboboxTextBack.png);selection-background-color: rgb(4,5,6); }");
        QCOMPARE(entries->view()->styleSheet(), "QListView::item:selected{background-color: rgb(4,5,6);}"
                                                "QListView::item:hover{background-color: rgb(4,5,6);}");
        // Puts the catalogue back as it was, so later tests do not see these colours.
        catalogue.restore();
    }

    // What a change of entry sends to the mouse, and which notices follow, in order.
    void changeOfEntry_data()
    {
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<bool>("filling");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("deviceValue");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("current");
        const QStringList none;
        const QStringList notice{"LessThree"};
        // For the values tried, 7 and below bring the LessThree notice after the send, while 8 and
        // 15 do not.
        QTest::newRow("8 sent, no notice") << true << false << true << 8 << 1 << 8 << none << 8;
        QTest::newRow("15 sent") << true << false << true << 15 << 1 << 15 << none << 15;
        QTest::newRow("3 sent, then LessThree") << true << false << true << 3 << 1 << 3 << notice << 3;
        QTest::newRow("7 sent, then LessThree") << true << false << true << 7 << 1 << 7 << notice << 7;
        QTest::newRow("0 sent, then LessThree") << true << false << true << 0 << 1 << 0 << notice << 0;
        // Offline, nothing is sent and the device keeps 10. The list still moves to 3, and the
        // offline signal comes before the notice.
        QTest::newRow("3 offline: offline signal, then LessThree")
            << true << false << false << 3 << 0 << StartValue << QStringList{"offline", "LessThree"} << 3;
        // During a fill the value is still sent but the notice is skipped. Offline during a fill,
        // the offline signal is skipped as well.
        QTest::newRow("3 during a fill: sent, no notice") << true << true << true << 3 << 1 << 3 << none << 3;
        QTest::newRow("3 offline during a fill: nothing") << true << true << false << 3 << 0 << StartValue << none << 3;
        QTest::newRow("UiMaySend clear: nothing") << false << false << true << 3 << 0 << StartValue << none << 3;
        // Setting the index the list already has sends nothing and raises nothing.
        QTest::newRow("the current index again: nothing")
            << true << false << true << StartValue << 0 << StartValue << none << StartValue;
        QTest::newRow("20: no entry, nothing sent") << true << false << true << 20 << 0 << StartValue << none << -1;
        QTest::newRow("-1: no entry, nothing sent") << true << false << true << -1 << 0 << StartValue << none << -1;
    }
    void changeOfEntry()
    {
        QFETCH(bool, maySend);
        QFETCH(bool, filling);
        QFETCH(bool, online);
        QFETCH(int, index);
        QFETCH(int, sends);
        QFETCH(int, deviceValue);
        QFETCH(QStringList, shown);
        QFETCH(int, current);
        UiMaySend = maySend;
        ButtonFilling = filling;
        // Set for every row, so only the fetched flags decide each outcome.
        RecordLoaded = true;
        if (!online)
            SetCurrentDevicePath("unplugged"); // a cable mouse is online while attached
        QStringList events;
        const auto offline = connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this,
                                     [&](int i) { events << (i == 0 ? "offline" : "offline 1"); });
        ModalRecorder modal;
        QPoint noticeAt;
        QSize noticeSize;
        // Dialogs go into the same list as the offline signal, so the compare also checks their
        // order.
        modal.inspect = [&](QDialog& dialog) {
            events << dialog.metaObject()->className();
            noticeAt = dialog.pos();
            noticeSize = dialog.size();
        };

        frame->SetDebounceIndex(index);
        // The lambda captures this test's local list by reference, so it must be disconnected
        // before the list goes out of scope.
        disconnect(offline);

        QCOMPARE(events, shown);
        QCOMPARE(list()->currentIndex(), current);
        // Counting only ProtocolDataUpdate calls ignores any other traffic to the device.
        QCOMPARE(HIDUsbSim::callNames().count("ProtocolDataUpdate"), sends);
        QCOMPARE(int(deviceDebounce()), deviceValue);
        // The device and the local map must agree: both change on a send and neither changes
        // otherwise.
        QCOMPARE(int(CurrentDataMap().debounce), deviceValue);
        if (shown.contains("LessThree")) {
            const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
            // The notice is centred on the frame and then shifted by fixed offsets. For a 164×37
            // frame and a 200×100 notice, x is (164−200)/2−409 = −427 and y is (37−100)/2−202 =
            // −31−202 = −233 from the corner, since integer division truncates toward zero.
            QCOMPARE(noticeAt, corner
                                   + QPoint((frame->width() - noticeSize.width()) / 2 - 409,
                                            (frame->height() - noticeSize.height()) / 2 - 202));
        }
    }

    // A user's choice in the list goes the same way as a fill's.
    void choiceInTheList()
    {
        UiMaySend = true;
        RecordLoaded = true;
        ModalRecorder modal;
        // 12 lies above the values that brought the notice in changeOfEntry, so no dialog is
        // expected.
        list()->setCurrentIndex(12);
        QCOMPARE(int(deviceDebounce()), 12);
        QVERIFY(modal.shown.isEmpty());
    }
};

VVM_TEST_MAIN(TestDebounceTime)
#include "TestDebounceTime.moc"
