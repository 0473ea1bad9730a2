/*
 * Drives the button page through Qt Test against a simulated HID mouse, checking what the page
 * sends to the mouse, which dialogs it raises and which files it writes. One page is built in
 * initTestCase and shared by every test. Before each test, init resets the process state, points
 * the current device at the simulated cable mouse and sets sampleRecord(1) as the live record.
 * File dialogs are answered from nextFile through the FilePicker hook, and modal dialogs are
 * recorded or answered by ModalRecorder. Qt Test runs the slots in the order they are declared, so
 * pageGoneLeavesNoWorkerBehind, which deletes the page, must stay last.
 */
#include "common/UpDataParam.h"
#include "buttons/Buttoninterface.h"
#include "common/FilePicker.h"
#include "core/ButtonMacroFile.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "HIDUsbSim.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"
#include "common/MyConmboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <cstring>
#include <memory>

namespace
{
    // Builds a record every test can compare against: zeroed first, then a few fixed fields, with
    // the marker in reserved3 so records from different steps (1 for the live record, 3, 4 and 9
    // for fills and imports) never compare equal.
    FlashDataMap sampleRecord(uint8_t marker)
    {
        FlashDataMap record;
        // Every field not set below starts at zero, so two records built with the same marker
        // differ only where setOfferedValues or the marker put them.
        std::memset(&record, 0, sizeof(record));
        record.dpiLevelCount = 4;
        record.currentDpiLevel = 2;
        setOfferedValues(record);
        record.reserved3 = marker;
        // The first field of keyFunctions[5] is what fillFromTheLibraryThread reads back as
        // ButtonType.at(5) == 2 once the page has filled itself.
        record.keyFunctions[0] = {1, 1, 0};
        record.keyFunctions[5] = {2, 1, 0};
        return record;
    }
} // namespace

class TestButtoninterface : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests; only the last test deletes it.
    Buttoninterface* page = nullptr;
    // Handle of the simulated cable mouse; stays -1 until initTestCase selects it, and the import
    // tests use it to start the library on its path.
    int cableHandle = -1;
    // Indexes received from SigMouseOffLineo; init clears it, and one offline action is expected
    // to leave exactly {0}.
    QList<int> offline;
    // The path the hooked file picker returns; init empties it, and an empty answer acts as a
    // cancelled dialog.
    QString nextFile;
    // One "caption filter" entry per picker call, so tests can count the dialogs opened and check
    // their caption and filter.
    QStringList fileCaptions;

    // The device link's answer arrives on its own thread and waits for the page.
    void profilesFromTheLibrary(int total, int select, bool enabled)
    {
        LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataConfigUI(total, select, enabled); });
    }

    void click(const char* name)
    {
        // Buttons are found by object name, so the names passed in must match the page's widgets,
        // such as ImportData, OutputData and Reset.
        QTest::mouseClick(page->findChild<QToolButton*>(name), Qt::LeftButton);
    }

    // The chosen file (nextFile) imported on the cable mouse: refused with the import's failure notice, nothing
    // sent, and the mouse and the page keep their record.
    void importRefused()
    {
        // Starts the library on the cable mouse; each caller of importRefused relies on this
        // pairing with UsbServer_Exit at the end.
        const QByteArray path = HIDUsbSim::path(cableHandle);
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
        // Snapshot taken before the import, so any write to the mouse would show as a difference
        // at the end.
        const FlashDataMap flash = HIDUsbSim::device(cableHandle).profiles[0];
        HIDUsbSim::clearSentRecords();
        ModalRecorder modal;
        // Lets the wait dialog run for real, so the import proceeds behind it just as it would for
        // a user.
        modal.runForReal("UpDataParam");

        click("ImportData");

        // The wait dialog is expected first, then the failure notice; any other dialog or order
        // fails here.
        QCOMPARE(modal.classNames(), (QStringList{"UpDataParam", "InportFail"}));
        QCOMPARE(HIDUsbSim::sentRecords().size(), 0);
        QCOMPARE(HIDUsbSim::device(cableHandle).profiles[0], flash);
        // The live record is still the one init set, so a refused import must not replace it even
        // for a moment that outlasts the click.
        QCOMPARE(CurrentDataMap(), sampleRecord(1));
        UsbServer_Exit();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Timers run at one hundredth of their length so waits inside the page stay short;
        // cleanupTestCase restores 1.0.
        Timing::setScale(0.01);
        HIDUsbSim::resetToDefaults();
        // selectPid gives a negative handle when no simulated mouse with that PID exists, which
        // would make every later test meaningless.
        cableHandle = SimDevices::selectPid(HIDUsbSim::CablePidModel1);
        QVERIFY(cableHandle >= 0);
        // No parent, so the page lives until the last test deletes it explicitly.
        page = new Buttoninterface(nullptr);
        connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [this](int i) { offline << i; });
        // Replaces the real file dialog: each call is logged and answered with whatever nextFile
        // holds at that moment.
        FilePicker::setAnswer([this](FilePicker::Mode, const QString& caption, const QString& filter) {
            fileCaptions << caption + " " + filter;
            return nextFile;
        });
    }
    void cleanupTestCase()
    {
        // An empty function removes the hook, so later code gets the real dialog again.
        FilePicker::setAnswer({});
        Timing::setScale(1.0);
    }
    void init()
    {
        offline.clear();
        fileCaptions.clear();
        nextFile.clear();
        // Clears the flags the page and dialogs leave behind (busy, filling, wait text) so one
        // test's state cannot leak into the next.
        ResetProcessState();
        // Tests that set the path to "unplugged" rely on this line to bring the mouse back online
        // for the next test.
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        HIDUsbSim::clearCalls();
        SetCurrentDataMap(sampleRecord(1));
        // resetCallOrder changes this flag, so it is set back to true here for every test.
        RecordLoaded = true;
    }

    // The fill slots bracket the fill with the flags the wait dialog watches.
    void fillFromTheLibraryThread()
    {
        // Cleared first so only the fill below can set it.
        ButtonApplied = false;
        // Atomic because the direct slot writes it on the library thread while the test thread
        // reads it.
        std::atomic<bool> fillingSeenInside{false};
        // A direct slot of the same signal runs on the emitting thread after the page's blocking one.
        const auto seen = connect(PostMsg::Instance(), &PostMsg::SigUpDataLightUIButton, this,
                                  [&](FlashDataMap) { fillingSeenInside = ButtonFilling.load(); },
                                  Qt::DirectConnection);
        // Emitted from the library thread, so the page's slot for it is a cross-thread one, unlike
        // the direct slot above.
        LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataLightUIButton(sampleRecord(3)); });
        // Disconnected before returning: the lambda captures the local flag by reference, and the
        // signal is emitted again in later tests.
        disconnect(seen);
        QVERIFY(ButtonApplied);
        QVERIFY(!ButtonFilling);
        // False here means ButtonFilling had already been cleared when the page's slot returned.
        QVERIFY(!fillingSeenInside);
        QCOMPARE(page->ButtonType.size(), 6); // KeyNumber of the catalogue entry
        QCOMPARE(page->ButtonType.at(5), 2);

        ButtonApplied = false;
        // Emitted on the test thread; a fill of a shown record must clear ButtonFilling too but
        // must not set ButtonApplied.
        emit PostMsg::Instance()->SigUpDataButtonUIC(sampleRecord(4)); // a shown record: not applied
        QVERIFY(!ButtonApplied);
        QVERIFY(!ButtonFilling);
    }

    void exportThroughTheSaveDialog()
    {
        QTemporaryDir dir;
        // A fresh temporary folder, so the file count checked below sees only what the export
        // wrote.
        nextFile = dir.filePath("saved.bin");
        click("OutputData");
        QCOMPARE(fileCaptions, QStringList{"FileSave File(*.bin)"});
        FlashDataMap read;
        // A return of 0 from ReadConfigExportFile is what the test takes as a good read of the
        // export.
        QCOMPARE(ReadConfigExportFile(nextFile, "3395", 8, read), 0);
        QCOMPARE(read, sampleRecord(1));
        // An empty answer stands for a cancelled save dialog; the folder must still hold exactly
        // the one earlier file.
        nextFile.clear();
        click("OutputData"); // cancelled: nothing happens
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    // A name typed without an extension is saved with the filter's, so the import dialog's filter shows it.
    void exportNameGetsTheFilterExtension_data()
    {
        // Only the file name decides whether ".bin" is added: a dot in a folder name does not
        // count, and another extension is kept as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("bare name") << "myconfig"
                                   << "myconfig.bin";
        QTest::newRow("with the extension") << "myconfig.bin"
                                            << "myconfig.bin";
        QTest::newRow("dot in the folder only") << "sub.d/myconfig"
                                                << "sub.d/myconfig.bin";
        QTest::newRow("another extension kept") << "myconfig.old"
                                                << "myconfig.old";
    }
    void exportNameGetsTheFilterExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        // The folder for the "dot in the folder only" row; made for every row so each row starts
        // alike.
        QVERIFY(QDir(dir.path()).mkpath("sub.d"));
        nextFile = dir.filePath(typed);
        click("OutputData");
        FlashDataMap read;
        QCOMPARE(ReadConfigExportFile(dir.filePath(saved), "3395", 8, read), 0);
        QCOMPARE(read, sampleRecord(1));
        // Only the expected file may exist in its folder, so a second copy written under the typed
        // name fails the test.
        QCOMPARE(QDir(QFileInfo(dir.filePath(saved)).path()).entryList(QDir::Files),
                 QStringList{QFileInfo(saved).fileName()});
    }

    // An export that cannot write its file says so; a file of that name keeps what it held, and the mouse
    // hears nothing of it.
    void exportFailureIsTold_data()
    {
        QTest::addColumn<bool>("fullDisk");
        // 0 leaves no room at all, and 4096 lets the write start and fail part way through.
        QTest::addColumn<qint64>("spare"); // bytes the disk still takes
        QTest::newRow("failing write") << false << qint64(0);
        QTest::newRow("full disk") << true << qint64(0);
        QTest::newRow("disk full midway") << true << qint64(4096);
    }
    void exportFailureIsTold()
    {
        QFETCH(bool, fullDisk);
        QFETCH(qint64, spare);
        QTemporaryDir dir;
        std::unique_ptr<FullDisk> disk;
        QString folder = dir.path();
        if (fullDisk) {
            disk = std::make_unique<FullDisk>();
            // Tests that need a real full disk skip, with FullDisk's reason, where the platform
            // cannot provide one.
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            folder = disk->path();
        }
        nextFile = folder + "/saved.bin";
        // An earlier export under the same name, which the failed save must leave untouched.
        QVERIFY(TestFiles::write(nextFile, "an older export"));
        std::unique_ptr<WholeFile::FailingWrites> failing;
        if (fullDisk)
            QVERIFY(disk->fill(spare));
        else
            failing = std::make_unique<WholeFile::FailingWrites>();
        HIDUsbSim::clearSentRecords();
        ModalRecorder modal;
        click("OutputData");
        // One notice and nothing else: no wait dialog and no second message.
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        // With the system's reason.
        QCOMPARE(modal.shown.first().label, QString("The file could not be saved\nNo space left on device"));
        QCOMPARE(TestFiles::read(nextFile), QByteArray("an older export"));
        QStringList files = TestFiles::filesUnder(folder);
        // The .filler entry is dropped before the comparison, so only saved.bin may remain and no
        // half-written or temporary file is left.
        files.removeAll(".filler");
        QCOMPARE(files, QStringList{"saved.bin"});
        QVERIFY(HIDUsbSim::sentRecords().isEmpty());
    }

    void importOwnExport()
    {
        const QByteArray path = HIDUsbSim::path(cableHandle);
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
        QTemporaryDir dir;
        nextFile = dir.filePath("own.bin");
        // Written straight through the page's export, without the picker, so fileCaptions below
        // counts only the import's dialog.
        page->ExportFlashData(nextFile, sampleRecord(9));
        bool busyWhileWaiting = false;
        int textIndexWhileWaiting = -1;
        ModalRecorder modal;
        modal.runForReal("UpDataParam");
        // Runs while the wait dialog is up, capturing the flags the page sets for the length of
        // the import.
        modal.inspect = [&](QDialog&) {
            busyWhileWaiting = ParamDialogBusy;
            textIndexWhileWaiting = WaitTextIndex;
        };
        QStringList fills;
        // Counts SigUpDataButtonUIC emissions during the import; it is disconnected right after
        // the click.
        const auto c1 = connect(PostMsg::Instance(), &PostMsg::SigUpDataButtonUIC, this,
                                [&](FlashDataMap) { fills << "UIC"; });
        click("ImportData");
        disconnect(c1);
        QCOMPARE(fileCaptions, QStringList{"SelectFile File(*.bin)"});
        QCOMPARE(modal.classNames(), QStringList{"UpDataParam"});
        // Busy with wait text 1 while the dialog shows, then both set back once it closes.
        QVERIFY(busyWhileWaiting);
        QCOMPARE(textIndexWhileWaiting, 1);
        QVERIFY(!ParamDialogBusy);
        QCOMPARE(WaitTextIndex.load(), 0);
        QCOMPARE(CurrentDataMap(), sampleRecord(9));
        // Exactly one record write to the mouse for one import.
        QCOMPARE(HIDUsbSim::callNames().count("ProtocolDataUpdate"), 1);
        QCOMPARE(fills, QStringList{"UIC"});
        QCOMPARE(page->ButtonType.size(), 6); // the page filled itself from the imported record
        QVERIFY(offline.isEmpty());
        UsbServer_Exit();
    }

    // A file the page's own rules refuse: the import's failure notice, and the mouse keeps its record.
    void importRefusesCraftedFile_data()
    {
        // A null array means the row adds no macro; the other rows name the macro on button index
        // 3.
        QTest::addColumn<QByteArray>("macroName"); // the fourth button's macro; null: none
        QTest::addColumn<bool>("leftClick");
        QTest::addColumn<QByteArray>("after"); // bytes after the export
        QTest::newRow("macro named ../../evil and a line break") << QByteArray("../../evil\nx") << true << QByteArray();
        QTest::newRow("macro named ..") << QByteArray("..") << true << QByteArray();
        QTest::newRow("macro named .") << QByteArray(".") << true << QByteArray();
        QTest::newRow("macro named a/b") << QByteArray("a/b") << true << QByteArray();
        QTest::newRow("macro name with a line break") << QByteArray("two\nlines") << true << QByteArray();
        QTest::newRow("bytes after the export") << QByteArray() << true << QByteArray("x");
        QTest::newRow("no left click") << QByteArray() << false << QByteArray();
    }
    void importRefusesCraftedFile()
    {
        QFETCH(QByteArray, macroName);
        QFETCH(bool, leftClick);
        QFETCH(QByteArray, after);
        FlashDataMap crafted = sampleRecord(9);
        if (!macroName.isNull()) {
            // Copied without a terminator; nameLength below carries the length.
            std::memcpy(crafted.macroBlocks[3].name, macroName.constData(), std::size_t(macroName.size()));
            crafted.macroBlocks[3].nameLength = uint8_t(macroName.size());
            crafted.macroBlocks[3].count = 3;
            // Assigns the macro to key 3 so the import has to process the crafted name.
            crafted.keyFunctions[3] = {KeyMacro, 0, 1};
        }
        if (!leftClick)
            crafted.keyFunctions[0] = {KeyMouseButton, 2, 0};
        QTemporaryDir dir;
        nextFile = dir.filePath("crafted.bin");
        page->ExportFlashData(nextFile, crafted);
        QFile file(nextFile);
        // Appends the row's extra bytes; for rows with an empty array nothing is added and the
        // file stays as exported.
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(after), qint64(after.size()));
        file.close();
        importRefused();
        // A refused macro name must not have produced a file anywhere under the app data folder.
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()).filter("evil"), QStringList());
    }

    // A chosen file is imported only when it is a regular file: a fifo, a device or a folder is a file that
    // cannot be read, told at once with the import's failure notice, and the mouse keeps its record.
    void importOfNoRegularFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a fifo") << "fifo";
        QTest::newRow("a link to a fifo") << "link to a fifo";
        QTest::newRow("a link to /dev/zero") << "link to /dev/zero";
        QTest::newRow("a folder") << "folder";
    }
    void importOfNoRegularFile()
    {
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        nextFile = dir.filePath("chosen.bin");
        std::unique_ptr<FifoWatch> fifo;
        if (chosen.contains("fifo")) {
            // The fifo stands at the chosen path itself, or at "end" when the chosen path is a
            // link to it.
            fifo = std::make_unique<FifoWatch>(chosen == "fifo" ? nextFile : dir.filePath("end"));
            QVERIFY(fifo->made());
        }
        if (chosen.startsWith("link"))
            QVERIFY(QFile::link(chosen.endsWith("zero") ? "/dev/zero" : dir.filePath("end"), nextFile));
        if (chosen == "folder")
            QVERIFY(QDir().mkpath(nextFile));
        importRefused();
        QVERIFY2(!fifo || !fifo->released(), "the import never waited on the fifo");
    }

    // What the page exports imports again, macros and kept copies included, whatever their names hold (pasted
    // into the name prompt or set on the mouse elsewhere): the mouse gets it byte for byte.
    void exportImportsAgain_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("a macro and its kept copy") << QByteArray("Macro 1") << QByteArray("Macro 1-1");
        QTest::newRow("a-b, Ctrl+C") << QByteArray("a-b") << QByteArray("Ctrl+C");
        QTest::newRow("x=y, a.b") << QByteArray("x=y") << QByteArray("a.b");
        // The copy kept of a 30-byte name ending in -10: the name cut to 28 bytes, then -1.
        QTest::newRow("30-byte name ending in -10 and its kept copy")
            << QByteArray(27, 'k') + "-10" << QByteArray(27, 'k') + "--1";
        QTest::newRow("a blank at the end, no name") << QByteArray("m ") << QByteArray("");
        QTest::newRow("another code page's bytes, a backslash")
            << QByteArray("\xC4\xE3\xBA\xC3") << QByteArray("a\\b");
    }
    void exportImportsAgain()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        // Starts from a full factory record so the round trip covers a complete image, not just
        // the changed blocks.
        FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid);
        const QByteArray names[] = {first, second};
        for (int b = 0; b < 2; ++b) {
            MacroBlock& block = record.macroBlocks[3 + b];
            // The whole name buffer is cleared, so a shorter name leaves no stale bytes for the
            // comparison to trip on.
            std::memset(block.name, 0, sizeof block.name);
            std::memcpy(block.name, names[b].constData(), std::size_t(names[b].size()));
            block.nameLength = uint8_t(names[b].size());
            block.count = 3;
            block.events[0] = KeyEvent{0, 1, 0x04, 20};
            block.events[1] = KeyEvent{1, 1, 0x04, 20};
            // Keys 3 and 4 use the two macros, so the export has to carry both blocks.
            record.keyFunctions[3 + b] = {KeyMacro, 0, 1};
        }
        // The record is exported as the live one, then the live record goes back to
        // sampleRecord(1), so only the import can restore it.
        SetCurrentDataMap(record);
        QTemporaryDir dir;
        nextFile = dir.filePath("config.bin");
        click("OutputData");
        SetCurrentDataMap(sampleRecord(1));
        const QByteArray path = HIDUsbSim::path(cableHandle);
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent));
        HIDUsbSim::clearSentRecords();
        // The macro folder as start-up leaves it: the fill writes the blocks' files into it.
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        ModalRecorder modal;
        modal.runForReal("UpDataParam");

        click("ImportData");

        QCOMPARE(modal.classNames(), QStringList{"UpDataParam"});
        QCOMPARE(HIDUsbSim::sentRecords().size(), 1);
        // Byte for byte: the names must come back exactly, including blanks, a backslash and
        // non-ASCII bytes.
        QCOMPARE(HIDUsbSim::sentRecords().first().bytes, recordBytes(record));
        QCOMPARE(HIDUsbSim::device(cableHandle).profiles[0], record);
        QCOMPARE(CurrentDataMap(), record);
        UsbServer_Exit();
    }

    void importCancelledOrOffline()
    {
        ModalRecorder modal;
        // nextFile is empty from init, so the picker answers as cancelled and the import stops
        // there.
        click("ImportData"); // the file dialog is cancelled
        QCOMPARE(fileCaptions.size(), 1);
        QVERIFY(!ParamDialogBusy);
        SetCurrentDevicePath("unplugged");
        click("ImportData");
        // Offline, the page does not open the picker at all, so the count stays at the one earlier
        // call.
        QCOMPARE(fileCaptions.size(), 1); // offline: no file dialog at all
        QCOMPARE(offline, QList<int>{0});
        QVERIFY(modal.shown.isEmpty());
        QCOMPARE(CurrentDataMap(), sampleRecord(1));
    }

    // Before the mouse's own image arrived the live record is zeros or another device's: the reset sends none.
    void resetCallOrder_data()
    {
        QTest::addColumn<bool>("imageRead");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("image read: the record, then the reset")
            << true
            << QStringList{"UsbServer_SetBatteryOptimizeEnable", "ProtocolDataUpdate", "UsbServer_SetClearSetting"};
        QTest::newRow("image not read yet: the reset alone")
            << false << QStringList{"UsbServer_SetBatteryOptimizeEnable", "UsbServer_SetClearSetting"};
    }
    void resetCallOrder()
    {
        QFETCH(bool, imageRead);
        QFETCH(QStringList, expected);
        // false stands for the mouse's own image not read yet, in which case the live record must
        // not be sent.
        RecordLoaded = imageRead;
        bool timerStoppedWhileWaiting = true;
        ModalRecorder modal;
        modal.answer("ContainReset", "OK");
        // The wait dialog runs for real; while it shows, the answer records whether the
        // online-check timer has been stopped.
        modal.answerWith("UpDataParam", [&](QDialog& dialog) {
            timerStoppedWhileWaiting = !TheWorker->OnlineCheckTimer->isActive();
            return dialog.exec();
        });
        click("Reset");
        QCOMPARE(modal.classNames(), (QStringList{"ContainReset", "UpDataParam"}));
        QStringList calls = HIDUsbSim::callNames();
        // Other calls may come before; the expected calls must follow each other from the first
        // match on, in this order.
        const int first = calls.indexOf(expected.first());
        QVERIFY2(first >= 0, qPrintable(calls.join(",")));
        QCOMPARE(calls.mid(first, expected.size()), expected);
        // The battery call found first must carry the argument "0".
        QCOMPARE(HIDUsbSim::calls().at(first).args, QStringList{"0"});
        QVERIFY(timerStoppedWhileWaiting);
        // The timer stopped during the wait has to be running again afterwards.
        QVERIFY(TheWorker->OnlineCheckTimer->isActive());
        QVERIFY(!ParamDialogBusy);
    }

    void profileListFromTheLibraryThread_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("select");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::newRow("four profiles, third active") << 4 << 2 << true << 4 << 2;
        // A count of 0 still shows one entry and selects index 0, ignoring select 3; a negative
        // count shows none, with index -1 and the list disabled.
        QTest::newRow("no count: one entry") << 0 << 3 << true << 1 << 0;
        QTest::newRow("negative count: none, disabled") << -1 << 0 << false << 0 << -1;
    }
    void profileListFromTheLibraryThread()
    {
        QFETCH(int, total);
        QFETCH(int, select);
        QFETCH(bool, enabled);
        QFETCH(int, count);
        QFETCH(int, current);
        profilesFromTheLibrary(total, select, enabled);
        auto* profiles = page->findChild<QComboBox*>("ProjectChoose");
        QCOMPARE(profiles->count(), count);
        QCOMPARE(profiles->currentIndex(), current);
        QCOMPARE(profiles->isEnabled(), enabled);
        QVERIFY(HIDUsbSim::callNames().isEmpty()); // the list follows the device, it does not drive it
    }

    void profileChoice()
    {
        profilesFromTheLibrary(4, 0, true);
        auto* profiles = page->findChild<MyConmboBox*>("ProjectChoose");
        QVERIFY(profiles);
        profiles->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, so the user's choice is emitted by hand.
        emit profiles->activated(2);
        QCOMPARE(HIDUsbSim::callNames().count("UsbServer_SetCurrentConfig"), 1);
        QCOMPARE(HIDUsbSim::calls().constLast().args, QStringList{"2"});

        // Offline, the entry remembered at the last press comes back and nothing is sent.
        SetCurrentDevicePath("unplugged");
        // Stands for the entry remembered when the list was pressed, which offline handling
        // restores.
        profiles->PressIndex = 1;
        profiles->setCurrentIndex(3);
        emit profiles->activated(3);
        QCOMPARE(profiles->currentIndex(), 1);
        QCOMPARE(offline, QList<int>{0});
        // While the page fills itself, a choice is left as made, with no notice and no call.
        ButtonFilling = true;
        profiles->setCurrentIndex(3);
        emit profiles->activated(3);
        ButtonFilling = false;
        QCOMPARE(profiles->currentIndex(), 3); // while the page fills itself: left alone, no notice
        QCOMPARE(offline, QList<int>{0});
        QCOMPARE(HIDUsbSim::callNames().count("UsbServer_SetCurrentConfig"), 1);
    }

    // The user choosing the entry that is already current sends the profile again; a change made by the
    // program sends nothing.
    void currentProfileChosenAgain()
    {
        profilesFromTheLibrary(4, 2, true);
        auto* profiles = page->findChild<MyConmboBox*>("ProjectChoose");
        // The popup opens on the current row 2; Return on its view picks that row again without
        // changing the index.
        profiles->showPopup();
        QTRY_VERIFY(profiles->view()->isVisible());
        QCOMPARE(profiles->view()->currentIndex().row(), 2);
        QTest::keyClick(profiles->view(), Qt::Key_Return);
        QCOMPARE(HIDUsbSim::callNames().count("UsbServer_SetCurrentConfig"), 1);
        QCOMPARE(HIDUsbSim::calls().constLast().args, QStringList{"2"});
        QCOMPARE(profiles->currentIndex(), 2);
        // A change made in code, without activation, must send nothing.
        profiles->setCurrentIndex(1);
        QCOMPARE(HIDUsbSim::callNames().count("UsbServer_SetCurrentConfig"), 1);
        QVERIFY(offline.isEmpty());
    }

    void resetDeclinedOrOffline()
    {
        ModalRecorder modal;
        // Declining the confirmation must send nothing.
        modal.answer("ContainReset", "Cancel");
        click("Reset");
        QCOMPARE(modal.classNames(), QStringList{"ContainReset"});
        SetCurrentDevicePath("unplugged");
        // Offline, the reset shows no confirmation at all, only the offline index.
        click("Reset");
        QCOMPARE(modal.classNames(), QStringList{"ContainReset"});
        QCOMPARE(offline, QList<int>{0});
        QVERIFY(!HIDUsbSim::callNames().contains("UsbServer_SetClearSetting"));
        QVERIFY(!HIDUsbSim::callNames().contains("ProtocolDataUpdate"));
    }

    void mousePictureWhateverTheIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("reset") << 0;
        QTest::newRow("tile click") << 1;
    }
    void mousePictureWhateverTheIndex()
    {
        QFETCH(int, index);
        auto* widget = page->findChild<QWidget*>("widget");
        // Cleared first, so the check below sees only the style set in answer to the signal.
        widget->setStyleSheet(QString());
        // Both indexes must give the same picture, mouse0.png.
        emit PostMsg::Instance()->SigMouseIndex(index);
        const QString picture = ProgramFolder() + "/Picture/Buttoninterface/mouse0.png";
        QCOMPARE(widget->styleSheet(), "#widget{border:0px;background-position:center;background-repeat:no-repeat;"
                                       "background-image: url("
                                           + picture + ");}");
        QVERIFY(QFile::exists(picture));
    }

    // Each shown marker stands on the mouse picture's body, and a seam of the picture parts it from its
    // neighbours: every marker sits on a button of its own.
    void markersOnTheirButtons()
    {
        const QImage picture(ProgramFolder() + "/Picture/Buttoninterface/mouse0.png");
        auto* area = page->findChild<QWidget*>("widget");
        // Equal sizes with the picture centred mean widget coordinates are picture pixels, so
        // marker centres can be looked up directly.
        QCOMPARE(picture.size(), area->size()); // centred without an offset
        QMap<int, QPoint> centres;
        for (int marker = 1; marker <= 5; ++marker) {
            const QPoint centre =
                page->findChild<QToolButton*>(QStringLiteral("Number%1").arg(marker))->geometry().center();
            // The pixel under each marker's centre must be fully opaque, i.e. on the mouse's body.
            QVERIFY2(qAlpha(picture.pixel(centre)) == 255, qPrintable(QStringLiteral("marker %1").arg(marker)));
            centres[marker] = centre;
        }
        // left button and wheel, wheel and right button, left button and forward, forward and back
        for (const QPair<int, int>& pair : QList<QPair<int, int>>{{1, 3}, {3, 2}, {1, 4}, {4, 5}}) {
            const QPoint from = centres[pair.first];
            const QPoint to = centres[pair.second];
            bool seam = false;
            // Walks 101 evenly spaced points from one centre to the other; step 50, for example,
            // is the midpoint. One fully transparent pixel anywhere counts as a seam.
            for (int step = 0; step <= 100 && !seam; ++step) {
                const QPoint at = from + (to - from) * step / 100;
                seam = qAlpha(picture.pixel(at)) == 0;
            }
            QVERIFY2(seam, qPrintable(QStringLiteral("markers %1 and %2").arg(pair.first).arg(pair.second)));
        }
    }

    // Runs last: it takes the page down. Hot-plug callbacks that come later must find no device thread object.
    void pageGoneLeavesNoWorkerBehind()
    {
        delete page;
        page = nullptr;
        // Runs the deletions that deleteLater posted while the page was destroyed, so the worker
        // is really gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!TheWorker);
        DeviceAllInfo record;
        record.path = QString::fromUtf8(HIDUsbSim::path(cableHandle));
        // A hot-plug restart after the page is gone is expected to do nothing but set
        // WorkerRunRequested.
        RestartWorkerForPath(record);
        QVERIFY(WorkerRunRequested);
        // Cleared so the flag does not carry past this test.
        WorkerRunRequested = false;
    }
};

// The class is declared in this .cpp, so its moc output is included at the end for Q_OBJECT and
// the test slots.
VVM_TEST_MAIN(TestButtoninterface)
#include "TestButtoninterface.moc"
