/*
 * Tests Buttoninterface::ShowButtonFunction, which sets the text of one of twelve selector buttons
 * from a button's function type, its values and a FlashDataMap record. A single page is built for
 * the whole run. Before each test, init resets the process state, gives the selector and option
 * buttons known texts, fixes the macro prefix and empties the app data folder. Macro rows connect
 * a MacroReceiver to PostMsg::SigButtonToMacro; it records what the page sent and what the macro
 * file held at that moment, and the files on disk are compared afterwards. pageMembers checks the
 * key-name and DPI conversions of Buttoninterface and Macro.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "macro/Macro.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <cstring>
#include <memory>

namespace
{
    // Index i of ShowButtonFunction addresses the button named Selectors[i]; selectorOfEachButton
    // checks this for all twelve.
    const char* const Selectors[12] = {"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
                                       "Button7", "Button8",  "Button9", "Button10", "Button11",   "Button12"};
    // init gives each of these the text "<name>", so a copied text shows which option button the
    // page read.
    const char* const Options[] = {"DPI_5", "DPI_4", "LeftKey_3", "Player"};

    // The record is zero-filled, so only the fields a row sets carry values.
    FlashDataMap emptyRecord()
    {
        FlashDataMap record;
        std::memset(&record, 0, sizeof(record));
        return record;
    }

    // At most the field's size is copied after clearing it, so a name as long as the field keeps
    // no terminating zero, as in the 30-byte row.
    void setMacroName(MacroBlock& block, const QByteArray& field)
    {
        std::memset(block.name, 0, sizeof(block.name));
        std::memcpy(block.name, field.constData(), std::min<size_t>(field.size(), sizeof(block.name)));
    }

    // An empty path, a missing file and an unreadable file all return an empty array.
    QByteArray contentOf(const QString& path)
    {
        if (path.isEmpty())
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList repeated(const QString& text, int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << text;
        return list;
    }

    // Stands in for the macro page's receiver: appends the block's events to the macro's file when it
    // exists, one key line and one delay line per event, as lines from the device are written.
    struct MacroReceiver
    {
        // One entry is kept per signal: the button index, the name read from the block, and the
        // file's bytes at the moment of the signal.
        struct Call
        {
            int button;
            QString name;
            QByteArray fileAtCall;
        };
        QList<Call> calls;
        // The connection uses this object as its context, so it is dropped when the receiver is
        // destroyed and the lambda never outlives the captured this.
        QObject context;

        MacroReceiver()
        {
            QObject::connect(PostMsg::Instance(), &PostMsg::SigButtonToMacro, &context,
                             [this](FlashDataMap DataMap, int KeyNumer) {
                                 const MacroBlock& block = DataMap.macroBlocks[KeyNumer];
                                 const QString name = MacroBlockName(block);
                                 const QString path = MacroFilePath(name);
                                 // The file is read before appending, so fileAtCall shows only
                                 // what the page itself left there.
                                 calls.append({KeyNumer, name, contentOf(path)});
                                 QFile file(path);
                                 // Nothing is appended when MacroFilePath returns empty or the
                                 // file does not exist.
                                 if (path.isEmpty() || !file.exists() || !file.open(QIODevice::Append))
                                     return;
                                 // At most 70 events are written, each with "\n" endings; the
                                 // event {0, 1, 4, 20} becomes "0x04 1 0" and then "20ms".
                                 for (int i = 0; i < std::min<int>(block.count, 70); ++i) {
                                     const KeyEvent& event = block.events[i];
                                     file.write(QStringLiteral("%1 %2 %3\n%4ms\n")
                                                    .arg(MacroText(event.code))
                                                    .arg(event.kind)
                                                    .arg(event.action)
                                                    .arg(event.delay)
                                                    .toUtf8());
                                 }
                             });
        }
    };
} // namespace

class TestShowButtonFunction : public QObject
{
    Q_OBJECT

private:
    // Shared by every test, so any test that changes a member or button must restore it.
    std::unique_ptr<Buttoninterface> page;

    // The form's button of that name, or a stand-in while the form has none.
    QAbstractButton* button(const char* name)
    {
        auto* found = page->findChild<QAbstractButton*>(QLatin1String(name));
        if (!found) {
            // The new button is a child of the page, so findChild returns the same button on later
            // calls and it is freed with the page.
            found = new QToolButton(page.get());
            found->setObjectName(QLatin1String(name));
        }
        return found;
    }

    QStringList selectorTexts()
    {
        QStringList texts;
        for (const char* name : Selectors)
            texts << button(name)->text();
        return texts;
    }

private Q_SLOTS:
    // Defaults are restored before the page is built, so its constructor sees them.
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
        page = std::make_unique<Buttoninterface>(nullptr);
    }

    void cleanupTestCase()
    {
        page.reset();
    }

    void init()
    {
        ResetProcessState();
        for (const char* name : Selectors)
            button(name)->setText(QStringLiteral("before"));
        for (const char* name : Options)
            button(name)->setText(QStringLiteral("<%1>").arg(QLatin1String(name)));
        page->MacroPrefix = QStringLiteral("Macro:");
        // pageMembers sets a model name, and a name left here would change the DPI conversions.
        page->SensorModelName.clear();
        // Removing the whole folder and recreating only the empty macro folder means filesUnder
        // sees only files the test makes.
        QDir(AppDataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
    }

    void selectorOfEachButton_data()
    {
        QTest::addColumn<int>("index");
        for (int index = 0; index < 12; ++index)
            QTest::newRow(Selectors[index]) << index;
    }
    void selectorOfEachButton()
    {
        QFETCH(int, index);
        // KeyNone with zero values must copy the DPI_5 option's text into the indexed selector
        // only.
        page->ShowButtonFunction(index, KeyNone, 0, 0, emptyRecord());
        QStringList expected = repeated(QStringLiteral("before"), 12);
        expected[index] = QStringLiteral("<DPI_5>");
        QCOMPARE(selectorTexts(), expected);
    }

    // Each row drives index 7 (Button8) and gives the selector's expected text; the DPI row
    // expects DPI_4's text followed by "-800".
    void texts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value1");
        QTest::addColumn<QString>("text");
        QTest::newRow("left button") << 1 << 1 << "<LeftKey_3>";
        QTest::newRow("mouse value 3 keeps the text") << 1 << 3 << "before";
        QTest::newRow("DPI lock without definitions") << 10 << 15 << "<DPI_4>-800";
        QTest::newRow("own key record") << 5 << 0 << "Ctrl+A";
    }
    void texts()
    {
        QFETCH(int, type);
        QFETCH(int, value1);
        QFETCH(QString, text);
        FlashDataMap record = emptyRecord();
        // Record 6 is filled so that reading it instead of record 7 for index 7 would show in the
        // text.
        record.keyRecords[6].count = 2;
        record.keyRecords[6].events[0] = {0, 2, 0x183, 10}; // another button's multimedia key
        // Only two of the four counted events are set; the rest stay zero, and the expected text
        // is "Ctrl+A".
        record.keyRecords[7].count = 4;
        record.keyRecords[7].events[0] = {0, 0, 1, 10};
        record.keyRecords[7].events[1] = {0, 1, 4, 10};
        QAbstractButton* selector = button("Button8");
        // The selector's look is saved so it can be restored on the shared page; keptLook is
        // computed before the restore and verified after it.
        const bool checkable = selector->isCheckable();
        const bool checked = selector->isChecked();
        const QString sheet = selector->styleSheet();
        const QIcon icon = selector->icon();
        QPixmap mark(4, 4);
        mark.fill(Qt::red);
        // The icon is compared by cacheKey, which copies of one QIcon share.
        const QIcon marked(mark);
        selector->setCheckable(true);
        selector->setChecked(true);
        selector->setStyleSheet(QStringLiteral("color: red;"));
        selector->setIcon(marked);
        page->ShowButtonFunction(7, type, value1, 0, record);
        QCOMPARE(selector->text(), text);
        // Only the text changes: the selector's check state, sheet and icon are the page's business.
        const bool keptLook = selector->isChecked() && selector->styleSheet() == QStringLiteral("color: red;")
                              && selector->icon().cacheKey() == marked.cacheKey();
        selector->setChecked(checked);
        selector->setCheckable(checkable);
        selector->setStyleSheet(sheet);
        selector->setIcon(icon);
        QVERIFY(keptLook);
    }

    void outsideTheButtons_data()
    {
        QTest::addColumn<int>("index");
        // 12 and -1 lie just outside the selector indices 0 to 11.
        QTest::newRow("12") << 12;
        QTest::newRow("-1") << -1;
    }
    void outsideTheButtons()
    {
        QFETCH(int, index);
        MacroReceiver receiver;
        FlashDataMap record = emptyRecord();
        // Every block has a name, so a read of any block could have produced a label, a signal or
        // a file; none may appear.
        for (MacroBlock& block : record.macroBlocks)
            setMacroName(block, "m");
        page->ShowButtonFunction(index, KeyMacro, 0, 3, record);
        QCOMPARE(selectorTexts(), repeated(QStringLiteral("before"), 12));
        QCOMPARE(receiver.calls.size(), 0);
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), QStringList());
    }

    void macroFileFromTheDevice_data()
    {
        QTest::addColumn<QByteArray>("nameField");
        QTest::addColumn<QByteArray>("before"); // the file's content before; null: no file
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("after");
        // These are the lines MacroReceiver appends for block 3's two events, after the page's
        // "253\r\n" line.
        const QByteArray events = "0x04 1 0\n20ms\n0x04 1 1\n0ms\n";
        // Other events than the device's are the user's: kept under a name of their own first.
        QTest::newRow("file cut to its repeat line, then the device's events")
            << QByteArray("Combo") << QByteArray("1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n") << "Macro:Combo"
            << QStringList{"usersetting/MacroPage/Combo-1.ini", "usersetting/MacroPage/Combo.ini"}
            << "253\r\n" + events;
        QTest::newRow("file holding the device's events: nothing kept")
            << QByteArray("Combo") << QByteArray("1\r\n0x04 1 0\r\n20ms\r\n0x04 1 1\r\n") << "Macro:Combo"
            << QStringList{"usersetting/MacroPage/Combo.ini"} << "253\r\n" + events;
        QTest::newRow("missing file is created") << QByteArray("New") << QByteArray() << "Macro:New"
                                                 << QStringList{"usersetting/MacroPage/New.ini"} << "253\r\n" + events;
        QTest::newRow("30-byte name without a zero")
            << QByteArray("abcdefghijklmnopqrstuvwxyz0123") << QByteArray() << "Macro:abcdefghijklmnopqrstuvwxyz0123"
            << QStringList{"usersetting/MacroPage/abcdefghijklmnopqrstuvwxyz0123.ini"} << "253\r\n" + events;
        QTest::newRow("empty name writes .ini")
            << QByteArray() << QByteArray() << "Macro:" << QStringList{"usersetting/MacroPage/.ini"}
            << "253\r\n" + events;
        QTest::newRow("name reaching out of the folder writes nothing")
            << QByteArray("../x") << QByteArray() << "Macro:../x" << QStringList() << QByteArray();
        QTest::newRow("name into a sub-folder writes nothing")
            << QByteArray("sub/x") << QByteArray("kept") << "Macro:sub/x"
            << QStringList{"usersetting/MacroPage/sub/x.ini"} << QByteArray("kept");
    }
    void macroFileFromTheDevice()
    {
        QFETCH(QByteArray, nameField);
        QFETCH(QByteArray, before);
        QFETCH(QString, label);
        QFETCH(QStringList, files);
        QFETCH(QByteArray, after);
        const QString name = QString::fromUtf8(nameField);
        // The path is built directly rather than through MacroFilePath, so the sub-folder row can
        // seed a file even where MacroFilePath refuses the name.
        const QString path = MacroFolderPath() + "/" + name + ".ini";
        // QByteArray() is null while an empty literal is not, so only rows giving no content skip
        // making the file.
        if (!before.isNull()) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        FlashDataMap record = emptyRecord();
        MacroBlock& block = record.macroBlocks[3];
        setMacroName(block, nameField);
        block.nameLength = 1; // not read
        block.count = 2;
        block.events[0] = {0, 1, 4, 20};
        block.events[1] = {1, 1, 4, 0};
        // Block 4 is named so that a read of the wrong block would show in the label or the file.
        setMacroName(record.macroBlocks[4], "other");
        MacroReceiver receiver;
        ModalRecorder modal;

        // Index 3 is TopMusic; the third argument selects macroBlocks[3], and 253 becomes the
        // file's first line.
        page->ShowButtonFunction(3, KeyMacro, 3, 253, record);

        QCOMPARE(button("TopMusic")->text(), label);
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), files);
        if (!files.isEmpty())
            QCOMPARE(contentOf(path), after);
        // Two files mean the user's events were kept: the first listed file must hold the old
        // bytes unchanged, and an UpDateWarning dialog must appear, possibly after the call
        // returns, hence QTRY.
        if (files.size() > 1) {
            QCOMPARE(contentOf(AppDataFolder() + "/" + files.first()), before);
            QTRY_COMPARE(modal.classNames(), QStringList{"UpDateWarning"});
        }
        // The macro page is told in every case, once the repeat line stands alone in the file.
        QCOMPARE(receiver.calls.size(), 1);
        QCOMPARE(receiver.calls.first().button, 3);
        QCOMPARE(receiver.calls.first().name, name);
        // Where MacroFilePath refuses the name, the receiver read nothing; otherwise the file held
        // only the 253 line when the signal came.
        if (MacroFilePath(name).isEmpty())
            QVERIFY(receiver.calls.first().fileAtCall.isEmpty());
        else
            QCOMPARE(receiver.calls.first().fileAtCall, QByteArray("253\r\n"));
    }

    // The page members take their own family's rules.
    void pageMembers()
    {
        // MouseLeftName is a global, so it is cleared after use; with it set, Buttoninterface
        // reads "F1" as a key while Macro reads it as the mouse name with code 1.
        MouseLeftName = QStringLiteral("F1");
        MacroBlock block;
        std::memset(&block, 0, sizeof(block));
        Buttoninterface::MacroKeyNameToCode(QStringLiteral("F1"), 0, block);
        Macro::SetMacroKeyCode(QStringLiteral("F1"), 1, block);
        QCOMPARE(int(block.events[0].kind), 1);
        QCOMPARE(int(block.events[0].code), 58);
        QCOMPARE(int(block.events[1].kind), 4);
        QCOMPARE(int(block.events[1].code), 1);
        QCOMPARE(Macro::KeyNameToHexCode(QStringLiteral("F1")), (QStringList{"0x01", "4"}));
        QCOMPARE(Macro::MouseCodeToName(1), QStringLiteral("F1"));
        MouseLeftName.clear();
        // With the name cleared, code 64 of kind 2 has no Buttoninterface name but is "F7" to
        // Macro.
        QCOMPARE(Buttoninterface::KeyCodeToName(64, 2), QString());
        QCOMPARE(Macro::KeyCodeToName(64, 2), QStringLiteral("F7"));

        // The sensor tables are saved and restored because the page is shared.
        const QVector<QString> names = page->SensorNames;
        const QVector<int> values = page->SensorValues;
        page->SensorNames = {"SENSOR_3360_DPI_400", "SENSOR_3360_DPI_800"};
        page->SensorValues = {6, 9};
        page->SensorModelName = QStringLiteral("3360");
        QCOMPARE(page->DpiValueToCode(400), 6);
        QCOMPARE(page->DpiCodeToValue(9), 800);
        // 700 is not in the tables, and its code depends on SensorModelName: 14 for "3360", 13 for
        // "3395".
        QCOMPARE(page->DpiValueToCode(700), 14);
        page->SensorModelName = QStringLiteral("3395");
        QCOMPARE(page->DpiValueToCode(700), 13);
        page->SensorNames = names;
        page->SensorValues = values;
    }
};

VVM_TEST_MAIN(TestShowButtonFunction)
#include "TestShowButtonFunction.moc"
