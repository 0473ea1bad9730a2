#include "core/StartUp.h"
#include "platform/DesktopWidth.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace
{
    void touch(const QString& path, const QDateTime& modified)
    {
        QVERIFY(TestFiles::write(path, "x", modified));
    }

    enum Owner
    {
        NoOwner,
        DeadProcess,
        OtherProgram,
        RunningInstance,
    };

    // The process id the lock file names; 0 when it names none.
    qint64 lockOwner()
    {
        QLockFile lock(StartUp::instanceLockPath());
        qint64 pid = 0;
        QString host;
        QString application;
        return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
    }
} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaleFactor_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("factor");
        QTest::newRow("no display") << 0 << QByteArray();
        QTest::newRow("1366 untouched") << 1366 << QByteArray();
        QTest::newRow("1920 untouched") << 1920 << QByteArray();
        QTest::newRow("1921") << 1921 << QByteArray("1");
        QTest::newRow("2560") << 2560 << QByteArray("1");
        QTest::newRow("3839") << 3839 << QByteArray("1");
        QTest::newRow("3840") << 3840 << QByteArray("2");
        QTest::newRow("5759") << 5759 << QByteArray("2");
        QTest::newRow("5760") << 5760 << QByteArray("3");
    }
    void scaleFactor()
    {
        QFETCH(int, width);
        QFETCH(QByteArray, factor);
        QCOMPARE(StartUp::scaleFactorFor(width), factor);

        qunsetenv("QT_SCALE_FACTOR");
        StartUp::applyScaleFactor(width);
        QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), !factor.isEmpty());
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), factor);
        qunsetenv("QT_SCALE_FACTOR");
    }

    // Read from a real server; the connection stays open until closed, so that the server still has a
    // client when the application connects (Xvfb resets itself when its last client leaves).
    void desktopWidthFromServerKeepsConnection()
    {
        QProcess server;
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                              QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1234x567x24")});
        if (!server.waitForStarted())
            QSKIP("Xvfb is not installed");
        QVERIFY(server.waitForReadyRead(10000)); // the display number, once it accepts clients
        const QByteArray number = server.readAllStandardOutput().trimmed();
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":" + number);
        const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size(); };
        const int before = openFiles();

        QCOMPARE(DesktopWidthPx(), 1234);
        QCOMPARE(openFiles(), before + 1);
        QCOMPARE(DesktopWidthPx(), 1234); // asked again, the open connection answers
        QCOMPARE(openFiles(), before + 1);
        CloseDesktopWidthConnection();
        QCOMPARE(openFiles(), before);

        if (display.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
        server.terminate();
        server.waitForFinished();
    }

    void desktopWidthWithoutDisplay()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        QCOMPARE(DesktopWidthPx(), 0);
        qputenv("DISPLAY", ":987"); // no such server
        QCOMPARE(DesktopWidthPx(), 0);
        if (display.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
    }

    void removeOldFiles_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("kept");
        const qint64 day = 86400;
        QTest::newRow("fresh") << qint64(60) << true;
        QTest::newRow("7 days 23 hours") << 7 * day + 23 * 3600 << true;
        QTest::newRow("8 days") << 8 * day + 60 << false;
        QTest::newRow("a year") << 365 * day << false;
        QTest::newRow("an hour in the future") << qint64(-3600) << true;
        QTest::newRow("ten days in the future") << -10 * day << true;
    }
    void removeOldFiles()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("2026-01-01.txt");
        touch(path, QDateTime::currentDateTime().addSecs(-ageSeconds));
        StartUp::RemoveOldFiles(dir.path());
        QCOMPARE(QFile::exists(path), kept);
    }

    void removeOldFilesKeepsSubFoldersAndTakesEveryOldFile()
    {
        QTemporaryDir dir;
        const QDateTime old = QDateTime::currentDateTime().addDays(-9);
        const QStringList oldFiles{"a.dmp", "b.dmp", "c.dmp"};
        for (const QString& name : oldFiles)
            touch(dir.filePath(name), old);
        touch(dir.filePath("new.dmp"), QDateTime::currentDateTime());
        QVERIFY(QDir(dir.path()).mkpath("sub"));
        touch(dir.filePath("sub/inner.dmp"), old);

        StartUp::RemoveOldFiles(dir.path());

        for (const QString& name : oldFiles)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(QFile::exists(dir.filePath("new.dmp")));
        QVERIFY(QFile::exists(dir.filePath("sub/inner.dmp")));
    }

    // A folder that is not there removes nothing, least of all the old files of the working folder, which
    // an empty name would otherwise stand for.
    void removeOldFilesOnMissingFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << "Log";
        QTest::newRow("missing parent") << "gone/Log";
        QTest::newRow("empty name") << "";
    }
    void removeOldFilesOnMissingFolder()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString old = dir.filePath("old.txt");
        touch(old, QDateTime::currentDateTime().addDays(-30));
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        StartUp::RemoveOldFiles(folder.isEmpty() ? folder : dir.filePath(folder));
        QVERIFY(QDir::setCurrent(working));
        QVERIFY(QFile::exists(old));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old.txt"});
    }

    void writeLogMessage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("written");
        QTest::newRow("debug appended") << int(QtDebugMsg) << true;
        QTest::newRow("info: nothing") << int(QtInfoMsg) << false;
        QTest::newRow("warning: nothing") << int(QtWarningMsg) << false;
        QTest::newRow("critical: nothing") << int(QtCriticalMsg) << false;
        QTest::newRow("fatal: nothing") << int(QtFatalMsg) << false;
    }
    // Called as a message handler would be: debug lines go to the day's file in Log, one after the other.
    void writeLogMessage()
    {
        QFETCH(int, type);
        QFETCH(bool, written);
        StartUp::prepareUserFolders();
        const QDir log(AppDataFolder() + "/Log");
        for (const QString& name : log.entryList(QDir::Files))
            QVERIFY(QFile::remove(log.filePath(name)));
        const QMessageLogContext context("gui/Window 50%.cpp", 42, "run", "default");
        const QDateTime before = QDateTime::currentDateTime();
        StartUp::WriteLogMessage(QtMsgType(type), context, "first %1 text");
        StartUp::WriteLogMessage(QtMsgType(type), context, "second");
        const QDateTime after = QDateTime::currentDateTime();

        const QStringList files = log.entryList(QDir::Files);
        if (!written) {
            QCOMPARE(files, QStringList{});
            return;
        }
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first() == before.toString("yyyy-MM-dd") + ".txt"
                     || files.first() == after.toString("yyyy-MM-dd") + ".txt",
                 qPrintable(files.first()));
        QFile file(log.filePath(files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last(), QString());
        const QStringList messages{"first %1 text", "second"};
        for (int i = 0; i < 2; ++i) {
            const QRegularExpression pattern("^Debug: File:\\(gui/Window 50%\\.cpp\\) Line:\\(42\\) "
                                             + QRegularExpression::escape(messages.at(i)) + " \\((.+)\\)$");
            const QRegularExpressionMatch match = pattern.match(lines.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
            const QDateTime at = QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss.zzz");
            QVERIFY2(at.isValid() && at >= before.addMSecs(-1) && at <= after, qPrintable(lines.at(i)));
        }
    }

    void userFolders()
    {
        QDir(AppDataFolder()).removeRecursively();
        StartUp::prepareUserFolders();
        for (const char* sub : {"Log", "Device_Info", "Exception", "usersetting", "usersetting/MainPage",
                                "usersetting/MacroPage", "usersetting/SensorPage"})
            QVERIFY2(QDir(AppDataFolder()).exists(sub), sub);
        const QString macroIni = QDir(AppDataFolder()).filePath("Macro.ini");
        QVERIFY(QFile::exists(macroIni));
        QCOMPARE(QFileInfo(macroIni).size(), 0);

        // An existing Macro.ini is kept as it is.
        QVERIFY(TestFiles::write(macroIni, "[Language]\nLanguage=3\n"));
        StartUp::prepareUserFolders();
        QFile file(macroIni);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Language]\nLanguage=3\n"));
    }

    // Whatever the lock file holds, only a running instance keeps the next start out.
    void claimInstance_data()
    {
        QTest::addColumn<int>("owner");          // who the file names, or who holds it
        QTest::addColumn<QByteArray>("content"); // then written over the file in place; null: left as it is
        QTest::addColumn<int>("claim");
        const int claimed = int(StartUp::InstanceClaim::Claimed);
        const int refused = int(StartUp::InstanceClaim::HeldElsewhere);
        QByteArray garbage;
        for (int i = 0; i < 300; ++i)
            garbage.append(char((i * 151 + 7) % 256));
        QTest::newRow("no lock file") << int(NoOwner) << QByteArray() << claimed;
        // What a power cut or a full disk leaves between creating the file and writing it.
        QTest::newRow("empty file") << int(NoOwner) << QByteArray("") << claimed;
        QTest::newRow("garbage") << int(NoOwner) << garbage << claimed;
        QTest::newRow("blank lines") << int(NoOwner) << QByteArray("\n\n\n") << claimed;
        QTest::newRow("another machine's name")
            << int(NoOwner) << QByteArray("1\nVornVuzozaMouse\nno-such-host-of-ours\n") << claimed;
        QTest::newRow("a killed instance's process") << int(DeadProcess) << QByteArray() << claimed;
        QTest::newRow("another program's process") << int(OtherProgram) << QByteArray() << claimed;
        QTest::newRow("running instance") << int(RunningInstance) << QByteArray() << refused;
        QTest::newRow("running instance, its file emptied") << int(RunningInstance) << QByteArray("") << refused;
        QTest::newRow("running instance, its file garbage") << int(RunningInstance) << garbage << refused;
    }
    void claimInstance()
    {
        QFETCH(int, owner);
        QFETCH(QByteArray, content);
        QFETCH(int, claim);
        StartUp::prepareUserFolders();
        const QString path = StartUp::instanceLockPath();
        QFile::remove(path);
        QProcess process;
        const auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished();
        });
        if (owner == RunningInstance) {
            // The program itself, in this test's home.
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationDirPath() + "/VornVuzozaMouse", QStringList());
            QVERIFY(process.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), process.processId(), 30000);
        } else if (owner != NoOwner) {
            process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(process.waitForStarted());
            const qint64 pid = process.processId();
            if (owner == DeadProcess) {
                process.kill();
                QVERIFY(process.waitForFinished());
            }
            QVERIFY(TestFiles::write(path, QByteArray::number(pid) + "\n"
                                               + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\n"
                                               + QSysInfo::machineHostName().toUtf8() + "\n"));
        }
        if (!content.isNull()) {
            // In place: a running owner keeps its open file.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }

        QLockFile lock(path);
        QCOMPARE(int(StartUp::claimInstance(lock)), claim);
        if (claim != int(StartUp::InstanceClaim::Claimed)) {
            QCOMPARE(process.state(), QProcess::Running);
            if (content.isNull())
                QCOMPARE(lockOwner(), process.processId());
            else
                QCOMPARE(TestFiles::read(path), content);
            return;
        }
        QVERIFY(lock.isLocked());
        QCOMPARE(lockOwner(), QCoreApplication::applicationPid());
        // A second claim from this process meets a live owner.
        QLockFile second(path);
        QCOMPARE(int(StartUp::claimInstance(second)), int(StartUp::InstanceClaim::HeldElsewhere));
        lock.unlock();
        QVERIFY(!QFile::exists(path));
    }

    // Nothing can be written there, root included: the program runs without the lock, and says so.
    void unwritableFolderStillRuns_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("below a file") << "file/Vorn Vuzoza Mouse";
        QTest::newRow("in /proc") << "/proc/vvm-no-such-folder";
    }
    void unwritableFolderStillRuns()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("file"), "x"));
        QLockFile lock(QDir(dir.path()).filePath(folder) + "/instance.lock");
        QCOMPARE(int(StartUp::claimInstance(lock)), int(StartUp::InstanceClaim::NoLock));
        QVERIFY(!lock.isLocked());
    }
};

VVM_TEST_GUILESS_MAIN(TestStartUp)
#include "TestStartUp.moc"
