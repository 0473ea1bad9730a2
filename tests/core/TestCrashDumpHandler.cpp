/*
 * Tests the crash-dump handler by starting this same test binary as a child process, so a real
 * fault or abort ends only the child. The child is chosen by the crashChild slot and steered by
 * the VVM_CRASH_MODE and VVM_CRASH_DATA environment variables. The parent then reads the Exception
 * folder under the data folder it passed. It checks that exactly one dump appears, that the dump's
 * name parses as a local time between two instants taken around the run, and that its text opens
 * with the signal lines and holds a backtrace. The other tests call the core-dump filter, its
 * entry callback, the ntdll name check and the file-name arithmetic directly in this process,
 * after installing the handler.
 */
#include "platform/CrashDumpHandler.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
    // A real fault: the sanitizers check null pointers but not a page that is mapped without access.
    void touchForbiddenPage()
    {
        // The page is mapped but has no access, so the volatile write below cannot be dropped and
        // faults at a real, non-null address; there is no munmap because the write ends the
        // process.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }

    // What a handler of a fault at 0x1234 would be given.
    siginfo_t faultAt0x1234()
    {
        // Zero-initialised, so every field not set below reads as zero.
        siginfo_t info{};
        info.si_signo = SIGSEGV;
        // SEGV_MAPERR is 1 on Linux, which is why the expected dumps read "Code: 1".
        info.si_code = SEGV_MAPERR;
        info.si_addr = reinterpret_cast<void*>(0x1234);
        return info;
    }

    // Result of one child run: finished is false if waitForFinished timed out, crashed is true
    // when the child died by a signal, and errors holds everything the child wrote to standard
    // error.
    struct ChildEnd
    {
        bool finished = false;
        bool crashed = false;
        int exitCode = -1;
        QString errors;
    };
} // namespace

class TestCrashDumpHandler : public QObject
{
    Q_OBJECT

private:
    // Starts this test binary as a child that installs the handler and crashes or writes a test dump.
    ChildEnd runChild(const QByteArray& mode, const QString& dataHome, QDateTime& before, QDateTime& after,
                      int timeoutMs = 60000)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits the whole environment, plus the two variables that crashChild reads.
        env.insert("VVM_CRASH_MODE", QString::fromLatin1(mode));
        env.insert("VVM_CRASH_DATA", dataHome);
        child.setProcessEnvironment(env);
        // Moved one second back, and after one second forward, because a dump name carries only
        // whole seconds. For example, a crash at 10:00:00.400 is named 10:00:00, which is earlier
        // than an unwidened start of 10:00:00.300.
        before = QDateTime::currentDateTime().addMSecs(-1000);
        // Runs this same executable with only the crashChild slot selected, so the child is the
        // process that holds the handler under test.
        child.start(QCoreApplication::applicationFilePath(), {"crashChild"});
        ChildEnd end;
        end.finished = child.waitForFinished(timeoutMs);
        after = QDateTime::currentDateTime().addMSecs(1000);
        end.crashed = child.exitStatus() == QProcess::CrashExit;
        // An exit code has no meaning after a crash exit, so it is set to -1, matching the data
        // column's convention.
        end.exitCode = end.crashed ? -1 : child.exitCode();
        end.errors = QString::fromUtf8(child.readAllStandardError());
        return end;
    }
    // True only when the child ended within the default 60-second limit and ended by a signal.
    bool runCrashingChild(const QByteArray& mode, const QString& dataHome, QDateTime& before, QDateTime& after)
    {
        const ChildEnd end = runChild(mode, dataHome, before, after);
        return end.finished && end.crashed;
    }

private Q_SLOTS:
    // Runs only inside the child process the crash test starts.
    void crashChild()
    {
        // This is empty when the slot runs as an ordinary test in the parent, which then skips it.
        const QByteArray mode = qgetenv("VVM_CRASH_MODE");
        if (mode.isEmpty())
            QSKIP("runs only as the crashing child");
        // Set before the handler is constructed, so the parent finds the dump under the folder it
        // chose rather than in the real user's data.
        qputenv("XDG_DATA_HOME", qgetenv("VVM_CRASH_DATA"));
        CrashDumpHandler handler;
        handler.InstallFilter();
        // segv faults on the main thread, thread faults inside a second thread, abort raises
        // SIGABRT, and testdump calls WriteTestDump directly with the made-up fault at 0x1234. Any
        // other mode falls through to the failure.
        if (mode == "segv") {
            touchForbiddenPage();
        } else if (mode == "thread") {
            std::thread crasher(touchForbiddenPage);
            crasher.join();
        } else if (mode == "abort") {
            std::abort();
        } else if (mode == "testdump") {
            siginfo_t info = faultAt0x1234();
            WriteTestDump(SIGSEGV, &info, nullptr);
        }
        // Reached only if the chosen mode returned, which fails the child's run.
        QFAIL("still alive");
    }

    void crashLeavesOneDumpNamedByItsTime_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("folderExists");
        // dataTail is empty in most rows; a non-empty tail puts the data folder deeper under the
        // temporary folder.
        QTest::addColumn<QString>("dataTail"); // added to the per-user data folder's parent
        QTest::addColumn<QString>("signalLine");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("exitCode"); // -1: ended by the signal
        QTest::addColumn<QString>("message");
        // Three 200-character segments make a data folder path over 600 bytes long, so the handler
        // is checked with a long but legal folder name.
        const QString longTail = "/" + QString(200, 'a') + "/" + QString(200, 'b') + "/" + QString(200, 'c');
        const QString segv = "Signal: 11 (SIGSEGV)";
        const QString crash = ".dmp";
        QTest::newRow("fault on the main thread") << QByteArray("segv") << true << QString() << segv << crash << -1
                                                  << QString();
        QTest::newRow("fault on another thread") << QByteArray("thread") << true << QString() << segv << crash << -1
                                                 << QString();
        // abort must be recorded as signal 6, and the fault rows as signal 11.
        QTest::newRow("abort") << QByteArray("abort") << true << QString() << "Signal: 6 (SIGABRT)" << crash << -1
                               << QString();
        QTest::newRow("missing folder is created")
            << QByteArray("segv") << false << QString() << segv << crash << -1 << QString();
        QTest::newRow("folder name over 600 bytes")
            << QByteArray("segv") << true << longTail << segv << crash << -1 << QString();
        // The test dump's first three lines, as they should read for the siginfo that
        // faultAt0x1234 builds.
        const QString testDumpHead = "Signal: 11 (SIGSEGV)\nCode: 1\nAddress: 0x1234\n";
        const QString fatal = "*** Unhandled Exception ***\n";
        // The test dump must not end the child by a signal. The child must exit with status 1
        // after printing the banner, and the file must take the Test.dmp ending.
        QTest::newRow("test dump, then status 1")
            << QByteArray("testdump") << true << QString() << testDumpHead << "Test.dmp" << 1 << fatal;
        QTest::newRow("test dump makes a missing folder")
            << QByteArray("testdump") << false << QString() << testDumpHead << "Test.dmp" << 1 << fatal;
    }
    void crashLeavesOneDumpNamedByItsTime()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, folderExists);
        QFETCH(QString, dataTail);
        QFETCH(QString, signalLine);
        QFETCH(QString, ending);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir data;
        const QString dataHome = data.path() + dataTail;
        const QString userFolder = dataHome + "/Vorn Vuzoza Mouse";
        const QString exceptionFolder = userFolder + "/Exception";
        // Creates either the Exception folder itself or only its parent. Rows with folderExists
        // false therefore check that the crash creates the Exception folder.
        QVERIFY(QDir().mkpath(folderExists ? exceptionFolder : userFolder));

        QDateTime before;
        QDateTime after;
        const ChildEnd end = runChild(mode, dataHome, before, after);
        QVERIFY(end.finished);
        // A negative exitCode in the data means the child must die by its signal. Otherwise it
        // must exit normally with that status, and its standard error must end with the message.
        QCOMPARE(end.crashed, exitCode < 0);
        if (exitCode >= 0) {
            QCOMPARE(end.exitCode, exitCode);
            QVERIFY2(end.errors.endsWith(message), qPrintable(end.errors));
        }

        const QStringList dumps = QDir(exceptionFolder).entryList(QDir::Files);
        // Exactly one file: writing nothing fails here, and so does writing a second dump.
        QCOMPARE(dumps.size(), 1);
        const QString name = dumps.first();
        QVERIFY2(name.endsWith(ending), qPrintable(name));
        // The name without its ending must parse as a local time to the second; for the Test.dmp
        // ending, the chop removes 8 characters.
        const QDateTime at = QDateTime::fromString(name.chopped(ending.size()), "yyyy_MM_dd_hh_mm_ss");
        QVERIFY2(at.isValid(), qPrintable(name));
        QVERIFY2(at >= before && at <= after, qPrintable(name));

        QFile dump(exceptionFolder + "/" + name);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        QVERIFY2(text.startsWith(signalLine), qPrintable(text));
        QVERIFY(text.contains("Backtrace:\n"));
        // More than eight newlines shows that frame lines follow the signal lines and the
        // Backtrace line.
        QVERIFY2(text.count('\n') > 8, qPrintable(text)); // the frames follow
    }

    // A dump is a new file of its own: whatever lies at its name is neither written through nor waited on, and
    // the dump takes the next free name; a link at the Exception folder's place gets no dump at all.
    void dumpNeverUsesWhatLiesAtItsName_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("ending");
        // Each row plants the same kind of obstacle at every name the dump could take; the last
        // row instead puts a link where the Exception folder should be.
        QTest::newRow("a link to the user's file at the name") << QByteArray("segv") << "link"
                                                               << ".dmp";
        QTest::newRow("a fifo at the name") << QByteArray("segv") << "fifo"
                                            << ".dmp";
        QTest::newRow("a folder at the name") << QByteArray("segv") << "folder"
                                              << ".dmp";
        QTest::newRow("test dump: a link at the name") << QByteArray("testdump") << "link"
                                                       << "Test.dmp";
        QTest::newRow("Exception is a link to the user's folder") << QByteArray("segv") << "folderLink"
                                                                  << ".dmp";
    }
    void dumpNeverUsesWhatLiesAtItsName()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, obstacle);
        QFETCH(QString, ending);
        QTemporaryDir data;
        const QString userFolder = data.path() + "/Vorn Vuzoza Mouse";
        const QString exceptionFolder = userFolder + "/Exception";
        const QString documents = data.path() + "/Documents";
        const QString thesis = documents + "/thesis.txt";
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(QDir().mkpath(userFolder));
        // thesis.txt stands for a user's file that a dump must not overwrite.
        QVERIFY(TestFiles::write(thesis, "my thesis\n"));

        // The dump's name is its second: every name the crash may take is planted, up to well past the child's
        // time limit.
        const int timeLimitMs = 20000;
        QStringList planted;
        if (obstacle == "folderLink") {
            // In the folderLink case the Exception folder is a symbolic link to the user's
            // documents, and no names are planted.
            QVERIFY(QFile::link(documents, exceptionFolder));
        } else {
            QVERIFY(QDir().mkpath(exceptionFolder));
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            // Plants names from two seconds before now to 40 seconds after, twice the child's
            // 20-second limit. With now at t, that is t-2 through t+40, 43 names in all, so the
            // name for whichever second the child crashes in is already taken.
            for (qint64 t = now - 2; t <= now + 2 * timeLimitMs / 1000; ++t) {
                const QString name = QDateTime::fromSecsSinceEpoch(t).toString("yyyy_MM_dd_hh_mm_ss") + ending;
                const QString path = exceptionFolder + "/" + name;
                if (obstacle == "link")
                    QVERIFY(QFile::link(thesis, path));
                else if (obstacle == "fifo")
                    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                else
                    QVERIFY(QDir().mkpath(path));
                // Recorded so the check below can confirm that each planted entry still has its
                // original kind.
                planted << name;
            }
        }

        QDateTime before;
        QDateTime after;
        // A dump that waits on a fifo would hold the crashing process for good.
        const ChildEnd end = runChild(mode, data.path(), before, after, timeLimitMs);
        QVERIFY(end.finished);
        // Only testdump exits normally; the other mode must die by its signal.
        QCOMPARE(end.crashed, mode != "testdump");

        // The linked file's content and its folder's listing must be unchanged, so nothing was
        // written through the link or next to the target.
        QCOMPARE(TestFiles::read(thesis), QByteArray("my thesis\n"));
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"thesis.txt"});
        if (obstacle == "folderLink") {
            // With Exception a link, the test only requires the link to remain; the documents
            // checks above already show that no dump went through it.
            QVERIFY(QFileInfo(exceptionFolder).isSymLink());
            return;
        }
        QStringList dumps =
            QDir(exceptionFolder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        // The file type each planted entry must still have. lstat is used so that a link is seen
        // as the link itself, not as its target.
        const mode_t kept = obstacle == "link" ? S_IFLNK : obstacle == "folder" ? S_IFDIR : S_IFIFO;
        for (const QString& name : planted) {
            struct stat status = {};
            QVERIFY2(lstat(QFile::encodeName(exceptionFolder + "/" + name).constData(), &status) == 0
                         && (status.st_mode & S_IFMT) == kept,
                     qPrintable(name));
            // Whatever remains after the planted names are removed is what the handler wrote.
            dumps.removeOne(name);
        }
        QCOMPARE(dumps.size(), 1);
        const QString name = dumps.first();
        // ".dmp" becomes "-1.dmp" and "Test.dmp" becomes "Test-1.dmp": the handler must fall back
        // to the first numbered name after the taken one.
        const QString numbered = ending.chopped(4) + "-1.dmp";
        QVERIFY2(name.endsWith(numbered), qPrintable(name));
        const QDateTime at = QDateTime::fromString(name.chopped(numbered.size()), "yyyy_MM_dd_hh_mm_ss");
        QVERIFY2(at.isValid() && at >= before && at <= after, qPrintable(name));
        const QFileInfo dump(exceptionFolder + "/" + name);
        // The dump must be a regular file of its own, not a link and not a fifo.
        QVERIFY(dump.isFile() && !dump.isSymLink());
        QVERIFY(TestFiles::read(dump.filePath()).startsWith("Signal: 11 (SIGSEGV)\n"));
    }

    // A folder name the handler cannot hold writes no dump at all, not one beside the root or cut short.
    void folderNameTooLongWritesNothing()
    {
        QTemporaryDir data;
        // A 4100-character component makes the data folder path longer than the handler can hold;
        // the folder is not created beforehand.
        const QString dataHome = data.path() + "/" + QString(4100, 'x');
        // Lists the dumps already in / so that only new ones count; a handler that lost the folder
        // prefix would write there.
        const QStringList rootBefore = QDir("/").entryList({"*.dmp"}, QDir::Files);
        QDateTime before;
        QDateTime after;
        QVERIFY(runCrashingChild("segv", dataHome, before, after));
        QCOMPARE(QDir("/").entryList({"*.dmp"}, QDir::Files), rootBefore);
        // No file may exist anywhere under the temporary folder, including a dump at a shortened
        // path.
        QDirIterator left(data.path(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!left.hasNext());
    }

    void coreDumpListsThreadsAndModules_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("folder present") << true;
        QTest::newRow("folder missing: no dump") << false;
    }
    // Called, the core-dump filter writes <seconds>_core.dmp with every thread and module of the process;
    // only the module named ntdll keeps its data segments. It returns 1 either way.
    void coreDumpListsThreadsAndModules()
    {
        QFETCH(bool, folderExists);
        // The shared core-dump folder is emptied first, so dumps from earlier runs do not upset
        // the one-dump count below.
        const QString folder = CoreDumpFolder();
        QDir(folder).removeRecursively();
        if (folderExists)
            QVERIFY(QDir().mkpath(folder));
        CrashDumpHandler handler;
        handler.InstallFilter();

        // Loads the fixture library whose file name is ntdll, so the module list contains one
        // module that keeps its data.
        void* ntdll = dlopen(VVM_NTDLL_FIXTURE, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(ntdll, dlerror());
        std::atomic<long> helperThread{0};
        std::atomic<bool> release{false};
        // A second thread publishes its kernel thread id and spins until released, so the dump has
        // a thread to list besides the calling one.
        std::thread helper([&] {
            helperThread = syscall(SYS_gettid);
            while (!release)
                std::this_thread::yield();
        });
        // Waits for the id, so the helper is running before the filter takes its snapshot.
        while (helperThread == 0)
            std::this_thread::yield();

        siginfo_t info = faultAt0x1234();
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // Called directly with a made-up fault, so the test process survives and can read the dump
        // afterwards.
        const long result = CoreDumpFilter(SIGSEGV, &info, nullptr);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // The helper is released only after the filter has returned, so it stays alive through the
        // whole dump.
        release = true;
        helper.join();
        dlclose(ntdll);
        QCOMPARE(result, 1L);

        const QStringList dumps = QDir(folder).entryList(QDir::Files);
        // Without the folder, the filter writes nothing and does not create the folder, yet it
        // still returns 1.
        if (!folderExists) {
            QVERIFY(!QDir(folder).exists());
            return;
        }
        QCOMPARE(dumps.size(), 1);
        const QString name = dumps.first();
        QVERIFY2(name.endsWith("_core.dmp"), qPrintable(name));
        // Chops the 9 characters of "_core.dmp" and reads the rest as seconds since the epoch.
        const qint64 at = name.chopped(9).toLongLong();
        QVERIFY2(at >= before && at <= after, qPrintable(name));

        QFile dump(folder + "/" + name);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(dump.readAll()).split('\n');
        QCOMPARE(lines.mid(0, 3), (QStringList{"Signal: 11 (SIGSEGV)", "Code: 1", "Address: 0x1234"}));
        const long self = syscall(SYS_gettid);
        // The calling thread carries the crashed mark; the helper thread is listed without it.
        QVERIFY(lines.contains(QStringLiteral("Thread: %1 (crashed)").arg(self)));
        QVERIFY(lines.contains(QStringLiteral("Thread: %1").arg(helperThread.load())));
        QVERIFY(lines.contains("Backtrace:"));

        // Each module once; data lines follow the ntdll module alone.
        const QString ntdllLine = QStringLiteral("Module: ") + QStringLiteral(VVM_NTDLL_FIXTURE);
        const QString selfLine = QStringLiteral("Module: ") + QCoreApplication::applicationFilePath();
        QCOMPARE(lines.count(ntdllLine), 1);
        QCOMPARE(lines.count(selfLine), 1);
        QString module;
        QStringList dataOf;
        // Remembers the last Module line and records it for each indented Data line, so dataOf
        // ends up naming the modules that own data lines.
        for (const QString& line : lines) {
            if (line.startsWith("Module: "))
                module = line;
            else if (line.startsWith("  Data: "))
                dataOf << module;
        }
        dataOf.removeDuplicates();
        QCOMPARE(dataOf, QStringList{ntdllLine});
    }

    // The core dump too is a new file: a link at its name is left as it is, and the dump takes the next name.
    void coreDumpNeverWritesThroughALink()
    {
        const QString folder = CoreDumpFolder();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir documents;
        const QString thesis = documents.filePath("thesis.txt");
        QVERIFY(TestFiles::write(thesis, "my thesis\n"));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Plants links at every name from two seconds before now to 60 seconds after, so the
        // filter's first-choice name is taken whatever second it runs in.
        for (qint64 t = now - 2; t <= now + 60; ++t)
            QVERIFY(QFile::link(thesis, QStringLiteral("%1/%2_core.dmp").arg(folder).arg(t)));
        CrashDumpHandler handler;
        handler.InstallFilter();

        siginfo_t info = faultAt0x1234();
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(CoreDumpFilter(SIGSEGV, &info, nullptr), 1L);
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        QCOMPARE(TestFiles::read(thesis), QByteArray("my thesis\n"));
        // QDir::NoSymLinks leaves the planted links out, so only a real file with the numbered
        // name counts.
        const QStringList dumps = QDir(folder).entryList({"*_core-1.dmp"}, QDir::Files | QDir::NoSymLinks);
        QCOMPARE(dumps.size(), 1);
        // 11 is the length of "_core-1.dmp".
        const qint64 at = dumps.first().chopped(11).toLongLong();
        QVERIFY2(at >= before && at <= after, qPrintable(dumps.first()));
        QVERIFY(TestFiles::read(folder + "/" + dumps.first()).startsWith("Signal: 11 (SIGSEGV)\n"));
        // The core-dump folder is not a temporary one, so the test removes it itself.
        QDir(folder).removeRecursively();
    }

    void callbackLetsIn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("dataKept");
        // The kinds travel as int through the data table and are cast back in the test.
        const auto kind = [](CoreDumpKind k) { return int(k); };
        QTest::newRow("thread") << kind(CoreDumpKind::Thread) << QString() << true << false;
        QTest::newRow("thread inclusion") << kind(CoreDumpKind::IncludeThread) << QString() << true << false;
        // Only a Module entry's data flag is checked for the file name; an IncludeModule entry is
        // accepted without keeping data.
        QTest::newRow("module inclusion") << kind(CoreDumpKind::IncludeModule) << "/usr/lib/libc.so.6" << true
                                          << false;
        // A Windows-style path is still recognised by its file name; only this Module entry keeps
        // its data segments.
        QTest::newRow("ntdll keeps its data") << kind(CoreDumpKind::Module) << "C:\\Windows\\System32\\ntdll.dll"
                                              << true << true;
        QTest::newRow("other module drops its data")
            << kind(CoreDumpKind::Module) << "/usr/lib/x86_64-linux-gnu/libc.so.6" << true << false;
        // Memory and Cancel entries are refused.
        QTest::newRow("memory refused") << kind(CoreDumpKind::Memory) << QString() << false << false;
        QTest::newRow("cancel refused") << kind(CoreDumpKind::Cancel) << QString() << false << false;
    }
    void callbackLetsIn()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QFETCH(bool, dataKept);
        const QByteArray name = path.toUtf8();
        // The last initializer starts true only for Module entries, so the test shows whether the
        // callback clears it. A null path stands for an entry with no file name.
        CoreDumpEntry entry{CoreDumpKind(kind), 0, path.isNull() ? nullptr : name.constData(),
                            CoreDumpKind(kind) == CoreDumpKind::Module};
        QCOMPARE(CoreDumpCallback(entry), accepted);
        QCOMPARE(entry.writeDataSegments, dataKept);
    }

    void ntdllByFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ntdll");
        QTest::newRow("Windows path") << "C:\\Windows\\System32\\ntdll.dll" << true;
        // Together, the rows show that only the last path component is compared, ignoring letter
        // case, after dropping one trailing extension, and that it must equal ntdll exactly.
        QTest::newRow("any letter case") << "/opt/lib/NtDll.DLL" << true;
        QTest::newRow("no folder, no extension") << "ntdll" << true;
        QTest::newRow("another extension") << "/tmp/ntdll.so" << true;
        QTest::newRow("folder named ntdll") << "/opt/ntdll/libc.so.6" << false;
        QTest::newRow("longer name") << "/lib/libntdll.so" << false;
        QTest::newRow("only the last extension goes") << "ntdll.dll.bak" << false;
        QTest::newRow("shorter name") << "ntdl.dll" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ntdllByFileName()
    {
        QFETCH(QString, path);
        QFETCH(bool, ntdll);
        QCOMPARE(IsNtdllModule(path.toUtf8().constData()), ntdll);
    }

    // The handler cannot call localtime_r; its own arithmetic must agree with the local clock,
    // across daylight-saving changes too.
    void namesFollowLocalTime()
    {
        const QByteArray oldZone = qgetenv("TZ");
        // A POSIX TZ rule for Central European time with its two daylight-saving switches, so the
        // long loop below crosses both changes.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // tzset makes the C library read the new TZ before QDateTime and the handler use it.
        tzset();
        CrashDumpHandler handler;
        // Installs the handler first, in case it needs to capture zone data before DumpFileName
        // can work without localtime_r.
        handler.InstallFilter();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Steps by 3599 seconds, one hour less a second, from a day ago to 400 days ahead. The
        // second and minute shift at each step, and both daylight-saving changes of a year fall in
        // the range.
        for (qint64 t = now - 86400; t < now + 400 * 86400; t += 3599) {
            const QString expected =
                QDateTime::fromSecsSinceEpoch(t).toString("yyyy_MM_dd_hh_mm_ss") + QStringLiteral(".dmp");
            // DumpFileName returns Latin-1 text, which must equal Qt's local-time formatting of
            // the same second.
            QCOMPARE(QString::fromLatin1(CrashDumpHandler::DumpFileName(t)), expected);
        }
        // Restores TZ as it was, unsetting it if it was absent, so later tests see the original
        // zone.
        if (oldZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldZone);
        tzset();
    }
};

VVM_TEST_GUILESS_MAIN(TestCrashDumpHandler)
#include "TestCrashDumpHandler.moc"
