/*
 * Tests the two debounce layouts, the slider frame DebouncetimeB and the plus-minus frame
 * DebouncetimeC, against a LiveMouse. The mouse is opened once for the class and reset before
 * every test. Each test builds its frame without a parent. Writes are observed through
 * sentDebounce, which reads one byte from every map sent to the mouse, and through HIDUsbSim's
 * call log, while ModalRecorder catches any dialog a frame raises.
 */
#include "common/WindowLook.h"
#include "sensor/DebouncetimeB.h"
#include "sensor/DebouncetimeC.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace
{
    // Byte offset of the debounce value inside a FlashDataMap, used both to read sent maps and to
    // patch the expected record.
    constexpr int DebounceByte = 0x06;

    QList<int> sentDebounce()
    {
        QList<int> values;
        // One entry per sent map, in send order, so a list compare checks both how many writes
        // went out and their values.
        for (const FlashDataMap& map : LiveMouse::sentMaps())
            values << reinterpret_cast<const uint8_t*>(&map)[DebounceByte];
        return values;
    }
} // namespace

// The slider and the plus-minus debounce layouts, which no page creates: they write the number they show.
class TestDebounceFrames : public QObject
{
    Q_OBJECT

private:
    // Shared by every test in the class; opened in initTestCase and closed in cleanupTestCase.
    LiveMouse mouse;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }
    void init()
    {
        // Runs before every test so that the sent-map and call-log checks of one test are not
        // affected by an earlier test's writes.
        mouse.reset();
    }

    // Dragging follows the handle in the box and writes nothing; the release writes the number once and
    // only the debounce byte changes; short times show no warning.
    void sliderWritesOnRelease()
    {
        ModalRecorder modal;
        // Taken before the frame exists, so the final compare shows that the release changed
        // nothing but the debounce byte.
        const FlashDataMap before = CurrentDataMap();
        DebouncetimeB frame(nullptr);
        // After this call the box shows its number followed by " ms", which every text check in
        // the drag loop expects.
        frame.SetDebounceItemText(3, QStringLiteral(" ms"));
        auto* slider = DialogProbe::child<QSlider>(&frame, "Debunce");
        auto* box = DialogProbe::child<QSpinBox>(&frame, "spinBoxA");
        // While the slider is held down, position changes are drag moves rather than committed
        // values, so the box must follow them while nothing is written.
        slider->setSliderDown(true);
        for (int position : {9, 14, 3}) {
            slider->setSliderPosition(position);
            QCOMPARE(box->text(), QStringLiteral("%1 ms").arg(position));
        }
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        // The release commits the last position, 3, and exactly one map goes out.
        slider->setSliderDown(false);
        QCOMPARE(box->value(), 3);
        QCOMPARE(sentDebounce(), QList<int>{3});
        FlashDataMap expected = before;
        // Only the debounce byte of the expected record is patched, so any other difference in the
        // current map fails the compare.
        reinterpret_cast<uint8_t*>(&expected)[DebounceByte] = 3;
        QCOMPARE(CurrentDataMap(), expected);
        QCOMPARE(modal.shown.size(), 0);
    }

    void sliderSetByPage_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("20") << 20 << 20;
        // The slider's range is 1 to 20: a request of 40 lands on 20 and a request of 0 lands on
        // 1, and the spin box shows the clamped value.
        QTest::newRow("above the range stops at 20") << 40 << 20;
        QTest::newRow("0 stops at 1") << 0 << 1;
    }
    // The page's value moves the slider and the box together and writes nothing.
    void sliderSetByPage()
    {
        QFETCH(int, value);
        QFETCH(int, shown);
        DebouncetimeB frame(nullptr);
        frame.SetDebounceIndex(value);
        QCOMPARE(DialogProbe::child<QSlider>(&frame, "Debunce")->value(), shown);
        QCOMPARE(DialogProbe::child<QSpinBox>(&frame, "spinBoxA")->value(), shown);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void plusMinus_data()
    {
        QTest::addColumn<int>("start"); // -1: the first state
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("written");
        // Without a set value the frame starts at 0, below the 1 where minus stops from a set
        // value, yet minus there still writes 0.
        QTest::newRow("first state 0, minus keeps and writes 0") << -1 << "ReduceLevelA" << 0 << QList<int>{0};
        QTest::newRow("first state 0, plus writes 1") << -1 << "AddLevelA" << 1 << QList<int>{1};
        QTest::newRow("at 20 plus does nothing") << 20 << "AddLevelA" << 20 << QList<int>{};
        QTest::newRow("at 1 minus does nothing") << 1 << "ReduceLevelA" << 1 << QList<int>{};
        QTest::newRow("7 minus writes 6, no warning") << 7 << "ReduceLevelA" << 6 << QList<int>{6};
        QTest::newRow("19 plus writes 20") << 19 << "AddLevelA" << 20 << QList<int>{20};
    }
    // Each click moves the number by one within 0-20, stops at its limits and writes the number shown.
    void plusMinus()
    {
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, shown);
        QFETCH(QList<int>, written);
        ModalRecorder modal;
        DebouncetimeC frame(nullptr);
        // Setting the start goes through the page path, which writes nothing, as the empty call
        // log checked next confirms.
        if (start >= 0)
            frame.SetDebounceIndex(start);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QTest::mouseClick(DialogProbe::child<QToolButton>(&frame, button), Qt::LeftButton);
        QCOMPARE(DialogProbe::child<QSpinBox>(&frame, "spinBoxA")->value(), shown);
        // For the rows at a limit the expected list is empty, so a click there must send no map.
        QCOMPARE(sentDebounce(), written);
        QCOMPARE(modal.shown.size(), 0);
    }

    // Without leave to send, both layouts still show the new number and write nothing.
    void notSent()
    {
        UiMaySend = false;
        DebouncetimeB slider(nullptr);
        // setValue commits the value directly, without a drag, and the box must still follow it.
        DialogProbe::child<QSlider>(&slider, "Debunce")->setValue(12);
        QCOMPARE(DialogProbe::child<QSpinBox>(&slider, "spinBoxA")->value(), 12);
        DebouncetimeC buttons(nullptr);
        // The suffix lets the text check see "1 ms" after plus moves the frame from its first
        // state of 0 to 1.
        buttons.SetDebounceItemText(0, QStringLiteral(" ms"));
        QTest::mouseClick(DialogProbe::child<QToolButton>(&buttons, "AddLevelA"), Qt::LeftButton);
        QCOMPARE(DialogProbe::child<QSpinBox>(&buttons, "spinBoxA")->text(), QStringLiteral("1 ms"));
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // Both looks draw from the sensor pictures, and every picture exists.
    void looks()
    {
        // The expected URLs are built from the same folder the look uses, so the compare is on
        // full paths.
        const QString folder = WindowLook::pictureFolder(QStringLiteral("Sensor"));
        DebouncetimeB slider(nullptr);
        QCOMPARE(slider.objectName(), QStringLiteral("DebouncetimeB"));
        QCOMPARE(DialogProbe::styleSheetUrls(&slider), QStringList{folder + QStringLiteral("HuaKuai.png")});
        DebouncetimeC buttons(nullptr);
        QCOMPARE(buttons.objectName(), QStringLiteral("DebouncetimeC"));
        QCOMPARE(buttons.size(), QSize(165, 37));
        QStringList urls = DialogProbe::styleSheetUrls(&buttons);
        // Sorting makes the compare independent of the order in which the URLs appear in the style
        // sheet.
        urls.sort();
        QCOMPARE(urls, (QStringList{folder + QStringLiteral("Add.png"), folder + QStringLiteral("Reduce.png")}));
        QCOMPARE(DialogProbe::missingPictures(&slider), QStringList{});
        QCOMPARE(DialogProbe::missingPictures(&buttons), QStringList{});
    }
};

VVM_TEST_MAIN(TestDebounceFrames)
#include "TestDebounceFrames.moc"
