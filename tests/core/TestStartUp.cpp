#include "core/StartUp.h"
#include "platform/DesktopWidth.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "tests/support/DataHome.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

    // Sets XDG_RUNTIME_DIR (unsets it for a null value) until the returned guard goes.
    auto runtimeFolderSetTo(const QByteArray& value)
    {
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
        return qScopeGuard([before] {
            if (before.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", before);
        });
    }

    // The private runtime folder without XDG_RUNTIME_DIR.
    QString privateRuntimeFolder()
    {
        return QDir::tempPath() + "/vorn-vuzoza-mouse-" + QString::number(geteuid());
    }

    // Holds threads until all of them have come, round after round.
    struct RoundGate
    {
        explicit RoundGate(int parties)
            : parties(parties)
        {
        }
        void pass()
        {
            std::unique_lock<std::mutex> lock(mutex);
            const int round = passed;
            if (++waiting == parties) {
                waiting = 0;
                ++passed;
                opened.notify_all();
                return;
            }
            opened.wait(lock, [&] { return passed != round; });
        }
        const int parties;
        int waiting = 0;
        int passed = 0;
        std::mutex mutex;
        std::condition_variable opened;
    };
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
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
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
        StartUp::RemoveOldFiles(dir.path(), StartUp::OldFiles::Logs);
        QCOMPARE(QFile::exists(path), kept);
    }

    void removeOldFilesKeepsSubFoldersAndTakesEveryOldFile()
    {
        QTemporaryDir dir;
        const QDateTime old = QDateTime::currentDateTime().addDays(-9);
        const QStringList oldFiles{"2026_01_01_10_00_00.dmp", "2026_01_01_10_00_01.dmp", "2026_01_01_10_00_02.dmp"};
        for (const QString& name : oldFiles)
            touch(dir.filePath(name), old);
        const QString young = "2026_01_09_10_00_00.dmp";
        touch(dir.filePath(young), QDateTime::currentDateTime());
        QVERIFY(QDir(dir.path()).mkpath("sub"));
        touch(dir.filePath("sub/2026_01_01_10_00_03.dmp"), old);

        StartUp::RemoveOldFiles(dir.path(), StartUp::OldFiles::Dumps);

        for (const QString& name : oldFiles)
            QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(QFile::exists(dir.filePath(young)));
        QVERIFY(QFile::exists(dir.filePath("sub/2026_01_01_10_00_03.dmp")));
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
        // Named as a log, so only the folder decides.
        const QString old = dir.filePath("2020-01-01.txt");
        touch(old, QDateTime::currentDateTime().addDays(-30));
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        StartUp::RemoveOldFiles(folder.isEmpty() ? folder : dir.filePath(folder), StartUp::OldFiles::Logs);
        QVERIFY(QDir::setCurrent(working));
        QVERIFY(QFile::exists(old));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"2020-01-01.txt"});
    }

    // Only the program's own old files go: the dated logs in Log, the dumps and the update log in Exception.
    // Nothing is reached through a link, at the folder's place or in it, and nothing but a regular file goes.
    void removeOldFilesTakesOnlyItsOwn_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("folderIsLink");   // the folder is a link to the user's documents
        QTest::addColumn<QStringList>("entries"); // "<old|young|link|folder|fifo> <name>", in the folder
        QTest::addColumn<QStringList>("removed");
        const int logs = int(StartUp::OldFiles::Logs);
        const int dumps = int(StartUp::OldFiles::Dumps);
        QTest::newRow("Log is a link to the user's documents")
            << logs << true << QStringList{"old 2020-01-01.txt", "old notes.txt"} << QStringList{};
        QTest::newRow("Exception is a link to the user's documents")
            << dumps << true << QStringList{"old 2020_01_01_10_00_00.dmp", "old UpDateLog.txt", "old notes.dmp"}
            << QStringList{};
        QTest::newRow("Log: other names stay")
            << logs << false << QStringList{"old notes.txt",      "old 2020-01-01.txt.bak",      "old 2020-13-01.txt",
                                            "old 2020-01-01.TXT", "old 2020_01_01_10_00_00.dmp", "old UpDateLog.txt"}
            << QStringList{};
        QTest::newRow("Exception: other names stay") << dumps << false
                                                     << QStringList{"old notes.txt",
                                                                    "old crash.dmp",
                                                                    "old 2020-01-01.txt",
                                                                    "old 2020_13_01_10_00_00.dmp",
                                                                    "old 2020_01_01_10_00_00.dmp.txt",
                                                                    "old updatelog.txt",
                                                                    "old core.dmp"}
                                                     << QStringList{};
        QTest::newRow("Log: old dated logs go")
            << logs << false << QStringList{"old 2020-01-01.txt", "old 2024-02-29.txt", "young 2026-01-01.txt"}
            << QStringList{"2020-01-01.txt", "2024-02-29.txt"};
        QTest::newRow("Exception: old dumps and the update log go")
            << dumps << false << QStringList{"old 2020_01_01_10_00_00.dmp",     "old 2020_01_01_10_00_00-1.dmp",
                                             "old 2020_01_01_10_00_00Test.dmp", "old 2020_01_01_10_00_00Test-2.dmp",
                                             "old 1577872800_core.dmp",         "old UpDateLog.txt",
                                             "young 2026_01_01_10_00_00.dmp"}
            << QStringList{"2020_01_01_10_00_00.dmp",       "2020_01_01_10_00_00-1.dmp", "2020_01_01_10_00_00Test.dmp",
                           "2020_01_01_10_00_00Test-2.dmp", "1577872800_core.dmp",       "UpDateLog.txt"};
        QTest::newRow("Log: an old link to an old file elsewhere stays")
            << logs << false << QStringList{"link 2020-01-01.txt"} << QStringList{};
        QTest::newRow("Exception: old links to an old file elsewhere stay")
            << dumps << false << QStringList{"link 2020_01_01_10_00_00.dmp", "link UpDateLog.txt"} << QStringList{};
        QTest::newRow("a sub-folder and a fifo stay")
            << dumps << false << QStringList{"folder 2020_01_01_10_00_00.dmp", "fifo 2020_01_01_10_00_01.dmp"}
            << QStringList{};
    }
    void removeOldFilesTakesOnlyItsOwn()
    {
        QFETCH(int, kinds);
        QFETCH(bool, folderIsLink);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, removed);
        QTemporaryDir home;
        const QString documents = home.filePath("Documents");
        const QString folder = home.filePath("Vorn Vuzoza Mouse/Folder");
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        if (folderIsLink)
            QVERIFY(QFile::link(documents, folder));
        else
            QVERIFY(QDir().mkpath(folder));
        const QDateTime old = QDateTime::currentDateTime().addDays(-30);
        const QString thesis = documents + "/thesis.txt";
        touch(thesis, old);

        // Each entry's own time, not its target's: a link or a folder is as old as the files.
        const auto stamp = [](const QString& path, const QDateTime& at) {
            const struct timespec times[2] = {{at.toSecsSinceEpoch(), 0}, {at.toSecsSinceEpoch(), 0}};
            return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
        };
        QMap<QString, QString> planted; // name: kind
        for (const QString& entry : entries) {
            const QString kind = entry.section(' ', 0, 0);
            const QString name = entry.section(' ', 1);
            const QString path = folder + "/" + name;
            if (kind == "old" || kind == "young")
                touch(path, kind == "old" ? old : QDateTime::currentDateTime());
            else if (kind == "link")
                QVERIFY(QFile::link(thesis, path));
            else if (kind == "folder")
                QVERIFY(QDir().mkpath(path));
            else
                QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            if (kind != "young")
                QVERIFY(stamp(path, old));
            planted.insert(name, kind);
        }
        QVERIFY(stamp(thesis, old));

        StartUp::RemoveOldFiles(folder, StartUp::OldFiles(kinds));

        QCOMPARE(TestFiles::read(thesis), QByteArray("x"));
        QCOMPARE(QFileInfo(folder).isSymLink(), folderIsLink);
        for (auto it = planted.cbegin(); it != planted.cend(); ++it) {
            const QFileInfo entry(folder + "/" + it.key());
            const bool gone = !entry.exists() && !entry.isSymLink();
            QVERIFY2(gone == removed.contains(it.key()), qPrintable(it.key()));
            if (!gone)
                QVERIFY2(entry.isSymLink() == (it.value() == "link"), qPrintable(it.key()));
        }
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
        QVERIFY(StartUp::userFolderWritable());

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
        const QString path = InstanceLock::userLockPath();
        QVERIFY(!path.isEmpty());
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
            QTRY_COMPARE_WITH_TIMEOUT(TestFiles::lockHolder(path), process.processId(), 30000);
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
        // An empty file made by the claim when there was none.
        const QByteArray before = QFile::exists(path) ? TestFiles::read(path) : QByteArray();

        InstanceLock lock(path);
        QCOMPARE(int(StartUp::claimInstance(lock)), claim);
        // Neither the claim nor the holder writes to the file.
        QCOMPARE(TestFiles::read(path), before);
        if (claim != int(StartUp::InstanceClaim::Claimed)) {
            QCOMPARE(process.state(), QProcess::Running);
            QCOMPARE(TestFiles::lockHolder(path), process.processId());
            QVERIFY(!lock.isLocked());
            return;
        }
        QVERIFY(lock.isLocked());
        QCOMPARE(TestFiles::lockHolder(path), QCoreApplication::applicationPid());
        // A second claim from this process meets a live owner.
        InstanceLock second(path);
        QCOMPARE(int(StartUp::claimInstance(second)), int(StartUp::InstanceClaim::HeldElsewhere));
        lock.unlock();
        QCOMPARE(TestFiles::lockHolder(path), 0);
        QCOMPARE(int(StartUp::claimInstance(second)), int(StartUp::InstanceClaim::Claimed));
    }

    // Starts released together: each round exactly one holds the lock and every other is told it is held,
    // whether the file is made in the round or left by the one before.
    void manyClaimsAtOnce_data()
    {
        QTest::addColumn<bool>("fileLeft");
        QTest::newRow("no lock file yet") << false;
        QTest::newRow("the last round's file") << true;
    }
    void manyClaimsAtOnce()
    {
        QFETCH(bool, fileLeft);
        const QString path = InstanceLock::userLockPath();
        QVERIFY(!path.isEmpty());
        QFile::remove(path);
        const int claimers = 16;
        const int rounds = 200;
        std::vector<int> claims(size_t(claimers * rounds), -1);
        RoundGate gate(claimers + 1);
        std::vector<std::thread> threads;
        for (int claimer = 0; claimer < claimers; ++claimer) {
            threads.emplace_back([&, claimer] {
                for (int round = 0; round < rounds; ++round) {
                    InstanceLock lock(path);
                    gate.pass(); // all at once
                    claims[size_t(round * claimers + claimer)] = int(StartUp::claimInstance(lock));
                    gate.pass(); // every claim made before the holder lets go
                }
            });
        }
        for (int round = 0; round < rounds; ++round) {
            gate.pass();
            gate.pass();
            // The holder lets go before the next round's claims: a removal by the test takes no one's lock.
            if (!fileLeft)
                QFile::remove(path);
        }
        for (std::thread& thread : threads)
            thread.join();

        QStringList wrong;
        for (int round = 0; round < rounds; ++round) {
            int claimed = 0;
            int refused = 0;
            for (int claimer = 0; claimer < claimers; ++claimer) {
                const int claim = claims[size_t(round * claimers + claimer)];
                claimed += claim == int(StartUp::InstanceClaim::Claimed);
                refused += claim == int(StartUp::InstanceClaim::HeldElsewhere);
            }
            if (claimed != 1 || refused != claimers - 1)
                wrong << QStringLiteral("round %1: %2 claimed, %3 refused").arg(round).arg(claimed).arg(refused);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    // The lock goes with its holder, never with a program the holder started and left running.
    void lockGoesWithItsHolder()
    {
        const QString path = InstanceLock::userLockPath();
        QVERIFY(!path.isEmpty());
        auto first = std::make_unique<InstanceLock>(path);
        QCOMPARE(int(StartUp::claimInstance(*first)), int(StartUp::InstanceClaim::Claimed));
        QProcess started;
        started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(started.waitForStarted());
        const auto stop = qScopeGuard([&started] {
            started.kill();
            started.waitForFinished();
        });
        InstanceLock next(path);
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::HeldElsewhere));

        first.reset();
        QCOMPARE(started.state(), QProcess::Running);
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::Claimed));
        QCOMPARE(TestFiles::lockHolder(path), QCoreApplication::applicationPid());
    }

    // Without a usable XDG_RUNTIME_DIR the lock lies in a folder of ours in the temporary folder, made private.
    void lockWithoutRuntimeFolder_data()
    {
        QTest::addColumn<QByteArray>("runtime"); // XDG_RUNTIME_DIR; null: unset
        QTest::addColumn<int>("mode");           // of a folder of ours there before; 0: none
        QTest::newRow("unset") << QByteArray() << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("relative") << QByteArray("run/user") << 0;
        QTest::newRow("folder of ours open to all") << QByteArray() << 0777;
    }
    void lockWithoutRuntimeFolder()
    {
        QFETCH(QByteArray, runtime);
        QFETCH(int, mode);
        const auto restore = runtimeFolderSetTo(runtime);
        const QString folder = privateRuntimeFolder();
        const auto clean = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        if (mode != 0) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }

        const QString path = InstanceLock::userLockPath();
        QCOMPARE(path, folder + "/Vorn Vuzoza Mouse.lock");
        struct stat status = {};
        QCOMPARE(lstat(QFile::encodeName(folder).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_uid, geteuid());
        QCOMPARE(int(status.st_mode & 0777), 0700);
        InstanceLock first(path);
        QCOMPARE(int(StartUp::claimInstance(first)), int(StartUp::InstanceClaim::Claimed));
        InstanceLock second(InstanceLock::userLockPath());
        QCOMPARE(int(StartUp::claimInstance(second)), int(StartUp::InstanceClaim::HeldElsewhere));
    }

    // Another user took that name first: nothing of theirs is trusted, and the program runs without the lock.
    void privateFolderTaken_data()
    {
        QTest::addColumn<QString>("taker");
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a folder of ours") << "link";
        QTest::newRow("another user's folder") << "foreign";
    }
    void privateFolderTaken()
    {
        QFETCH(QString, taker);
        const auto restore = runtimeFolderSetTo(QByteArray());
        const QString folder = privateRuntimeFolder();
        QTemporaryDir ours;
        const auto clean = qScopeGuard([folder] {
            if (!QFile::remove(folder))
                QDir(folder).removeRecursively();
        });
        if (taker == "file") {
            QVERIFY(TestFiles::write(folder, "x"));
        } else if (taker == "link") {
            QVERIFY(QFile::link(ours.path(), folder));
        } else {
            if (geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        const QStringList before = TestFiles::filesUnder(QDir::tempPath());

        QCOMPARE(InstanceLock::userLockPath(), QString());
        InstanceLock lock(InstanceLock::userLockPath());
        QCOMPARE(int(StartUp::claimInstance(lock)), int(StartUp::InstanceClaim::NoLock));
        QCOMPARE(TestFiles::filesUnder(QDir::tempPath()), before);
        QCOMPARE(TestFiles::filesUnder(ours.path()), QStringList());
    }

    // Something of the user's own where the lock file goes: a folder or a file we may not write is locked all
    // the same; a link to nowhere cannot be, and no start is refused.
    void lockPlaceTaken_data()
    {
        QTest::addColumn<QString>("taker");
        QTest::addColumn<int>("second");
        QTest::newRow("a folder") << "folder" << int(StartUp::InstanceClaim::HeldElsewhere);
        QTest::newRow("a read-only file") << "read-only" << int(StartUp::InstanceClaim::HeldElsewhere);
        QTest::newRow("a link to nowhere") << "dangling" << int(StartUp::InstanceClaim::NoLock);
    }
    void lockPlaceTaken()
    {
        QFETCH(QString, taker);
        QFETCH(int, second);
        const QString path = InstanceLock::userLockPath();
        QVERIFY(!path.isEmpty());
        const auto clean = qScopeGuard([path] {
            if (!QFile::remove(path))
                QDir(path).removeRecursively();
        });
        QFile::remove(path);
        if (taker == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (taker == "read-only")
            QVERIFY(TestFiles::write(path, "x") && QFile::setPermissions(path, QFile::ReadOwner));
        else
            QVERIFY(QFile::link(path + ".nowhere", path));

        InstanceLock first(path);
        const int claim = int(StartUp::claimInstance(first));
        QCOMPARE(claim, second == int(StartUp::InstanceClaim::NoLock) ? second : int(StartUp::InstanceClaim::Claimed));
        InstanceLock next(path);
        QCOMPARE(int(StartUp::claimInstance(next)), second);
        QCOMPARE(QFileInfo(path).isSymLink(), taker == "dangling");
        QVERIFY(!QFileInfo::exists(path + ".nowhere"));
    }

    // Nothing can be written there, root included: the program runs without the lock, and says that settings
    // cannot be kept.
    void unwritableFolderStillRuns_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("below a file") << "file/Vorn Vuzoza Mouse";
        QTest::newRow("in /proc") << "/proc/vvm-no-such-folder";
        QTest::newRow("on a read-only disk") << "<read-only disk>";
    }
    void unwritableFolderStillRuns()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("file"), "x"));
        std::unique_ptr<FullDisk> disk;
        QString target = QDir(dir.path()).filePath(folder);
        if (folder == "<read-only disk>") {
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            target = disk->path();
            QVERIFY(QDir(target).mkpath("Vorn Vuzoza Mouse"));
            QVERIFY(disk->makeReadOnly());
        }
        const auto restore = runtimeFolderSetTo(QFile::encodeName(target));
        InstanceLock lock(InstanceLock::userLockPath());
        QCOMPARE(int(StartUp::claimInstance(lock)), int(StartUp::InstanceClaim::NoLock));
        QVERIFY(!lock.isLocked());

        QVERIFY(StartUp::userFolderWritable());
        const DataHome home(target);
        QVERIFY(!StartUp::userFolderWritable());
    }
};

VVM_TEST_GUILESS_MAIN(TestStartUp)
#include "TestStartUp.moc"
