/*
 * Tests two idle light-off selectors: StopCloseTime, a combo list, and StopCloseTimeB, a slider
 * with a read-only number box. Before each test the shared current record is replaced by a marked
 * one and the send logs are cleared, so a test can compare the whole record and count the maps
 * sent to the mouse. A user pick reaches the frame through activated() and writes the chosen time
 * in tens of seconds into byte 0x08, while selections made through SetStopCloseIndex must send
 * nothing. Texts set through SetStopCloseItemText supply the slider's units, and the form tests
 * check sizes, pictures and slider limits.
 */
#include "common/WindowLook.h"
#include "core/LanguageLoader.h"
#include "core/PostMsg.h"
#include "common/MyConmboBox.h"
#include "sensor/StopCloseTimeB.h"
#include "settings/FormSetting.h"
#include "settings/LampLight.h"
#include "settings/StopCloseTime.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <climits>
#include <memory>

namespace
{
    // The list's eleven items in designer order, before any language file replaces them, so valid
    // indexes run from 0 to 10.
    const QStringList DesignerTexts{"10秒",   "30秒",   "1分钟",  "5分钟",  "10分钟", "15分钟",
                                    "20分钟", "25分钟", "30分钟", "35分钟", "40分钟"};

    // A record whose idle byte and its neighbours hold values no item writes, so a wrong byte shows.
    FlashDataMap markedRecord()
    {
        // Starts from the current record, so bytes after 0x0E keep their values.
        FlashDataMap record = CurrentDataMap();
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
        // Byte i gets 0x40 + i, so bytes 0 to 0x0E hold 0x40 to 0x4E, each value distinct.
        for (int i = 0; i <= 0x0E; ++i)
            bytes[i] = uint8_t(0x40 + i);
        return record;
    }
    FlashDataMap withIdleTime(FlashDataMap record, int value)
    {
        // Only byte 0x08 changes; callers pass at most 240, which fits in a byte.
        reinterpret_cast<uint8_t*>(&record)[0x08] = uint8_t(value);
        return record;
    }

    // The seconds an item text names ("10 seconds", "1 min", "25 minutes"); -1 for any other text.
    int namedSeconds(const QString& text)
    {
        // Anchored, so the whole trimmed text must be a number, an optional space and a unit; any
        // unit starting with m counts as minutes. Example: "25 minutes" gives 25 * 60 = 1500, "10
        // s" gives 10, and a text in another language gives -1.
        static const QRegularExpression time(QStringLiteral("^(\\d+) ?(s|seconds?|min|minutes?)$"));
        const QRegularExpressionMatch match = time.match(text.trimmed());
        if (!match.hasMatch())
            return -1;
        return match.captured(1).toInt() * (match.captured(2).startsWith(QLatin1Char('m')) ? 60 : 1);
    }

    // The user picks item index from the closed list with the arrow keys, which emits activated().
    void pick(StopCloseTime& frame, int index)
    {
        auto* list = DialogProbe::child<QComboBox>(&frame, "StopClose");
        // The list is first set one item away, so a single arrow key lands on index: from index -
        // 1 with Down, or from 1 with Up when index is 0. A key press is user input, so the combo
        // box emits activated(), which SetStopCloseIndex does not.
        const bool fromAbove = index > 0;
        frame.SetStopCloseIndex(fromAbove ? index - 1 : index + 1);
        QTest::keyClick(list, fromAbove ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(list->currentIndex(), index);
    }
} // namespace

// The idle light-off list other pages place, and its slider layout that no page creates.
class TestIdleTimeFrames : public QObject
{
    Q_OBJECT

private:
    // Opened once for the whole case and reset before each test; setOnline decides whether picks
    // can reach it.
    LiveMouse mouse;

private Q_SLOTS:
    void initTestCase()
    {
        // Every test needs the mouse, so a failed open stops the case here.
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }
    void init()
    {
        mouse.reset();
        // Each test starts from the marked record, so a write to any byte other than 0x08 makes a
        // record comparison fail.
        SetCurrentDataMap(markedRecord());
        // Clears the sent maps and call names, so counts cover only the current test.
        LiveMouse::clearLogs();
    }

    // The list as designed, in the lighting pictures, selecting its first item and sending nothing.
    void listForm()
    {
        StopCloseTime frame(nullptr);
        QCOMPARE(frame.objectName(), QStringLiteral("StopCloseTime"));
        QCOMPARE(frame.size(), QSize(145, 34));
        auto* list = DialogProbe::child<QComboBox>(&frame, "StopClose");
        QVERIFY(dynamic_cast<MyConmboBox*>(list));
        QCOMPARE(list->geometry(), QRect(0, 0, 131, 34));
        QCOMPARE(list->maximumSize(), QSize(220, 34));
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        QCOMPARE(list->maxVisibleItems(), 15);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        QCOMPARE(texts, DesignerTexts);
        QCOMPARE(list->currentIndex(), 0);

        // Every picture the style sheet names must lie in the lighting folder, four URLs in all.
        const QString light = WindowLook::pictureFolder(QStringLiteral("Light"));
        const QStringList urls = DialogProbe::styleSheetUrls(&frame);
        QCOMPARE(urls.size(), 4);
        for (const QString& url : urls)
            QVERIFY2(url.startsWith(light), qPrintable(url));
        QCOMPARE(DialogProbe::missingPictures(&frame), QStringList{});
        // Building the list and selecting item 0 makes no device call.
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void pickWrites_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("pageTexts");
        QTest::addColumn<int>("value");
        // Each value is the item's time in seconds divided by 10: 1 min is 60 s, so 6; 40 min is
        // 2400 s, so 240.
        QTest::newRow("10 s writes 1") << 0 << false << 1;
        QTest::newRow("1 min writes 6") << 2 << false << 6;
        QTest::newRow("10 min writes 60 under the page's texts") << 4 << true << 60;
        QTest::newRow("15 min writes 90") << 5 << false << 90;
        QTest::newRow("40 min writes 240") << 10 << false << 240;
        // Indexes 11 and -1 cannot be reached with keys, so the test calls the slot directly; both
        // write 0 and are still sent once.
        QTest::newRow("position past the list writes 0") << 11 << false << 0;
        QTest::newRow("no position writes 0") << -1 << false << 0;
    }
    // A user's pick writes the item's time in units of 10 s into the idle byte and nothing else; a
    // position outside the items (never the list's own) writes 0.
    void pickWrites()
    {
        QFETCH(int, index);
        QFETCH(bool, pageTexts);
        QFETCH(int, value);
        const FlashDataMap before = CurrentDataMap();
        StopCloseTime frame(nullptr);
        if (pageTexts) {
            // Overwrites all eleven texts with "text 10" down to "text 0", so item 4 reads "text
            // 6"; the written value must follow the position, not the text.
            for (int i = 0; i < 11; ++i)
                frame.SetStopCloseItemText(i, QStringLiteral("text %1").arg(10 - i));
            QCOMPARE(DialogProbe::child<QComboBox>(&frame, "StopClose")->itemText(index),
                     QStringLiteral("text %1").arg(10 - index));
        }
        if (index >= 0 && index < 11)
            pick(frame, index);
        else
            QVERIFY(QMetaObject::invokeMethod(&frame, "on_StopClose_activated", Q_ARG(int, index)));
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 1);
        // The sent map and the stored record must both equal the starting record with only byte
        // 0x08 set.
        QCOMPARE(sent.first(), withIdleTime(before, value));
        QCOMPARE(CurrentDataMap(), withIdleTime(before, value));
    }

    // Under the shipped texts each item of the settings page's and the lighting page's list names the time
    // its pick writes.
    void shippedTextsNameTheirBytes_data()
    {
        QTest::addColumn<bool>("settingsPage");
        QTest::newRow("settings page") << true;
        QTest::newRow("lighting page") << false;
    }
    void shippedTextsNameTheirBytes()
    {
        QFETCH(bool, settingsPage);
        // Loads the shipped texts; with the designer texts namedSeconds returns -1 and every
        // comparison would fail.
        LanguageLoader().LoadLanguageFiles();
        std::unique_ptr<QWidget> page;
        if (settingsPage)
            page = std::make_unique<FormSetting>(nullptr);
        else
            page = std::make_unique<LampLight>(nullptr);
        // Both pages hold the same StopCloseTime under the name frameClose.
        auto* frame = DialogProbe::child<StopCloseTime>(page.get(), "frameClose");
        auto* list = DialogProbe::child<QComboBox>(frame, "StopClose");
        QCOMPARE(list->count(), 11);
        for (int index = 0; index < list->count(); ++index) {
            // Cleared per item, so sentMaps holds only this pick's map.
            LiveMouse::clearLogs();
            pick(*frame, index);
            const QList<FlashDataMap> sent = LiveMouse::sentMaps();
            QCOMPARE(sent.size(), 1);
            const int written = reinterpret_cast<const uint8_t*>(&sent.first())[0x08];
            // Example: an item reading "5 min" names 300 s, so its pick must write 30.
            QVERIFY2(namedSeconds(list->itemText(index)) == written * 10,
                     qPrintable(QStringLiteral("\"%1\" writes %2 s").arg(list->itemText(index)).arg(written * 10)));
        }
    }

    void pickNotSent_data()
    {
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<bool>("buttonFilling");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("notices");
        // In the first two rows the mouse is online but a flag blocks the send, and no offline
        // notice is emitted; only the offline row emits one.
        QTest::newRow("UiMaySend clear") << false << false << true << 0;
        QTest::newRow("ButtonFilling set") << true << true << true << 0;
        QTest::newRow("offline: the notice") << true << false << false << 1;
    }
    // A pick that may not or cannot reach the mouse leaves the record as it was; the list shows the pick.
    void pickNotSent()
    {
        QFETCH(bool, maySend);
        QFETCH(bool, buttonFilling);
        QFETCH(bool, online);
        QFETCH(int, notices);
        const FlashDataMap before = CurrentDataMap();
        StopCloseTime frame(nullptr);
        // The flags are set after construction and before the pick, so only the pick is affected.
        UiMaySend = maySend;
        ButtonFilling = buttonFilling;
        mouse.setOnline(online);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // Index 3; pick checks that the list shows it, while the record stays as it was.
        pick(frame, 3);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(CurrentDataMap(), before);
        QCOMPARE(offline.count(), notices);
    }

    // The page selecting an item sends nothing, also while sending is allowed.
    void pageSelects()
    {
        StopCloseTime frame(nullptr);
        auto* list = DialogProbe::child<QComboBox>(&frame, "StopClose");
        // Neither signal may fire during SetStopCloseIndex, so no slot connected to them runs.
        QSignalSpy activated(list, QOverload<int>::of(&QComboBox::activated));
        QSignalSpy changed(list, QOverload<int>::of(&QComboBox::currentIndexChanged));
        for (int index : {2, 10, 0, 7}) {
            frame.SetStopCloseIndex(index);
            QCOMPARE(list->currentIndex(), index);
        }
        QCOMPARE(activated.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void sliderSteps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        // A slider step is the list index plus one, and the value is seconds divided by 10: step 2
        // is 30 s, so 3; step 4 is 5 min, 300 s, so 30.
        QTest::newRow("step 1: 10 s") << 1 << "10 s" << 1;
        QTest::newRow("step 2: 30 s") << 2 << "30 s" << 3;
        QTest::newRow("step 3: 1 min") << 3 << "1 min" << 6;
        QTest::newRow("step 4: 5 min") << 4 << "5 min" << 30;
        QTest::newRow("step 6: 15 min") << 6 << "15 min" << 90;
        QTest::newRow("step 11: 40 min") << 11 << "40 min" << 240;
    }
    // Dragging shows the step and sends nothing; releasing writes its time once; the page's selection
    // shows the same and sends nothing.
    void sliderSteps()
    {
        QFETCH(int, step);
        QFETCH(QString, shown);
        QFETCH(int, value);
        const FlashDataMap before = CurrentDataMap();
        StopCloseTimeB frame(nullptr);
        // The texts of items 0 and 5 set the seconds and minutes units, so steps show "10 s" or "5
        // min".
        frame.SetStopCloseItemText(0, QStringLiteral("10 s"));
        frame.SetStopCloseItemText(5, QStringLiteral("15 min"));
        auto* slider = DialogProbe::child<QSlider>(&frame, "StopClose");
        auto* box = DialogProbe::child<QSpinBox>(&frame, "spinBoxA");

        frame.SetStopCloseIndex(step - 1);
        QCOMPARE(slider->value(), step);
        QCOMPARE(box->text(), shown);
        // Moves the selection to the far end, index 0 for step 11 and index 10 otherwise, so the
        // later drag changes the value.
        frame.SetStopCloseIndex(step == 11 ? 0 : 10);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});

        // With tracking off, moving the held handle changes the position but not the value; the
        // box must still follow the position.
        slider->setSliderDown(true);
        slider->setSliderPosition(step);
        QCOMPARE(box->text(), shown);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        // Releasing commits the position as the value, which sends exactly one map.
        slider->setSliderDown(false);
        QCOMPARE(slider->value(), step);
        QCOMPARE(box->text(), shown);
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first(), withIdleTime(before, value));
    }

    void sliderNotSent_data()
    {
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<bool>("lightFilling");
        QTest::newRow("UiMaySend clear") << false << false;
        QTest::newRow("LightFilling set") << true << true;
    }
    // A released step that may not be sent is still shown.
    void sliderNotSent()
    {
        QFETCH(bool, maySend);
        QFETCH(bool, lightFilling);
        StopCloseTimeB frame(nullptr);
        frame.SetStopCloseItemText(5, QStringLiteral("15 min"));
        UiMaySend = maySend;
        // The slider is blocked by LightFilling, where the list in pickNotSent is blocked by
        // ButtonFilling.
        LightFilling = lightFilling;
        auto* slider = DialogProbe::child<QSlider>(&frame, "StopClose");
        // setValue is not a drag, yet its step is still shown; the unit comes from item 5's text
        // with "15" removed, so step 4 reads "5 min".
        slider->setValue(4);
        QCOMPARE(DialogProbe::child<QSpinBox>(&frame, "spinBoxA")->text(), QStringLiteral("5 min"));
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void units_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("shown");
        // Item 0's text with every "10" removed is the seconds unit, and item 5's text with "15"
        // removed is the minutes unit. Example: "10s10" leaves "s", so step 1 reads "10s";
        // "seconds" holds no "10" and is kept whole, so step 2 reads "30seconds".
        QTest::newRow("item 0 without 10") << 0 << "10 Sek." << 1 << "10 Sek.";
        QTest::newRow("item 0 with no 10 stays whole") << 0 << "seconds" << 2 << "30seconds";
        QTest::newRow("every 10 goes") << 0 << "10s10" << 1 << "10s";
        QTest::newRow("item 5 without 15") << 5 << "15 Min." << 3 << "1 Min.";
        // Only the minutes unit is set here, so the seconds step 2 shows the bare number "30";
        // likewise a text on item 4 sets no unit, leaving step 4 as "5".
        QTest::newRow("item 5 leaves the seconds") << 5 << "15 Min." << 2 << "30";
        QTest::newRow("other items are ignored") << 4 << "10 Min." << 4 << "5";
    }
    // The units come from the 10-second and 15-minute texts and the current step is shown again with them.
    void units()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, step);
        QFETCH(QString, shown);
        StopCloseTimeB frame(nullptr);
        // The step is chosen first, so the row shows that a new text redraws the current step.
        frame.SetStopCloseIndex(step - 1);
        frame.SetStopCloseItemText(index, text);
        QCOMPARE(DialogProbe::child<QSpinBox>(&frame, "spinBoxA")->text(), shown);
    }

    // Steps and indexes outside the eleven read nothing and change nothing.
    void outsideTheSteps()
    {
        StopCloseTimeB frame(nullptr);
        // StepValue gives the number shown for a step: 10 for step 1 (10 s) and 40 for step 11 (40
        // min).
        QCOMPARE(frame.StepValue(1), 10);
        QCOMPARE(frame.StepValue(11), 40);
        for (int step : {0, 12, -1, INT_MIN, INT_MAX})
            QCOMPARE(frame.StepValue(step), 0);
        // Index 4 is step 5, shown as 10; the out-of-range indexes that follow must leave both
        // unchanged.
        frame.SetStopCloseIndex(4);
        for (int index : {-1, 11, INT_MIN, INT_MAX})
            frame.SetStopCloseIndex(index);
        QCOMPARE(DialogProbe::child<QSlider>(&frame, "StopClose")->value(), 5);
        QCOMPARE(DialogProbe::child<QSpinBox>(&frame, "spinBoxA")->value(), 10);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // The slider layout's look: the number box and the thin slider, every picture present.
    void sliderForm()
    {
        StopCloseTimeB frame(nullptr);
        QCOMPARE(frame.objectName(), QStringLiteral("StopCloseTimeB"));
        QCOMPARE(frame.size(), QSize(277, 28));
        auto* slider = DialogProbe::child<QSlider>(&frame, "StopClose");
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 11);
        // Tracking off is what keeps a drag from changing the value until release.
        QVERIFY(!slider->hasTracking());
        QVERIFY(DialogProbe::child<QSpinBox>(&frame, "spinBoxA")->isReadOnly());
        // The slider layout names a single picture, the handle image in the sensor folder.
        QCOMPARE(DialogProbe::styleSheetUrls(&frame),
                 QStringList{WindowLook::pictureFolder(QStringLiteral("Sensor")) + QStringLiteral("HuaKuai.png")});
        QCOMPARE(DialogProbe::missingPictures(&frame), QStringList{});
    }
};

VVM_TEST_MAIN(TestIdleTimeFrames)
#include "TestIdleTimeFrames.moc"
