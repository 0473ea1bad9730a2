#include "tests/support/TestMain.h"
#include "tests/support/gui/ProgramChild.h"

#include <QDir>
#include <QTemporaryDir>

// Quitting the program while the device library is busy, in a child process (vvm_program_child) that ends
// exactly as the program does.
class TestQuit : public QObject
{
    Q_OBJECT

private slots:
    void quitWhileBusy_data();
    void quitWhileBusy();
};

void TestQuit::quitWhileBusy_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("seen"); // a line the child prints about the state it quit in
    QTest::newRow("tray exit while a callback waits for a hand-over") << "tray-blocked" << "library busy at quit: yes";
    QTest::newRow("tray exit while events flow") << "tray-flow" << "status changes delivered:";
    QTest::newRow("window close while events flow") << "close-flow" << "status changes delivered:";
    QTest::newRow("session end while events flow") << "session-flow" << "status changes delivered:";
}

void TestQuit::quitWhileBusy()
{
    QFETCH(QString, scenario);
    QFETCH(QString, seen);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const ProgramChild child = ProgramChild::run(scenario, home.path());
    QVERIFY2(child.ended && child.exitCode == 0, child.describe().constData());
    const QString& output = child.output;
    QVERIFY2(output.contains(seen), qPrintable(output));
    QVERIFY2(output.contains("library calls after the end: 0\n"), qPrintable(output));
    if (scenario.endsWith("-flow"))
        QVERIFY2(!output.contains("status changes delivered: 0\n"), qPrintable(output));
    const QDir dumps(home.filePath("data/Vorn Vuzoza Mouse/Exception"));
    QCOMPARE(dumps.entryList({"*.dmp"}, QDir::Files), QStringList());
}

VVM_TEST_MAIN(TestQuit)
#include "TestQuit.moc"
