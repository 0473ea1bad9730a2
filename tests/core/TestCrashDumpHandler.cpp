#include "platform/CrashDumpHandler.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <sys/mman.h>
#include <thread>

namespace
{
    // A real fault: the sanitizers check null pointers but not a page that is mapped without access.
    void touchForbiddenPage()
    {
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }
} // namespace

class TestCrashDumpHandler : public QObject
{
    Q_OBJECT

private:
    // Starts this test binary as a child that installs the handler and crashes; true when it died of it.
    bool runCrashingChild(const QByteArray& mode, const QString& dataHome, QDateTime& before, QDateTime& after)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VVM_CRASH_MODE", QString::fromLatin1(mode));
        env.insert("VVM_CRASH_DATA", dataHome);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        before = QDateTime::currentDateTime().addMSecs(-1000);
        child.start(QCoreApplication::applicationFilePath(), {"crashChild"});
        const bool finished = child.waitForFinished(60000);
        after = QDateTime::currentDateTime().addMSecs(1000);
        return finished && child.exitStatus() == QProcess::CrashExit;
    }

private Q_SLOTS:
    // Runs only inside the child process the crash test starts.
    void crashChild()
    {
        const QByteArray mode = qgetenv("VVM_CRASH_MODE");
        if (mode.isEmpty())
            QSKIP("runs only as the crashing child");
        qputenv("XDG_DATA_HOME", qgetenv("VVM_CRASH_DATA"));
        CrashDumpHandler handler;
        handler.InstallFilter();
        if (mode == "segv") {
            touchForbiddenPage();
        } else if (mode == "thread") {
            std::thread crasher(touchForbiddenPage);
            crasher.join();
        } else if (mode == "abort") {
            std::abort();
        }
        QFAIL("still alive");
    }

    void crashLeavesOneDumpNamedByItsTime_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("dataTail"); // added to the per-user data folder's parent
        QTest::addColumn<QString>("signalLine");
        const QString longTail = "/" + QString(200, 'a') + "/" + QString(200, 'b') + "/" + QString(200, 'c');
        QTest::newRow("fault on the main thread") << QByteArray("segv") << true << QString() << "Signal: 11 (SIGSEGV)";
        QTest::newRow("fault on another thread") << QByteArray("thread") << true << QString() << "Signal: 11 (SIGSEGV)";
        QTest::newRow("abort") << QByteArray("abort") << true << QString() << "Signal: 6 (SIGABRT)";
        QTest::newRow("missing folder is created")
            << QByteArray("segv") << false << QString() << "Signal: 11 (SIGSEGV)";
        QTest::newRow("folder name over 600 bytes") << QByteArray("segv") << true << longTail << "Signal: 11 (SIGSEGV)";
    }
    void crashLeavesOneDumpNamedByItsTime()
    {
        QFETCH(QByteArray, mode);
        QFETCH(bool, folderExists);
        QFETCH(QString, dataTail);
        QFETCH(QString, signalLine);
        QTemporaryDir data;
        const QString dataHome = data.path() + dataTail;
        const QString userFolder = dataHome + "/Vorn Vuzoza Mouse";
        const QString exceptionFolder = userFolder + "/Exception";
        QVERIFY(QDir().mkpath(folderExists ? exceptionFolder : userFolder));

        QDateTime before;
        QDateTime after;
        QVERIFY(runCrashingChild(mode, dataHome, before, after));

        const QStringList dumps = QDir(exceptionFolder).entryList(QDir::Files);
        QCOMPARE(dumps.size(), 1);
        const QString name = dumps.first();
        QVERIFY2(name.endsWith(".dmp"), qPrintable(name));
        const QDateTime at = QDateTime::fromString(name.chopped(4), "yyyy_MM_dd_hh_mm_ss");
        QVERIFY2(at.isValid(), qPrintable(name));
        QVERIFY2(at >= before && at <= after, qPrintable(name));

        QFile dump(exceptionFolder + "/" + name);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dump.readAll());
        QVERIFY2(text.startsWith(signalLine), qPrintable(text));
        QVERIFY(text.contains("Backtrace:\n"));
        QVERIFY2(text.count('\n') > 8, qPrintable(text)); // the frames follow
    }

    // A folder name the handler cannot hold writes no dump at all, not one beside the root or cut short.
    void folderNameTooLongWritesNothing()
    {
        QTemporaryDir data;
        const QString dataHome = data.path() + "/" + QString(4100, 'x');
        const QStringList rootBefore = QDir("/").entryList({"*.dmp"}, QDir::Files);
        QDateTime before;
        QDateTime after;
        QVERIFY(runCrashingChild("segv", dataHome, before, after));
        QCOMPARE(QDir("/").entryList({"*.dmp"}, QDir::Files), rootBefore);
        QDirIterator left(data.path(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!left.hasNext());
    }

    // The handler cannot call localtime_r; its own arithmetic must agree with the local clock,
    // across daylight-saving changes too.
    void namesFollowLocalTime()
    {
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        CrashDumpHandler handler;
        handler.InstallFilter();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (qint64 t = now - 86400; t < now + 400 * 86400; t += 3599) {
            const QString expected =
                QDateTime::fromSecsSinceEpoch(t).toString("yyyy_MM_dd_hh_mm_ss") + QStringLiteral(".dmp");
            QCOMPARE(QString::fromLatin1(CrashDumpHandler::DumpFileName(t)), expected);
        }
        if (oldZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldZone);
        tzset();
    }
};

VVM_TEST_GUILESS_MAIN(TestCrashDumpHandler)
#include "TestCrashDumpHandler.moc"
