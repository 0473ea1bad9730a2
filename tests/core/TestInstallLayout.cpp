#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

// Installs the build into a temporary prefix and checks the program folder and the desktop entry.
class TestInstallLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedProgramFolder()
    {
        // The tests run from the program folder, one level below the build folder.
        const QString buildDir = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
        if (!QFileInfo::exists(buildDir + "/cmake_install.cmake"))
            QSKIP("not run from a build folder");
        QTemporaryDir prefix;
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start("cmake", {"--install", buildDir, "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        QDir root(prefix.path());
        QString program;
        QDirIterator it(prefix.path(), {"VornVuzozaMouse"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            program = it.next();
        QVERIFY(!program.isEmpty());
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
        QVERIFY2(!needed.contains(buildDir), qPrintable(needed));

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
