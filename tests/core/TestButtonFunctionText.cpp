/*
 * Drives ButtonFunctionText with small hand-built records and checks the text it returns for a
 * button's function type and value. The text sources wrap each object name in angle brackets and
 * turn a DPI code into (code + 1) * 50. An expected string therefore shows which option text was
 * consulted and what value was appended. byTypeAndValue varies only type and value, keys uses type
 * 5 to name a key record's events, and macroName uses type 6 to read a macro block's name field.
 * An empty optional stands for inputs that yield no text.
 */
#include "core/ButtonFunctionText.h"
#include "tests/support/TestMain.h"

#include <cstring>
#include <optional>

using Event = QPair<int, int>; // kind, code

// Lets QTest data columns and QCOMPARE hold std::optional<QString>.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace
{
    ButtonTextSources sources()
    {
        ButtonTextSources result;
        result.optionText = [](const QString& objectName) { return QStringLiteral("<%1>").arg(objectName); };
        // For example, DPI code 15 gives (15 + 1) * 50 = 800, the -800 in the DPI lock row.
        result.dpiCodeToValue = [](int code) { return (code + 1) * 50; };
        result.macroPrefix = QStringLiteral("Macro:");
        return result;
    }

    // A key record on its own, so a read past its six events leaves it.
    KeyRecord keyRecord(int count, const QList<Event>& events)
    {
        KeyRecord record;
        // Zeroed first, so unused events compare the same in every row.
        std::memset(&record, 0, sizeof(record));
        // The count is stored as given even when it exceeds six, which lets rows test counts like
        // 7 and 200.
        record.count = static_cast<uint8_t>(count);
        for (int i = 0; i < events.size() && i < 6; ++i)
            record.events[i] = {0, static_cast<uint8_t>(events.at(i).first),
                                static_cast<uint16_t>(events.at(i).second), 10};
        return record;
    }

    MacroBlock macroBlock(const QByteArray& nameField)
    {
        MacroBlock block;
        std::memset(&block, 0, sizeof(block));
        block.nameLength = 3; // not read
        // Copies at most the field's size. A shorter name is followed by zeros from the memset,
        // while a name as long as the field leaves no zero.
        std::memcpy(block.name, nameField.constData(), std::min<size_t>(nameField.size(), sizeof(block.name)));
        return block;
    }

    // An empty optional, the expectation where ButtonFunctionText gives no text.
    const std::optional<QString> Unchanged;
} // namespace

class TestButtonFunctionText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byTypeAndValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value1");
        QTest::addColumn<std::optional<QString>>("text");
        // Type 0 ignores its value: 77 still gives the DPI_5 text.
        QTest::newRow("none") << 0 << 77 << std::optional<QString>("<DPI_5>");
        QTest::newRow("left button") << 1 << 1 << std::optional<QString>("<LeftKey_3>");
        QTest::newRow("right button") << 1 << 2 << std::optional<QString>("<RightKey_3>");
        QTest::newRow("middle button") << 1 << 4 << std::optional<QString>("<MidKey>");
        QTest::newRow("back button") << 1 << 8 << std::optional<QString>("<BackKey_2>");
        QTest::newRow("forward button") << 1 << 16 << std::optional<QString>("<ForWardKey>");
        // The accepted mouse values are 1, 2, 4, 8 and 16; 3 is none of them and gives no text.
        QTest::newRow("mouse value 3") << 1 << 3 << Unchanged;
        QTest::newRow("DPI cycle") << 2 << 1 << std::optional<QString>("<VolumeUp_8>");
        QTest::newRow("DPI up") << 2 << 2 << std::optional<QString>("<VolumeUp_9>");
        QTest::newRow("DPI down") << 2 << 3 << std::optional<QString>("<VolumeUp_10>");
        QTest::newRow("DPI switch value 4") << 2 << 4 << Unchanged;
        QTest::newRow("scroll left") << 3 << 1 << std::optional<QString>("<VolumeUp_2>");
        QTest::newRow("scroll right") << 3 << 2 << std::optional<QString>("<VolumeDown_2>");
        QTest::newRow("horizontal scroll value 0") << 3 << 0 << Unchanged;
        QTest::newRow("fire key") << 4 << 200 << std::optional<QString>("<DPI_6>");
        QTest::newRow("report-rate switch") << 7 << 0 << std::optional<QString>("<DPI_2>");
        QTest::newRow("all lights") << 8 << 0 << std::optional<QString>("<VolumeUp_4>");
        QTest::newRow("DPI indicator") << 8 << 1 << std::optional<QString>("<VolumeUp_5>");
        QTest::newRow("light value 2") << 8 << 2 << Unchanged;
        QTest::newRow("light strip") << 8 << 3 << std::optional<QString>("<VolumeUp_6>");
        QTest::newRow("light effect") << 8 << 4 << std::optional<QString>("<VolumeUp_7>");
        QTest::newRow("profile switch") << 9 << 5 << std::optional<QString>("<DPI_3>");
        // DPI lock appends the converted value after the option text: 15 becomes (15 + 1) * 50 =
        // 800.
        QTest::newRow("DPI lock") << 10 << 15 << std::optional<QString>("<DPI_4>-800");
        QTest::newRow("scroll up") << 11 << 1 << std::optional<QString>("<VolumeUp_14>");
        QTest::newRow("scroll down") << 11 << 2 << std::optional<QString>("<VolumeDown_14>");
        QTest::newRow("vertical scroll value 3") << 11 << 3 << Unchanged;
        QTest::newRow("type 12") << 12 << 1 << Unchanged;
        QTest::newRow("type 255") << 255 << 1 << Unchanged;
    }
    void byTypeAndValue()
    {
        QFETCH(int, type);
        QFETCH(int, value1);
        QFETCH(std::optional<QString>, text);
        // An empty key record and a one-letter macro block, so these rows depend on type and value
        // only.
        QCOMPARE(ButtonFunctionText(type, value1, keyRecord(0, {}), macroBlock("m"), sources()), text);
    }

    void keys_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<std::optional<QString>>("text");
        // Multimedia events (kind 2) are matched on the low byte of the code. So 0x83 and 0x183
        // give the same text, and 0x199 gives none.
        QTest::newRow("multimedia by its low byte") << 2 << QList<Event>{{2, 0x83}, {2, 0x83}}
                                                    << std::optional<QString>("<Player>");
        QTest::newRow("multimedia full usage") << 2 << QList<Event>{{2, 0x183}} << std::optional<QString>("<Player>");
        QTest::newRow("last multimedia row") << 2 << QList<Event>{{2, 0x22A}}
                                             << std::optional<QString>("<VolumeDown_11>");
        QTest::newRow("unknown consumer low byte") << 2 << QList<Event>{{2, 0x199}} << Unchanged;
        QTest::newRow("multimedia whatever the count")
            << 0 << QList<Event>{{2, 0xCD}} << std::optional<QString>("<StartPause_2>");
        // Counts of 0 and 1 give an empty text, not an absent one.
        QTest::newRow("count 0") << 0 << QList<Event>{{1, 4}} << std::optional<QString>("");
        QTest::newRow("count 1") << 1 << QList<Event>{{1, 4}} << std::optional<QString>("");
        QTest::newRow("count 4") << 4 << QList<Event>{{0, 1}, {1, 4}, {1, 4}, {0, 1}}
                                 << std::optional<QString>("Ctrl+A");
        QTest::newRow("count 6") << 6 << QList<Event>{{0, 1}, {0, 4}, {1, 4}, {1, 4}, {0, 4}, {0, 1}}
                                 << std::optional<QString>("Ctrl+Alt+A");
        // The rows fit naming the first half of the counted events, with the count capped at six.
        // Count 4 names two events (Ctrl, A), count 6 names three, and counts 7 and 200 also name
        // three (A, B, C).
        QTest::newRow("count 200 reads the six events")
            << 200 << QList<Event>{{1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}} << std::optional<QString>("A+B+C");
        QTest::newRow("count 7") << 7 << QList<Event>{{1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}}
                                 << std::optional<QString>("A+B+C");
        // Only the low byte of a key code is looked up: 0x1504 gives the same text as 4.
        QTest::newRow("high byte not read") << 2 << QList<Event>{{1, 0x1504}} << std::optional<QString>("A");
        // Code 50 has no name, but its empty text still takes a + separator before A.
        QTest::newRow("unnamed usage") << 4 << QList<Event>{{1, 50}, {1, 4}} << std::optional<QString>("+A");
    }
    void keys()
    {
        QFETCH(int, count);
        QFETCH(QList<Event>, events);
        QFETCH(std::optional<QString>, text);
        const KeyRecord record = keyRecord(count, events);
        // Type 5 with value 0 selects the key record.
        QCOMPARE(ButtonFunctionText(5, 0, record, macroBlock("m"), sources()), text);
    }

    void macroName_data()
    {
        QTest::addColumn<QByteArray>("nameField");
        QTest::addColumn<QString>("text");
        QTest::newRow("name") << QByteArray("Combo") << "Macro:Combo";
        QTest::newRow("30 bytes without a zero") << QByteArray("abcdefghijklmnopqrstuvwxyz0123")
                                                 << "Macro:abcdefghijklmnopqrstuvwxyz0123";
        // The name ends at the first zero byte; with a zero at the start, the text is the prefix
        // alone.
        QTest::newRow("zero first") << QByteArray("\0abc", 4) << "Macro:";
        QTest::newRow("bytes after the zero") << QByteArray("ab\0cd", 5) << "Macro:ab";
        // The name bytes are decoded as UTF-8, so these three bytes become one character.
        QTest::newRow("UTF-8") << QByteArray("\xe5\xae\x8f") << QString("Macro:") + QChar(0x5B8F);
    }
    void macroName()
    {
        QFETCH(QByteArray, nameField);
        QFETCH(QString, text);
        // Type 6 selects the macro block's name, placed after the sources' prefix.
        QCOMPARE(ButtonFunctionText(6, 3, keyRecord(0, {}), macroBlock(nameField), sources()),
                 std::optional<QString>(text));
    }
};

VVM_TEST_GUILESS_MAIN(TestButtonFunctionText)
#include "TestButtonFunctionText.moc"
