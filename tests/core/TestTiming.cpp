#include "core/Timing.h"
#include "tests/support/TestMain.h"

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
        Timing::setScale(1.0);
    }
};

VVM_TEST_GUILESS_MAIN(TestTiming)
#include "TestTiming.moc"
