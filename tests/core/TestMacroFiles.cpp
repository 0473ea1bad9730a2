/*
 * Tests the macro folder helpers. MacroFilePath maps a macro name to an .ini file in
 * usersetting/MacroPage under AppDataFolder and refuses names that would leave that folder.
 * MacroFolderEntries lists the folder, and WriteMacroFile writes a macro's text. KeepUserMacroFile
 * decides whether a user's file may be replaced by a device block and first saves a copy under a
 * free name when needed. NoteDeviceMacros records the blocks a mouse held, and these feed that
 * decision. init recreates an empty macro folder before each test, so file counts under the app
 * data folder start from a known state.
 */
#include "core/ButtonMacroFile.h"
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
        // A backslash and dots stay part of the file name; each refused case below holds a forward
        // slash or a zero character.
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
        // An empty expected file means MacroFilePath must return an empty string.
        const QString expected = file.isEmpty() ? QString() : AppDataFolder() + "/usersetting/MacroPage/" + file;
        QCOMPARE(MacroFilePath(name), expected);
    }

    // Both pages list from here, so a macro one of them shows is one the other offers.
    void folderEntries()
    {
        // A folder named like a macro, a file inside it and a link to a.ini are made so the
        // listing can be seen to leave each of them out.
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/sub.ini"));
        for (const char* name : {"B.ini", ".ini", "a.ini", ".x.ini", "sub.ini/inner.ini"})
            QVERIFY(TestFiles::write(MacroFolderPath() + "/" + name, "1\r\n"));
        QVERIFY(QFile::link(MacroFolderPath() + "/a.ini", MacroFolderPath() + "/link.ini"));
        QStringList names;
        for (const QFileInfo& entry : MacroFolderEntries())
            names << entry.fileName();
        // Only plain .ini files directly in the folder are listed, names starting with a dot
        // included. They are sorted without regard to case, so a.ini comes before B.ini.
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
        // The text gets a CR LF end and is stored as UTF-8.
        QTest::newRow("UTF-8 text") << "m" << QString(QChar(0x5B8F)) << QByteArray("\xe5\xae\x8f\r\n");
    }
    void writeReplacesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // A full macro file is written first, so the check shows the file is replaced, not
        // appended to.
        QVERIFY(TestFiles::write(MacroFilePath(name), "255\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n"));
        QVERIFY(WriteMacroFile(name, text));
        QCOMPARE(TestFiles::read(MacroFilePath(name)), bytes);
        // No other file, such as a temporary one, is left anywhere under the app data folder.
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
        // The sub folder exists, so the sub/x case fails because of its name, not because of a
        // missing folder.
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/sub"));
        // Removing the macro folder shows that WriteMacroFile does not create it.
        if (!folderExists)
            QVERIFY(QDir(MacroFolderPath()).removeRecursively());
        QVERIFY(!WriteMacroFile(name, "3"));
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), QStringList());
    }

    // The user's file is kept before a device block replaces it only when its events are an edit the mouse
    // never held under that name: neither the block's nor those of a macro block the mouse was read with or
    // took. An edit that cannot be kept leaves the file to stay as it is.
    void keepUserMacro_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");   // empty: no file
        QTest::addColumn<QStringList>("taken"); // names whose files exist already
        QTest::addColumn<QString>("heldAs");    // the file's events in a record the mouse held, under that name
        QTest::addColumn<int>("heldType");      // ... on a button with that function
        QTest::addColumn<QString>("kept");      // empty: nothing kept
        QTest::addColumn<bool>("replace");      // the file may be replaced
        // same holds the events of the block built in keepUserMacro under another repeat value;
        // edited holds B in place of A.
        const QByteArray same("254\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
        const QByteArray edited("1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n");
        const QString none;
        QTest::newRow("no file") << "m" << QByteArray() << QStringList{} << none << 0 << "" << true;
        QTest::newRow("repeat line alone") << "m" << QByteArray("3\r\n") << QStringList{} << none << 0 << "" << true;
        // The repeat value is not compared, so the block's own events mean there is nothing to
        // keep.
        QTest::newRow("the block's events, another repeat") << "m" << same << QStringList{} << none << 0 << "" << true;
        QTest::newRow("other events") << "m" << edited << QStringList{} << none << 0 << "m-1" << true;
        // A row beyond the block's events counts as an edit.
        QTest::newRow("one event more") << "m" << same + "20ms\r\n0x04 1 0\r\n"
                                        << QStringList{} << none << 0 << "m-1" << true;
        // A held block whose events match the file's, and whose name is the file's name, means the
        // mouse already had this edit. Another name, or a button whose function is KeyNone, does
        // not count.
        QTest::newRow("other events the mouse held under that name")
            << "m" << edited << QStringList{} << "m" << int(KeyMacro) << "" << true;
        QTest::newRow("other events the mouse held under another name")
            << "m" << edited << QStringList{} << "n" << int(KeyMacro) << "m-1" << true;
        QTest::newRow("other events in the block of a button without a macro")
            << "m" << edited << QStringList{} << "m" << int(KeyNone) << "m-1" << true;
        // The kept name takes the lowest suffix from -1 that no existing file holds.
        QTest::newRow("first free suffix") << "m" << edited << QStringList{"m-1", "m-2"} << none << 0 << "m-3" << true;
        QStringList all;
        for (int n = 1; n < 100; ++n)
            all << QStringLiteral("m-%1").arg(n);
        // With m-1 to m-99 all taken nothing can be kept, so the call returns false and the file
        // must not be replaced.
        QTest::newRow("no free name left") << "m" << edited << all << none << 0 << "" << false;
        // The name plus suffix must fit in 30 bytes: 30 bytes less the 2 of "-1" leaves 28 of the
        // name.
        QTest::newRow("30-byte name cut for the suffix")
            << QString(30, 'n') << edited << QStringList{} << none << 0 << QString(28, 'n') + "-1" << true;
        const QString han(QChar(0x5B8F));
        // Ten 3-byte characters are 30 bytes. A 28-byte cut would split the tenth, so nine
        // characters (27 bytes) are kept and "-1" brings the name to 29 bytes.
        QTest::newRow("cut between characters")
            << han.repeated(10) << edited << QStringList{} << none << 0 << han.repeated(9) + "-1" << true;
    }
    void keepUserMacro()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, taken);
        QFETCH(QString, heldAs);
        QFETCH(int, heldType);
        QFETCH(QString, kept);
        QFETCH(bool, replace);
        if (!file.isEmpty())
            QVERIFY(TestFiles::write(MacroFilePath(name), file));
        for (const QString& other : taken)
            QVERIFY(TestFiles::write(MacroFilePath(other), "1\r\n"));
        // A null heldAs means no held record is noted at all.
        if (!heldAs.isNull()) {
            FlashDataMap record;
            std::memset(&record, 0, sizeof(record));
            // Only key 5 of the record gets a function, with heldType as its type, along with the
            // macro block at the same index.
            record.keyFunctions[5] = KeyFunction{uint8_t(heldType), 5, 1};
            MacroBlock& held = record.macroBlocks[5];
            SetMacroBlockName(held, heldAs);
            held.count = 2;
            // The held events spell B down, 10 ms, B up, the same events as edited.
            held.events[0] = KeyEvent{0, 1, 0x05, 10};
            held.events[1] = KeyEvent{1, 1, 0x05, 30}; // the file keeps no last delay
            NoteDeviceMacros(record);
        }
        MacroBlock block;
        std::memset(&block, 0, sizeof(block));
        block.count = 2;
        block.events[0] = KeyEvent{0, 1, 0x04, 10};
        // The block spells A down, 10 ms, A up, the same events as same.
        block.events[1] = KeyEvent{1, 1, 0x04, 0};
        const int files = TestFiles::filesUnder(AppDataFolder()).size();
        // keptAs starts non-empty to show that KeepUserMacroFile clears it when nothing is kept.
        QString keptAs = "before";
        QCOMPARE(KeepUserMacroFile(name, block, keptAs), replace);
        QCOMPARE(keptAs, kept);
        // At most one file is added: the kept copy.
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()).size(), files + (kept.isEmpty() ? 0 : 1));
        if (!kept.isEmpty()) {
            QVERIFY(QByteArray(kept.toUtf8()).size() <= 30);
            // The kept copy holds the user's bytes unchanged.
            QCOMPARE(TestFiles::read(MacroFilePath(kept)), file);
        }
        // The user's file itself is left as it was in every row, whatever the result.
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
        // nameLength is set to 1 to show that MacroBlockName reads up to the first zero byte or
        // the end of the 30-byte field, not by that length.
        block.nameLength = 1;
        block.count = 'y'; // the byte after the field is not part of the name
        // The field's bytes are copied over the zeroed name, so the rest of the name stays zero.
        std::memcpy(block.name, field.constData(), field.size());
        QCOMPARE(MacroBlockName(block), name);
    }
};

VVM_TEST_GUILESS_MAIN(TestMacroFiles)
#include "TestMacroFiles.moc"
