#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

// The test main's home and temporary folder go however the test program ends: after its tests, and when Qt Test
// lists, helps or refuses an argument and ends the process itself.
class TestTestMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavesNothingInTheTemporaryFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a test function run") << QStringList{"writesIntoItsFolders"} << 0;
        QTest::newRow("-functions") << QStringList{"-functions"} << 0;
        QTest::newRow("-datatags") << QStringList{"-datatags"} << 0;
        QTest::newRow("-help") << QStringList{"-help"} << 0;
        QTest::newRow("unknown option") << QStringList{"-no-such-option"} << 1;
        QTest::newRow("unknown test function") << QStringList{"noSuchFunction"} << 1;
    }
    void leavesNothingInTheTemporaryFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir tmp;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", tmp.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == exitCode, output.constData());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A forked child that ends with exit() destroys the static home too, and leaves the folders to this process.
    void forkedChildLeavesTheFolders()
    {
        std::fflush(nullptr); // nothing buffered is written twice
        const pid_t child = fork();
        if (child == 0)
            std::exit(0);
        QVERIFY(child > 0);
        QCOMPARE(waitpid(child, nullptr, 0), child);
        QVERIFY(QFileInfo(QDir::homePath() + "/.config").isDir());
        QVERIFY(QFileInfo(QDir::tempPath()).isDir());
    }

    // What a test leaves in its home and temporary folder goes with them.
    void writesIntoItsFolders()
    {
        QVERIFY(TestFiles::write(QDir::homePath() + "/.config/left", "x"));
        QVERIFY(TestFiles::write(QDir::tempPath() + "/left", "x"));
    }
};

VVM_TEST_GUILESS_MAIN(TestTestMain)
#include "TestTestMain.moc"
