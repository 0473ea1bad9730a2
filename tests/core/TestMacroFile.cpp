/*
 * Tests MacroFile's text format and its device blocks. Parse and Read turn a repeat line followed
 * by key or delay rows into MacroItems, while Text and ItemLines write items back out. BuildBlock
 * and BlockItems move between items and a device MacroBlock. The helpers below write items in a
 * shorthand, so expected rows read as string lists. init resets the process state before each
 * test.
 */
#include "core/Globals.h"
#include "core/MacroFile.h"
#include "core/ProcessState.h"
#include "tests/support/TestMain.h"

#include <QBuffer>

#include <cstring>

namespace
{
    // Rows written as "A+" (a press of A), "A-" (a release) and "10ms" (a delay).
    QVector<MacroItem> itemsOf(const QStringList& shorthand)
    {
        QVector<MacroItem> items;
        for (const QString& row : shorthand) {
            // The suffix picks the type: '-' gives 1 (release) and '+' gives 0 (press). Any other
            // row keeps its whole text with type 0, which is how delays are written.
            if (row.endsWith('+') || row.endsWith('-'))
                items.append({row.chopped(1), row.endsWith('-') ? 1 : 0});
            else
                items.append({row, 0});
        }
        return items;
    }

    QStringList shorthand(const QVector<MacroItem>& items)
    {
        QStringList out;
        for (const MacroItem& item : items)
            out << (item.isDelay() ? item.text : item.text + (item.type == 0 ? "+" : "-"));
        return out;
    }

    MacroBlock zeroBlock()
    {
        MacroBlock block;
        // Every byte of the block is zeroed, including count, name and all events, so a test sets
        // only the fields it checks.
        std::memset(&block, 0, sizeof block);
        return block;
    }
} // namespace

// The macro file's text, read and written, and the rows of a device macro block.
class TestMacroFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
    }

    void repeatLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("repeat");
        // Of the numbers tried, 1, 250, 253, 254 and 255 are kept. 0, 251, 252, 256 and -3 fall
        // back to 1, as do a word, a blank line and a line of blanks.
        QTest::newRow("0") << QByteArray("0\r\n") << 1;
        QTest::newRow("251") << QByteArray("251\r\n") << 1;
        QTest::newRow("252") << QByteArray("252\n") << 1;
        QTest::newRow("256") << QByteArray("256\n") << 1;
        QTest::newRow("-3") << QByteArray("-3\r\n") << 1;
        QTest::newRow("a word") << QByteArray("abc\r\n") << 1;
        QTest::newRow("blank line") << QByteArray("\r\n") << 1;
        QTest::newRow("blanks only") << QByteArray("   \n") << 1;
        QTest::newRow("1") << QByteArray("1\r\n") << 1;
        QTest::newRow("250") << QByteArray("250\r\n") << 250;
        QTest::newRow("253") << QByteArray("253\r\n") << 253;
        QTest::newRow("254") << QByteArray("254\n") << 254;
        QTest::newRow("255 without a line end") << QByteArray("255") << 255;
        // Blanks around the number are trimmed and only the first blank-separated field counts, so
        // "254 9" gives 254.
        QTest::newRow("blanks around") << QByteArray("  17 \r\n") << 17;
        QTest::newRow("first field only") << QByteArray("254 9\r\n") << 254;
    }
    void repeatLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, repeat);
        const MacroFileContent content = MacroFile::Parse(file);
        // Even a repeat line that falls back to 1 counts as present. Only the empty file in the
        // next test lacks one.
        QVERIFY(content.hasRepeatLine);
        QCOMPARE(content.repeat, repeat);
        QVERIFY(content.items.isEmpty());
    }

    void emptyFileHasNoRepeatLine()
    {
        const MacroFileContent content = MacroFile::Parse(QByteArray());
        QVERIFY(!content.hasRepeatLine);
        QVERIFY(content.items.isEmpty());
    }

    void rows_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("items");
        // A key line is code, middle field, direction. 0x04 decodes to A and 0x05 to B, and
        // direction 0 is a press and 1 a release.
        const QStringList aba{"A+", "10ms", "A-"};
        QTest::newRow("CR LF") << QByteArray("255\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n") << aba;
        QTest::newRow("LF") << QByteArray("255\n0x04 1 0\n10ms\n0x04 1 1\n") << aba;
        QTest::newRow("mixed line ends") << QByteArray("255\n0x04 1 0\r\n10ms\n0x04 1 1\r\n") << aba;
        // A direction other than 0 or 1 drops that line but not the lines after it.
        QTest::newRow("bad direction skipped") << QByteArray("1\r\n0x04 1 2\r\n0x05 1 0\r\n") << QStringList{"B+"};
        QTest::newRow("two fields skipped") << QByteArray("1\r\n0x04 1\r\n20ms\r\n") << QStringList{"20ms"};
        // A key line with a trailing blank is dropped too, though the doubled blanks between
        // fields in a later row are not.
        QTest::newRow("four fields skipped") << QByteArray("1\r\n0x04 1 0 0\r\n0x04 1 0 \r\n") << QStringList{};
        // A line that is not a key line is kept as a row with its text, but shorthand prints it as
        // "word+" because isDelay() does not hold for that text.
        QTest::newRow("a word is a delay row") << QByteArray("1\r\nword\r\n") << QStringList{"word+"};
        // A key line needs its line end to count, while a delay line at the end of the file is
        // kept without one.
        QTest::newRow("last key line without an end skipped")
            << QByteArray("1\r\n0x04 1 0\r\n0x04 1 1") << QStringList{"A+"};
        QTest::newRow("last delay without an end kept") << QByteArray("1\n0x04 1 0\n7ms") << QStringList{"A+", "7ms"};
        QTest::newRow("double blanks split alike") << QByteArray("1\n0x04  1 0\n") << QStringList{"A+"};
        // With middle field 0, modifier codes map to named sides: 0x02 to LShift and 0x40 to RAlt.
        QTest::newRow("modifier and its side")
            << QByteArray("1\n0x02 0 0\n0x40 0 1\n") << QStringList{"LShift+", "RAlt-"};
        // A code with no known name gives a key row with the empty name, printed as a bare "+".
        QTest::newRow("unknown code: the empty name") << QByteArray("1\n0xEE 1 0\n") << QStringList{"+"};
        // The file's bytes are decoded as UTF-8, so these three bytes become one character.
        QTest::newRow("UTF-8 delay text")
            << QByteArray("1\n\xe5\xae\x8fms\n") << QStringList{QString(QChar(0x5B8F)) + "ms"};
    }
    void rows()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, items);
        QCOMPARE(shorthand(MacroFile::Parse(file).items), items);
    }

    // Reading stops at a macro's 70 events and at a bounded length, and says when the file holds more.
    void longFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("overflow");
        // Each event line is followed by a delay line, so 70 events make 140 rows.
        QByteArray full("1\r\n");
        for (int event = 0; event < 70; ++event)
            full += "0x05 1 0\r\n20ms\r\n";
        QTest::newRow("70 events and their delays") << full << 140 << false;
        // One key row beyond the 70 events is not read, but it sets overflow.
        QTest::newRow("a row more") << full + "0x05 1 1\r\n" << 140 << true;
        // Lines that would be skipped anyway after the last row are not more content, so overflow
        // stays false.
        QTest::newRow("a skipped line after the last row") << full + "0x05 1 2\r\n0x05 1\r\n" << 140 << false;
        // Lines of two fields are skipped, but not read without end.
        QByteArray padded("1\n0x05 1 0\n");
        // Two-field filler lines, which the parser skips, pad the text up to MaxBytes. The release
        // line therefore starts past the bound, so only the press row is read and overflow is set.
        while (padded.size() < MacroFile::MaxBytes)
            padded += "x y\n";
        QTest::newRow("a row past the bound") << padded + "0x05 1 1\n" << 1 << true;
        // The bound falls inside "1234ms": its first digits are no delay row of the file.
        // (A line of blanks is a row of its own, an empty delay: the repeat line takes up the slack.)
        const int lines = (MacroFile::MaxBytes - 5) / 4;
        const QByteArray cut = "1" + QByteArray(MacroFile::MaxBytes - 5 - 4 * lines, ' ') + "\n"
                               + QByteArray("x y\n").repeated(lines) + "1234ms\n";
        // The cut "123" is not taken as a delay row, so no rows are read, and the bytes past the
        // bound set overflow.
        QTest::newRow("a line cut by the bound") << cut << 0 << true;
    }
    void longFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QFETCH(bool, overflow);
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const MacroFileContent content = MacroFile::Read(buffer);
        QCOMPARE(content.items.size(), rows);
        QCOMPARE(content.overflow, overflow);
        // Every file here uses key B, so any rows read must start with it.
        QVERIFY(content.items.isEmpty() || content.items.first().text == "B");
    }

    void written_data()
    {
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("A down, 10 ms, A up")
            << "255" << QStringList{"A+", "10ms", "A-"} << QByteArray("255\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
        QTest::newRow("no rows") << "1" << QStringList{} << QByteArray("1\r\n");
        QTest::newRow("modifiers with their side")
            << "253" << QStringList{"LCtrl+", "RWin-"} << QByteArray("253\r\n0x01 0 0\r\n0x80 0 1\r\n");
        // A name with no code is written as its direction digit alone.
        QTest::newRow("a name without a code: the direction only")
            << "3" << QStringList{"Nothing+", "Nothing-"} << QByteArray("3\r\n0\r\n1\r\n");
        // An empty key name is written as code 0x00 with middle field 1.
        QTest::newRow("keypad 5's empty name is usage 0") << "3" << QStringList{"+"} << QByteArray("3\r\n0x00 1 0\r\n");
    }
    void written()
    {
        QFETCH(QString, repeat);
        QFETCH(QStringList, items);
        QFETCH(QByteArray, bytes);
        QCOMPARE(MacroFile::Text(repeat, itemsOf(items)), bytes);
        // ItemLines uses the given separator and leaves out the repeat line. The expected bytes
        // are therefore Text's output with LF ends, minus the repeat string and its line end.
        QCOMPARE(MacroFile::ItemLines(itemsOf(items), "\n"),
                 QByteArray(bytes).replace("\r\n", "\n").mid(repeat.size() + 1));
    }

    void mouseRowsRoundTrip()
    {
        // The mouse names are set here so they match what Parse gives back. Left is written as
        // 0x01 and Back as 0x08, both with middle field 4.
        MouseLeftName = "Left";
        MouseBackName = "Back";
        const QVector<MacroItem> items = itemsOf({"Left+", "10ms", "Left-", "10ms", "Back+"});
        const QByteArray text = MacroFile::Text("12", items);
        QCOMPARE(text, QByteArray("12\r\n0x01 4 0\r\n10ms\r\n0x01 4 1\r\n10ms\r\n0x08 4 0\r\n"));
        const MacroFileContent back = MacroFile::Parse(text);
        QCOMPARE(back.repeat, 12);
        // Parse gives back the same items, delays included, and reads the repeat string "12" as
        // the number 12.
        QCOMPARE(back.items, items);
    }

    // Names cut to the 30-byte field never end inside a character, and the length byte says what was kept.
    void blockName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        const QString han(QChar(0x5B8F)); // three bytes in UTF-8
        QTest::newRow("short") << "m" << QByteArray("m");
        QTest::newRow("40 bytes") << QString(40, 'n') << QByteArray(30, 'n');
        QTest::newRow("exactly 30") << QString(30, 'n') << QByteArray(30, 'n');
        // Eleven such characters are 33 bytes; only ten, 30 bytes, fit.
        QTest::newRow("11 three-byte characters") << han.repeated(11) << han.repeated(10).toUtf8();
        // The 29 ASCII bytes leave one byte, too few for the 3-byte character, so it is dropped
        // whole and nameLength is 29.
        QTest::newRow("a character across byte 30") << QString(29, 'a') + han << QByteArray(29, 'a');
        QTest::newRow("empty") << "" << QByteArray();
    }
    void blockName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        const MacroBlock block = MacroFile::BuildBlock(name, {});
        QCOMPARE(int(block.nameLength), stored.size());
        // All 30 bytes of the field are compared, so every byte after the kept name must be zero.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(block.name), 30),
                 stored + QByteArray(30 - stored.size(), '\0'));
        QCOMPARE(int(block.count), 0);
    }

    void blockRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no events") << 0 << QStringList{};
        QTest::newRow("one event: no delay row") << 1 << QStringList{"A+"};
        // A delay row follows each event except the last, so 3 events give 5 rows, and event 1's
        // zero delay shows as "0ms".
        QTest::newRow("three events") << 3 << QStringList{"A+", "20ms", "A-", "0ms", "A+"};
    }
    void blockRows()
    {
        QFETCH(int, count);
        QFETCH(QStringList, items);
        MacroBlock block = zeroBlock();
        // Only count events are read, so the three events set below let the same block show 0, 1
        // or 3 of them.
        block.count = uint8_t(count);
        // In these events the first field is the direction, the third the key code (4 is A) and
        // the last the delay after the event in ms.
        block.events[0] = KeyEvent{0, 1, 4, 20};
        block.events[1] = KeyEvent{1, 1, 4, 0};
        block.events[2] = KeyEvent{0, 1, 4, 99}; // the last event's delay is not shown
        QCOMPARE(shorthand(MacroFile::BlockItems(block)), items);
    }

    void blockRowsStopAtSeventy()
    {
        MacroBlock block = zeroBlock();
        // A count above 70 is capped at 70 events, giving 70 key rows and 69 delays: 139 rows.
        block.count = 200;
        for (KeyEvent& event : block.events)
            event = KeyEvent{0, 0, 0x20, 5};
        const QVector<MacroItem> items = MacroFile::BlockItems(block);
        QCOMPARE(items.size(), 139);
        QCOMPARE(items.first().text, "RShift");
        QCOMPARE(items.at(1).text, "5ms");
    }
};

VVM_TEST_GUILESS_MAIN(TestMacroFile)
#include "TestMacroFile.moc"
