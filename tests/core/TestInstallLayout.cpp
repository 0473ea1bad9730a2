#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

// Installs the build into a temporary prefix and checks the program folder, the desktop entry and where the
// binaries look for their libraries.
class TestInstallLayout : public QObject
{
    Q_OBJECT

    QString buildDir;
    QTemporaryDir prefix;
    QString program; // the installed executable

    // The run path entries of an ELF file (RUNPATH or RPATH), as readelf prints them.
    static QStringList runPathEntries(const QString& file)
    {
        QProcess readelf;
        readelf.start("readelf", {"-d", "-W", file});
        if (!readelf.waitForFinished(60000) || readelf.exitCode() != 0)
            return {QStringLiteral("readelf failed")};
        QStringList entries;
        for (const QString& line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split('\n')) {
            const int open = line.indexOf(QLatin1String("Library runpath: ["));
            const int openOld = line.indexOf(QLatin1String("Library rpath: ["));
            const int start = open >= 0 ? line.indexOf('[', open) : openOld >= 0 ? line.indexOf('[', openOld) : -1;
            if (start >= 0)
                entries << line.mid(start + 1, line.lastIndexOf(']') - start - 1).split(':');
        }
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests run from the program folder, one level below the build folder.
        buildDir = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
        if (!QFileInfo::exists(buildDir + "/cmake_install.cmake"))
            QSKIP("not run from a build folder");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start("cmake", {"--install", buildDir, "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        QDirIterator it(prefix.path(), {"VornVuzozaMouse"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            program = it.next();
        QVERIFY(!program.isEmpty());
    }

    // An empty or relative entry is searched from the working folder: a library placed wherever the
    // program is started from would be loaded in place of Qt's or ours.
    void librariesAreFoundBesideTheBinaryOnly_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("build folder") << QCoreApplication::applicationDirPath();
        QTest::newRow("installed") << QFileInfo(program).absolutePath();
    }

    void librariesAreFoundBesideTheBinaryOnly()
    {
        QFETCH(QString, folder);
        int binaries = 0;
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile elf(file);
            if (!elf.open(QIODevice::ReadOnly) || elf.read(4) != QByteArray("\x7f" "ELF"))
                continue;
            ++binaries;
            for (const QString& entry : runPathEntries(file)) {
                QVERIFY2(entry.startsWith('/') || entry == QLatin1String("$ORIGIN")
                             || entry.startsWith(QLatin1String("$ORIGIN/")),
                         qPrintable(file + QStringLiteral(": run path entry \"") + entry + '"'));
            }
        }
        QVERIFY(binaries >= 2); // the executable and the device library at least
    }

    void installedProgramFolder()
    {
        QDir root(prefix.path());
        const QDir programDir = QFileInfo(program).dir();
        QVERIFY(QFileInfo(program).isExecutable());
        for (const char* file : {"libHIDUsb.so", "usersetting/Config.ini", "Language/0-English.xml", "Language/Net.xml",
                                 "Picture/Dialog/Logo.png", "Picture/DialogChange/MainBack.png"})
            QVERIFY2(programDir.exists(file), file);
        // The installed executable finds every library it needs without the build folder: ours beside it
        // through its $ORIGIN run path, the others on the system.
        QProcess libraries;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LD_LIBRARY_PATH");
        libraries.setProcessEnvironment(environment);
        libraries.setProcessChannelMode(QProcess::MergedChannels);
        libraries.start("ldd", {program});
        QVERIFY(libraries.waitForFinished(60000));
        const QString needed = QString::fromLocal8Bit(libraries.readAll());
        QVERIFY2(libraries.exitCode() == 0, qPrintable(needed));
        QVERIFY2(!needed.contains("not found"), qPrintable(needed));
        QVERIFY2(needed.contains(programDir.absoluteFilePath("libHIDUsb.so")), qPrintable(needed));
        // The prefix itself may lie in the build folder (the test's temporary folder is there).
        const QString installed = QDir(prefix.path()).canonicalPath() + '/';
        for (const QString& line : needed.split('\n')) {
            const QString found = line.section(QLatin1String("=> "), 1).section(' ', 0, 0);
            QVERIFY2(!found.startsWith(buildDir + '/') || found.startsWith(installed), qPrintable(line));
        }

        const QFileInfo launcher(root.filePath("bin/vorn-vuzoza-mouse"));
        QVERIFY(launcher.isSymLink());
        QCOMPARE(launcher.canonicalFilePath(), QFileInfo(program).canonicalFilePath());

        const QString entryPath = root.filePath("share/applications/vorn-vuzoza-mouse.desktop");
        QVERIFY(QFileInfo::exists(entryPath));
        QSettings entry(entryPath, QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        QCOMPARE(entry.value("Type").toString(), QStringLiteral("Application"));
        QCOMPARE(entry.value("Exec").toString(), program);
        const QString icon = entry.value("Icon").toString();
        QVERIFY(QFileInfo::exists(root.filePath("share/icons/hicolor/64x64/apps/" + icon + ".png")));
    }
};

VVM_TEST_GUILESS_MAIN(TestInstallLayout)
#include "TestInstallLayout.moc"
