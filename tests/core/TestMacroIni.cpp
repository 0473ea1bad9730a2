#include "core/MacroIni.h"
#include "platform/WholeFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

class TestMacroIni : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Child mode: write one value and leave at once, as the tray's exit does.
        if (qEnvironmentVariableIsSet("VVM_MACROINI_WRITE_AND_EXIT")) {
            std::printf("%s\n", qPrintable(MacroIni::Instance()->Path()));
            std::fflush(stdout);
            MacroIni::Instance()->SetValue("Language", "Language", "3");
            ::_exit(0);
        }
    }

    // Runs before any other test touches the store, so both threads really ask first.
    void firstUseFromTwoThreadsGivesOneStore()
    {
        MacroIni* a = nullptr;
        MacroIni* b = nullptr;
        std::thread first([&a] { a = MacroIni::Instance(); });
        std::thread second([&b] { b = MacroIni::Instance(); });
        first.join();
        second.join();
        QVERIFY(a != nullptr);
        QCOMPARE(a, b);
    }

    void setValueReachesTheFile()
    {
        MacroIni::Instance()->SetValue("FindNew", "IsShow", "1");
        QSettings fresh(MacroIni::Instance()->Path(), QSettings::IniFormat);
        QCOMPARE(fresh.value("FindNew/IsShow").toString(), QStringLiteral("1"));
        QCOMPARE(MacroIni::Instance()->GetValue("FindNew", "IsShow"), QStringLiteral("1"));
        MacroIni::Instance()->RemoveKey("FindNew", "IsShow");
        QCOMPARE(MacroIni::Instance()->GetValue("FindNew", "IsShow"), QString());
    }

    // Values of one length written back to back: each is read back, though the file's size and time may not
    // have changed; with the file system's clock standing still, neither changes.
    void sameSizeValuesReadBack_data()
    {
        QTest::addColumn<bool>("clockStill");
        QTest::newRow("clock running") << false;
        QTest::newRow("clock standing still") << true;
    }
    void sameSizeValuesReadBack()
    {
        QFETCH(bool, clockStill);
        MacroIni* macros = MacroIni::Instance();
        std::unique_ptr<WholeFile::FrozenFileTime> still;
        if (clockStill)
            still = std::make_unique<WholeFile::FrozenFileTime>(QDateTime::currentDateTime().addSecs(-60));
        for (const char* value : {"1", "0", "1", "0"}) {
            macros->SetValue("FindNew", "IsShow", value);
            QCOMPARE(macros->GetValue("FindNew", "IsShow"), QString(value));
        }
        macros->RemoveKey("FindNew", "IsShow");
    }

    // A write that fails leaves the file as it was, and the value read is the one the file holds.
    void failedWriteKeepsTheFile()
    {
        MacroIni* macros = MacroIni::Instance();
        macros->SetValue("Language", "Language", "1");
        macros->SetValue("AutoStart", "Enable", "1");
        const QByteArray before = TestFiles::read(macros->Path());
        {
            const WholeFile::FailingWrites failing;
            macros->SetValue("Language", "Language", "4");
            macros->RemoveKey("AutoStart", "Enable");
        }
        QCOMPARE(TestFiles::read(macros->Path()), before);
        QCOMPARE(macros->GetValue("Language", "Language"), QStringLiteral("1"));
        QCOMPARE(macros->GetValue("AutoStart", "Enable"), QStringLiteral("1"));
        QCOMPARE(QDir(QFileInfo(macros->Path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Macro.ini"});
        macros->RemoveKey("AutoStart", "Enable");
    }

    void missingKeyIsEmpty()
    {
        QCOMPARE(MacroIni::Instance()->GetValue("AutoStart", "Enable"), QString());
        QVERIFY(MacroIni::Instance()->GetValueList("AutoStart", "Enable").isEmpty());
    }

    // Another writer replaced the file: a reload reads its values, even at the same size.
    void reloadReadsAnotherWritersFile()
    {
        MacroIni* macros = MacroIni::Instance();
        macros->SetValue("Language", "Language", "1");
        QVERIFY(TestFiles::write(macros->Path(), "[Language]\nLanguage=2\n", QDateTime::currentDateTime().addSecs(5)));
        QCOMPARE(macros->GetValue("Language", "Language"), QStringLiteral("1"));
        macros->Reload();
        QCOMPARE(macros->GetValue("Language", "Language"), QStringLiteral("2"));
    }

    void writeSurvivesImmediateExit()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VVM_MACROINI_WRITE_AND_EXIT", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(30000));
        const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split('\n');
        const QString path = lines.last();
        QVERIFY(path.startsWith(QDir::tempPath()) && path.endsWith(QLatin1String("/Macro.ini")));
        QSettings written(path, QSettings::IniFormat);
        QCOMPARE(written.value("Language/Language").toString(), QStringLiteral("3"));
        // The child's temporary home is ours to clean: it left without running its destructors.
        QDir childHome(path);
        for (int i = 0; i < 4; ++i)
            childHome.cdUp();
        QVERIFY(childHome.path().startsWith(QDir::tempPath()));
        childHome.removeRecursively();
    }
};

VVM_TEST_GUILESS_MAIN(TestMacroIni)
#include "TestMacroIni.moc"
