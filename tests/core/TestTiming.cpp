/*
 * Tests the timing layer. Timing::scaled multiplies waits by a factor set with setScale, and
 * Timing::now reads either the steady clock or, while a ManualClock object lives, a clock that
 * moves only by advance. The ElapsedTimer tests run under a ManualClock, so their elapsed values
 * are exact.
 */
#include "core/ElapsedTimer.h"
#include "core/Timing.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>

#include <thread>

class TestTiming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaled_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("expected");
        QTest::newRow("real waits kept") << 1.0 << 2500 << 2500;
        QTest::newRow("shortened") << 0.01 << 2500 << 25;
        // 0.0001 × 500 gives 0.05 ms, yet the expected wait is 1: a nonzero wait stays at least
        // one millisecond.
        QTest::newRow("never shortened to nothing") << 0.0001 << 500 << 1;
        QTest::newRow("zero stays zero") << 0.01 << 0 << 0;
        QTest::newRow("invalid scale means real") << -2.0 << 1300 << 1300;
    }
    void scaled()
    {
        QFETCH(double, scale);
        QFETCH(int, ms);
        QFETCH(int, expected);
        Timing::setScale(scale);
        QCOMPARE(Timing::scaled(ms), expected);
        // Puts the scale back to real waits for the rows and tests that follow.
        Timing::setScale(1.0);
    }

    void steadyClockMoves()
    {
        const qint64 before = Timing::now();
        QElapsedTimer real;
        real.start();
        // Polls until at least 5 real milliseconds have passed, so the steady clock must have
        // moved by as much.
        QTRY_VERIFY(real.elapsed() >= 5);
        QVERIFY(Timing::now() >= before + 5);
    }

    // A manual clock stands still however long the test takes, and moves exactly as far as advanced.
    void manualClockMovesOnlyByHand()
    {
        qint64 atStart = 0;
        {
            // The clock lives only inside this block, and its end switches Timing back to the
            // steady clock, as checked after the closing brace.
            ManualClock clock;
            QVERIFY(Timing::manualClock());
            atStart = clock.now();
            QElapsedTimer real;
            real.start();
            QTRY_VERIFY(real.elapsed() >= 5);
            QCOMPARE(Timing::now(), atStart);
            clock.advance(2000);
            QCOMPARE(Timing::now(), atStart + 2000);
            clock.advance(-50); // never backwards
            QCOMPARE(Timing::now(), atStart + 2000);
        }
        QVERIFY(!Timing::manualClock());
        // Back on the steady clock, time does not go back behind what the manual clock showed.
        QVERIFY(Timing::now() >= atStart + 2000);
        const qint64 steady = Timing::now();
        Timing::advance(100000); // ignored on the steady clock
        QVERIFY(Timing::now() - steady < 100000);
    }

    // The clock is read from other threads (the library's thread paces re-reads with it).
    void manualClockSeenOnOtherThreads()
    {
        ManualClock clock;
        clock.advance(300);
        qint64 seen = 0;
        std::thread reader([&] { seen = Timing::now(); });
        // Joining before the compare makes sure the reader has written seen.
        reader.join();
        QCOMPARE(seen, clock.now());
    }

    void elapsedTimer_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<qint64>("advanced");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("elapsed");
        // Advancing the clock does not start an unstarted timer, and its elapsed stays 0.
        QTest::newRow("not started") << false << qint64(500) << false << qint64(0);
        QTest::newRow("just started") << true << qint64(0) << true << qint64(0);
        QTest::newRow("2999 ms") << true << qint64(2999) << true << qint64(2999);
        QTest::newRow("3001 ms") << true << qint64(3001) << true << qint64(3001);
    }
    void elapsedTimer()
    {
        QFETCH(bool, started);
        QFETCH(qint64, advanced);
        QFETCH(bool, valid);
        QFETCH(qint64, elapsed);
        ManualClock clock;
        ElapsedTimer timer;
        // The timer starts before the clock advances, so its elapsed equals the amount advanced.
        if (started)
            timer.start();
        clock.advance(advanced);
        QCOMPARE(timer.isValid(), valid);
        QCOMPARE(timer.elapsed(), elapsed);
    }

    void elapsedTimerRestartAndInvalidate()
    {
        ManualClock clock;
        ElapsedTimer timer;
        QCOMPARE(timer.restart(), qint64(0)); // starts an invalid timer
        QVERIFY(timer.isValid());
        clock.advance(700);
        // restart returns the time since the last start (700) and counts again from zero, so 40 ms
        // later elapsed reads 40.
        QCOMPARE(timer.restart(), qint64(700));
        clock.advance(40);
        QCOMPARE(timer.elapsed(), qint64(40));
        timer.invalidate();
        QVERIFY(!timer.isValid());
        QCOMPARE(timer.elapsed(), qint64(0));
    }
};

VVM_TEST_GUILESS_MAIN(TestTiming)
#include "TestTiming.moc"
