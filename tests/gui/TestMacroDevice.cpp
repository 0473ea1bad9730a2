/*
 * Checks the two ways a macro moves between the Macro page and a simulated HID cable:
 * SigButtonToMacro reads a button's MacroBlock from a FlashDataMap into the page's list and the
 * macro's file, and SigMacroDownLoadData builds the selected macro's block and sends the whole
 * record to the device. initTestCase scales timing down, picks the simulated cable and starts the
 * USB server on it. init loads a zero record whose key function 2 must survive every send, permits
 * sending, rebuilds the macro folder with files a and b and a fresh page, and clears the simulator
 * and hub logs. The helpers turn the "action kind code delay" text of the test rows into KeyEvents
 * and blocks, so expected device bytes are built the same way they are decoded. Tests that add a
 * file before selecting it build a new page after writing it, because select needs the name
 * listed.
 */
#include "HIDUsbSim.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "macro/Macro.h"
#include "platform/Paths.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/HubLog.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

#include <cstring>
#include <memory>

namespace
{
    // Events written "action kind code delay", code in hexadecimal.
    QString eventText(const KeyEvent& event)
    {
        return QString("%1 %2 %3 %4").arg(event.action).arg(event.kind).arg(event.code, 0, 16).arg(event.delay);
    }
    KeyEvent eventOf(const QString& text)
    {
        // Reads the format eventText writes, with the code field in hexadecimal: "0 1 4 20" gives
        // action 0, kind 1, code 4 and delay 20; the casts cut values past each field's width.
        const QStringList parts = text.split(' ');
        return KeyEvent{uint8_t(parts.at(0).toInt()), uint8_t(parts.at(1).toInt()),
                        uint16_t(parts.at(2).toInt(nullptr, 16)), uint32_t(parts.at(3).toUInt())};
    }

    MacroBlock blockOf(const QByteArray& name, const QStringList& events)
    {
        // The whole block is zeroed first, so unused events, name bytes and any padding compare
        // equal byte for byte with what the device receives.
        MacroBlock block;
        std::memset(&block, 0, sizeof block);
        // nameLength keeps the full size while at most 30 bytes are copied: a 40-byte name gives
        // length 40 with 30 bytes stored. Likewise count keeps every event while at most 70 are
        // stored.
        block.nameLength = uint8_t(name.size());
        std::memcpy(block.name, name.constData(), size_t(std::min(30, int(name.size()))));
        block.count = uint8_t(events.size());
        for (int i = 0; i < events.size() && i < 70; ++i)
            block.events[i] = eventOf(events.at(i));
        return block;
    }

    QByteArray blockBytes(const MacroBlock& block)
    {
        // Raw bytes padding included, which is why blockOf zeroes the block before filling it.
        return QByteArray(reinterpret_cast<const char*>(&block), int(sizeof block));
    }

    // A macro file of count key rows: presses and releases of A in turn, 10 ms apart.
    QByteArray keyRowsFile(int count)
    {
        // The first line is the repeat line. count 2 gives "1", "0x04 1 0", "10ms", "0x04 1 1",
        // each ending in CRLF, with no delay row after the last key row.
        QByteArray file("1\r\n");
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                file += "10ms\r\n";
            file += i % 2 == 0 ? "0x04 1 0\r\n" : "0x04 1 1\r\n";
        }
        return file;
    }
} // namespace

// Macros between the page and the device: a button's macro block read into the page and its files, and
// the selected macro's block built and sent to a button.
class TestMacroDevice : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Macro> page;
    std::unique_ptr<HubLog> hub;
    // -1 until initTestCase picks the simulated cable.
    int cableHandle = -1;

    QListWidget* macros() const
    {
        return DialogProbe::child<QListWidget>(page.get(), "listWidgetHong");
    }
    QListWidget* events() const
    {
        return DialogProbe::child<QListWidget>(page.get(), "listWidgetKey");
    }
    QString file(const QString& name) const
    {
        return MacroFolderPath() + "/" + name + ".ini";
    }
    void select(const QString& name)
    {
        // Exactly one row must match; making it current is what loads the macro into the page, and
        // can show a notice.
        const QList<QListWidgetItem*> found = macros()->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        macros()->setCurrentItem(found.first());
    }
private Q_SLOTS:
    void initTestCase()
    {
        // Kept at a hundredth for the whole case and put back to 1.0 in cleanupTestCase.
        Timing::setScale(0.01);
        HIDUsbSim::resetToDefaults();
        cableHandle = SimDevices::selectPid(HIDUsbSim::CablePidModel1);
        QVERIFY(cableHandle >= 0);
        const QByteArray path = HIDUsbSim::path(cableHandle);
        // The cable's path is given for both paths, and device events are ignored.
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
        hub = std::make_unique<HubLog>(QStringList{"AddMacroButton", "MouseOffLineo"});
    }
    void cleanupTestCase()
    {
        // Page and hub go before the server exits.
        page.reset();
        hub.reset();
        UsbServer_Exit();
        Timing::setScale(1.0);
    }
    void init()
    {
        ResetProcessState();
        // With the cable's path current, sends reach the simulator; sendNotTaken swaps in an
        // unknown path to go offline.
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        FlashDataMap record = zeroRecord();
        // toTheDevice and nothingSent check that this function on button 2 is never changed by a
        // send.
        record.keyFunctions[2] = KeyFunction{6, 2, 254};
        SetCurrentDataMap(record);
        RecordLoaded = true;
        // nothingSent turns UiMaySend off for one row to show that a send is then held back.
        UiMaySend = true;
        // Wiping all app data also removes blockNameWithASlash's usersetting/x.ini, so filesUnder
        // only ever starts from a.ini and b.ini.
        QDir(AppDataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        QVERIFY(TestFiles::write(file("a"), "2\r\n0x05 1 0\r\n"));
        QVERIFY(TestFiles::write(file("b"), "3\r\n0x06 1 0\r\n20ms\r\n0x06 1 1\r\n"));
        page = std::make_unique<Macro>(nullptr);
        // Cleared after the page is built, so only the test's own sends and signals count.
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
        hub->clear();
    }
    void cleanup()
    {
        page.reset();
    }

    // Before the fill the button page has written the macro's file with its repeat line alone.
    void fromTheDevice_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("blockEvents");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QByteArray>("fileBefore"); // empty: the button page made no file
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QByteArray>("fileAfter");
        // Events are written after the repeat line as "code kind action" rows, each delay as an
        // "Nms" row between two events and the last delay dropped: "0 1 4 20", "1 1 4 0" become
        // 0x04 1 0, 20ms, 0x04 1 1.
        QTest::newRow("block M: the events appended with LF")
            << QByteArray("M") << QStringList{"0 1 4 20", "1 1 4 0"} << QString() << QByteArray("3\r\n")
            << QStringList{"a", "b", "M"} << QByteArray("3\r\n0x04 1 0\n20ms\n0x04 1 1\n");
        // With a selected, M is inserted just after it instead of at the end.
        QTest::newRow("new macro after the current one")
            << QByteArray("M") << QStringList{"0 1 4 20", "1 1 4 0"} << QString("a") << QByteArray("3\r\n")
            << QStringList{"a", "M", "b"} << QByteArray("3\r\n0x04 1 0\n20ms\n0x04 1 1\n");
        QTest::newRow("count 0: nothing appended")
            << QByteArray("M") << QStringList{} << QString() << QByteArray("3\r\n") << QStringList{"a", "b", "M"}
            << QByteArray("3\r\n");
        // The file keeps the repeat line written before and loses b's old events; a zero delay
        // between events is still written as 0ms, and b is not listed twice.
        QTest::newRow("an existing name: its file replaced")
            << QByteArray("b") << QStringList{"0 0 2 5", "0 4 1 0", "1 4 1 7", "1 0 2 0"} << QString("a")
            << QByteArray("254\r\n") << QStringList{"a", "b"}
            << QByteArray("254\r\n0x02 0 0\n5ms\n0x01 4 0\n0ms\n0x01 4 1\n7ms\n0x02 0 1\n");
        QTest::newRow("no file made: nothing written")
            << QByteArray("M") << QStringList{"0 1 4 20"} << QString() << QByteArray() << QStringList{"a", "b", "M"}
            << QByteArray("<missing>");
        // The block's name bytes are read as UTF-8, so the row shows the one character they form.
        QTest::newRow("UTF-8 name") << QByteArray("\xe5\xae\x8f") << QStringList{"0 1 5 0"} << QString()
                                    << QByteArray("1\r\n") << QStringList{"a", "b", QString(QChar(0x5B8F))}
                                    << QByteArray("1\r\n0x05 1 0\n");
    }
    void fromTheDevice()
    {
        QFETCH(QByteArray, name);
        QFETCH(QStringList, blockEvents);
        QFETCH(QString, selected);
        QFETCH(QByteArray, fileBefore);
        QFETCH(QStringList, listed);
        QFETCH(QByteArray, fileAfter);
        MouseLeftName = "Left";
        const QString macro = QString::fromUtf8(name);
        if (!fileBefore.isEmpty())
            QVERIFY(TestFiles::write(file(macro), fileBefore));
        if (!selected.isEmpty())
            select(selected);
        // Set beforehand, so the checks at the end show the fill leaves both flags as they were.
        page->EventsChanged = true;
        page->RepeatChanged = false;
        FlashDataMap record = zeroRecord();
        record.macroBlocks[5] = blockOf(name, blockEvents);
        record.macroBlocks[5].nameLength = 0; // not read
        emit PostMsg::Instance()->SigButtonToMacro(record, 5);
        QCOMPARE(hub->entries(), QStringList{"AddMacroButton"});
        QCOMPARE(MacroRows::texts(macros()), listed);
        // After the fill no row is selected and the event list is empty.
        QCOMPARE(macros()->currentRow(), -1);
        QCOMPARE(events()->count(), 0);
        QCOMPARE(TestFiles::read(file(macro)), fileAfter);
        QVERIFY(page->EventsChanged);
        QVERIFY(!page->RepeatChanged);
        // The other macros' files are left alone.
        QCOMPARE(TestFiles::read(file("a")), QByteArray("2\r\n0x05 1 0\r\n"));
        if (name != "b")
            QCOMPARE(TestFiles::read(file("b")), QByteArray("3\r\n0x06 1 0\r\n20ms\r\n0x06 1 1\r\n"));
    }

    void blockCountAboveSeventy()
    {
        // Count 255 exceeds the 70 events a block holds, so 70 event rows and the 69 delay rows
        // between them are written, and nothing more.
        QVERIFY(TestFiles::write(file("M"), "1\r\n"));
        FlashDataMap record = zeroRecord();
        record.macroBlocks[0] = blockOf("M", {});
        record.macroBlocks[0].count = 255;
        for (KeyEvent& event : record.macroBlocks[0].events)
            event = KeyEvent{0, 1, 4, 1};
        emit PostMsg::Instance()->SigButtonToMacro(record, 0);
        QCOMPARE(TestFiles::read(file("M")).count("0x04 1 0\n"), 70);
        QCOMPARE(TestFiles::read(file("M")).count("1ms\n"), 69);
    }

    // A device name that would reach outside the macro folder names no file.
    void blockNameWithASlash()
    {
        // The file "../x" would name if joined to the macro folder path.
        QVERIFY(TestFiles::write(AppDataFolder() + "/usersetting/x.ini", "1\r\n"));
        FlashDataMap record = zeroRecord();
        record.macroBlocks[1] = blockOf("../x", {"0 1 4 0"});
        emit PostMsg::Instance()->SigButtonToMacro(record, 1);
        QCOMPARE(hub->entries(), QStringList{"AddMacroButton"});
        QCOMPARE(TestFiles::read(AppDataFolder() + "/usersetting/x.ini"), QByteArray("1\r\n"));
        // No file is made anywhere under app data, and x.ini keeps its text.
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()),
                 (QStringList{"usersetting/MacroPage/a.ini", "usersetting/MacroPage/b.ini", "usersetting/x.ini"}));
        // Listed, but loading, saving and deleting it touch nothing.
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "b", "../x"}));
        select("../x");
        QCOMPARE(events()->count(), 0);
        page->EventsChanged = true;
        page->EnableSave();
        // The save runs with changes flagged and Save enabled, yet the file count stays three.
        QMetaObject::invokeMethod(page.get(), "on_Save_clicked");
        QCOMPARE(TestFiles::read(AppDataFolder() + "/usersetting/x.ini"), QByteArray("1\r\n"));
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()).size(), 3);
    }

    // The selected macro's block as the device receives it, the button's function unchanged.
    void toTheDevice_data()
    {
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("storedName");
        QTest::addColumn<QStringList>("blockEvents");
        QTest::addColumn<QStringList>("notices"); // shown when the macro is selected

        // File rows are "code kind action"; each event takes its delay from the "Nms" row after
        // it, so "0x04 1 0" then 10ms gives "0 1 4 10", and the last event gets delay 0.
        QTest::newRow("A down, 10 ms, A up") << "m" << QByteArray("1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n")
                                             << QByteArray("m") << QStringList{"0 1 4 10", "1 1 4 0"} << QStringList{};
        // A trailing delay row with no key row after it yields a second event of zeros, making
        // count 2.
        QTest::newRow("A down, 10 ms: a second event of zeros")
            << "m" << QByteArray("1\r\n0x04 1 0\r\n10ms\r\n") << QByteArray("m") << QStringList{"0 1 4 10", "0 0 0 0"}
            << QStringList{};
        QTest::newRow("modifier and mouse rows")
            << "m" << QByteArray("1\r\n0x02 0 0\r\n5ms\r\n0x01 4 0\r\n6ms\r\n0x01 4 1\r\n7ms\r\n0x02 0 1\r\n")
            << QByteArray("m") << QStringList{"0 0 2 5", "0 4 1 6", "1 4 1 7", "1 0 2 0"} << QStringList{};
        QTest::newRow("no rows") << "m" << QByteArray("1\r\n") << QByteArray("m") << QStringList{} << QStringList{};
        QStringList seventy;
        for (int i = 0; i < 70; ++i)
            seventy << QString("%1 1 4 %2").arg(i % 2).arg(i < 69 ? 10 : 10);
        // The file holds more than a macro: the page says so and shows the first 70 events.
        QTest::newRow("75 key rows: the first 70 events")
            << "m" << keyRowsFile(75) << QByteArray("m") << seventy << QStringList{"KeyNumberLimit"};
        const QString forty(40, 'n');
        QTest::newRow("40-byte name: 30 bytes kept")
            << forty << QByteArray("1\r\n0x04 1 0\r\n") << QByteArray(30, 'n') << QStringList{"0 1 4 0"}
            << QStringList{};
        const QString han(QChar(0x5B8F));
        // "ab" plus ten three-byte UTF-8 characters is 32 bytes; cutting at 30 would split the
        // tenth character, so nine are kept, 29 bytes.
        QTest::newRow("multi-byte name cut between characters")
            << "ab" + han.repeated(10) << QByteArray("1\r\n0x04 1 0\r\n") << ("ab" + han.repeated(9)).toUtf8()
            << QStringList{"0 1 4 0"} << QStringList{};
    }
    void toTheDevice()
    {
        QFETCH(QString, macro);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, storedName);
        QFETCH(QStringList, blockEvents);
        QFETCH(QStringList, notices);
        MouseLeftName = "Left";
        QVERIFY(TestFiles::write(this->file(macro), file));
        // Rebuilt so the file just written is listed.
        page = std::make_unique<Macro>(nullptr);
        // Made before select, so notices shown on selection are recorded.
        ModalRecorder modal;
        select(macro);
        QCOMPARE(modal.classNames(), notices);
        emit PostMsg::Instance()->SigMacroDownLoadData(macro, 2);
        const QVector<HIDUsbSim::SentRecord> sent = SimDevices::sentDataMaps();
        // One record sent, and accepted by the simulator.
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().accepted);
        FlashDataMap onDevice;
        QCOMPARE(sent.first().bytes.size(), int(sizeof onDevice));
        std::memcpy(&onDevice, sent.first().bytes.constData(), sizeof onDevice);
        const MacroBlock& block = onDevice.macroBlocks[2];
        QStringList stored;
        for (int i = 0; i < block.count; ++i)
            stored << eventText(block.events[i]);
        QCOMPARE(stored, blockEvents);
        // Byte equality with blockOf's output also checks count, nameLength and the zeroed unused
        // tail.
        QCOMPARE(blockBytes(block), blockBytes(blockOf(storedName, blockEvents)));
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(block.name), block.nameLength),
                 QString::fromUtf8(storedName));
        QCOMPARE(int(onDevice.keyFunctions[2].type), 6);
        QCOMPARE(int(onDevice.keyFunctions[2].value1), 2);
        QCOMPARE(int(onDevice.keyFunctions[2].value2), 254);
        // With block 2 zeroed, the record must equal the one init loaded, so nothing else was
        // touched.
        FlashDataMap rest = onDevice;
        std::memset(&rest.macroBlocks[2], 0, sizeof(MacroBlock));
        FlashDataMap expected = zeroRecord();
        expected.keyFunctions[2] = KeyFunction{6, 2, 254};
        QCOMPARE(rest, expected);
    }

    // A block the mouse does not take leaves the mouse and the live record as they were and is said: more than
    // the mouse holds with the macro limit notice, offline with the setter's own notice. The file keeps the save.
    void sendNotTaken_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QStringList>("hubEntries");
        QTest::newRow("more than the mouse holds") << true << QStringList{"KeyNumberLimit"} << QStringList{};
        QTest::newRow("offline") << false << QStringList{} << QStringList{"MouseOffLineo(0)"};
    }
    void sendNotTaken()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, notices);
        QFETCH(QStringList, hubEntries);
        FlashDataMap held = CurrentDataMap();
        QStringList full;
        for (int i = 0; i < 70; ++i)
            full << "0 1 4 1";
        // Ten full 70-event blocks in 6 to 15, plus a 70-row macro for button 2, make the online
        // row more than the mouse holds.
        for (int b = 6; b < 16; ++b)
            held.macroBlocks[b] = blockOf("f", full);
        SetCurrentDataMap(held);
        QVERIFY(TestFiles::write(file("m"), keyRowsFile(70)));
        page = std::make_unique<Macro>(nullptr);
        select("m");
        // An unknown path makes the mouse offline; the hub then gets MouseOffLineo(0) and no
        // dialog opens.
        if (!online)
            SetCurrentDevicePath("unplugged");
        ModalRecorder modal;
        emit PostMsg::Instance()->SigMacroDownLoadData("m", 2);
        QCOMPARE(modal.classNames(), notices);
        QCOMPARE(hub->entries(), hubEntries);
        QCOMPARE(CurrentDataMap(), held);
        // Any record the simulator saw was refused.
        for (const HIDUsbSim::SentRecord& sent : SimDevices::sentDataMaps())
            QVERIFY(!sent.accepted);
        QCOMPARE(TestFiles::read(file("m")), keyRowsFile(70));
    }

    void nothingSent_data()
    {
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("uiMaySend");
        QTest::newRow("another macro selected") << "a"
                                                << "b" << true;
        QTest::newRow("no macro selected") << ""
                                           << "b" << true;
        QTest::newRow("sending held back") << "b"
                                           << "b" << false;
        QTest::newRow("button out of range") << "b"
                                             << "b" << true;
    }
    void nothingSent()
    {
        QFETCH(QString, selected);
        QFETCH(QString, requested);
        QFETCH(bool, uiMaySend);
        if (!selected.isEmpty())
            select(selected);
        UiMaySend = uiMaySend;
        // Only the out-of-range row uses button 16; every other row uses button 3.
        const int button = QByteArray(QTest::currentDataTag()) == "button out of range" ? 16 : 3;
        emit PostMsg::Instance()->SigMacroDownLoadData(requested, button);
        QVERIFY(SimDevices::sentDataMaps().isEmpty());
        // The live record still carries the function init gave button 2.
        QCOMPARE(CurrentDataMap().keyFunctions[2].value2, uint8_t(254));
        QVERIFY(hub->entries().isEmpty());
    }

    // A zero character in the requested name is not part of it.
    void zeroCharactersRemoved()
    {
        select("b");
        // With the zero character dropped, the request matches the selected b, so one record is
        // sent.
        emit PostMsg::Instance()->SigMacroDownLoadData(QString("b") + QChar(0), 4);
        QCOMPARE(SimDevices::sentDataMaps().size(), 1);
    }

    // What the device is sent comes back under the same name, cut where it was cut.
    void roundTrip()
    {
        const QString name = "ab" + QString(QChar(0x5B8F)).repeated(10);
        QVERIFY(TestFiles::write(file(name), "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n"));
        page = std::make_unique<Macro>(nullptr);
        select(name);
        emit PostMsg::Instance()->SigMacroDownLoadData(name, 7);
        // The live record now holds the block sent for button 7.
        const FlashDataMap record = CurrentDataMap();
        const QString stored = "ab" + QString(QChar(0x5B8F)).repeated(9);
        QCOMPARE(MacroBlockName(record.macroBlocks[7]), stored);
        QVERIFY(WriteMacroFile(stored, "9"));
        emit PostMsg::Instance()->SigButtonToMacro(record, 7);
        // The events come back with LF endings into the file named by the cut name.
        QCOMPARE(TestFiles::read(file(stored)), QByteArray("9\r\n0x04 1 0\n10ms\n0x04 1 1\n"));
    }
};

VVM_TEST_MAIN(TestMacroDevice)
#include "TestMacroDevice.moc"
