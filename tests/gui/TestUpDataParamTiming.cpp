/*
 * Runs UpDataParam's wait at real, unscaled timing with both applied flags false, and checks that
 * it ends by posting one offline notice for index 1 within its full schedule.
 */
#include "common/UpDataParam.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>

// The open wait with its real timing: 2500 ms, then twelve checks 500 ms apart.
class TestUpDataParamTiming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void neverConfirmedOpenWait()
    {
        // Scale 1.0 keeps the real delays, so the measured time follows the true schedule instead
        // of a shortened one.
        Timing::setScale(1.0);
        PassOnline = true;
        LastOnline = false;
        SensorApplied = false;
        ButtonApplied = false;
        QList<int> offline;
        // Every index the offline signal carries is collected, so a second notice or a wrong index
        // fails the comparison.
        connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [&](int index) { offline << index; });
        UpDataParam wait(nullptr);
        QElapsedTimer clock;
        clock.start();
        wait.StartTimer();
        wait.exec();
        const qint64 took = clock.elapsed();
        QCOMPARE(offline, QList<int>{1});
        // 8500 ms is 2500 plus twelve times 500; the 10500 ceiling allows two seconds of slack,
        // and a failure prints the elapsed count.
        QVERIFY2(took >= 8500 && took < 10500, qPrintable(QString::number(took)));
    }
};

VVM_TEST_MAIN(TestUpDataParamTiming)
#include "TestUpDataParamTiming.moc"
