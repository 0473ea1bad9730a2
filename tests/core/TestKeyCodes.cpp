/*
 * Checks the key-code helpers row by row: turning combination text into KeyRecord bytes, splitting
 * that text into names, converting between names, modifier bits, key usages, mouse bits, virtual
 * keys and hex text, and writing one event code into a MacroBlock. combination() builds the
 * expected records and bytes() compares them whole, so every unused event must also match. init()
 * resets process state and clears the mouse names before each test. Tests that need mouse names
 * set them first, because several lookups try the mouse names alongside the key tables. The last
 * tests walk KeyTable, ModifierTable and MediaKeyTable so that each row is checked against every
 * converter.
 */
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/ProcessState.h"
#include "tests/support/TestMain.h"

#include <QSet>

#include <cstring>

using Press = QPair<int, int>; // kind, code

namespace
{
    // Every byte, padding included, is set to zero before any field is written, because these
    // tests compare whole records as raw bytes.
    KeyRecord zeroRecord()
    {
        KeyRecord record;
        std::memset(&record, 0, sizeof(record));
        return record;
    }

    // The record of a combination: presses in order, releases in reverse, 10 ms each, the rest zero.
    QByteArray combination(const QList<Press>& presses)
    {
        KeyRecord record = zeroRecord();
        const int count = presses.size();
        // A press and its matching release for each key, so three presses give count 6.
        record.count = static_cast<uint8_t>(2 * count);
        for (int i = 0; i < count; ++i) {
            const auto kind = static_cast<uint8_t>(presses.at(i).first);
            const auto code = static_cast<uint16_t>(presses.at(i).second);
            // With n presses, press i goes to event i and its release to event 2n-1-i, so {Ctrl,
            // Alt, A} reads press Ctrl, Alt, A, then release A, Alt, Ctrl.
            record.events[i] = {0, kind, code, 10};
            record.events[2 * count - 1 - i] = {1, kind, code, 10};
        }
        // The whole record, unused events included, so a comparison also catches a stray write
        // past the last release.
        return QByteArray(reinterpret_cast<const char*>(&record), sizeof(record));
    }

    // Raw bytes, so QCOMPARE fails on a difference in any field or in any unused event.
    QByteArray bytes(const KeyRecord& record)
    {
        return QByteArray(reinterpret_cast<const char*>(&record), sizeof(record));
    }

    // A missing entry reads as an empty string through QStringList::value, so setMouseNames({})
    // clears all five names.
    void setMouseNames(const QStringList& names)
    {
        MouseLeftName = names.value(0);
        MouseRightName = names.value(1);
        MouseMiddleName = names.value(2);
        MouseBackName = names.value(3);
        MouseForwardName = names.value(4);
    }

    // The order follows setMouseNames: left, right, middle, back, forward, which mouseCodeToName
    // pairs with bits 1, 2, 4, 8 and 16.
    const QStringList SampleMouseNames{"Left button", "Right button", "Middle button", "Back button",
                                       "Forward button"};

    // A block with room behind it, so an event written past the 70th shows.
    struct GuardedBlock
    {
        MacroBlock block;
        // Zeroed together with block; any byte that changes here means a write ran past block's
        // events.
        uint8_t guard[16];
    };
} // namespace

// Each slot with a _data twin runs once per row, with QFETCH reading that row's columns by name.
class TestKeyCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Mouse names and other globals are reset before every test function, so no row depends on
        // what an earlier test left behind.
        ResetProcessState();
        setMouseNames({});
    }

    void parseKeyCombination_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Press>>("presses");
        // Modifiers are kind 0 (Ctrl 1, Alt 4) and keys are kind 1 (A 4), so the record holds six
        // events.
        QTest::newRow("Ctrl+Alt+A") << "Ctrl+Alt+A" << QList<Press>{{0, 1}, {0, 4}, {1, 4}};
        QTest::newRow("A alone") << "A" << QList<Press>{{1, 4}};
        // Empty text still gives one name, the empty one, and that name encodes as key code 0.
        QTest::newRow("empty text is the empty name") << "" << QList<Press>{{1, 0}};
        // The text splits into A, an empty name and B, and the empty name becomes key 0.
        QTest::newRow("empty part between two plus signs") << "A++B" << QList<Press>{{1, 4}, {1, 0}, {1, 5}};
        QTest::newRow("F") << "F" << QList<Press>{{1, 9}};
        QTest::newRow("lower-case plain name is no modifier") << "ctrl" << QList<Press>{{1, 0}};
        QTest::newRow("side name is no plain name") << "LCtrl" << QList<Press>{{1, 0}};
        QTest::newRow("Shift and Win") << "Shift+Win+Z" << QList<Press>{{0, 2}, {0, 8}, {1, 29}};
        // Only three presses are kept, so A is dropped and count stays 6.
        QTest::newRow("four names keep the first three")
            << "Ctrl+Shift+Alt+A" << QList<Press>{{0, 1}, {0, 2}, {0, 4}};
        // The three-name limit holds for plain keys as well: D and E are dropped.
        QTest::newRow("five names keep the first three") << "A+B+C+D+E" << QList<Press>{{1, 4}, {1, 5}, {1, 6}};
        // "Num+" is one name when its plus ends the text or is followed by a separator plus.
        QTest::newRow("keypad plus at the end") << "Ctrl+Num+" << QList<Press>{{0, 1}, {1, 87}};
        QTest::newRow("keypad plus alone") << "Num+" << QList<Press>{{1, 87}};
        QTest::newRow("keypad plus before a separator") << "Num++A" << QList<Press>{{1, 87}, {1, 4}};
        // With no second plus, "Num" and "A" are two names, and "Num" alone encodes as 0.
        QTest::newRow("Num and A") << "Num+A" << QList<Press>{{1, 0}, {1, 4}};
        QTest::newRow("keypad plus in the middle") << "Ctrl+Num++A" << QList<Press>{{0, 1}, {1, 87}, {1, 4}};
        // "Num+" is only recognised at the start of a part, so "XNum++A" reads as "XNum", "" and
        // "A", and the two unknown names encode as 0.
        QTest::newRow("keypad plus only at a name's start") << "XNum++A" << QList<Press>{{1, 0}, {1, 0}, {1, 4}};
        // Neither "Num-" nor "Num*" ends in a plus, so the single plus between them is the
        // separator, giving codes 86 and 85.
        QTest::newRow("keypad minus splits as written") << "Num-+Num*" << QList<Press>{{1, 86}, {1, 85}};
    }
    void parseKeyCombination()
    {
        QFETCH(QString, text);
        QFETCH(QList<Press>, presses);
        QCOMPARE(bytes(ParseKeyCombination(text)), combination(presses));
    }

    // The names a combination dialog counts its keys by: every name, as the parser reads them.
    void splitKeyCombination_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Like the parser, an empty text gives one empty name.
        QTest::newRow("empty text: one empty name") << "" << QStringList{""};
        QTest::newRow("three keys") << "A+B+C" << QStringList{"A", "B", "C"};
        // Splitting keeps every name, unlike ParseKeyCombination, which keeps only the first
        // three.
        QTest::newRow("four names, none dropped") << "A+B+C+D" << QStringList{"A", "B", "C", "D"};
        QTest::newRow("keypad plus first") << "Num++A" << QStringList{"Num+", "A"};
        QTest::newRow("keypad plus last") << "A+Num+" << QStringList{"A", "Num+"};
        QTest::newRow("keypad plus in the middle") << "A+Num++B" << QStringList{"A", "Num+", "B"};
        QTest::newRow("Num and A are two names") << "Num+A" << QStringList{"Num", "A"};
    }
    void splitKeyCombination()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(SplitKeyCombination(text), names);
    }

    void keyNameToCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        // index and count place the press at event index and the release at 2*count-1-index, so
        // Win at index 1 of 2 fills events 1 and 2.
        QTest::newRow("plain modifier") << "Win" << 1 << 2 << 0 << 8;
        QTest::newRow("key") << "Tab" << 0 << 3 << 1 << 43;
        // Side and mouse names are not encoded here: the kind becomes 1 but the code keeps the
        // 0x77 filler, while action and delay are still written.
        QTest::newRow("side name keeps the code") << "RCtrl" << 0 << 1 << 1 << 0x77;
        QTest::newRow("mouse name keeps the code") << "Left button" << 2 << 3 << 1 << 0x77;
    }
    void keyNameToCode()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, kind);
        QFETCH(int, code);
        setMouseNames(SampleMouseNames);
        KeyRecord before = zeroRecord();
        // Every field gets a non-zero filler, so events and counts that were left alone can be
        // told apart from written ones.
        before.count = 0x55;
        for (KeyEvent& event : before.events)
            event = {9, 9, 0x77, 99};
        const KeyRecord after = KeyNameToCode(name, index, count, before);
        // For example, index 2 with count 3 gives release event 3.
        const int release = 2 * count - 1 - index;
        // With count at most 3 and index below it, no row reaches past event 5, so checking six
        // events is enough.
        for (int i = 0; i < 6; ++i) {
            const KeyEvent& event = after.events[i];
            if (i == index || i == release) {
                QCOMPARE(event.action, uint8_t(i == index ? 0 : 1));
                QCOMPARE(int(event.kind), kind);
                QCOMPARE(int(event.code), code);
                QCOMPARE(event.delay, 10u);
            } else {
                QVERIFY2(std::memcmp(&event, &before.events[i], sizeof(event)) == 0, "other events stay");
            }
        }
        // KeyNameToCode writes only the two events and leaves count as it found it.
        QCOMPARE(after.count, before.count);
    }

    void keyNameToCodeOutsideARecord_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        // In each row the press or the release falls outside what KeyNameToCode accepts, so the
        // record must come back byte for byte unchanged.
        QTest::newRow("count 4 would release at event 7") << 0 << 4;
        QTest::newRow("index at the count") << 2 << 2;
        QTest::newRow("negative index") << -1 << 2;
    }
    void keyNameToCodeOutsideARecord()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        const KeyRecord before = zeroRecord();
        QCOMPARE(bytes(KeyNameToCode(QStringLiteral("A"), index, count, before)), bytes(before));
    }

    void keyCodeToPlainName_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("keypad 3") << 91 << 1 << "Num3";
        // Kind 0 reads the code as a modifier bit and other kinds read it as a key usage. The
        // plain name drops the side, so 16 gives Ctrl and 64 gives Alt, while keyCodeToSideName
        // gives RCtrl and RAlt.
        QTest::newRow("16 as modifier") << 16 << 0 << "Ctrl";
        QTest::newRow("16 as key") << 16 << 1 << "M";
        // The consumer kind 2 has no plain name for 64, but keyCodeToSideName gives F7 for it.
        QTest::newRow("64 as consumer usage") << 64 << 2 << "";
        // 5 has two bits set, so it is no single modifier and falls through to key usage 5, B.
        QTest::newRow("mask of two bits reads as a key") << 5 << 0 << "B";
        // Codes 1, 2 and 128 give the modifier name whatever the kind, even kinds 1 and 4.
        QTest::newRow("1 whatever the kind") << 1 << 1 << "Ctrl";
        QTest::newRow("2 whatever the kind") << 2 << 4 << "Shift";
        QTest::newRow("128 whatever the kind") << 128 << 1 << "Win";
        QTest::newRow("4 as modifier") << 4 << 0 << "Alt";
        QTest::newRow("32 as key") << 32 << 1 << "3";
        QTest::newRow("64 as modifier") << 64 << 0 << "Alt";
        QTest::newRow("64 as key") << 64 << 1 << "F7";
        // 88 is named Enter even though keyTableShape shows there is no table row for usage 88.
        QTest::newRow("keypad Enter") << 88 << 1 << "Enter";
        QTest::newRow("usage 0") << 0 << 1 << "";
        // The key table has gaps at 50 and 100, and codes past its end give an empty name.
        QTest::newRow("usage 50 has no row") << 50 << 1 << "";
        QTest::newRow("usage 100 has no row") << 100 << 1 << "";
        QTest::newRow("APPs whatever the kind") << 101 << 3 << "APPs";
        QTest::newRow("beyond the table") << 200 << 1 << "";
    }
    void keyCodeToPlainName()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QCOMPARE(KeyCodeToPlainName(code, kind), name);
    }

    void keyCodeToSideName_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        // The side names follow kind-specific rules that differ from plain names: kind 2 with 64
        // gives F7, while kind 4 with 16 gives nothing.
        QTest::newRow("64 as consumer usage") << 64 << 2 << "F7";
        QTest::newRow("16 as modifier") << 16 << 0 << "RCtrl";
        QTest::newRow("16 as key") << 16 << 1 << "M";
        QTest::newRow("16 as mouse bits") << 16 << 4 << "";
        // As in the plain names, bits 1, 2 and 128 ignore the kind.
        QTest::newRow("2 whatever the kind") << 2 << 1 << "LShift";
        QTest::newRow("1 whatever the kind") << 1 << 4 << "LCtrl";
        QTest::newRow("128 whatever the kind") << 128 << 1 << "RWin";
        QTest::newRow("4 as modifier") << 4 << 0 << "LAlt";
        QTest::newRow("8 as modifier") << 8 << 0 << "LWin";
        QTest::newRow("32 as modifier") << 32 << 0 << "RShift";
        QTest::newRow("64 as modifier") << 64 << 0 << "RAlt";
        QTest::newRow("keypad Enter") << 88 << 1 << "Enter";
        QTest::newRow("grave accent") << 53 << 1 << "`";
    }
    void keyCodeToSideName()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QCOMPARE(KeyCodeToSideName(code, kind), name);
    }

    void hexCodeToKeyName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        // The digits must follow a lower-case "0x" and be upper-case. A missing prefix, a trailing
        // blank, "0X" or a lower-case digit give an empty name.
        QTest::newRow("Tab") << "0x2B" << 1 << "Tab";
        QTest::newRow("lower-case digit") << "0x2b" << 1 << "";
        // Kind 0 accepts only single modifier bits, so key usage 0x2B and the two-bit mask 0x03
        // give empty names.
        QTest::newRow("key usage as modifier") << "0x2B" << 0 << "";
        QTest::newRow("0x20 as modifier") << "0x20" << 0 << "RShift";
        QTest::newRow("0x20 as key") << "0x20" << 1 << "3";
        QTest::newRow("0x04 as key") << "0x04" << 1 << "A";
        QTest::newRow("0x04 as modifier") << "0x04" << 0 << "LAlt";
        // Kind 4 looks the bit up among the mouse names, which the test body sets to
        // SampleMouseNames.
        QTest::newRow("0x04 as mouse bits") << "0x04" << 4 << "Middle button";
        QTest::newRow("the empty name") << "0x00" << 1 << "";
        // Unlike KeyCodeToPlainName and KeyCodeToSideName, the hex path gives no name for 0x58 or
        // for 0x00.
        QTest::newRow("keypad Enter has no name of its own") << "0x58" << 1 << "";
        QTest::newRow("right Win") << "0x80" << 0 << "RWin";
        QTest::newRow("mask of two bits") << "0x03" << 0 << "";
        QTest::newRow("consumer kind") << "0x04" << 2 << "";
        QTest::newRow("no prefix") << "2B" << 1 << "";
        QTest::newRow("trailing blank") << "0x2B " << 1 << "";
        QTest::newRow("upper-case prefix") << "0X2B" << 1 << "";
    }
    void hexCodeToKeyName()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, name);
        setMouseNames(SampleMouseNames);
        QCOMPARE(HexCodeToKeyName(text, kind), name);
    }

    void keyNameToHexCode_data()
    {
        QTest::addColumn<QStringList>("mouseNames");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("hex");
        // The result is {hex text, kind as text}, or an empty list when the name has no encoding.
        // The empty name encodes as key 0x00.
        QTest::newRow("empty name, mouse names empty") << QStringList() << "" << QStringList{"0x00", "1"};
        QTest::newRow("Tab") << QStringList() << "Tab" << QStringList{"0x2B", "1"};
        QTest::newRow("side name") << QStringList() << "LShift" << QStringList{"0x02", "0"};
        // Plain modifier names have no encoding here, and names are matched with their letter
        // case.
        QTest::newRow("plain name") << QStringList() << "Ctrl" << QStringList();
        QTest::newRow("lower case") << QStringList() << "tab" << QStringList();
        QTest::newRow("left mouse button") << SampleMouseNames << "Left button" << QStringList{"0x01", "4"};
        QTest::newRow("back mouse button") << SampleMouseNames << "Back button" << QStringList{"0x08", "4"};
        QTest::newRow("forward mouse button") << SampleMouseNames << "Forward button" << QStringList{"0x10", "4"};
        // A key name beats a mouse name of the same text, but F1 loses to it, so function keys are
        // looked up after the mouse names.
        QTest::newRow("mouse name shadowed by a key") << QStringList{"A"} << "A" << QStringList{"0x04", "1"};
        QTest::newRow("mouse name before a function key") << QStringList{"F1"} << "F1" << QStringList{"0x01", "4"};
    }
    void keyNameToHexCode()
    {
        QFETCH(QStringList, mouseNames);
        QFETCH(QString, name);
        QFETCH(QStringList, hex);
        setMouseNames(mouseNames);
        QCOMPARE(KeyNameToHexCode(name), hex);
    }

    void setMacroEventCode_data()
    {
        QTest::addColumn<QString>("mouseLeft");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("functionKeysFirst");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        // Only MouseLeftName is set. functionKeysFirst chooses BeforeMouseNames, which decides
        // whether F1 is found as a key or as the left mouse button.
        QTest::newRow("key") << "Left button" << "Esc" << false << 1 << 41;
        QTest::newRow("side modifier") << "Left button" << "RAlt" << false << 0 << 64;
        // Even with function keys first, a name that is not a key still resolves to its mouse bit.
        QTest::newRow("mouse name") << "Left button" << "Left button" << true << 4 << 1;
        // "Shift" has no encoding, so the kind becomes 1 but the 0x3333 code is kept.
        QTest::newRow("unknown name keeps the code") << "Left button" << "Shift" << false << 1 << 0x3333;
        QTest::newRow("F1 after the mouse names") << "F1" << "F1" << false << 4 << 1;
        QTest::newRow("F1 before the mouse names") << "F1" << "F1" << true << 1 << 58;
        // Tab is found as a key even with function keys after the mouse names, because only
        // function keys move in the lookup order.
        QTest::newRow("a key shadows a mouse name either way") << "Tab" << "Tab" << false << 1 << 43;
    }
    void setMacroEventCode()
    {
        QFETCH(QString, mouseLeft);
        QFETCH(QString, name);
        QFETCH(bool, functionKeysFirst);
        QFETCH(int, kind);
        QFETCH(int, code);
        MouseLeftName = mouseLeft;
        MacroBlock block;
        std::memset(&block, 0, sizeof(block));
        // All four fields of event 7 get fillers; only kind and code may change, so action and
        // delay must come through untouched.
        block.events[7] = {1, 9, 0x3333, 1234};
        SetMacroEventCode(name, 7, block,
                          functionKeysFirst ? FunctionKeyLookup::BeforeMouseNames : FunctionKeyLookup::AfterMouseNames);
        QCOMPARE(int(block.events[7].kind), kind);
        QCOMPARE(int(block.events[7].code), code);
        QCOMPARE(block.events[7].action, uint8_t(1));
        QCOMPARE(block.events[7].delay, 1234u);
    }

    void setMacroEventCodeStaysInTheBlock()
    {
        GuardedBlock guarded;
        std::memset(&guarded, 0, sizeof(guarded));
        // Index 70 is past the last event and -1 is before the first, so neither call may write
        // anything, and neither the block nor the guard may change.
        SetMacroEventCode(QStringLiteral("A"), 70, guarded.block, FunctionKeyLookup::AfterMouseNames);
        SetMacroEventCode(QStringLiteral("A"), -1, guarded.block, FunctionKeyLookup::AfterMouseNames);
        const GuardedBlock zero{};
        QVERIFY(std::memcmp(&guarded, &zero, sizeof(guarded)) == 0);
        // Index 69, the last event, is accepted, and A writes code 4.
        SetMacroEventCode(QStringLiteral("A"), 69, guarded.block, FunctionKeyLookup::AfterMouseNames);
        QCOMPARE(int(guarded.block.events[69].code), 4);
    }

    void mouseCodeToName_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("name");
        // Only the single bits 1 to 16 name a mouse button; 0, 3 and 32 give empty text.
        QTest::newRow("1") << 1 << "Left button";
        QTest::newRow("2") << 2 << "Right button";
        QTest::newRow("4") << 4 << "Middle button";
        QTest::newRow("8") << 8 << "Back button";
        QTest::newRow("16") << 16 << "Forward button";
        QTest::newRow("two bits") << 3 << "";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("32") << 32 << "";
    }
    void mouseCodeToName()
    {
        QFETCH(int, bits);
        QFETCH(QString, name);
        setMouseNames(SampleMouseNames);
        QCOMPARE(MouseCodeToName(bits), name);
    }

    void virtualKeyToName_data()
    {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<bool>("withSides");
        QTest::addColumn<QString>("name");
        // Keypad 5 without NumLock gives empty text here whatever withSides is; virtualKeyName
        // tells that empty name apart from no name at all.
        QTest::newRow("keypad 5 without NumLock") << 12 << false << "";
        QTest::newRow("keypad 5 without NumLock, sides") << 12 << true << "";
        // Side modifier keys are named only when withSides is true, and the generic Shift and Alt
        // keys are never named.
        QTest::newRow("left Shift without sides") << 160 << false << "";
        QTest::newRow("left Shift") << 160 << true << "LShift";
        QTest::newRow("right Alt") << 165 << true << "RAlt";
        QTest::newRow("left Win") << 0x5B << true << "LWin";
        QTest::newRow("right Win without sides") << 0x5C << false << "";
        QTest::newRow("generic Shift has no name") << 0x10 << true << "";
        QTest::newRow("generic Alt has no name") << 0x12 << true << "";
        QTest::newRow("keypad separator") << 0x6C << true << "";
        QTest::newRow("F13") << 0x7C << true << "";
        QTest::newRow("A") << 0x41 << false << "A";
        // The arrow keys are named by arrow characters, here U+2190.
        QTest::newRow("left arrow") << 0x25 << false << QString(QChar(0x2190));
        QTest::newRow("backslash") << 0xDC << true << "\\";
        QTest::newRow("keypad plus") << 0x6B << true << "Num+";
        QTest::newRow("Print Screen") << 0x2C << true << "Screen";
    }
    void virtualKeyToName()
    {
        QFETCH(int, virtualKey);
        QFETCH(bool, withSides);
        QFETCH(QString, name);
        QCOMPARE(VirtualKeyToName(virtualKey, withSides), name);
    }

    // A recorder tells a key without a name (nothing to record) from keypad 5, whose name is empty.
    void virtualKeyName_data()
    {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<bool>("withSides");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("name");
        // This is the one key whose name exists yet is empty; VirtualKeyToName returns the same
        // empty text for keys that have no name.
        QTest::newRow("keypad 5 without NumLock: the empty name") << 12 << true << true << "";
        QTest::newRow("F13: none") << 0x7C << true << false << "";
        QTest::newRow("generic Shift: none") << 0x10 << true << false << "";
        QTest::newRow("unmapped key: none") << 0xFF << true << false << "";
        QTest::newRow("left Shift without sides: none") << 160 << false << false << "";
        QTest::newRow("left Shift") << 160 << true << true << "LShift";
        QTest::newRow("A") << 0x41 << false << true << "A";
    }
    void virtualKeyName()
    {
        QFETCH(int, virtualKey);
        QFETCH(bool, withSides);
        QFETCH(bool, named);
        QFETCH(QString, name);
        const std::optional<QString> found = VirtualKeyName(virtualKey, withSides);
        QCOMPARE(found.has_value(), named);
        // value_or makes the name comparison also run when nothing was found, and then it expects
        // empty text.
        QCOMPARE(found.value_or(QString()), name);
    }

    void keyRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("virtualKey");
        // Each row links a name to its usage and virtual key, and is checked through
        // KeyNameToHexCode and VirtualKeyToName.
        QTest::newRow("Z") << "Z" << 29 << 90;
        QTest::newRow("9") << "9" << 38 << 57;
        QTest::newRow("0") << "0" << 39 << 48;
        QTest::newRow("semicolon") << ";" << 51 << 186;
        QTest::newRow("apostrophe") << "'" << 52 << 222;
        QTest::newRow("grave accent") << "`" << 53 << 192;
        QTest::newRow("slash") << "/" << 56 << 191;
        QTest::newRow("F12") << "F12" << 69 << 123;
        QTest::newRow("Screen") << "Screen" << 70 << 44;
        QTest::newRow("right arrow") << QString(QChar(0x2192)) << 79 << 39;
        QTest::newRow("up arrow") << QString(QChar(0x2191)) << 82 << 38;
        QTest::newRow("keypad plus") << "Num+" << 87 << 107;
        QTest::newRow("keypad 9") << "Num9" << 97 << 105;
        QTest::newRow("keypad 0") << "Num0" << 98 << 96;
        QTest::newRow("keypad point") << "Num." << 99 << 110;
        QTest::newRow("APPs") << "APPs" << 101 << 93;
    }
    void keyRows()
    {
        QFETCH(QString, name);
        QFETCH(int, usage);
        QFETCH(int, virtualKey);
        // MacroText(usage) must equal the hex text KeyNameToHexCode returns, with "1" as the key
        // kind.
        QCOMPARE(KeyNameToHexCode(name), (QStringList{MacroText(usage), "1"}));
        QCOMPARE(VirtualKeyToName(virtualKey, false), name);
    }

    void keyTableShape()
    {
        const std::vector<KeyTableRow>& table = KeyTable();
        // There are 96 rows, and all names, usages and virtual keys are distinct. Usages 50, 88
        // and 100 are absent, which matches the gaps in keyCodeToPlainName.
        QCOMPARE(int(table.size()), 96);
        QSet<QString> names;
        QSet<int> usages;
        QSet<int> virtualKeys;
        for (const KeyTableRow& row : table) {
            names << row.name;
            usages << row.usage;
            virtualKeys << row.virtualKey;
        }
        QCOMPARE(names.size(), 96);
        QCOMPARE(usages.size(), 96);
        QCOMPARE(virtualKeys.size(), 96);
        QVERIFY(!usages.contains(50) && !usages.contains(88) && !usages.contains(100));
    }

    void keyRowsRoundTrip()
    {
        setMouseNames(SampleMouseNames);
        for (const KeyTableRow& row : KeyTable()) {
            // The name, in UTF-8, labels a failing row, arrow characters included.
            const QByteArray what = row.name.toUtf8();
            QCOMPARE(KeyCodeToPlainName(row.usage, 1), row.name);
            QCOMPARE(KeyCodeToSideName(row.usage, 1), row.name);
            QCOMPARE(KeyNameToHexCode(row.name), (QStringList{MacroText(row.usage), "1"}));
            QVERIFY2(HexCodeToKeyName(MacroText(row.usage), 1) == row.name, what.constData());
            QVERIFY2(VirtualKeyToName(row.virtualKey, false) == row.name, what.constData());
            // A key has the same name with and without sides.
            QVERIFY2(VirtualKeyToName(row.virtualKey, true) == row.name, what.constData());
            // The whole record: a press and a release of the key, nothing else.
            QVERIFY2(bytes(ParseKeyCombination(row.name)) == combination({{1, row.usage}}), what.constData());
            // Every key resolves to itself in both lookup orders while the sample mouse names are
            // set.
            for (FunctionKeyLookup order : {FunctionKeyLookup::BeforeMouseNames, FunctionKeyLookup::AfterMouseNames}) {
                MacroBlock block;
                std::memset(&block, 0, sizeof(block));
                // 0xFFFF is no usage, so a call that left the code alone would fail the
                // comparison.
                block.events[0].code = 0xFFFF;
                SetMacroEventCode(row.name, 0, block, order);
                QCOMPARE(int(block.events[0].kind), 1);
                QCOMPARE(int(block.events[0].code), row.usage);
            }
        }
    }

    void modifierRowsRoundTrip()
    {
        const std::vector<ModifierRow>& table = ModifierTable();
        // There are eight rows, each with a bit, a side name, a plain name and a virtual key.
        QCOMPARE(int(table.size()), 8);
        for (const ModifierRow& row : table) {
            QCOMPARE(HexCodeToKeyName(MacroText(row.bit), 0), row.sideName);
            QCOMPARE(KeyNameToHexCode(row.sideName), (QStringList{MacroText(row.bit), "0"}));
            QCOMPARE(KeyCodeToSideName(row.bit, 0), row.sideName);
            QCOMPARE(KeyCodeToPlainName(row.bit, 0), row.plainName);
            QCOMPARE(VirtualKeyToName(row.virtualKey, true), row.sideName);
            // Without sides, a modifier's virtual key has no name at all.
            QCOMPARE(VirtualKeyToName(row.virtualKey, false), QString());
            MacroBlock block;
            std::memset(&block, 0, sizeof(block));
            SetMacroEventCode(row.sideName, 3, block, FunctionKeyLookup::AfterMouseNames);
            QCOMPARE(int(block.events[3].kind), 0);
            QCOMPARE(int(block.events[3].code), row.bit);
        }
        // A plain name encodes as the left bit, whichever side it was read from.
        for (const ModifierRow& row : table) {
            const KeyRecord record = ParseKeyCombination(row.plainName);
            QCOMPARE(int(record.events[0].kind), 0);
            // Right-side bits (16 and above) are shifted down by four, so RCtrl 16 becomes Ctrl 1
            // and RWin 128 becomes Win 8.
            QCOMPARE(int(record.events[0].code), row.bit < 16 ? row.bit : row.bit >> 4);
        }
    }

    void mouseRowsRoundTrip()
    {
        setMouseNames(SampleMouseNames);
        // The five mouse bits with kind 4 round-trip through names, hex text and block events.
        for (int bit : {1, 2, 4, 8, 16}) {
            const QString name = MouseCodeToName(bit);
            QVERIFY(!name.isEmpty());
            QCOMPARE(KeyNameToHexCode(name), (QStringList{MacroText(bit), "4"}));
            QCOMPARE(HexCodeToKeyName(MacroText(bit), 4), name);
            MacroBlock block;
            std::memset(&block, 0, sizeof(block));
            SetMacroEventCode(name, 0, block, FunctionKeyLookup::BeforeMouseNames);
            QCOMPARE(int(block.events[0].kind), 4);
            QCOMPARE(int(block.events[0].code), bit);
        }
    }

    void mediaKeys()
    {
        const std::vector<MediaKeyRow>& table = MediaKeyTable();
        // There are 18 rows, and their low bytes are distinct, so MediaKeyRowOfLowByte maps each
        // low byte back to its own row.
        QCOMPARE(int(table.size()), 18);
        QSet<int> lowBytes;
        for (size_t row = 0; row < table.size(); ++row) {
            lowBytes << (table[row].usage & 0xFF);
            QCOMPARE(MediaKeyRowOfLowByte(table[row].usage & 0xFF), int(row));
        }
        QCOMPARE(lowBytes.size(), 18);
        QCOMPARE(QString::fromLatin1(table[MediaKeyRowOfLowByte(0x83)].optionButton), QStringLiteral("Player"));
        QCOMPARE(QString::fromLatin1(table[MediaKeyRowOfLowByte(0xE2)].optionButton), QStringLiteral("VolumeUp"));
        // A low byte that belongs to no row gives -1.
        QCOMPARE(MediaKeyRowOfLowByte(0x99), -1);

        KeyRecord expected = zeroRecord();
        expected.count = 2;
        // MakeMediaRecord(0x01, 0x83) joins high and low byte into usage 0x0183 with kind 2, as
        // one press and one release of 10 ms each, so count is 2.
        expected.events[0] = {0, 2, 0x0183, 10};
        expected.events[1] = {1, 2, 0x0183, 10};
        QCOMPARE(bytes(MakeMediaRecord(0x01, 0x83)), bytes(expected));
    }
};

VVM_TEST_GUILESS_MAIN(TestKeyCodes)
#include "TestKeyCodes.moc"
