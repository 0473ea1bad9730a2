#include "platform/Paths.h"
#include "platform/SettingsFile.h"
#include "tests/support/DataHome.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QLibrary>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

namespace
{
    // XWindowAttributes as Xlib lays it out; the library is loaded at run time, as the program loads it.
    struct WindowAttributes
    {
        int x, y, width, height, borderWidth, depth;
        void* visual;
        unsigned long root;
        int windowClass, bitGravity, winGravity, backingStore;
        unsigned long backingPlanes, backingPixel;
        int saveUnder;
        unsigned long colormap;
        int mapInstalled, mapState;
        long allEventMasks, yourEventMask, doNotPropagateMask;
        int overrideRedirect;
        void* screen;
    };
    const int IsViewable = 2;

    // A connection to an X display, held while it lives: Xvfb resets itself whenever its last client leaves, and
    // a client connecting meanwhile is refused, so the test keeps one open from before the program starts.
    class XDisplay
    {
    public:
        explicit XDisplay(const QByteArray& display)
            : m_x11(QStringLiteral("X11"), 6)
        {
            const auto open = reinterpret_cast<void* (*)(const char*)>(m_x11.resolve("XOpenDisplay"));
            m_close = reinterpret_cast<int (*)(void*)>(m_x11.resolve("XCloseDisplay"));
            m_rootWindow = reinterpret_cast<unsigned long (*)(void*)>(m_x11.resolve("XDefaultRootWindow"));
            m_queryTree = reinterpret_cast<QueryTree>(m_x11.resolve("XQueryTree"));
            m_attributes = reinterpret_cast<int (*)(void*, unsigned long, WindowAttributes*)>(
                m_x11.resolve("XGetWindowAttributes"));
            m_free = reinterpret_cast<int (*)(void*)>(m_x11.resolve("XFree"));
            if (open && m_close && m_rootWindow && m_queryTree && m_attributes && m_free)
                m_connection = open(display.constData());
        }
        ~XDisplay()
        {
            if (m_connection)
                m_close(m_connection);
        }
        XDisplay(const XDisplay&) = delete;
        XDisplay& operator=(const XDisplay&) = delete;

        bool connected() const
        {
            return m_connection != nullptr;
        }

        // The sizes of the top-level windows the display shows, as "<width>x<height>".
        QStringList shownWindows() const
        {
            QStringList shown;
            unsigned long root = 0;
            unsigned long parent = 0;
            unsigned long* children = nullptr;
            unsigned count = 0;
            if (m_queryTree(m_connection, m_rootWindow(m_connection), &root, &parent, &children, &count) != 0) {
                for (unsigned i = 0; i < count; ++i) {
                    WindowAttributes window = {};
                    if (m_attributes(m_connection, children[i], &window) != 0 && window.mapState == IsViewable)
                        shown << QStringLiteral("%1x%2").arg(window.width).arg(window.height);
                }
                if (children)
                    m_free(children);
            }
            shown.sort();
            return shown;
        }

    private:
        using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
        QLibrary m_x11;
        void* m_connection = nullptr;
        int (*m_close)(void*) = nullptr;
        unsigned long (*m_rootWindow)(void*) = nullptr;
        QueryTree m_queryTree = nullptr;
        int (*m_attributes)(void*, unsigned long, WindowAttributes*) = nullptr;
        int (*m_free)(void*) = nullptr;
    };

    // The old lock's private folder in the temporary folder, used when there was no runtime folder.
    QString oldPrivateFolder()
    {
        return QDir::tempPath() + "/vorn-vuzoza-mouse-" + QString::number(geteuid());
    }
} // namespace

// Starts the built program from outside, as a user would, offscreen and in the test's own home.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + "/VornVuzozaMouse";
    }

    // Who holds the per-user folder's lock.
    static qint64 lockOwner()
    {
        return TestFiles::lockHolder(AppDataFolder());
    }

    // changes: variables set for this start; a null value unsets one.
    static void start(QProcess& process, bool answerNotice = false, const QMap<QString, QString>& changes = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (answerNotice)
            environment.insert("VVM_TEST_CLOSE_NOTICE_MS", "0");
        for (auto change = changes.begin(); change != changes.end(); ++change) {
            if (change.value().isNull())
                environment.remove(change.key());
            else
                environment.insert(change.key(), change.value());
        }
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

    // One instance per per-user folder, whatever the runtime and temporary folders hold or are, and whichever
    // path leads to the folder: the second start says so and ends, and removes nothing of a settings change
    // under way meanwhile. Nothing is made at the old lock's places.
    void oneInstancePerUserFolder_data()
    {
        QTest::addColumn<QString>("firstRuntime");  // XDG_RUNTIME_DIR: "home" the test's, "read-only", "other"
        QTest::addColumn<QString>("secondRuntime"); // a folder of its own; "": unset
        QTest::addColumn<QString>("taker");         // what lies at the old lock's place
        QTest::addColumn<bool>("throughLink");      // the second start's data folder is a link to the first's
        QTest::newRow("no runtime folder, another user's file in the old private folder's place")
            << ""
            << ""
            << "foreign file" << false;
        QTest::newRow("no runtime folder, another user's folder in its place") << ""
                                                                               << ""
                                                                               << "foreign folder" << false;
        QTest::newRow("a link to nowhere at the old lock's place") << "home"
                                                                   << "home"
                                                                   << "dangling" << false;
        QTest::newRow("runtime folder read-only") << "read-only"
                                                  << "read-only"
                                                  << "" << false;
        QTest::newRow("one session with a runtime folder, one without") << "home"
                                                                        << ""
                                                                        << "" << false;
        QTest::newRow("the per-user folder through a link, from another session") << "home"
                                                                                  << "other"
                                                                                  << "" << true;
    }
    void oneInstancePerUserFolder()
    {
        QFETCH(QString, firstRuntime);
        QFETCH(QString, secondRuntime);
        QFETCH(QString, taker);
        QFETCH(bool, throughLink);
        const QString homeRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString oldLock = homeRuntime + "/Vorn Vuzoza Mouse.lock";
        const QString oldFolder = oldPrivateFolder();
        const auto clean = qScopeGuard([&] {
            for (const QString& old : {oldLock, oldFolder}) {
                if (!QFile::remove(old))
                    QDir(old).removeRecursively();
            }
        });
        std::unique_ptr<FullDisk> disk;
        QTemporaryDir other;
        const auto runtimeOf = [&](const QString& kind) {
            if (kind == "home")
                return homeRuntime;
            if (kind == "other")
                return other.path();
            if (kind == "read-only")
                return disk->path();
            return QString();
        };
        if (firstRuntime == "read-only") {
            // Programs started from this thread see its mounts.
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            QVERIFY(disk->makeReadOnly());
        }
        if (taker.startsWith("foreign")) {
            if (geteuid() != 0)
                QSKIP("only root can act as another user");
            if (taker == "foreign file")
                QVERIFY(TestFiles::write(oldFolder, "x"));
            else
                QVERIFY(QDir().mkpath(oldFolder));
            QCOMPARE(chown(QFile::encodeName(oldFolder).constData(), 65534, 65534), 0);
        } else if (taker == "dangling") {
            QVERIFY(QFile::link(oldLock + ".nowhere", oldLock));
        }
        QTemporaryDir linkHome;
        const QString dataLink = linkHome.filePath("data");
        QVERIFY(QFile::link(qEnvironmentVariable("XDG_DATA_HOME"), dataLink));
        QMap<QString, QString> second{{"XDG_RUNTIME_DIR", runtimeOf(secondRuntime)}};
        if (throughLink)
            second.insert("XDG_DATA_HOME", dataLink);

        QProcess first;
        start(first, false, {{"XDG_RUNTIME_DIR", runtimeOf(firstRuntime)}});
        const auto stop = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished();
        });
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), first.processId(), 30000);

        // A settings change runs in another process while the second start comes and goes.
        const QDir userFolder(AppDataFolder());
        QStringList before;
        QStringList after;
        QProcess::ProcessState secondState = QProcess::Running;
        int exitCode = -1;
        SettingsFile::AtStep during([&](SettingsFile::Step step, const QString&) {
            if (step != SettingsFile::Step::Written)
                return;
            before = TestFiles::filesUnder(userFolder.path());
            QProcess process;
            start(process, true, second);
            process.waitForFinished(30000);
            secondState = process.state();
            exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
            after = TestFiles::filesUnder(userFolder.path());
            process.kill();
            process.waitForFinished();
        });
        // A value of its own, so the file really changes.
        const bool changed = SettingsFile::setValue(userFolder.filePath("Macro.ini"), "UTF-8", "Test/changed",
                                                    QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(secondState, QProcess::NotRunning);
        QCOMPARE(exitCode, 0);
        QCOMPARE(after, before);
        QVERIFY(changed);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(lockOwner(), first.processId());

        QCOMPARE(QFileInfo(oldLock).isSymLink(), taker == "dangling");
        QCOMPARE(QFileInfo::exists(oldLock), false);
        QCOMPARE(QFileInfo::exists(oldFolder), taker.startsWith("foreign"));
        QCOMPARE(TestFiles::filesUnder(other.path()), QStringList());
    }

    // A start on a per-user folder that cannot be written says, over its window, that settings and macros cannot
    // be kept, and runs on. Seen on a display of its own.
    void notKeptNoticeAtStart()
    {
        FullDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.reason()));
        const DataHome home(disk.path());
        QVERIFY(QDir(AppDataFolder()).mkpath("."));
        QVERIFY(disk.makeReadOnly());
        QProcess server;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x1024x24")});
        if (!server.waitForStarted())
            QSKIP("Xvfb is not installed");
        const auto stopServer = qScopeGuard([&server] {
            server.terminate();
            server.waitForFinished();
        });
        QVERIFY(server.waitForReadyRead(10000)); // the display number, once it accepts clients
        const QByteArray display = ":" + server.readAllStandardOutput().trimmed();
        const XDisplay shown(display);
        QVERIFY2(shown.connected(), "libX11 connects to the display");

        QProcess program;
        start(program, false, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", QString::fromLatin1(display)}});
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        // The notice's own size beside the main window's.
        QTRY_VERIFY_WITH_TIMEOUT(shown.shownWindows().contains("300x140") && shown.shownWindows().size() == 2, 30000);
        QCOMPARE(lockOwner(), program.processId());
        QCOMPARE(program.state(), QProcess::Running);
    }
};

VVM_TEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
