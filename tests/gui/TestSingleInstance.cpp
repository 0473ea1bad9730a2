#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "tests/support/DataHome.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <memory>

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
        return TestFiles::lockHolder(InstanceLock::userLockPath());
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
        const QString oldLog = userFolder.filePath("Log/2020-01-01.txt"); // named as the program names its logs
        QVERIFY(TestFiles::write(oldLog, "x", QDateTime::currentDateTime().addDays(-9)));

        QProcess second;
        start(second, true);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(userFolder.exists("Macro.ini"));
        QVERIFY(!QFile::exists(oldLog));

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

    // What lies at the per-user folder's instance.lock, or a folder that cannot be written, neither turns a start
    // away nor lets a second one run beside the first; the old lock is left as it is.
    void perUserFolderDecidesNothing_data()
    {
        QTest::addColumn<QString>("oldLock"); // "": none, "file": a stale lock file, "folder", "dangling": a link
        QTest::addColumn<bool>("readOnly");   // the per-user folder's disk, once the old lock is in place
        QTest::newRow("stale lock, disk read-only since") << "file" << true;
        QTest::newRow("instance.lock a folder") << "folder" << false;
        QTest::newRow("instance.lock a link to nowhere") << "dangling" << false;
        QTest::newRow("read-only from the start") << "" << true;
    }
    void perUserFolderDecidesNothing()
    {
        QFETCH(QString, oldLock);
        QFETCH(bool, readOnly);
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<DataHome> home;
        if (readOnly) {
            // Programs started from this thread see its mounts.
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            home = std::make_unique<DataHome>(disk->path());
        }
        const QDir userFolder(AppDataFolder());
        QVERIFY(userFolder.mkpath("."));
        const QString old = userFolder.filePath("instance.lock");
        if (!QFile::remove(old))
            QDir(old).removeRecursively(); // the row before's
        if (oldLock == "file") {
            // As the earlier lock left it when its holder was killed: a process id nothing runs under.
            QProcess gone;
            gone.start("true", QStringList());
            QVERIFY(gone.waitForFinished());
            QVERIFY(TestFiles::write(old, QByteArray::number(gone.processId()) + "\nVornVuzozaMouse\n"
                                              + QSysInfo::machineHostName().toUtf8() + "\n"));
        } else if (oldLock == "folder") {
            QVERIFY(userFolder.mkpath("instance.lock"));
        } else if (oldLock == "dangling") {
            QVERIFY(QFile::link(userFolder.filePath("gone.lock"), old));
        }
        if (readOnly)
            QVERIFY(disk->makeReadOnly());
        const QMap<QString, QByteArray> before = TestFiles::contentsUnder(userFolder.path());

        QProcess first;
        start(first);
        const auto stop = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished();
        });
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), first.processId(), 30000);
        QProcess second;
        start(second, true);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(lockOwner(), first.processId());

        QCOMPARE(TestFiles::contentsUnder(userFolder.path()), before);
        QCOMPARE(QFileInfo(old).isDir(), oldLock == "folder");
        QCOMPARE(QFileInfo(old).isSymLink(), oldLock == "dangling");
    }
};

VVM_TEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
