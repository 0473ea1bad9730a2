#include "tests/support/TestMain.h"

#include <QDir>
#include <QProcess>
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("VVM_SIM_DEVICES");
    environment.remove("VVM_SIM_LOG");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.start(QCoreApplication::applicationDirPath() + "/vvm_program_child", {scenario});
    QVERIFY2(child.waitForFinished(120000), "the child did not end");
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QVERIFY2(child.exitCode() == 0, qPrintable(QString::number(child.exitCode()) + '\n' + errors));
    QVERIFY2(output.contains(seen), qPrintable(output));
    QVERIFY2(output.contains("library calls after the end: 0\n"), qPrintable(output));
    if (scenario.endsWith("-flow"))
        QVERIFY2(!output.contains("status changes delivered: 0\n"), qPrintable(output));
    const QDir dumps(home.filePath("data/Vorn Vuzoza Mouse/Exception"));
    QCOMPARE(dumps.entryList({"*.dmp"}, QDir::Files), QStringList());
}

VVM_TEST_MAIN(TestQuit)
#include "TestQuit.moc"
