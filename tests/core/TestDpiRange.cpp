/*
 * Checks how a comma-separated DPI range, loaded with LoadDpiRange, drives SnapDpiValue and the up
 * and down steps. Each text holds groups of low, high and step and ends in one further item. Snap
 * rows compare the snapped value and the page step; step rows compare what StepDpiUp and
 * StepDpiDown return. init resets the shared process state before every row, so a range loaded by
 * one row never reaches the next.
 */
#include "core/DpiRange.h"
#include "core/ProcessState.h"
#include "tests/support/TestMain.h"

namespace
{
    // Two segments: 50 to 3200 in steps of 50, then 3300 to 24000 in steps of 100, with the gap
    // 3201 to 3299 between them.
    const QString TwoSegments = QStringLiteral("50,3200,50,3300,24000,100,0x22");
} // namespace

// Snapping and stepping over the DPI range the editor's slider works with.
class TestDpiRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        // Twelve empty texts, so each row starts from the same blank DpiRangeTexts whatever an
        // earlier row left.
        DpiRangeTexts = QStringList{"", "", "", "", "", "", "", "", "", "", "", ""};
    }

    void snap_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("snapped");
        QTest::addColumn<int>("pageStep"); // 0: the slider keeps its page step
        // 3187 rounds down to a multiple of 50, giving 3150, and the page step is that segment's
        // 50.
        QTest::newRow("inside the first segment") << TwoSegments << 3187 << 3150 << 50;
        QTest::newRow("just above the first high is in the gap") << TwoSegments << 3237 << 3300 << 100;
        QTest::newRow("between the segments goes to the next low") << TwoSegments << 3250 << 3300 << 100;
        QTest::newRow("multiples of the step, not counted from the low") << TwoSegments << 3350 << 3300 << 100;
        QTest::newRow("the last high stays") << TwoSegments << 24000 << 24000 << 100;
        QTest::newRow("the first high stays") << TwoSegments << 3200 << 3200 << 50;
        // Values outside every segment, below or above, come back unchanged with page step 0.
        QTest::newRow("above the range") << TwoSegments << 24050 << 24050 << 0;
        QTest::newRow("below the range") << TwoSegments << 40 << 40 << 0;
        QTest::newRow("no segments") << "0x22" << 3237 << 3237 << 0;
        // Although 3237 lies in the 450 to 20000 segment, a five-segment text leaves it unchanged
        // with page step 0.
        QTest::newRow("five segments") << "50,100,50,150,200,50,250,300,50,350,400,50,450,20000,50,0x33" << 3237 << 3237
                                       << 0;
        QTest::newRow("a step of 0 is never divided by") << "50,3200,0,0x22" << 1637 << 1637 << 0;
        QTest::newRow("a step that is no number") << "50,3200,abc,0x22" << 1637 << 1637 << 0;
        // 3250 still moves to the next low, 3300, but the page step reported is that segment's 0.
        QTest::newRow("a gap before a segment whose step is 0") << "50,3200,50,3300,24000,0,0x22" << 3250 << 3300 << 0;
    }
    void snap()
    {
        QFETCH(QString, range);
        QFETCH(int, value);
        QFETCH(int, snapped);
        QFETCH(int, pageStep);
        LoadDpiRange(range.split(QLatin1Char(',')));
        const DpiSnap snap = SnapDpiValue(value);
        QCOMPARE(snap.value, snapped);
        QCOMPARE(snap.pageStep, pageStep);
    }

    void steps_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        // Stepping past a segment's end lands on the neighbouring end: up from 3200 is the next
        // low, 3300, and down from 3300 is the previous high, 3200.
        QTest::newRow("at the first high") << TwoSegments << 3200 << 3300 << 3150;
        QTest::newRow("at the second low") << TwoSegments << 3300 << 3400 << 3200;
        QTest::newRow("inside the first segment") << TwoSegments << 1600 << 1650 << 1550;
        QTest::newRow("between the segments, both ways to the next low") << TwoSegments << 3250 << 3300 << 3300;
        // Steps are not bounded here: down from the first low gives 50 - 50 = 0, and up from the
        // last high gives 24000 + 100 = 24100.
        QTest::newRow("at the first low") << TwoSegments << 50 << 100 << 0;
        QTest::newRow("at the last high") << TwoSegments << 24000 << 24100 << 23900;
        QTest::newRow("above the range") << TwoSegments << 24050 << 24050 << 24050;
        QTest::newRow("no segments") << "0x22" << 1600 << 1600 << 1600;
        // A single segment ending at 26000 steps by 50 either way from its high.
        QTest::newRow("one segment") << "50,26000,50,0x00" << 26000 << 26050 << 25950;
    }
    // The slider clamps what leaves its range; these are the values the buttons ask for.
    void steps()
    {
        QFETCH(QString, range);
        QFETCH(int, value);
        QFETCH(int, up);
        QFETCH(int, down);
        LoadDpiRange(range.split(QLatin1Char(',')));
        QCOMPARE(StepDpiUp(value), up);
        QCOMPARE(StepDpiDown(value), down);
    }
};

VVM_TEST_GUILESS_MAIN(TestDpiRange)
#include "TestDpiRange.moc"
