/*
 * The tests check the report-rate frame's seven checkable tool buttons, which are found by object
 * name through RateNames. A click writes the rate code to byte 0 and emits SigHideModel, which
 * says whether the rate is above 1000 Hz. ShowRateButtons and ShowRateLayout only change what the
 * frame shows and never write. ReportRates::layoutOfMode maps a connection mode to the layout that
 * ShowRateLayout accepts.
 */
#include "common/WindowLook.h"
#include "core/PostMsg.h"
#include "sensor/ReportRates.h"
#include "sensor/SensorRate.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace
{
    // Position in this list is the button row: row 0 is 125 Hz and row 6 is 8000 Hz.
    const QStringList RateNames{"Button125HZ",  "Button250HZ",  "Button500HZ", "Button1000HZ",
                                "Button2000HZ", "Button4000HZ", "Button8000HZ"};
} // namespace

// The report-rate frame on a simulated mouse that takes what it is sent.
class TestSensorRate : public QObject
{
    Q_OBJECT

private:
    LiveMouse mouse;
    std::unique_ptr<SensorRate> frame;

    // row must be between 0 and 6, because QStringList::at does no range check.
    QToolButton* rateButton(int row) const
    {
        return DialogProbe::child<QToolButton>(frame.get(), RateNames.at(row));
    }
    // The rows whose buttons are checked, and those shown.
    QList<int> checkedRows() const
    {
        QList<int> rows;
        for (int i = 0; i < RateNames.size(); ++i) {
            if (rateButton(i)->isChecked())
                rows << i;
        }
        return rows;
    }
    QList<int> shownRows() const
    {
        QList<int> rows;
        for (int i = 0; i < RateNames.size(); ++i) {
            // isHidden is used rather than isVisible because the frame is never shown. isVisible
            // would be false for every button, while isHidden reports only the buttons the frame
            // hid explicitly.
            if (!rateButton(i)->isHidden())
                rows << i;
        }
        return rows;
    }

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
        mouse.reset();
        frame = std::make_unique<SensorRate>(nullptr);
    }
    void cleanup()
    {
        frame.reset();
    }

    void form()
    {
        QCOMPARE(frame->objectName(), QStringLiteral("SensorRate"));
        QCOMPARE(frame->size(), QSize(725, 82));
        QCOMPARE(frame->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QStringList texts;
        for (int i = 0; i < RateNames.size(); ++i) {
            QToolButton* button = rateButton(i);
            // Buttons sit 100 pixels apart, so row 6 is at x 600.
            QCOMPARE(button->geometry(), QRect(100 * i, 51, 74, 26));
            QVERIFY(button->isCheckable());
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            texts << button->text();
        }
        QCOMPARE(texts, (QStringList{"125Hz", "250Hz", "500Hz", "1000Hz", "2000Hz", "4000Hz", "8000Hz"}));
        // No rate is checked until the page reports the device's rate.
        QCOMPARE(checkedRows(), QList<int>{});
        QCOMPARE(shownRows().size(), 7);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        frame->SetTitleText(QStringLiteral("Polling rate"));
        QCOMPARE(DialogProbe::child<QLabel>(frame.get(), "label")->text(), QStringLiteral("Polling rate"));
    }

    // Each button's look, letter for letter; the pictures exist.
    void looks()
    {
        // The expected style sheets embed this folder prefix, so they match however the folder
        // resolves.
        const QString folder = WindowLook::pictureFolder(QStringLiteral("Sensor"));
        QCOMPARE(rateButton(3)->styleSheet(),
                 "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                 "color: rgb(230,232,236;);background-image: url("
                     + folder + "ReportRate.png);}QToolButton:checked{background-image: url(" + folder
                     + "ReportRateClick.png);}");
        QCOMPARE(DialogProbe::child<QLabel>(frame.get(), "label")->styleSheet(),
                 QStringLiteral("QLabel{color: rgb(230,232,236;);}"));
        // Every picture that the style sheets name has to exist on disk.
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});
    }

    void click_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("fast"); // SigHideModel's argument
        // Codes follow row order, and fast is set only from row 4 up. For example, 2000 Hz is row
        // 4, with code 16 and fast 1.
        const QList<int> codes{8, 4, 2, 1, 16, 32, 64};
        for (int row = 0; row < codes.size(); ++row)
            QTest::newRow(qPrintable(RateNames.at(row))) << row << codes.at(row) << (row >= 4 ? 1 : 0);
    }
    // A click writes the rate's code to byte 0 only and tells the page whether it lies above 1000 Hz;
    // a second click on the checked button does both again.
    void click()
    {
        QFETCH(int, row);
        QFETCH(int, code);
        QFETCH(int, fast);
        QSignalSpy hide(PostMsg::Instance(), &PostMsg::SigHideModel);
        FlashDataMap expected = CurrentDataMap();
        expected.reportRate = uint8_t(code);

        QTest::mouseClick(rateButton(row), Qt::LeftButton);
        // The second click lands on an already checked button. The button stays checked, yet the
        // frame writes and signals a second time.
        QTest::mouseClick(rateButton(row), Qt::LeftButton);

        QCOMPARE(checkedRows(), QList<int>{row});
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0), expected);
        QCOMPARE(sent.at(1), expected);
        QCOMPARE(CurrentDataMap(), expected);
        QCOMPARE(hide.count(), 2);
        QCOMPARE(hide.at(0).at(0).toInt(), fast);
        QCOMPARE(hide.at(1).at(0).toInt(), fast);
    }

    void clickNotWritten_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<int>("notices");
        QTest::newRow("offline: the notice, no rate signal") << false << true << 1;
        QTest::newRow("while the page shows a device change: dropped silently") << true << false << 0;
    }
    // A click that does not reach the mouse leaves the record and the page's sensor mode alone; the
    // button shows the rate until the page fills again.
    void clickNotWritten()
    {
        QFETCH(bool, online);
        QFETCH(bool, maySend);
        QFETCH(int, notices);
        // 1000 Hz is checked first, so the test can see the check move to row 5 even though
        // nothing is written.
        frame->ShowRateButtons(3);
        mouse.setOnline(online);
        UiMaySend = maySend;
        QSignalSpy hide(PostMsg::Instance(), &PostMsg::SigHideModel);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        const FlashDataMap before = CurrentDataMap();

        QTest::mouseClick(rateButton(5), Qt::LeftButton);

        QCOMPARE(checkedRows(), QList<int>{5});
        QCOMPARE(CurrentDataMap(), before);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        // A write that is dropped emits no SigHideModel either, so the page's sensor mode stays as
        // it was.
        QCOMPARE(hide.count(), 0);
        QCOMPARE(offline.count(), notices);
    }

    void showRate_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("checked");
        QTest::newRow("125 Hz") << 0 << QList<int>{0};
        QTest::newRow("8000 Hz") << 6 << QList<int>{6};
        QTest::newRow("7 changes nothing") << 7 << QList<int>{2};
        QTest::newRow("-1 changes nothing") << -1 << QList<int>{2};
    }
    // The page checks the device's rate; the group unchecks the one before, and nothing is written.
    void showRate()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, checked);
        QSignalSpy hide(PostMsg::Instance(), &PostMsg::SigHideModel);
        // Row 2 is checked first, so an out-of-range index can be seen keeping it checked.
        frame->ShowRateButtons(2);
        frame->ShowRateButtons(index);
        QCOMPARE(checkedRows(), checked);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(hide.count(), 0);
    }

    void layout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<int>>("shown");
        const QList<int> slow{0, 1, 2, 3};
        QTest::newRow("0: up to 1000 Hz") << 0 << slow;
        QTest::newRow("1: up to 4000 Hz") << 1 << slow + QList<int>{4, 5};
        QTest::newRow("2: up to 2000 Hz") << 2 << slow + QList<int>{4};
        QTest::newRow("3: up to 8000 Hz") << 3 << slow + QList<int>{4, 5, 6};
        QTest::newRow("4 changes nothing") << 4 << slow + QList<int>{4};
        QTest::newRow("-1 changes nothing") << -1 << slow + QList<int>{4};
    }
    // The receiver's fast rates are shown, the others hidden in their places.
    void layout()
    {
        QFETCH(int, layout);
        QFETCH(QList<int>, shown);
        // Layout 2, which shows rows 0 through 4, is set first, so an invalid layout can be seen
        // leaving it in place.
        frame->ShowRateLayout(2);
        frame->ShowRateLayout(layout);
        QCOMPARE(shownRows(), shown);
        // Buttons are hidden without moving, so row 6 keeps x 600 in every layout.
        QCOMPARE(rateButton(6)->geometry(), QRect(600, 51, 74, 26));
    }

    void layoutOfMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("layout");
        QTest::newRow("1 kHz receiver") << 0 << 0;
        QTest::newRow("cable") << 2 << 0;
        QTest::newRow("4 kHz receiver") << 1 << 1;
        QTest::newRow("2 kHz receiver") << 4 << 2;
        QTest::newRow("8 kHz receiver") << 5 << 3;
        QTest::newRow("mode 3 counts as 8 kHz") << 3 << 3;
        QTest::newRow("mode 6") << 6 << -1;
        QTest::newRow("mode 7") << 7 << -1;
        QTest::newRow("mode 0x80") << 0x80 << -1;
        // 256 gives -1 and is not wrapped to mode 0.
        QTest::newRow("mode 256 is no byte") << 256 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    // The fast rates a connection mode offers.
    void layoutOfMode()
    {
        QFETCH(int, mode);
        QFETCH(int, layout);
        QCOMPARE(ReportRates::layoutOfMode(mode), layout);
    }

    // The device's rate may be one the receiver's layout hides: its hidden button is checked.
    void hiddenRateChecked()
    {
        // Row 1 is checked first, and then layout 0 hides rows 4 to 6. Checking row 6 must still
        // move the check to the hidden button and clear row 1.
        frame->ShowRateButtons(1);
        frame->ShowRateLayout(0);
        frame->ShowRateButtons(6);
        QCOMPARE(checkedRows(), QList<int>{6});
        QVERIFY(rateButton(6)->isHidden());
    }
};

VVM_TEST_MAIN(TestSensorRate)
#include "TestSensorRate.moc"
