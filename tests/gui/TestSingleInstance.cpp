#include "core/StartUp.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>

// Starts the built program from outside, as a user would, offscreen and in the test's own home.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + "/VornVuzozaMouse";
    }

    static qint64 lockOwner()
    {
        QLockFile lock(StartUp::instanceLockPath());
        qint64 pid = 0;
        QString host;
        QString application;
        return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
    }

    static void start(QProcess& process, bool answerNotice = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (answerNotice)
            environment.insert("VVM_TEST_CLOSE_NOTICE_MS", "0");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program(), QStringList());
        QVERIFY(process.waitForStarted());
    }

private Q_SLOTS:
    void secondStartWhileTheFirstRuns()
    {
        QVERIFY(QFileInfo::exists(program()));
        QProcess first;
        start(first);
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), first.processId(), 30000);

        // The second start still prepares the user folders and cleans old logs before it gives up.
        const QDir userFolder(AppDataFolder());
        QVERIFY(QFile::remove(userFolder.filePath("Macro.ini")) || !userFolder.exists("Macro.ini"));
        QVERIFY(TestFiles::write(userFolder.filePath("Log/old.txt"), "x", QDateTime::currentDateTime().addDays(-9)));

        QProcess second;
        start(second, true);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(userFolder.exists("Macro.ini"));
        QVERIFY(!userFolder.exists("Log/old.txt"));

        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(lockOwner(), first.processId());

        // A killed first instance leaves its lock behind; the next start takes it over and runs.
        first.kill();
        QVERIFY(first.waitForFinished());
        QProcess third;
        start(third);
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), third.processId(), 30000);
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        QVERIFY(third.waitForFinished());
    }
};

VVM_TEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
