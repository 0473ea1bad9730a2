#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>

#include <cstring>

class TestMacroFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        QDir(AppDataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
    }

    void paths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // empty: no path
        QTest::newRow("plain") << "m"
                               << "m.ini";
        QTest::newRow("empty name") << ""
                                    << ".ini";
        QTest::newRow("backslash") << "a\\b"
                                   << "a\\b.ini";
        QTest::newRow("two dots") << ".."
                                  << "...ini";
        QTest::newRow("UTF-8") << QString(QChar(0x5B8F)) << QString(QChar(0x5B8F)) + ".ini";
        QTest::newRow("parent folder") << "../x"
                                       << "";
        QTest::newRow("sub-folder") << "a/b"
                                    << "";
        QTest::newRow("absolute") << "/tmp/x"
                                  << "";
        QTest::newRow("zero character") << QString("ab") + QChar(0) + "c"
                                        << "";
    }
    void paths()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString expected = file.isEmpty() ? QString() : AppDataFolder() + "/usersetting/MacroPage/" + file;
        QCOMPARE(MacroFilePath(name), expected);
    }

    // Both pages list from here, so a macro one of them shows is one the other offers.
    void folderEntries()
    {
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/sub.ini"));
        for (const char* name : {"B.ini", ".ini", "a.ini", ".x.ini", "sub.ini/inner.ini"})
            QVERIFY(TestFiles::write(MacroFolderPath() + "/" + name, "1\r\n"));
        QVERIFY(QFile::link(MacroFolderPath() + "/a.ini", MacroFolderPath() + "/link.ini"));
        QStringList names;
        for (const QFileInfo& entry : MacroFolderEntries())
            names << entry.fileName();
        QCOMPARE(names, (QStringList{".ini", ".x.ini", "a.ini", "B.ini"}));
    }

    void writeReplacesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("repeat line") << "m"
                                     << "3" << QByteArray("3\r\n");
        QTest::newRow("empty name writes .ini") << ""
                                                << "253" << QByteArray("253\r\n");
        QTest::newRow("UTF-8 text") << "m" << QString(QChar(0x5B8F)) << QByteArray("\xe5\xae\x8f\r\n");
    }
    void writeReplacesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QVERIFY(TestFiles::write(MacroFilePath(name), "255\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n"));
        QVERIFY(WriteMacroFile(name, text));
        QCOMPARE(TestFiles::read(MacroFilePath(name)), bytes);
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), QStringList{"usersetting/MacroPage/" + name + ".ini"});
    }

    void writeCreatesAMissingFile()
    {
        QVERIFY(WriteMacroFile("new", "7"));
        QCOMPARE(TestFiles::read(MacroFilePath("new")), QByteArray("7\r\n"));
    }

    void writeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("name in the parent folder") << "../x" << true;
        QTest::newRow("name in a sub-folder") << "sub/x" << true;
        QTest::newRow("no macro folder") << "m" << false;
    }
    void writeNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, folderExists);
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/sub"));
        if (!folderExists)
            QVERIFY(QDir(MacroFolderPath()).removeRecursively());
        QVERIFY(!WriteMacroFile(name, "3"));
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), QStringList());
    }

    // The user's file is kept before a device block replaces it only when its events differ from the block's.
    void keepUserMacro_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QStringList>("taken"); // names whose files exist already
        QTest::addColumn<QString>("kept");      // empty: nothing kept
        const QByteArray same("254\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
        const QByteArray edited("1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n");
        QTest::newRow("no file") << "m" << QByteArray() << QStringList{} << "";
        QTest::newRow("repeat line alone") << "m" << QByteArray("3\r\n") << QStringList{} << "";
        QTest::newRow("the block's events, another repeat") << "m" << same << QStringList{} << "";
        QTest::newRow("other events") << "m" << edited << QStringList{} << "m-1";
        QTest::newRow("one event more") << "m" << same + "20ms\r\n0x04 1 0\r\n" << QStringList{} << "m-1";
        QTest::newRow("first free suffix") << "m" << edited << QStringList{"m-1", "m-2"} << "m-3";
        QTest::newRow("30-byte name cut for the suffix")
            << QString(30, 'n') << edited << QStringList{} << QString(28, 'n') + "-1";
        const QString han(QChar(0x5B8F));
        QTest::newRow("cut between characters") << han.repeated(10) << edited << QStringList{} << han.repeated(9) + "-1";
    }
    void keepUserMacro()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, taken);
        QFETCH(QString, kept);
        if (!file.isEmpty())
            QVERIFY(TestFiles::write(MacroFilePath(name), file));
        for (const QString& other : taken)
            QVERIFY(TestFiles::write(MacroFilePath(other), "1\r\n"));
        MacroBlock block;
        std::memset(&block, 0, sizeof(block));
        block.count = 2;
        block.events[0] = KeyEvent{0, 1, 0x04, 10};
        block.events[1] = KeyEvent{1, 1, 0x04, 0};
        const int files = TestFiles::filesUnder(AppDataFolder()).size();
        QCOMPARE(KeepUserMacroFile(name, block), kept);
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()).size(), files + (kept.isEmpty() ? 0 : 1));
        if (!kept.isEmpty()) {
            QVERIFY(QByteArray(kept.toUtf8()).size() <= 30);
            QCOMPARE(TestFiles::read(MacroFilePath(kept)), file);
        }
        if (!file.isEmpty())
            QCOMPARE(TestFiles::read(MacroFilePath(name)), file);
    }

    void blockName_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("up to the zero") << QByteArray("abc\0def", 7) << "abc";
        QTest::newRow("all 30 without a zero") << QByteArray(30, 'x') << QString(30, 'x');
        QTest::newRow("zero first") << QByteArray("\0x", 2) << "";
        QTest::newRow("UTF-8") << QByteArray("\xe5\xae\x8f") << QString(QChar(0x5B8F));
    }
    void blockName()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, name);
        MacroBlock block;
        std::memset(&block, 0, sizeof(block));
        block.nameLength = 1;
        block.count = 'y'; // the byte after the field is not part of the name
        std::memcpy(block.name, field.constData(), field.size());
        QCOMPARE(MacroBlockName(block), name);
    }
};

VVM_TEST_GUILESS_MAIN(TestMacroFiles)
#include "TestMacroFiles.moc"
