/*
 * Writes macro files into a fresh macro folder, then checks the MacroBlock that ReadMacroFileBlock
 * builds from them and the head text that ReadMacroFileHeadText returns. In the files, a key line
 * carries code, kind and action, and a line ending in ms carries the delay that closes the current
 * event. The helpers turn a block back into comparable text and check that everything past the
 * counted events is zero. init wipes the app data folder before each row, so no row sees another
 * row's file.
 */
#include "core/ButtonMacroFile.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace
{
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        // The macro name is the file name, with .ini added, inside the macro folder.
        QVERIFY(TestFiles::write(MacroFolderPath() + "/" + name + ".ini", bytes));
    }

    // "action kind code delay" of each counted event.
    QStringList countedEvents(const MacroBlock& block)
    {
        QStringList events;
        // Capped at 70, so a bad count never reads past the block's events.
        for (int i = 0; i < block.count && i < 70; ++i) {
            const KeyEvent& e = block.events[i];
            // Fields print as action, kind, hex code without leading zeros and delay, for example
            // 0 1 0x4 10.
            events << QString("%1 %2 0x%3 %4").arg(e.action).arg(e.kind).arg(e.code, 0, 16).arg(e.delay);
        }
        return events;
    }

    bool eventsZeroFrom(const MacroBlock& block, int first)
    {
        for (int i = first; i < 70; ++i) {
            const KeyEvent& e = block.events[i];
            if (e.action || e.kind || e.code || e.delay)
                return false;
        }
        return true;
    }

    QByteArray nameField(const MacroBlock& block)
    {
        // All 30 bytes, zeros included, so the padding after the name is compared too.
        return QByteArray(reinterpret_cast<const char*>(block.name), 30);
    }

    QByteArray keyLines(int events)
    {
        QByteArray text = "1\r\n";
        for (int i = 0; i < events; ++i)
            text += "0x04 1 " + QByteArray::number(i % 2) + "\r\n" + QByteArray::number(i + 1) + "ms\r\n";
        return text;
    }
} // namespace

class TestButtonMacroFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        // Removing the whole app data folder also clears files a row wrote outside the macro
        // folder.
        QDir(AppDataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
    }

    // The events a file gives; the count is one more than the delay lines, at most 70.
    void events_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("events");
        const QString zero = "0 0 0x0 0";
        // With no delay line the count is 1, and the only event is all zero.
        QTest::newRow("repeat line only") << QByteArray("254\r\n") << QStringList{zero};
        QTest::newRow("two events as saved") << QByteArray("1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n20ms\r\n")
                                             << QStringList{"0 1 0x4 10", "1 1 0x4 20", zero};
        QTest::newRow("mouse and modifier kinds")
            << QByteArray("1\n0x01 4 0\n5ms\n0x02 0 1\n6ms\n") << QStringList{"0 4 0x1 5", "1 0 0x2 6", zero};
        QTest::newRow("last key line without a line break keeps action 0")
            << QByteArray("1\n0x04 1 1") << QStringList{"0 1 0x4 0"};
        QTest::newRow("blank before ms, two and four fields ignored; ms alone moves on")
            << QByteArray("1\n0x04 1 1\n10 ms\nab cd\na b c d\nms\n0x05 1 0\n7ms\n")
            << QStringList{"1 1 0x4 0", "0 1 0x5 7", zero};
        QTest::newRow("second key line wins")
            << QByteArray("1\n0x04 1 0\n0x05 1 1\n5ms\n") << QStringList{"1 1 0x5 5", zero};
        QTest::newRow("delay without a key line") << QByteArray("1\n30ms\n") << QStringList{"0 0 0x0 30", zero};
        // A delay line that is not a number still closes an event and leaves it zero, so the count
        // is two.
        QTest::newRow("delay that is no number") << QByteArray("1\nxms\n") << QStringList{zero, zero};
        QTest::newRow("runs of blanks are one separator")
            << QByteArray("1\n  0x04   1  1\n 3ms\n") << QStringList{"1 1 0x4 3", zero};
    }
    void events()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, events);
        MouseLeftName = "Left"; // the macro page sets the mouse names from its language texts
        writeFile("m", text);
        bool ok = false;
        const MacroBlock block = ReadMacroFileBlock("m", ok);
        QVERIFY(ok);
        QCOMPARE(countedEvents(block), events);
        // Events from the count on must be zero, the trailing one included.
        QVERIFY(eventsZeroFrom(block, block.count));
        QCOMPARE(block.nameLength, uint8_t(1));
        QCOMPARE(nameField(block), QByteArray("m") + QByteArray(29, '\0'));
    }

    // A file past the block's 70 events never writes past it, and the count stays a valid one.
    void eventLimit_data()
    {
        QTest::addColumn<int>("fileEvents");
        QTest::addColumn<int>("count");
        // 69 delay lines give 69 + 1 = 70, the full block, and more lines cannot raise it.
        QTest::newRow("69 events: count 70 with the trailing zero event") << 69 << 70;
        QTest::newRow("70 events") << 70 << 70;
        QTest::newRow("71 events") << 71 << 70;
        QTest::newRow("200 events") << 200 << 70;
    }
    void eventLimit()
    {
        QFETCH(int, fileEvents);
        QFETCH(int, count);
        writeFile("long", keyLines(fileEvents));
        bool ok = false;
        const MacroBlock block = ReadMacroFileBlock("long", ok);
        QVERIFY(ok);
        QCOMPARE(int(block.count), count);
        // Events past 70 in the file are dropped, and the first 70 keep their order.
        const int filled = std::min(fileEvents, 70);
        for (int i = 0; i < filled; ++i) {
            QCOMPARE(int(block.events[i].delay), i + 1);
            QCOMPARE(int(block.events[i].action), i % 2);
        }
        // For 69 events this also checks that the 70th event, the trailing one, is zero.
        QVERIFY(eventsZeroFrom(block, filled));
    }

    // Names are cut to the 30-byte field on a character boundary; the length byte tells what was kept.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("kept");
        const QString wide(QChar(0x5B8F));
        QTest::newRow("13 bytes") << "thirteen-byte" << QByteArray("thirteen-byte");
        QTest::newRow("30 bytes") << QString(30, 'a') << QByteArray(30, 'a');
        QTest::newRow("40 bytes") << QString(40, 'b') << QByteArray(30, 'b');
        // Eleven three-byte characters make 33 bytes; only ten fit in 30 bytes.
        QTest::newRow("11 three-byte characters") << wide.repeated(11) << wide.repeated(10).toUtf8();
        // 29 + 2 = 31 bytes, so the two-byte character is left out whole and 29 bytes remain.
        QTest::newRow("two-byte character across the limit") << QString(29, 'c') + QChar(0xE9) << QByteArray(29, 'c');
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kept);
        writeFile(name, "1\r\n");
        bool ok = false;
        const MacroBlock block = ReadMacroFileBlock(name, ok);
        QVERIFY(ok);
        QCOMPARE(int(block.nameLength), kept.size());
        QCOMPARE(nameField(block), kept + QByteArray(30 - kept.size(), '\0'));
        QCOMPARE(int(block.count), 1);
    }

    void missingFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no file") << "absent";
        QTest::newRow("outside the folder") << "../outside";
        QTest::newRow("a folder of that name") << "folder";
    }
    void missingFiles()
    {
        QFETCH(QString, name);
        // A directory named like a macro file must not be read as one.
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/folder.ini"));
        QFile outside(AppDataFolder() + "/usersetting/outside.ini");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        // Gives the ../outside row a readable macro outside the macro folder; that row still
        // expects nothing to be read.
        outside.write("254\n0x04 1 0\n10ms\n");
        outside.close();
        // Starts true, so the check shows that the failed read sets it to false.
        bool ok = true;
        const MacroBlock block = ReadMacroFileBlock(name, ok);
        QVERIFY(!ok);
        MacroBlock zero;
        std::memset(&zero, 0, sizeof zero);
        // A failed read returns a block that is zero in every byte.
        QCOMPARE(std::memcmp(&block, &zero, sizeof zero), 0);
        // A file that cannot be read has the head text 0.
        QCOMPARE(ReadMacroFileHeadText(name), QString("0"));
    }

    void head_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("head");
        // The head is the first field of the first line, with the surrounding blanks dropped.
        QTest::newRow("254 x") << QByteArray("254 x\r\n0x04 1 0\r\n") << "254";
        QTest::newRow("253") << QByteArray("253\r\n") << "253";
        QTest::newRow("no line break") << QByteArray("17") << "17";
        QTest::newRow("leading blanks") << QByteArray("  12 \n") << "12";
        QTest::newRow("no number") << QByteArray("abc\n") << "abc";
        // An empty or blank first line gives an empty head, not the next line's text; only an
        // empty file gives 0, like a missing one.
        QTest::newRow("empty line") << QByteArray("\n254\n") << "";
        QTest::newRow("blanks only") << QByteArray("   \n") << "";
        QTest::newRow("empty file") << QByteArray() << "0";
    }
    void head()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, head);
        writeFile("h", text);
        QCOMPARE(ReadMacroFileHeadText("h"), head);
    }
};

VVM_TEST_GUILESS_MAIN(TestButtonMacroFile)
#include "TestButtonMacroFile.moc"
