/*
 * Tests the start-up routines: picking a scale factor from the desktop width, asking an X server
 * for that width, removing aged logs and dumps, writing debug log lines, making the per-user
 * folders, and claiming the single-instance lock through InstanceLock. Most tests call StartUp's
 * functions against temporary folders or a redirected data home, then inspect the file system. The
 * lock tests use helper processes, threads or a forked child as the rival claimant. Tests change
 * DISPLAY, QT_SCALE_FACTOR and XDG_RUNTIME_DIR and reset them at their end. Helpers in the
 * anonymous namespace stamp files, scope an environment variable and provide a reusable thread
 * barrier.
 */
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
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    // Writes a one-byte file with the given modification time. If the write fails, QVERIFY returns
    // only from this helper, so the calling test records the failure and then carries on.
    void touch(const QString& path, const QDateTime& modified)
    {
        QVERIFY(TestFiles::write(path, "x", modified));
    }

    // Who owns the old lock in claimInstance: nobody, a process already killed, a live process of
    // another program, or a live copy of the program itself.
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
        // The saved value keeps null apart from empty, so a variable that was unset is unset again
        // on restore rather than set to an empty string.
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value);
        // The guard restores the saved copy when it is destroyed. This also happens when a QVERIFY
        // or QSKIP leaves the test early.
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
        // Joins the temporary path with the effective user id, so user id 1000 gives a name ending
        // in -1000. The runtime test uses it as the old lock place when XDG_RUNTIME_DIR is unset.
        return QDir::tempPath() + "/vorn-vuzoza-mouse-" + QString::number(geteuid());
    }

    // Holds threads until all of them have come, round after round.
    struct RoundGate
    {
        // parties is how many callers must arrive before any of them goes on.
        explicit RoundGate(int parties)
            : parties(parties)
        {
        }
        // Blocks until parties callers have arrived in this round. The last caller resets the
        // count and advances passed, which wakes the others. With 3 parties: two callers see
        // passed 0 and wait; the third raises waiting to 3, sets it back to 0, sets passed to 1
        // and returns at once.
        void pass()
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The round is read under the mutex before counting in. Each waiter therefore waits
            // for its own round to end, and the predicate also absorbs spurious wakeups.
            const int round = passed;
            if (++waiting == parties) {
                // Resetting before the release lets the same gate serve the next round.
                waiting = 0;
                ++passed;
                opened.notify_all();
                return;
            }
            opened.wait(lock, [&] { return passed != round; });
        }
        const int parties;
        // Callers that have arrived in the current round.
        int waiting = 0;
        // Completed rounds. The count only grows, and waiters compare it with the round they
        // joined.
        int passed = 0;
        std::mutex mutex;
        std::condition_variable opened;
    };
} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestStartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows bracket each step. A width of 0 (no display) or up to 1920 gives no factor, 1921 to
    // 3839 give "1", 3840 to 5759 give "2", and 5760 gives "3". A null QByteArray stands for no
    // factor.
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
    // Checks the pure mapping first, then that applyScaleFactor sets QT_SCALE_FACTOR only when the
    // mapping yields a factor.
    void scaleFactor()
    {
        QFETCH(int, width);
        QFETCH(QByteArray, factor);
        QCOMPARE(StartUp::scaleFactorFor(width), factor);

        // Cleared first, so a value left by an earlier row or by the caller's environment cannot
        // break the untouched rows.
        qunsetenv("QT_SCALE_FACTOR");
        StartUp::applyScaleFactor(width);
        QCOMPARE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), !factor.isEmpty());
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), factor);
        // Cleared again, so later tests start without a scale factor.
        qunsetenv("QT_SCALE_FACTOR");
    }

    // Read from a real server; the connection stays open until closed, so that the server still has a
    // client when the application connects (Xvfb resets itself when its last client leaves).
    void desktopWidthFromServerKeepsConnection()
    {
        // The screen's 1234-pixel width is the value the checks below expect. Local connections
        // are enough, so TCP listening is turned off.
        QProcess server;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1234x567x24")});
        // A failed start means the server program is missing, so the test is skipped rather than
        // failed.
        if (!server.waitForStarted())
            QSKIP("Xvfb is not installed");
        QVERIFY(server.waitForReadyRead(10000)); // the display number, once it accepts clients
        const QByteArray number = server.readAllStandardOutput().trimmed();
        const QByteArray display = qgetenv("DISPLAY");
        // DISPLAY now names the new server. The old value was saved on the line above and is
        // restored at the end.
        qputenv("DISPLAY", ":" + number);
        // Counts this process's open descriptors through /proc. An open X connection shows up as
        // one more entry.
        const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size(); };
        const int before = openFiles();

        QCOMPARE(DesktopWidthPx(), 1234);
        // Exactly one extra descriptor shows the query keeps a single connection open. It neither
        // closes it nor opens a new one per call.
        QCOMPARE(openFiles(), before + 1);
        QCOMPARE(DesktopWidthPx(), 1234); // asked again, the open connection answers
        QCOMPARE(openFiles(), before + 1);
        CloseDesktopWidthConnection();
        // Back to the starting count, so closing left nothing else open.
        QCOMPARE(openFiles(), before);

        if (display.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
        // The server is terminated and waited for, so it is gone before the next test starts.
        server.terminate();
        server.waitForFinished();
    }

    // An unset DISPLAY and a DISPLAY naming an absent server must both give width 0, the width the
    // scale factor rows treat as no display.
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

    // The age limit lies between 7 days 23 hours and 8 days 1 minute. Negative ages put the
    // modification time in the future, and such files stay.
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
        // The name has the dated-log form, so only the age decides whether the file goes.
        const QString path = dir.filePath("2026-01-01.txt");
        // The age is subtracted from now. A negative age therefore gives a time ahead of the
        // clock.
        touch(path, QDateTime::currentDateTime().addSecs(-ageSeconds));
        StartUp::RemoveOldFiles(dir.path(), StartUp::OldFiles::Logs);
        QCOMPARE(QFile::exists(path), kept);
    }

    // Every old dump at the top level must go, not just the first match. A young dump and an
    // equally old dump inside a sub-folder must stay, which shows removal does not descend.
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
    // Each row names a folder that does not exist under the temporary folder, or an empty name.
    // The old log sits in the temporary folder, which is also made the working folder.
    void removeOldFilesOnMissingFolder()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // Named as a log, so only the folder decides.
        const QString old = dir.filePath("2020-01-01.txt");
        touch(old, QDateTime::currentDateTime().addDays(-30));
        const QString working = QDir::currentPath();
        // Making the temporary folder the working folder means that an empty name resolved to the
        // working folder would reach the old log, and the check below would catch it.
        QVERIFY(QDir::setCurrent(dir.path()));
        // An empty name is passed as it is. The other names are joined to the temporary folder,
        // where they do not exist.
        StartUp::RemoveOldFiles(folder.isEmpty() ? folder : dir.filePath(folder), StartUp::OldFiles::Logs);
        // The working folder is restored before the checks, so a failure does not leave it moved.
        QVERIFY(QDir::setCurrent(working));
        QVERIFY(QFile::exists(old));
        // Nothing new appeared, so removal did not create the missing Log or gone/Log folders
        // either.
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
        // The kinds travel as int in the table and are cast back to StartUp::OldFiles when the
        // call is made.
        const int logs = int(StartUp::OldFiles::Logs);
        const int dumps = int(StartUp::OldFiles::Dumps);
        // When the folder itself is a link, nothing is removed even though the names match, and
        // the linked-to thesis survives.
        QTest::newRow("Log is a link to the user's documents")
            << logs << true << QStringList{"old 2020-01-01.txt", "old notes.txt"} << QStringList{};
        QTest::newRow("Exception is a link to the user's documents")
            << dumps << true << QStringList{"old 2020_01_01_10_00_00.dmp", "old UpDateLog.txt", "old notes.dmp"}
            << QStringList{};
        // Only the exact log pattern counts. A trailing extension, an impossible month, an
        // upper-case extension or another kind's name all stay.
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
        // Dump names may carry a -N suffix, text after the timestamp, or a numeric prefix with
        // _core, and the update log goes by its exact name. Young dumps stay.
        QTest::newRow("Exception: old dumps and the update log go")
            << dumps << false << QStringList{"old 2020_01_01_10_00_00.dmp",     "old 2020_01_01_10_00_00-1.dmp",
                                             "old 2020_01_01_10_00_00Test.dmp", "old 2020_01_01_10_00_00Test-2.dmp",
                                             "old 1577872800_core.dmp",         "old UpDateLog.txt",
                                             "young 2026_01_01_10_00_00.dmp"}
            << QStringList{"2020_01_01_10_00_00.dmp",       "2020_01_01_10_00_00-1.dmp", "2020_01_01_10_00_00Test.dmp",
                           "2020_01_01_10_00_00Test-2.dmp", "1577872800_core.dmp",       "UpDateLog.txt"};
        // A link stays even when its own time is old and its name matches.
        QTest::newRow("Log: an old link to an old file elsewhere stays")
            << logs << false << QStringList{"link 2020-01-01.txt"} << QStringList{};
        QTest::newRow("Exception: old links to an old file elsewhere stay")
            << dumps << false << QStringList{"link 2020_01_01_10_00_00.dmp", "link UpDateLog.txt"} << QStringList{};
        // A folder and a fifo with matching names and old stamps both stay, because only regular
        // files are removed.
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
        // The temporary home holds a Documents folder with the user's thesis. Every planted link
        // points at that thesis.
        QTemporaryDir home;
        const QString documents = home.filePath("Documents");
        const QString folder = home.filePath("Vorn Vuzoza Mouse/Folder");
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        // The folder is either a link to Documents or a real folder. In the link case, the entries
        // below are planted inside Documents itself.
        if (folderIsLink)
            QVERIFY(QFile::link(documents, folder));
        else
            QVERIFY(QDir().mkpath(folder));
        const QDateTime old = QDateTime::currentDateTime().addDays(-30);
        const QString thesis = documents + "/thesis.txt";
        touch(thesis, old);

        // Each entry's own time, not its target's: a link or a folder is as old as the files.
        const auto stamp = [](const QString& path, const QDateTime& at) {
            // Access and modification times are both set to the same whole second. The lambda
            // returns true on success.
            const struct timespec times[2] = {{at.toSecsSinceEpoch(), 0}, {at.toSecsSinceEpoch(), 0}};
            return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
        };
        // Records each planted name's kind, so survivors can be checked for keeping it.
        QMap<QString, QString> planted; // name: kind
        for (const QString& entry : entries) {
            // section splits at the first space: the kind comes before it, and the name is
            // everything after.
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
            // Young entries keep the current time. Every other kind, links and folders included,
            // is stamped old so that age cannot be what saves them.
            if (kind != "young")
                QVERIFY(stamp(path, old));
            planted.insert(name, kind);
        }
        QVERIFY(stamp(thesis, old));

        StartUp::RemoveOldFiles(folder, StartUp::OldFiles(kinds));

        // The thesis still holds its one byte, so nothing was removed or rewritten through a link.
        QCOMPARE(TestFiles::read(thesis), QByteArray("x"));
        QCOMPARE(QFileInfo(folder).isSymLink(), folderIsLink);
        for (auto it = planted.cbegin(); it != planted.cend(); ++it) {
            const QFileInfo entry(folder + "/" + it.key());
            // An entry counts as gone only if neither a file nor a link remains at its name.
            // exists() follows links, so a link alone would not show up through exists().
            const bool gone = !entry.exists() && !entry.isSymLink();
            QVERIFY2(gone == removed.contains(it.key()), qPrintable(it.key()));
            // A survivor keeps its kind: a planted link is still a link, and nothing else has
            // become one.
            if (!gone)
                QVERIFY2(entry.isSymLink() == (it.value() == "link"), qPrintable(it.key()));
        }
    }

    // Of all the message types, only debug is written to the log.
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
        // Makes sure Log exists, then empties it, so a file from an earlier row or run does not
        // count.
        StartUp::prepareUserFolders();
        const QDir log(AppDataFolder() + "/Log");
        for (const QString& name : log.entryList(QDir::Files))
            QVERIFY(QFile::remove(log.filePath(name)));
        // The file name holds a percent sign and the message holds %1. The exact-text checks below
        // would catch either one being expanded as a placeholder.
        const QMessageLogContext context("gui/Window 50%.cpp", 42, "run", "default");
        // before and after bracket both writes. The date may change between them, so a file named
        // after either day is accepted.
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
        // Lines end in CRLF, so two lines split into three parts, the last one empty.
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last(), QString());
        const QStringList messages{"first %1 text", "second"};
        for (int i = 0; i < 2; ++i) {
            // A matching line reads like Debug: File:(gui/Window 50%.cpp) Line:(42) second
            // (<time>). The time stamp in the last brackets is captured.
            const QRegularExpression pattern("^Debug: File:\\(gui/Window 50%\\.cpp\\) Line:\\(42\\) "
                                             + QRegularExpression::escape(messages.at(i)) + " \\((.+)\\)$");
            const QRegularExpressionMatch match = pattern.match(lines.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
            const QDateTime at = QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss.zzz");
            // The stamp must fall between the two clock reads, with one millisecond of slack
            // before the first.
            QVERIFY2(at.isValid() && at >= before.addMSecs(-1) && at <= after, qPrintable(lines.at(i)));
        }
    }

    void userFolders()
    {
        // Removed first, so every folder and file below is created from nothing.
        QDir(AppDataFolder()).removeRecursively();
        StartUp::prepareUserFolders();
        for (const char* sub : {"Log", "Device_Info", "Exception", "usersetting", "usersetting/MainPage",
                                "usersetting/MacroPage", "usersetting/SensorPage"})
            QVERIFY2(QDir(AppDataFolder()).exists(sub), sub);
        const QString macroIni = QDir(AppDataFolder()).filePath("Macro.ini");
        QVERIFY(QFile::exists(macroIni));
        QCOMPARE(QFileInfo(macroIni).size(), 0);
        QVERIFY(StartUp::userFolderWritable());
        // No group or other permission bit may remain, so the folder is private to its owner.
        QCOMPARE(QFileInfo(AppDataFolder()).permissions()
                     & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteGroup
                        | QFile::WriteOther),
                 QFile::Permissions());

        // An existing Macro.ini is kept as it is.
        QVERIFY(TestFiles::write(macroIni, "[Language]\nLanguage=3\n"));
        // A second call on existing folders must leave the written Macro.ini untouched.
        StartUp::prepareUserFolders();
        QFile file(macroIni);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Language]\nLanguage=3\n"));
    }

    // Whatever lies where earlier versions kept their lock files, only a running instance keeps the next start out.
    void claimInstance_data()
    {
        QTest::addColumn<int>("owner");          // who the old lock files name, or who holds the lock
        QTest::addColumn<QByteArray>("content"); // then written over the old lock files; null: left as they are
        QTest::addColumn<int>("claim");
        const int claimed = int(StartUp::InstanceClaim::Claimed);
        const int refused = int(StartUp::InstanceClaim::HeldElsewhere);
        // 300 bytes built by a fixed formula, so every run writes the same content that fits no
        // expected format.
        QByteArray garbage;
        for (int i = 0; i < 300; ++i)
            garbage.append(char((i * 151 + 7) % 256));
        QTest::newRow("nothing there") << int(NoOwner) << QByteArray() << claimed;
        QTest::newRow("empty files") << int(NoOwner) << QByteArray("") << claimed;
        QTest::newRow("garbage") << int(NoOwner) << garbage << claimed;
        // Content in the old three-line layout, but naming another host.
        QTest::newRow("another machine's name")
            << int(NoOwner) << QByteArray("1\nVornVuzozaMouse\nno-such-host-of-ours\n") << claimed;
        QTest::newRow("a killed instance's process") << int(DeadProcess) << QByteArray() << claimed;
        QTest::newRow("another program's process") << int(OtherProgram) << QByteArray() << claimed;
        // A live instance refuses the claim whatever the old files hold.
        QTest::newRow("running instance") << int(RunningInstance) << QByteArray() << refused;
        QTest::newRow("running instance, old files garbage") << int(RunningInstance) << garbage << refused;
    }
    void claimInstance()
    {
        QFETCH(int, owner);
        QFETCH(QByteArray, content);
        QFETCH(int, claim);
        StartUp::prepareUserFolders();
        const QString folder = AppDataFolder();
        // The two places where earlier versions kept lock files. The claim must neither depend on
        // them nor alter them.
        const QStringList oldFiles{QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")) + "/Vorn Vuzoza Mouse.lock",
                                   folder + "/instance.lock"};
        const auto removeOld = [oldFiles] {
            for (const QString& old : oldFiles)
                QFile::remove(old);
        };
        removeOld();
        // The old files are removed again on every exit from the test, early returns included.
        const auto clean = qScopeGuard(removeOld);
        QProcess process;
        // Any helper process is killed and waited for on every exit from the test.
        const auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished();
        });
        if (owner == RunningInstance) {
            // The program itself, in this test's home.
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The program binary lies next to the test binary. The test waits up to 30 seconds
            // until that program holds the folder's lock.
            process.start(QCoreApplication::applicationDirPath() + "/VornVuzozaMouse", QStringList());
            QVERIFY(process.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(TestFiles::lockHolder(folder), process.processId(), 30000);
        } else if (owner != NoOwner) {
            // A live sleep process supplies a pid for the old files. For DeadProcess it is killed
            // first, so the pid no longer names a running process.
            process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(process.waitForStarted());
            const qint64 pid = process.processId();
            if (owner == DeadProcess) {
                process.kill();
                QVERIFY(process.waitForFinished());
            }
            for (const QString& old : oldFiles) {
                // The old layout is three lines: pid, program path and host name.
                QVERIFY(TestFiles::write(old, QByteArray::number(pid) + "\n"
                                                  + QFile::encodeName(QCoreApplication::applicationFilePath()) + "\n"
                                                  + QSysInfo::machineHostName().toUtf8() + "\n"));
            }
        }
        // When a row gives content, it replaces whatever was written above.
        for (const QString& old : oldFiles) {
            if (!content.isNull())
                QVERIFY(TestFiles::write(old, content));
        }
        QStringList before;
        for (const QString& old : oldFiles)
            before << TestFiles::read(old);

        InstanceLock lock(folder);
        QCOMPARE(int(StartUp::claimInstance(lock)), claim);
        // Neither the claim nor the holder touches them.
        QStringList after;
        for (const QString& old : oldFiles)
            after << TestFiles::read(old);
        QCOMPARE(after, before);
        // On refusal, the running instance still runs and still holds the lock, and the local lock
        // object did not take it.
        if (claim != int(StartUp::InstanceClaim::Claimed)) {
            QCOMPARE(process.state(), QProcess::Running);
            QCOMPARE(TestFiles::lockHolder(folder), process.processId());
            QVERIFY(!lock.isLocked());
            return;
        }
        QVERIFY(lock.isLocked());
        QCOMPARE(TestFiles::lockHolder(folder), QCoreApplication::applicationPid());
        // A second claim from this process meets a live owner.
        InstanceLock second(folder);
        // A second lock object in the same process is refused while the first holds. Holding is
        // tied to the object, not to the process.
        QCOMPARE(int(StartUp::claimInstance(second)), int(StartUp::InstanceClaim::HeldElsewhere));
        lock.unlock();
        // After unlock, lockHolder reports 0, meaning no holder.
        QCOMPARE(TestFiles::lockHolder(folder), 0);
        QCOMPARE(int(StartUp::claimInstance(second)), int(StartUp::InstanceClaim::Claimed));
    }

    // Starts released together: each round exactly one holds the lock and every other is told it is held,
    // whichever path to the folder each start names.
    void manyClaimsAtOnce_data()
    {
        QTest::addColumn<bool>("throughLink"); // every other claimer names the folder through a link
        QTest::newRow("one path") << false;
        QTest::newRow("half through a link") << true;
    }
    void manyClaimsAtOnce()
    {
        QFETCH(bool, throughLink);
        StartUp::prepareUserFolders();
        const QString folder = AppDataFolder();
        QTemporaryDir links;
        const QString link = links.filePath("link");
        // The link is made in both rows but used only in the throughLink row.
        QVERIFY(QFile::link(folder, link));
        const int claimers = 16;
        const int rounds = 200;
        // One slot per claimer per round, starting at -1. A claim that was never written counts as
        // neither claimed nor refused.
        std::vector<int> claims(size_t(claimers * rounds), -1);
        // The main thread is the extra party, so it paces the rounds along with the claimers.
        RoundGate gate(claimers + 1);
        std::vector<std::thread> threads;
        for (int claimer = 0; claimer < claimers; ++claimer) {
            threads.emplace_back([&, claimer] {
                for (int round = 0; round < rounds; ++round) {
                    // A fresh lock object each round. It is destroyed at the end of the loop body,
                    // after the second pass, which releases any hold only once every claim of the
                    // round is made.
                    InstanceLock lock(throughLink && claimer % 2 == 1 ? link : folder);
                    gate.pass(); // all at once
                    // Each thread writes only its own slot. join() below makes the writes visible
                    // to the main thread.
                    claims[size_t(round * claimers + claimer)] = int(StartUp::claimInstance(lock));
                    gate.pass(); // every claim made before the holder lets go
                }
            });
        }
        // The main thread passes twice per round, matching the two passes in each claimer.
        for (int round = 0; round < rounds; ++round) {
            gate.pass();
            gate.pass();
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
            // For example, a round where 2 claimed and 14 were refused is listed as wrong.
            if (claimed != 1 || refused != claimers - 1)
                wrong << QStringLiteral("round %1: %2 claimed, %3 refused").arg(round).arg(claimed).arg(refused);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    // The lock goes with its holder, never with a program the holder started and left running.
    void lockGoesWithItsHolder()
    {
        StartUp::prepareUserFolders();
        const QString folder = AppDataFolder();
        auto first = std::make_unique<InstanceLock>(folder);
        QCOMPARE(int(StartUp::claimInstance(*first)), int(StartUp::InstanceClaim::Claimed));
        QProcess started;
        // The child is started while the lock is held, so it inherits whatever the process has
        // open across the exec.
        started.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(started.waitForStarted());
        const auto stop = qScopeGuard([&started] {
            started.kill();
            started.waitForFinished();
        });
        InstanceLock next(folder);
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::HeldElsewhere));

        // Destroying the holder releases the lock, even though the child it started is still
        // running.
        first.reset();
        QCOMPARE(started.state(), QProcess::Running);
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::Claimed));
        QCOMPARE(TestFiles::lockHolder(folder), QCoreApplication::applicationPid());
    }

    // No other user can open the per-user folder, so none can hold its lock and keep the user's starts out:
    // the program makes it private, and takes the group and other rights from one an older version left open.
    // The other user reaches it through its parent, open to all.
    void otherUsersCannotHoldTheLock_data()
    {
        QTest::addColumn<int>("mode"); // of the folder there before; 0: none
        QTest::newRow("made by the start") << 0;
        QTest::newRow("left open to read") << 0755;
        QTest::newRow("left open to all") << 0777;
    }
    void otherUsersCannotHoldTheLock()
    {
        QFETCH(int, mode);
        // Switching to another user needs root, so other users skip the test.
        if (geteuid() != 0)
            QSKIP("only root can act as another user");
        QTemporaryDir dataHome;
        // The per-user folder now lies directly under the temporary folder, which is where the
        // child looks for it by name.
        const DataHome home(dataHome.path());
        const QString folder = AppDataFolder();
        if (mode != 0) {
            QVERIFY(QDir().mkpath(folder));
            // The rows for older versions make the folder beforehand with the given open mode.
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }
        // Others may pass through the parent by name but not list it.
        QCOMPARE(chmod(QFile::encodeName(dataHome.path()).constData(), 0711), 0);
        StartUp::prepareUserFolders();
        InstanceLock lock(folder);
        QCOMPARE(int(StartUp::claimInstance(lock)), int(StartUp::InstanceClaim::Claimed));
        lock.unlock();
        struct stat status = {};
        QCOMPARE(stat(QFile::encodeName(folder).constData(), &status), 0);
        // Only the owner's read, write and search bits remain.
        QCOMPARE(int(status.st_mode & 0777), 0700);

        // The other user tries to open and lock it, says how far it came, and would keep the lock.
        const int parent = open(QFile::encodeName(dataHome.path()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(parent >= 0);
        // The pipe carries one byte from the child reporting how far it came.
        int result[2] = {-1, -1};
        QCOMPARE(pipe(result), 0);
        const pid_t other = fork();
        if (other == 0) {
            // 'u' means the user could not be changed, 'r' the open was refused with EACCES, 'o'
            // the open failed otherwise, 'L' the lock was taken, and 'f' the lock failed.
            char reached = 'u';
            // Raw calls: this copy of a threaded process has one thread, and the library's would signal the others.
            if (syscall(SYS_setgroups, 0, nullptr) == 0 && syscall(SYS_setgid, 65534) == 0
                && syscall(SYS_setuid, 65534) == 0) {
                const int fd = openat(parent, "Vorn Vuzoza Mouse", O_RDONLY | O_DIRECTORY);
                reached = fd < 0 ? (errno == EACCES ? 'r' : 'o') : flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'L' : 'f';
            }
            // A child that took the lock pauses, so it keeps the lock until it is killed.
            if (write(result[1], &reached, 1) == 1 && reached == 'L')
                pause();
            // _exit leaves without running the exit handlers inherited from the test process.
            _exit(0);
        }
        close(parent);
        // The write end is closed here, so the read sees end of file if the child dies without
        // writing.
        close(result[1]);
        QVERIFY(other > 0);
        char reached = 0;
        const bool told = read(result[0], &reached, 1) == 1;
        close(result[0]);
        // A child holding the lock is killed before any check can return early and leave it
        // running.
        if (reached == 'L')
            kill(other, SIGKILL);
        QVERIFY(told);
        QCOMPARE(reached, 'r'); // refused at the open
        InstanceLock next(folder);
        // After the other user's attempt, a claim by this user still succeeds.
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::Claimed));
    }

    // A start takes the group and other rights from the per-user folder it made (or an older version did), and
    // from no folder behind a link at its name: a team's folder keeps its rights and its notes, and the lock holds
    // there all the same.
    void onlyItsOwnFolderMadePrivate_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("mode"); // of the folder after the claim
        // In the own-folder row, the setgid bit stays while the group's read, write and search
        // bits are cleared.
        QTest::newRow("own folder left open to its group") << false << 02700;
        // In the link row, the team folder's mode is left exactly as it was set.
        QTest::newRow("team folder behind a link") << true << 02775;
    }
    void onlyItsOwnFolderMadePrivate()
    {
        QFETCH(bool, throughLink);
        QFETCH(int, mode);
        QTemporaryDir dataHome;
        const DataHome home(dataHome.path());
        const QString folder = AppDataFolder();
        const QString team = throughLink ? dataHome.filePath("team") : folder;
        QVERIFY(QDir().mkpath(team));
        QVERIFY(TestFiles::write(team + "/notes.txt", "x"));
        // Both rows start from setgid with group read, write and search bits.
        QCOMPARE(chmod(QFile::encodeName(team).constData(), 02775), 0);
        if (throughLink)
            QVERIFY(QFile::link(team, folder));
        StartUp::prepareUserFolders();
        InstanceLock lock(folder);
        QCOMPARE(int(StartUp::claimInstance(lock)), int(StartUp::InstanceClaim::Claimed));
        struct stat status = {};
        QCOMPARE(stat(QFile::encodeName(team).constData(), &status), 0);
        // Modes are compared as octal strings, so a failure prints readable values.
        QCOMPARE(QString::number(status.st_mode & 07777, 8), QString::number(mode, 8));
        QCOMPARE(TestFiles::read(team + "/notes.txt"), QByteArray("x"));
        // A claim naming the team folder directly meets the hold made through the link.
        InstanceLock next(team);
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::HeldElsewhere));
    }

    // Earlier versions locked a file in the runtime folder, or without one in a folder of theirs in the temporary
    // folder: whatever lies there, or whatever those folders are, one claim holds the per-user folder and the
    // next is refused; nothing is made, changed or removed there.
    void runtimeAndTemporaryFoldersDecideNothing_data()
    {
        QTest::addColumn<QByteArray>("runtime"); // XDG_RUNTIME_DIR: "<home>" the test's, "<read-only>"; null: unset
        QTest::addColumn<QString>("taker");      // what lies at the old lock's place (or the old private folder)
        QTest::newRow("no runtime folder") << QByteArray() << "";
        QTest::newRow("runtime folder empty") << QByteArray("") << "";
        QTest::newRow("runtime folder relative") << QByteArray("run/user") << "";
        QTest::newRow("old private folder a file") << QByteArray() << "file";
        QTest::newRow("old private folder a link to a folder of ours") << QByteArray() << "link";
        QTest::newRow("old private folder another user's") << QByteArray() << "foreign";
        QTest::newRow("old lock a folder") << QByteArray("<home>") << "folder";
        QTest::newRow("old lock a read-only file") << QByteArray("<home>") << "read-only";
        QTest::newRow("old lock a link to nowhere") << QByteArray("<home>") << "dangling";
        QTest::newRow("runtime folder read-only") << QByteArray("<read-only>") << "";
    }
    void runtimeAndTemporaryFoldersDecideNothing()
    {
        QFETCH(QByteArray, runtime);
        QFETCH(QString, taker);
        // The test's own runtime folder is read before any row replaces the variable, so it can be
        // checked for being untouched.
        const QString homeRuntime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
        std::unique_ptr<FullDisk> disk;
        // The read-only row uses a disk made read-only, and is skipped where none can be made.
        if (runtime == "<read-only>") {
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            QVERIFY(disk->makeReadOnly());
            runtime = QFile::encodeName(disk->path());
        } else if (runtime == "<home>") {
            runtime = qgetenv("XDG_RUNTIME_DIR");
        }
        const auto restore = runtimeFolderSetTo(runtime);
        // Without a runtime folder, the old place is the private temporary folder. Otherwise it is
        // the lock file inside the runtime folder.
        const QString old =
            runtime.isNull() ? privateRuntimeFolder() : QFile::decodeName(runtime) + "/Vorn Vuzoza Mouse.lock";
        QTemporaryDir ours;
        // Cleanup removes a file or link first and falls back to removing a folder.
        const auto clean = qScopeGuard([old] {
            if (!QFile::remove(old))
                QDir(old).removeRecursively();
        });
        if (taker == "file") {
            QVERIFY(TestFiles::write(old, "x"));
        } else if (taker == "link") {
            QVERIFY(QFile::link(ours.path(), old));
        } else if (taker == "foreign") {
            if (geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkpath(old));
            QCOMPARE(chown(QFile::encodeName(old).constData(), 65534, 65534), 0);
        } else if (taker == "folder") {
            QVERIFY(QDir().mkpath(old));
        } else if (taker == "read-only") {
            QVERIFY(TestFiles::write(old, "x") && QFile::setPermissions(old, QFile::ReadOwner));
        } else if (taker == "dangling") {
            QVERIFY(QFile::link(old + ".nowhere", old));
        }
        StartUp::prepareUserFolders();
        // Snapshots are taken after the folders are prepared, so only the claims' effects are
        // compared.
        const QStringList before = TestFiles::filesUnder(QDir::tempPath());
        const QStringList runtimeBefore = TestFiles::filesUnder(homeRuntime);

        InstanceLock first(AppDataFolder());
        QCOMPARE(int(StartUp::claimInstance(first)), int(StartUp::InstanceClaim::Claimed));
        InstanceLock next(AppDataFolder());
        QCOMPARE(int(StartUp::claimInstance(next)), int(StartUp::InstanceClaim::HeldElsewhere));
        QCOMPARE(TestFiles::filesUnder(QDir::tempPath()), before);
        QCOMPARE(TestFiles::filesUnder(homeRuntime), runtimeBefore);
        // Nothing was made through the link into the test's own folder.
        QCOMPARE(TestFiles::filesUnder(ours.path()), QStringList());
        // Links at the old place are still links afterwards, and nothing else became one.
        QCOMPARE(QFileInfo(old).isSymLink(), taker == "dangling" || taker == "link");
    }

    // A per-user folder that cannot be opened has no lock: the program runs anyway. One on a read-only disk is
    // locked all the same, and settings cannot be kept.
    void unwritableFolder_data()
    {
        QTest::addColumn<QString>("folder"); // XDG_DATA_HOME
        QTest::addColumn<int>("claim");
        QTest::addColumn<bool>("writable");
        QTest::newRow("below a file") << "file" << int(StartUp::InstanceClaim::NoLock) << false;
        QTest::newRow("in /proc") << "/proc/vvm-no-such-folder" << int(StartUp::InstanceClaim::NoLock) << false;
        QTest::newRow("on a read-only disk") << "<read-only disk>" << int(StartUp::InstanceClaim::Claimed) << false;
        QTest::newRow("writable") << "data" << int(StartUp::InstanceClaim::Claimed) << true;
    }
    void unwritableFolder()
    {
        QFETCH(QString, folder);
        QFETCH(int, claim);
        QFETCH(bool, writable);
        QTemporaryDir dir;
        // A plain file, so the "file" row puts the data home below a file, where no folder can be
        // made.
        QVERIFY(TestFiles::write(dir.filePath("file"), "x"));
        std::unique_ptr<FullDisk> disk;
        QString target = QDir(dir.path()).filePath(folder);
        if (folder == "<read-only disk>") {
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            target = disk->path();
            // The per-user folder is made before the disk turns read-only, so it exists but cannot
            // be written.
            QVERIFY(QDir(target).mkpath("Vorn Vuzoza Mouse"));
            QVERIFY(disk->makeReadOnly());
        }
        const DataHome home(target);
        StartUp::prepareUserFolders();
        InstanceLock lock(AppDataFolder());
        QCOMPARE(int(StartUp::claimInstance(lock)), claim);
        // The lock object reports holding exactly when the claim succeeded.
        QCOMPARE(lock.isLocked(), claim == int(StartUp::InstanceClaim::Claimed));
        QCOMPARE(StartUp::userFolderWritable(), writable);
    }
};

// Runs the tests without a GUI application. The moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
VVM_TEST_GUILESS_MAIN(TestStartUp)
#include "TestStartUp.moc"
