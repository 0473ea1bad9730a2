/*
 * Qt Test cases for the program's small custom widgets: the tool button, line edit, hover-cursor
 * button, progress bar, combo box and slider. Each slot builds its widget without a parent and
 * drives it with synthetic mouse, key or enter/leave events or direct calls. It then checks the
 * visible state and the signal counts taken with QSignalSpy. The progress bar tests rely on the
 * bar's own child timers: the step timer, whose interval is the second Start argument, and a
 * catch-up timer, which is any child timer with a different interval. The tests either wait on
 * these timers with QTRY macros or fire them by hand.
 */
#include "common/MyButton.h"
#include "common/MyConmboBox.h"
#include "common/MyLineEdit.h"
#include "common/MyProgressBar.h"
#include "common/MyToolButton.h"
#include "sensor/MySlider.h"

#include "tests/support/TestMain.h"

#include <QTimer>

namespace
{
    // Records the type of every event its watched object receives.
    class EventTypes : public QObject
    {
    public:
        // The list is not owned and must outlive the filter, since every filtered event appends to
        // it.
        explicit EventTypes(QList<int>* types)
            : m_types(types)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The type is stored as an int so a test can count entries against QEvent::User + 1
            // with QList<int>::count.
            m_types->append(int(event->type()));
            // Returning false passes each event on unchanged, so the watched object still handles
            // it.
            return false;
        }

    private:
        QList<int>* m_types;
    };
} // namespace

// QTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void toolButtonClicksOnLeftPressOnly_data();
    void toolButtonClicksOnLeftPressOnly();
    void toolButtonDoubleClickGivesTwoClicks();
    void lineEditIgnoresTyping();
    void buttonCursorFollowsPointer();
    void progressBarCreepsThenCatchesUp();
    void progressBarStageBounds_data();
    void progressBarStageBounds();
    void progressBarWaitsBelowUnconfirmedStage_data();
    void progressBarWaitsBelowUnconfirmedStage();
    void progressBarText_data();
    void progressBarText();
    void comboRemembersIndexAtPress();
    void comboPaintsWithoutCurrentEntry();
    void sliderJumpsToPress_data();
    void sliderJumpsToPress();
};

void TestSmallWidgets::toolButtonClicksOnLeftPressOnly_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
}

// Only a left press toggles the checkable button and emits clicked, and it does so at press time.
// The release adds nothing, and pressed is never emitted for any button.
void TestSmallWidgets::toolButtonClicksOnLeftPressOnly()
{
    QFETCH(int, button);
    QFETCH(bool, clicked);
    MyToolButton tool(nullptr);
    tool.setCheckable(true);
    QSignalSpy clicks(&tool, &QAbstractButton::clicked);
    QSignalSpy presses(&tool, &QAbstractButton::pressed);
    // The check runs before any release, which shows that the toggle happens on the press itself.
    QTest::mousePress(&tool, Qt::MouseButton(button));
    QCOMPARE(tool.isChecked(), clicked);
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
    QTest::mouseRelease(&tool, Qt::MouseButton(button));
    QCOMPARE(clicks.count(), clicked ? 1 : 0); // the release adds nothing
    QCOMPARE(presses.count(), 0);
}

// The double-click event yields a second clicked rather than doubleClicked.
void TestSmallWidgets::toolButtonDoubleClickGivesTwoClicks()
{
    MyToolButton tool(nullptr);
    tool.setCheckable(true);
    QSignalSpy clicks(&tool, &QAbstractButton::clicked);
    QSignalSpy doubles(&tool, &MyToolButton::doubleClicked);
    // A double click arrives as a press and then a double-click event.
    QTest::mousePress(&tool, Qt::LeftButton);
    // This is built by hand so that the double-click event follows the press directly, with no
    // release between them, at (5, 5) with the left button held.
    QMouseEvent dclick(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tool, &dclick);
    QCOMPARE(clicks.count(), 2);
    // The first clicked carries false and the second carries true, and the button ends checked.
    QCOMPARE(clicks.at(0).at(0).toBool(), false);
    QCOMPARE(clicks.at(1).at(0).toBool(), true);
    QVERIFY(tool.isChecked());
    QCOMPARE(doubles.count(), 0);
}

// Typed characters and Backspace leave the programmatic text intact; only setText changes it.
void TestSmallWidgets::lineEditIgnoresTyping()
{
    MyLineEdit edit(nullptr);
    edit.setText(QStringLiteral("Ctrl+A"));
    QTest::keyClicks(&edit, QStringLiteral("xyz"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("Ctrl+A"));
    edit.setText(QStringLiteral("Shift"));
    QCOMPARE(edit.text(), QStringLiteral("Shift"));
}

// The events are sent directly, so no visible window or real pointer is needed. Enter gives the
// pointing hand and Leave restores the arrow.
void TestSmallWidgets::buttonCursorFollowsPointer()
{
    MyButton button(nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
}

void TestSmallWidgets::progressBarCreepsThenCatchesUp()
{
    MyProgressBar bar(nullptr);
    // A fresh bar starts at 0 and shows "0.0%".
    QCOMPARE(bar.value(), 0);
    QCOMPARE(bar.format(), QStringLiteral("0.0%"));
    // One stage with a 1 ms step interval, so the creep to 99 finishes quickly.
    bar.Start(1, 1);
    // Creeping ends two short of the stage bound: the last step taken is from 98 to 99.
    QTRY_COMPARE(bar.value(), 99);
    // Confirming the stage lets the catch-up timer carry the bar to 100. QTRY is used because that
    // takes timer ticks.
    bar.mUpdate();
    QTRY_COMPARE(bar.value(), 100);
    QCOMPARE(bar.format(), QStringLiteral("100.0%"));
    // Once the bar is at 100, every child timer must stop.
    for (QTimer* timer : bar.findChildren<QTimer*>())
        QTRY_VERIFY(!timer->isActive());
}

void TestSmallWidgets::progressBarStageBounds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("stageEnds");
    // Each stage ends at count-based multiples of 100, truncated: 100/3 gives 33, then 66, and the
    // last stage ends exactly at 100. A count of 0 behaves like one stage.
    QTest::newRow("three stages") << 3 << QList<int>{33, 66, 100};
    QTest::newRow("no stages counts as one") << 0 << QList<int>{100};
}

void TestSmallWidgets::progressBarStageBounds()
{
    QFETCH(int, count);
    QFETCH(QList<int>, stageEnds);
    MyProgressBar bar(nullptr);
    // With a 100000 ms interval, only mUpdate moves the bar during the test.
    bar.Start(count, 100000); // no creeping within the test
    for (int end : stageEnds) {
        bar.mUpdate();
        QTRY_COMPARE(bar.value(), end);
    }
}

void TestSmallWidgets::progressBarWaitsBelowUnconfirmedStage_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("stageEnds");
    QTest::newRow("one stage") << 1 << QList<int>{100};
    QTest::newRow("three stages") << 3 << QList<int>{33, 66, 100};
    QTest::newRow("four stages") << 4 << QList<int>{25, 50, 75, 100};
}

// However long a stage takes, the bar creeps to one short of its end and waits there; only the stage's
// confirmation takes it to the end, from where it creeps on towards the next.
void TestSmallWidgets::progressBarWaitsBelowUnconfirmedStage()
{
    QFETCH(int, count);
    QFETCH(QList<int>, stageEnds);
    MyProgressBar bar(nullptr);
    // This interval also identifies the step timer among the bar's children.
    const int interval = 100000; // the test steps the bar itself
    bar.Start(count, interval);
    QTimer* step = nullptr;
    QTimer* catchUp = nullptr;
    for (QTimer* timer : bar.findChildren<QTimer*>())
        (timer->interval() == interval ? step : catchUp) = timer;
    QVERIFY(step && catchUp);
    // Invoking timeout directly emulates timer ticks synchronously. The invokeMethod call comes
    // first in the && so every tick still runs after a failure, and the result is false if any
    // invocation failed.
    const auto fire = [](QTimer* timer, int times) {
        bool fired = true;
        for (int i = 0; i < times; ++i)
            fired = QMetaObject::invokeMethod(timer, "timeout") && fired;
        return fired;
    };
    for (int end : stageEnds) {
        // 150 ticks exceed the widest stage, so the bar must be held one short of the end; with
        // four stages, for example, it stops at 24.
        QVERIFY(fire(step, 150));
        QCOMPARE(bar.value(), end - 1);
        // The text shows the whole percent with ".0", for example "24.0%".
        QCOMPARE(bar.format(), QStringLiteral("%1.0%").arg(end - 1));
        bar.mUpdate();
        QVERIFY(fire(catchUp, 5));
        QCOMPARE(bar.value(), end);
    }
    // After the last stage is confirmed, the step timer stops.
    QVERIFY(!step->isActive());
}

void TestSmallWidgets::progressBarText_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The text is (value − minimum) / (maximum − minimum) × 100 to one decimal place. For example,
    // 1/3 gives 33.3 and (75 − 50)/100 gives 25.0. An empty range shows 0.0 instead of dividing by
    // zero.
    QTest::newRow("a third") << 0 << 3 << 1 << QStringLiteral("33.3%");
    QTest::newRow("offset range") << 50 << 150 << 75 << QStringLiteral("25.0%");
    QTest::newRow("empty range") << 10 << 10 << 10 << QStringLiteral("0.0%");
}

void TestSmallWidgets::progressBarText()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    MyProgressBar bar(nullptr);
    bar.setRange(minimum, maximum);
    bar.SetValueAndText(value);
    QCOMPARE(bar.format(), text);
}

void TestSmallWidgets::comboRemembersIndexAtPress()
{
    MyConmboBox combo(nullptr);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo.resize(120, 26);
    combo.show();
    // The combo is shown and exposed so the press opens a real popup. hidePopup then closes it so
    // later steps do not run against the popup.
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // With items added and no press yet, PressIndex reads 0.
    QCOMPARE(combo.PressIndex, 0);
    combo.setCurrentIndex(2);
    QTest::mousePress(&combo, Qt::LeftButton);
    combo.hidePopup();
    QCOMPARE(combo.PressIndex, 2);
    combo.setCurrentIndex(1);
    QCOMPARE(combo.PressIndex, 2); // only a press records it
}

// The combo must render with no current entry (index −1) in both non-editable and editable mode.
// grab paints it without showing it.
void TestSmallWidgets::comboPaintsWithoutCurrentEntry()
{
    MyConmboBox combo(nullptr);
    combo.addItem(QStringLiteral("only"));
    combo.setCurrentIndex(-1);
    combo.resize(120, 26);
    QVERIFY(!combo.grab().isNull());
    combo.setEditable(true);
    QVERIFY(!combo.grab().isNull());
}

void TestSmallWidgets::sliderJumpsToPress_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");
    // The expected values fit minimum + trunc(x × (maximum − minimum) / width) with a width of
    // 561. At x = 280, 280 × 23950 / 561 is 11953.6, which gives 12003. At x = 560 the result is
    // 23907 + 50 = 23957.
    QTest::newRow("middle, truncated") << 280 << 12003;
    QTest::newRow("left edge gives the minimum") << 0 << 50;
    QTest::newRow("right edge stays under the maximum") << 560 << 23957;
}

// The value follows the pressed point, whatever step the slider took first, and the parent is told.
void TestSmallWidgets::sliderJumpsToPress()
{
    QFETCH(int, x);
    QFETCH(int, value);
    QWidget parent;
    auto* slider = new MySlider(&parent);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(50, 24000);
    slider->setPageStep(50);
    // The value starts at the maximum, so a page step alone could not reach the expected values.
    slider->setValue(24000);
    slider->setGeometry(0, 0, 561, 25);
    QList<int> parentEvents;
    EventTypes recorder(&parentEvents);
    parent.installEventFilter(&recorder);
    // y = 12 is near the vertical middle of the 25 px slider.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, 12));
    QCOMPARE(slider->value(), value);
    // Each press tells the parent exactly once, with an event of type QEvent::User + 1.
    QCOMPARE(parentEvents.count(QEvent::User + 1), 1);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, 12));
}

// The moc include below is needed because the Q_OBJECT test class is declared in this .cpp file.
VVM_TEST_MAIN(TestSmallWidgets)
#include "TestSmallWidgets.moc"
