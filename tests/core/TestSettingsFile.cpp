#include "core/FirmwareFiles.h"
#include "core/MacroIni.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SettingsFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>

#include <functional>

namespace
{
    struct Store
    {
        QString path;
        std::function<bool(const QString&)> set;
        std::function<QString()> get;
    };

    enum StoreKind
    {
        MacroLanguage,
        FailedUpdateRecord,
        MouseVersion,
    };

    Store store(int kind)
    {
        switch (kind) {
        case MacroLanguage:
            return {MacroIni::Instance()->Path(),
                    [](const QString& value) { return MacroIni::Instance()->SetValue("Language", "Language", value); },
                    [] { return MacroIni::Instance()->GetValue("Language", "Language"); }};
        case FailedUpdateRecord:
            return {Registry::filePath(),
                    [](const QString& value) { return WriteUpdateFailInfo(value.toInt(), 4, 43, 17); },
                    [] { return ReadUpdateFailInfo().section(',', 0, 0); }};
        default:
            return {Registry::filePath(),
                    [](const QString& value) { return Registry::setValue(MouseDriveTestKey(), "MouseVer2B11", value); },
                    [] { return Registry::value(MouseDriveTestKey(), "MouseVer2B11").toString(); }};
        }
    }

    QByteArray noiseBytes()
    {
        QByteArray noise;
        quint32 state = 12345;
        for (int i = 0; i < 600; ++i) {
            state = state * 1103515245u + 12345u;
            noise.append(char(state >> 24));
        }
        return noise;
    }

    QStringList setAsideFiles(const QString& path)
    {
        const QFileInfo info(path);
        return info.absoluteDir().entryList({info.fileName() + ".damaged-*"}, QDir::Files | QDir::Hidden);
    }

    void removeFilesOf(const QString& path)
    {
        QFile::remove(path);
        for (const QString& aside : setAsideFiles(path))
            QFile::remove(QFileInfo(path).absoluteDir().filePath(aside));
    }
} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

    struct Told
    {
        QString path;
        QString aside;
    };
    QList<Told> told;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(AppDataFolder()));
        SettingsFile::setSetAsideListener([this](const QString& path, const QString& aside) {
            told << Told{path, aside};
        });
    }
    void cleanupTestCase()
    {
        SettingsFile::setSetAsideListener({});
    }
    void init()
    {
        removeFilesOf(MacroIni::Instance()->Path());
        removeFilesOf(Registry::filePath());
        MacroIni::Instance()->Reload();
        told.clear();
    }

    // A file QSettings cannot read (noise from a damaged disk) is kept aside with its bytes, and the change
    // begins a fresh file: this change and every later one are kept, and it is told once.
    void unreadableFileSetAside_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        const QList<QPair<const char*, QByteArray>> contents = {
            {"noise", noiseBytes()},
            {"a line that is neither key nor section", "[Language]\nLanguage=1\n\x01\x7f garbage line\n"},
            {"a section never closed", "[Software\nVersion=1\n"},
        };
        for (const auto& content : contents) {
            QTest::newRow(qPrintable(QStringLiteral("Macro.ini, %1").arg(content.first)))
                << int(MacroLanguage) << content.second;
            QTest::newRow(qPrintable(QStringLiteral("failed-update record, %1").arg(content.first)))
                << int(FailedUpdateRecord) << content.second;
            QTest::newRow(qPrintable(QStringLiteral("mouse version, %1").arg(content.first)))
                << int(MouseVersion) << content.second;
        }
    }
    void unreadableFileSetAside()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        const Store file = store(kind);
        QVERIFY(TestFiles::write(file.path, content));
        MacroIni::Instance()->Reload();

        QVERIFY(file.set("3"));
        QCOMPARE(file.get(), QStringLiteral("3"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().path, file.path);
        QVERIFY(told.first().aside.startsWith(file.path + ".damaged-"));
        QCOMPARE(TestFiles::read(told.first().aside), content);
        QCOMPARE(setAsideFiles(file.path).size(), 1);

        // Begun afresh: later changes are kept, with nothing more to tell.
        QVERIFY(file.set("5"));
        QCOMPARE(file.get(), QStringLiteral("5"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(setAsideFiles(file.path).size(), 1);
        QSettings fresh(file.path, QSettings::IniFormat);
        QCOMPARE(fresh.status(), QSettings::NoError);
        QCOMPARE(fresh.allKeys().size(), 1);
    }

    // Files already set aside keep their bytes: the next one takes a name of its own.
    void setAsideNeverReplaces()
    {
        const QString path = MacroIni::Instance()->Path();
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        for (int second = 0; second < 3; ++second) {
            const QString stem = path + ".damaged-" + now.addSecs(second).toString("yyyyMMdd-hhmmss");
            for (const QString& name : {stem, stem + "-2"}) {
                QVERIFY(TestFiles::write(name, name.toUtf8()));
                taken << name;
            }
        }
        QVERIFY(TestFiles::write(path, noiseBytes()));
        QVERIFY(MacroIni::Instance()->SetValue("Language", "Language", "2"));
        QCOMPARE(told.size(), 1);
        QVERIFY(!taken.contains(told.first().aside));
        QCOMPARE(TestFiles::read(told.first().aside), noiseBytes());
        for (const QString& name : taken)
            QCOMPARE(TestFiles::read(name), name.toUtf8());
    }

    // What a kill leaves beside the settings files goes; the files, what was set aside and anything else stay.
    void leftoversRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("scratch copy of Macro.ini") << ".Macro.ini.aBcDeF" << true;
        QTest::newRow("scratch copy of registry.ini") << ".registry.ini.Zz09Qx" << true;
        QTest::newRow("QSettings' write of a scratch copy") << ".Macro.ini.aBcDeF.GhIjKl" << true;
        QTest::newRow("QSettings' lock of a scratch copy") << ".registry.ini.aBcDeF.lock" << true;
        QTest::newRow("whole-file write of Macro.ini") << "Macro.ini.QwErTy" << true;
        QTest::newRow("Macro.ini") << "Macro.ini" << false;
        QTest::newRow("registry.ini") << "registry.ini" << false;
        QTest::newRow("a file set aside") << "Macro.ini.damaged-20261216-045500" << false;
        QTest::newRow("another name, scratch-like") << ".Config.ini.aBcDeF" << false;
        QTest::newRow("too short for a scratch name") << ".Macro.ini.aBcDe" << false;
        QTest::newRow("a longer name") << ".Macro.ini.aBcDeF.bak" << false;
        QTest::newRow("the instance lock") << "instance.lock" << false;
    }
    void leftoversRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QDir folder(AppDataFolder());
        QVERIFY(TestFiles::write(folder.filePath(name), "left"));
        SettingsFile::removeLeftovers({MacroIni::Instance()->Path(), Registry::filePath()});
        QCOMPARE(!QFile::exists(folder.filePath(name)), removed);
        QFile::remove(folder.filePath(name));
    }

    // The program's next start removes what a killed run left of its settings changes.
    void nextStartRemovesLeftovers()
    {
        const QDir folder(AppDataFolder());
        const QStringList leftovers = {".Macro.ini.aBcDeF", ".Macro.ini.aBcDeF.GhIjKl", ".registry.ini.Zz09Qx",
                                       "Macro.ini.QwErTy"};
        const QStringList kept = {"Macro.ini", "registry.ini", "Macro.ini.damaged-20261216-045500"};
        for (const QString& name : leftovers + kept)
            QVERIFY(TestFiles::write(folder.filePath(name), "[Language]\nLanguage=2\n"));
        QProcess program;
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationDirPath() + "/VornVuzozaMouse", QStringList());
        QVERIFY(program.waitForStarted());
        const auto anyLeft = [&] {
            for (const QString& name : leftovers) {
                if (QFile::exists(folder.filePath(name)))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!anyLeft(), 30000);
        QCOMPARE(program.state(), QProcess::Running);
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));
        QCOMPARE(TestFiles::read(folder.filePath("Macro.ini")), QByteArray("[Language]\nLanguage=2\n"));
    }
};

VVM_TEST_GUILESS_MAIN(TestSettingsFile)
#include "TestSettingsFile.moc"
