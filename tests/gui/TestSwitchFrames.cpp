/*
 * Tests shared by six switch frames, three layouts and their mirrored "B" variants. Each frame is
 * a SwitchFrame with one checkable QToolButton and a QLabel. A single table, family_data, feeds
 * every row-wise slot, and each row holds a factory from build<Frame>() so every row constructs a
 * fresh frame. The LiveMouse fixture is opened once for the class and reset before each test
 * function. Clicks are checked against the records it reports as sent and against the current
 * record.
 */
#include "common/WindowLook.h"
#include "core/PostMsg.h"
#include "sensor/MotionSync.h"
#include "sensor/MotionSyncB.h"
#include "sensor/RippeControl.h"
#include "sensor/RippeControlB.h"
#include "sensor/StraightLine.h"
#include "sensor/StraightLineB.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>
#include <memory>

using BuildSwitch = std::function<std::unique_ptr<SwitchFrame>()>;
// Registers the factory type so QTest columns and QFETCH can hold it.
Q_DECLARE_METATYPE(BuildSwitch)

namespace
{
    template <typename Frame> BuildSwitch build()
    {
        // Each call allocates a new parentless Frame owned through a SwitchFrame pointer.
        return [] { return std::unique_ptr<SwitchFrame>(new Frame(nullptr)); };
    }
} // namespace

// The ripple-control, angle-snapping and motion-sync switches and their mirrored layouts: one family.
class TestSwitchFrames : public QObject
{
    Q_OBJECT

private:
    LiveMouse mouse;

    // This is static so each _data slot can reuse it. The byte column is the offset into
    // FlashDataMap that the frame's switch writes.
    static void family_data()
    {
        QTest::addColumn<BuildSwitch>("construct");
        QTest::addColumn<QString>("frameName");
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<int>("byte"); // the record byte it writes
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("RippeControl") << build<RippeControl>() << "RippeControl"
                                      << "RippeControl_2" << 0x0A << "波纹控制" << false;
        QTest::newRow("StraightLine") << build<StraightLine>() << "StraightLine"
                                      << "StraightLine_2" << 0x09 << "直线修正" << false;
        QTest::newRow("MotionSync") << build<MotionSync>() << "MotionSync"
                                    << "MotionSync_2" << 0x07 << "motion sync" << false;
        QTest::newRow("RippeControlB") << build<RippeControlB>() << "RippeControlB"
                                       << "RippeControl_2" << 0x0A << "波纹控制" << true;
        QTest::newRow("StraightLineB") << build<StraightLineB>() << "StraightLineB"
                                       << "StraightLine_2" << 0x09 << "直线修正" << true;
        QTest::newRow("MotionSyncB") << build<MotionSyncB>() << "MotionSyncB"
                                     << "MotionSync_2" << 0x07 << "motion sync" << true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failing QVERIFY in initTestCase stops the whole class.
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }
    void init()
    {
        // Runs before every test function so each starts from the same fixture state.
        mouse.reset();
    }

    void form_data()
    {
        family_data();
    }
    // The switch beside its label, the label first in the mirrored layouts; the switch's pictures.
    void form()
    {
        QFETCH(BuildSwitch, construct);
        QFETCH(QString, frameName);
        QFETCH(QString, switchName);
        QFETCH(QString, text);
        QFETCH(bool, mirrored);
        const std::unique_ptr<SwitchFrame> frame = construct();
        QCOMPARE(frame->objectName(), frameName);
        QCOMPARE(frame->size(), QSize(204, 31));
        auto* button = DialogProbe::child<QToolButton>(frame.get(), switchName);
        auto* label = DialogProbe::child<QLabel>(frame.get(), "label");
        // Mirrored layouts put the switch at x = 165 and a right-aligned label at 0..161; the
        // others put the switch at 0 and the label from x = 40.
        QCOMPARE(button->geometry(), QRect(mirrored ? 165 : 0, 0, 36, 18));
        QCOMPARE(label->geometry(), QRect(mirrored ? 0 : 40, 0, 161, 31));
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, mirrored ? Qt::AlignRight : Qt::AlignLeft);
        QCOMPARE(label->text(), text);
        QVERIFY(button->isCheckable());
        QVERIFY(!button->isChecked());
        const QList<QWidget*> children = frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Among the direct children, the label precedes the button only in MotionSyncB.
        QCOMPARE(children.indexOf(label) < children.indexOf(button), frameName == QLatin1String("MotionSyncB"));

        const QString folder = WindowLook::pictureFolder(QStringLiteral("Sensor"));
        // The button shows Close.png unchecked and Open.png checked, both taken from the sensor
        // picture folder.
        QCOMPARE(button->styleSheet(),
                 QStringLiteral("#%1{color: rgb(255, 255, 255);border:0px;background-position:center;"
                                "background-repeat:no-repeat;background-image: url(%2Close.png);}"
                                "#%1:checked{background-image: url(%2Open.png);}")
                     .arg(switchName, folder));
        QCOMPARE(label->styleSheet(), QStringLiteral("QLabel{color: rgb(230,232,236;);}"));
        // Every picture the frame refers to must exist.
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});

        // The setters replace the label's text and its tooltip.
        frame->SetTitleText(QStringLiteral("Title"));
        frame->SetTipText(QStringLiteral("Tip"));
        QCOMPARE(label->text(), QStringLiteral("Title"));
        QCOMPARE(label->toolTip(), QStringLiteral("Tip"));
    }

    void click_data()
    {
        family_data();
    }
    // A click on writes 1 to the frame's byte, a click off 0; no other byte of the record changes.
    void click()
    {
        QFETCH(BuildSwitch, construct);
        QFETCH(QString, switchName);
        QFETCH(int, byte);
        FlashDataMap record = CurrentDataMap();
        // Every byte of the single settings non-zero and apart, so a write to the wrong one shows.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
        // Byte i of the record becomes 0x20 + i, so byte 0x0A, for example, holds 0x2A before the
        // click.
        for (int i = 0; i <= 0x0E; ++i)
            bytes[i] = uint8_t(0x20 + i);
        SetCurrentDataMap(record);
        const std::unique_ptr<SwitchFrame> frame = construct();
        auto* button = DialogProbe::child<QToolButton>(frame.get(), switchName);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        FlashDataMap on = record;
        // The expected records differ from the seeded one only in the frame's byte.
        reinterpret_cast<uint8_t*>(&on)[byte] = 1;
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isChecked());
        FlashDataMap off = record;
        reinterpret_cast<uint8_t*>(&off)[byte] = 0;

        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        // Exactly two writes, in click order, and the current record ends as the last one sent.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0), on);
        QCOMPARE(sent.at(1), off);
        QCOMPARE(CurrentDataMap(), off);
    }

    void pageSetsState_data()
    {
        family_data();
    }
    // The page setting the switch writes nothing, whatever the flags allow.
    void pageSetsState()
    {
        QFETCH(BuildSwitch, construct);
        QFETCH(QString, switchName);
        const std::unique_ptr<SwitchFrame> frame = construct();
        auto* button = DialogProbe::child<QToolButton>(frame.get(), switchName);
        frame->SetSwitchChecked(true);
        QVERIFY(button->isChecked());
        frame->SetSwitchChecked(false);
        QVERIFY(!button->isChecked());
        // Setting the state from the page must reach the simulated device with no calls at all.
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void notWritten_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<int>("notices");
        // Offline, the click raises one offline notice. When UiMaySend is false, the click is
        // silent.
        QTest::newRow("offline: the notice") << false << true << 1;
        QTest::newRow("while the page shows a device change: nothing") << true << false << 0;
    }
    // A click that does not reach the mouse keeps the user's state on screen and the record as it was.
    void notWritten()
    {
        QFETCH(bool, online);
        QFETCH(bool, maySend);
        QFETCH(int, notices);
        RippeControl frame(nullptr);
        mouse.setOnline(online);
        UiMaySend = maySend;
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        const FlashDataMap before = CurrentDataMap();
        auto* button = DialogProbe::child<QToolButton>(&frame, "RippeControl_2");
        QTest::mouseClick(button, Qt::LeftButton);
        // The button stays checked even though nothing was written.
        QVERIFY(button->isChecked());
        QCOMPARE(CurrentDataMap(), before);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(offline.count(), notices);
    }
};

VVM_TEST_MAIN(TestSwitchFrames)
#include "TestSwitchFrames.moc"
