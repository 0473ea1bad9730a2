/*
 * Drives the macro page through its file work with Qt Test: listing, loading, saving, creating,
 * renaming and deleting macros, and the list's context menu. Before each slot, init resets process
 * state, rebuilds the data folder with exactly the macros a, b and c, builds the page and clears
 * the hub log. Each slot then clicks widgets, answers dialogs through ModalRecorder or picks menu
 * entries through MenuRecorder. It checks the rows shown, the repeat controls, the change flags,
 * the bytes on disk and the entries the hub logged. Data-driven slots pair a _data table with a
 * slot that fetches its columns, and cleanup drops the window so the next init starts over.
 */
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "macro/Macro.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "tests/support/DataHome.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroPageCase.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/MenuRecorder.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <memory>

namespace
{
    // The ways fileFailureIsTold makes a file change fail; FullDisk, ReadOnlyFolder and
    // MissingFolder need a FullDisk volume and skip the row when none is available.
    enum class Fault
    {
        // A WholeFile::FailingWrites object is made before the action and held until the slot
        // returns.
        FailingWrite,
        // The volume is filled after the page has loaded b and before the action runs.
        FullDisk,
        // The volume is made read-only after the page has loaded b and before the action runs.
        ReadOnlyFolder,
        FolderInPlace, // a folder with a file in it where the macro's file was: no one removes it, root included
        MissingFolder, // no macro folder, and the per-user folder read-only: the folder cannot be made
    };

    // The change fileFailureIsTold triggers: Save through the Save button, Rename through the
    // context menu on row 1, Delete through DeleteHong after a confirm, and New through NewHong;
    // Rename and New also answer the name prompt with "z".
    enum class Action
    {
        Save,
        Rename,
        Delete,
        New,
    };
} // namespace

// Registered so that QTest::addColumn and QFETCH can carry both enums in data tables.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Action)

// The macro files of the page: the listing, loading, saving, creating, renaming and deleting a macro, and
// the macro list's context menu.
class TestMacroPageFiles : public MacroPageCase
{
    Q_OBJECT

private:
    // Builds the events list from short texts: a text ending in "ms" becomes a delay of the number
    // before it ("10ms" gives 10.0). Any other text loses its last character as the key name and
    // passes whether it ended in '+', so "A+" and "A-" name the same key and differ only in that
    // flag.
    void fill(const QStringList& rows)
    {
        for (const QString& row : rows) {
            if (row.endsWith("ms"))
                page->AppendDelayItem(row.chopped(2).toDouble());
            else
                page->AppendKeyItem(row.chopped(1), row.endsWith('+'));
        }
    }
    // The name prompt answered as a user who pasted the name and confirmed it (a paste skips the key filter).
    void answerPrompt(ModalRecorder& modal, const QString& name)
    {
        // The recorder is told how to answer the next QuestionDialog: the name goes straight into
        // the line edit, NewHong is clicked, and the dialog's result after that click is handed
        // back.
        modal.answerWith("QuestionDialog", [name](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("lineEdit")->setText(name);
            QTest::mouseClick(dialog.findChild<QToolButton*>("NewHong"), Qt::LeftButton);
            return dialog.result();
        });
    }

private Q_SLOTS:
    // startCase runs once before every slot of the class and endCase once after them all; per-slot
    // setup is left to init and cleanup.
    void initTestCase()
    {
        startCase();
    }
    void cleanupTestCase()
    {
        endCase();
    }
    void init()
    {
        ResetProcessState();
        QDir(AppDataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        // a, b and c each hold a press of their own key: A (usage 4), B or C.
        QVERIFY(TestFiles::write(file("a"), "7\r\n0x04 1 0\r\n"));
        QVERIFY(TestFiles::write(file("b"), "7\r\n0x05 1 0\r\n"));
        QVERIFY(TestFiles::write(file("c"), "7\r\n0x06 1 0\r\n"));
        // The page is built only after the three files exist, so its list shows a, b and c.
        buildPage();
        // Whatever was logged while building the page is dropped, so hub->entries() holds only
        // what the slot itself caused.
        hub->clear();
    }
    void cleanup()
    {
        // The page is destroyed after each slot; the next init builds a new one on new files.
        window.reset();
    }

    // The window is dropped first so that the folder can be refilled before the page reads it
    // again in buildPage.
    void listing()
    {
        window.reset();
        QDir(MacroFolderPath()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/sub.ini"));
        for (const char* name : {"c.ini.bak", "B.ini", "list.xml.ini", "a.ini", "sub.ini/inner.ini", "x.ini.ini"})
            QVERIFY(TestFiles::write(MacroFolderPath() + "/" + name, "1\r\n"));
        // The link points at a listed macro, yet "link" is absent from the expected list, as are
        // the sub.ini folder, the file inside it and list.xml.ini.
        QVERIFY(QFile::link(MacroFolderPath() + "/a.ini", MacroFolderPath() + "/link.ini"));
        buildPage();
        // The ".ini" parts are removed from listed names: c.ini.bak shows as c.bak and x.ini.ini
        // as x. The order ignores case, so B sits between a and c.bak.
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "B", "c.bak", "x"}));
        // Building the list leaves no row current, so no macro is loaded yet.
        QCOMPARE(macros()->currentRow(), -1);
    }

    // The repeat line sets the repeat controls without marking the repeat setting changed.
    void repeatLine_data()
    {
        // The first line of a file picks the repeat mode. 250 and below that is at least 1 is a
        // count, so "250" gives ReNumber 250. 253, 254 and 255 pick ReUntil, ReUntilLoose and
        // ReUntilClick and leave the count at the 5 set beforehand. Anything else (0, 251, -3, a
        // word, a blank line) falls back to ReNumber with count 1.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("count");
        QTest::newRow("0") << QByteArray("0") << "ReNumber" << 1;
        QTest::newRow("251") << QByteArray("251") << "ReNumber" << 1;
        QTest::newRow("-3") << QByteArray("-3") << "ReNumber" << 1;
        QTest::newRow("a word") << QByteArray("abc") << "ReNumber" << 1;
        QTest::newRow("blank") << QByteArray("") << "ReNumber" << 1;
        QTest::newRow("250") << QByteArray("250") << "ReNumber" << 250;
        QTest::newRow("253") << QByteArray("253") << "ReUntil" << 5;
        QTest::newRow("254") << QByteArray("254") << "ReUntilLoose" << 5;
        QTest::newRow("255") << QByteArray("255") << "ReUntilClick" << 5;
    }
    void repeatLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, checked);
        QFETCH(int, count);
        QVERIFY(TestFiles::write(file("b"), line + "\r\n0x04 1 0\r\n"));
        // Starting from count 5 with ReUntilClick checked makes every row's result visible: a
        // count line must change the number and a mode line must change the check.
        child<QSpinBox>("NumberEdit")->setValue(5);
        child<QCheckBox>("ReUntilClick")->setChecked(true);
        // The flag is cleared by hand so that the check after the click shows that loading alone
        // did not set it.
        page->RepeatChanged = false;
        MacroRows::click(macros(), "b");
        QVERIFY(child<QCheckBox>(qPrintable(checked))->isChecked());
        QCOMPARE(child<QSpinBox>("NumberEdit")->value(), count);
        QCOMPARE(MacroRows::events(events()), QStringList{"A+"});
        QVERIFY(!page->RepeatChanged);
        // Loading is not an edit, so Save stays off.
        QVERIFY(!child("Save")->isEnabled());
    }

    void lineEndsReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Both rows hold the same seven lines and differ only in CR LF or LF endings. 254 picks
        // ReUntilLoose, a third field of 0 gives a press ("A+") and 1 a release ("A-").
        QTest::newRow("CR LF") << QByteArray("254\r\n0x04 1 0\r\n10ms\r\nword\r\n0x04 1 2\r\n0x04 1\r\n0x04 1 1\r\n");
        QTest::newRow("LF") << QByteArray("254\n0x04 1 0\n10ms\nword\n0x04 1 2\n0x04 1\n0x04 1 1\n");
    }
    void lineEndsReadAlike()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(TestFiles::write(file("b"), bytes));
        MacroRows::click(macros(), "b");
        // The bad direction and the two-field line are skipped; the lone word is a row of its own.
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "10ms", "word+", "A-"}));
        QVERIFY(child<QCheckBox>("ReUntilLoose")->isChecked());
    }

    // A file longer than a macro: the first 70 events show, a notice says there is more, and the file stays.
    void longFileShowsAMacrosRows_data()
    {
        // Each pair is a B press line and a 20ms delay. 70 pairs make 140 rows, which all show
        // with no notice. 71 pairs make 142, of which only the first 140 show, ending in "20ms",
        // with a KeyNumberLimit notice.
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("70 events") << 70 << QStringList{};
        QTest::newRow("71 events") << 71 << QStringList{"KeyNumberLimit"};
    }
    void longFileShowsAMacrosRows()
    {
        QFETCH(int, pairs);
        QFETCH(QStringList, notices);
        QByteArray bytes("3\r\n");
        for (int pair = 0; pair < pairs; ++pair)
            bytes += "0x05 1 0\r\n20ms\r\n";
        QVERIFY(TestFiles::write(file("b"), bytes));
        ModalRecorder modal;
        MacroRows::click(macros(), "b");
        QCOMPARE(modal.classNames(), notices);
        QCOMPARE(events()->count(), 140);
        QCOMPARE(events()->item(139)->text(), "20ms");
        QCOMPARE(child<QSpinBox>("NumberEdit")->value(), 3);
        QVERIFY(!child("Save")->isEnabled());
        // The rows cut from the list are not cut from the file: its bytes stay as written.
        QCOMPARE(TestFiles::read(file("b")), bytes);
    }

    // An empty file has no first line. Unlike the blank first line in repeatLine, which falls back
    // to ReNumber 1, it leaves the checked ReUntil mode as it was.
    void emptyFileKeepsTheRepeatControls()
    {
        QVERIFY(TestFiles::write(file("b"), ""));
        child<QCheckBox>("ReUntil")->setChecked(true);
        page->RepeatChanged = false;
        MacroRows::click(macros(), "b");
        QVERIFY(events()->count() == 0);
        QVERIFY(child<QCheckBox>("ReUntil")->isChecked());
        QVERIFY(!page->RepeatChanged);
        // A later change is the user's.
        child<QCheckBox>("ReUntilLoose")->click();
        QVERIFY(page->RepeatChanged);
        QVERIFY(child("Save")->isEnabled());
    }

    // A listed macro whose file has become a fifo is one whose file cannot be read: no rows, and no wait.
    void fifoShowsNoRows_data()
    {
        // One row puts the fifo at b's own path; the other leaves it in the data folder with b's
        // path as a link to it.
        QTest::addColumn<bool>("linked");
        QTest::newRow("a fifo") << false;
        QTest::newRow("a link to a fifo") << true;
    }
    void fifoShowsNoRows()
    {
        QFETCH(bool, linked);
        // b's regular file is removed first so that its path is free for the fifo or the link; b
        // stays listed from init.
        QVERIFY(QFile::remove(file("b")));
        const QString end = AppDataFolder() + "/fifo";
        const FifoWatch fifo(linked ? end : file("b"));
        QVERIFY(fifo.made());
        if (linked)
            QVERIFY(QFile::link(end, file("b")));
        MacroRows::click(macros(), "b");
        // Clicking b must return without the page blocking on the fifo.
        QVERIFY2(!fifo.released(), "the page never waited on the fifo");
        QCOMPARE(events()->count(), 0);
        // A later click on a still loads its one row, so the failed read of b leaves the page
        // usable.
        MacroRows::click(macros(), "a");
        QCOMPARE(events()->count(), 1);
    }

    // Save writes the rows as the file format has them and tells the button page what changed, events first.
    void save_data()
    {
        // The flags chosen for each row decide the hub entries: UpDataMacro(b,0) for changed
        // events and (b,1) for a changed repeat, events first. Every row, "neither" included, is
        // still expected to write the file.
        QTest::addColumn<bool>("eventsChanged");
        QTest::addColumn<bool>("repeatChanged");
        QTest::addColumn<QStringList>("signalled");
        QTest::newRow("both") << true << true << QStringList{"UpDataMacro(b,0)", "UpDataMacro(b,1)"};
        QTest::newRow("events only") << true << false << QStringList{"UpDataMacro(b,0)"};
        QTest::newRow("repeat only") << false << true << QStringList{"UpDataMacro(b,1)"};
        QTest::newRow("neither") << false << false << QStringList{};
    }
    void save()
    {
        QFETCH(bool, eventsChanged);
        QFETCH(bool, repeatChanged);
        QFETCH(QStringList, signalled);
        MacroRows::click(macros(), "b");
        events()->clear();
        fill({"A+", "10ms", "A-"});
        child<QCheckBox>("ReUntilClick")->setChecked(true);
        // The flags are set by hand after the edits, so they alone decide what is signalled;
        // EnableSave makes the button clickable.
        page->EventsChanged = eventsChanged;
        page->RepeatChanged = repeatChanged;
        page->EnableSave();
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        // ReUntilClick is written as 255, A+ as "0x04 1 0", the delay as "10ms" and A- as "0x04 1
        // 1", each line ended by CR LF.
        QCOMPARE(TestFiles::read(file("b")), QByteArray("255\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n"));
        QCOMPARE(hub->entries(), signalled);
        // A good save clears both flags and turns Save off, while the current file stays b's.
        QVERIFY(!page->EventsChanged);
        QVERIFY(!page->RepeatChanged);
        QVERIFY(!child("Save")->isEnabled());
        QCOMPARE(page->CurrentMacroFile, file("b"));
    }

    // A key moves the current macro without a click: the macro shown is then that one, so saving writes
    // its own events under its own name.
    void arrowKeyThenSave()
    {
        // b gets its own three rows and count 3 so that its load is told apart from a's unsaved
        // edit.
        QVERIFY(TestFiles::write(file("b"), "3\r\n0x05 1 0\r\n20ms\r\n0x05 1 1\r\n"));
        const QByteArray before = TestFiles::read(file("a"));
        MacroRows::click(macros(), "a");
        events()->clear();
        fill({"Z+"}); // an unsaved edit of a
        page->EventsChanged = true;
        // The list needs focus for the Down key to reach it.
        macros()->setFocus();
        // Down moves from a, row 0, to b, row 1, and loads b in place of the edited rows of a.
        QTest::keyClick(macros(), Qt::Key_Down);
        QCOMPARE(macros()->currentItem()->text(), "b");
        QCOMPARE(MacroRows::events(events()), (QStringList{"B+", "20ms", "B-"}));
        QCOMPARE(child<QSpinBox>("NumberEdit")->value(), 3);
        page->EnableSave();
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        // b's bytes come back unchanged, since the rows saved are the ones loaded from b. a keeps
        // its bytes, so the unsaved Z+ was never written into it.
        QCOMPARE(TestFiles::read(file("b")), QByteArray("3\r\n0x05 1 0\r\n20ms\r\n0x05 1 1\r\n"));
        QCOMPARE(TestFiles::read(file("a")), before);
    }

    // A device fill during the save's wait leaves no current macro: the file keeps what it held.
    void deviceFillDuringTheSaveWait()
    {
        const QByteArray before = TestFiles::read(file("b"));
        MacroRows::click(macros(), "b");
        events()->clear();
        fill({"Z+"});
        page->EventsChanged = true;
        // The record is zeroed and block 4 is given the one-byte name "c", so the name ends at the
        // zero that follows it.
        FlashDataMap record;
        std::memset(&record, 0, sizeof record);
        std::memcpy(record.macroBlocks[4].name, "c", 1);
        // Runs inside the save's wait, which serves events.
        QTimer::singleShot(0, page, [record] { emit PostMsg::Instance()->SigButtonToMacro(record, 4); });
        page->EnableSave();
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        // The only hub entry is the device fill's AddMacroButton; no UpDataMacro is sent.
        QCOMPARE(hub->entries(), QStringList{"AddMacroButton"});
        QCOMPARE(TestFiles::read(file("b")), before);
        QVERIFY(page->EventsChanged); // not saved, so still to be sent
        // The fill leaves no current row, which is why the save wrote nothing.
        QCOMPARE(macros()->currentRow(), -1);
    }

    // A save that could not write tells the user, and the button page nothing; the changes wait for the next
    // save.
    void failedSaveKeepsChangesPending()
    {
        MacroRows::click(macros(), "b");
        page->EventsChanged = true;
        page->RepeatChanged = true;
        QVERIFY(QFile::remove(file("b")));
        QVERIFY(QDir().mkpath(file("b"))); // a folder where the file was: it cannot be written
        page->EnableSave();
        ModalRecorder modal;
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        // The failure is shown as an ExeIsRun dialog, the same class fileFailureIsTold expects as
        // its last notice.
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        QVERIFY(hub->entries().isEmpty());
        QVERIFY(page->EventsChanged);
        QVERIFY(page->RepeatChanged);
        QVERIFY(child("Save")->isEnabled()); // to try again
        // With the folder gone, the second click can write b again.
        QVERIFY(QDir().rmdir(file("b")));
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        // Both flags survived the failed save, so the retry signals both, events first.
        QCOMPARE(hub->entries(), (QStringList{"UpDataMacro(b,0)", "UpDataMacro(b,1)"}));
        // The rows written are the ones loaded for b in init: count 7 and one B press.
        QCOMPARE(TestFiles::read(file("b")), QByteArray("7\r\n0x05 1 0\r\n"));
    }

    // A save, rename, delete or new macro that cannot change the files says so; the files, the list, the shown
    // macro, the labels and what the button page hears stay as they were, and the changes wait for the next save.
    void fileFailureIsTold_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason"); // the system's, when the row fixes it
        // Each text ends in a newline, and the shown label must go on past it. Only the
        // MissingFolder row fixes what follows, as "Read-only file system".
        const QString saveFail = "The file could not be saved\n";
        const QString deleteFail = "The macro could not be deleted\n";
        const QString createFail = "The macro could not be created\n";
        QTest::newRow("save, failing write") << Action::Save << Fault::FailingWrite << saveFail << QString();
        QTest::newRow("save, full disk") << Action::Save << Fault::FullDisk << saveFail << QString();
        QTest::newRow("save, read-only folder") << Action::Save << Fault::ReadOnlyFolder << saveFail << QString();
        QTest::newRow("rename, read-only folder")
            << Action::Rename << Fault::ReadOnlyFolder << QString("The macro could not be renamed\n") << QString();
        QTest::newRow("delete, read-only folder") << Action::Delete << Fault::ReadOnlyFolder << deleteFail << QString();
        QTest::newRow("delete, a folder in the file's place")
            << Action::Delete << Fault::FolderInPlace << deleteFail << QString();
        QTest::newRow("new, failing write") << Action::New << Fault::FailingWrite << createFail << QString();
        QTest::newRow("new, read-only folder") << Action::New << Fault::ReadOnlyFolder << createFail << QString();
        QTest::newRow("new, no folder in a read-only per-user folder")
            << Action::New << Fault::MissingFolder << createFail << QString("Read-only file system");
    }
    void fileFailureIsTold()
    {
        QFETCH(Action, action);
        QFETCH(Fault, fault);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<DataHome> home;
        // These faults need a volume of their own. DataHome is made from its path, and the window
        // and init are rebuilt so that the folder and the page are remade with it in place.
        if (fault == Fault::FullDisk || fault == Fault::ReadOnlyFolder || fault == Fault::MissingFolder) {
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            home = std::make_unique<DataHome>(disk->path());
            window.reset();
            init();
        }
        // b's rows are replaced and EventsChanged is set, so the action meets a changed macro
        // whose edits must survive the failure.
        MacroRows::click(macros(), "b");
        events()->clear();
        fill({"A+", "10ms", "A-"});
        page->EventsChanged = true;
        page->EnableSave();
        // The folder takes b's place after b was loaded, so the page still lists and shows b.
        if (fault == Fault::FolderInPlace) {
            QVERIFY(QFile::remove(file("b")));
            QVERIFY(QDir().mkpath(file("b")));
            QVERIFY(TestFiles::write(file("b") + "/inside", "kept\r\n"));
        }
        // The macro folder is removed before the volume is made read-only, so New must create it
        // and cannot.
        if (fault == Fault::MissingFolder)
            QVERIFY(QDir(MacroFolderPath()).removeRecursively());
        // The snapshot is taken after the file layout is set but before the fault is switched on,
        // so the final compare covers only what the action did.
        const QMap<QString, QByteArray> before = TestFiles::contentsUnder(AppDataFolder());
        // The failing writes stay in force until the slot returns.
        std::unique_ptr<WholeFile::FailingWrites> failing;
        if (fault == Fault::FailingWrite)
            failing = std::make_unique<WholeFile::FailingWrites>();
        else if (fault == Fault::FullDisk)
            QVERIFY(disk->fill());
        else if (fault == Fault::ReadOnlyFolder || fault == Fault::MissingFolder)
            QVERIFY(disk->makeReadOnly());
        ModalRecorder modal;
        // The error notice is always the last dialog; a QuestionDialog comes before it for Rename
        // and New, and a DeleteConfirm for Delete.
        QStringList notices{"ExeIsRun"};
        if (action == Action::Rename || action == Action::New) {
            answerPrompt(modal, "z");
            notices.prepend("QuestionDialog");
        }
        if (action == Action::Rename) {
            MenuRecorder menus;
            menus.choose("Rename");
            // Row 1 is b, so the menu acts on the loaded macro.
            emit macros()->customContextMenuRequested(macros()->visualItemRect(macros()->item(1)).center());
        } else if (action == Action::Delete) {
            modal.answer("DeleteConfirm", "NewHong");
            notices.prepend("DeleteConfirm");
            QTest::mouseClick(child("DeleteHong"), Qt::LeftButton);
        } else {
            QTest::mouseClick(child(action == Action::New ? "NewHong" : "Save"), Qt::LeftButton);
        }
        QCOMPARE(modal.classNames(), notices);
        // The error notice is the last dialog shown, so its label holds the text and the reason.
        const QString shown = modal.shown.last().label;
        QVERIFY2(shown.startsWith(text) && shown.size() > text.size(), qPrintable(shown)); // with the reason
        if (!reason.isEmpty())
            QCOMPARE(shown, text + reason);
        QCOMPARE(TestFiles::contentsUnder(AppDataFolder()), before);
        // The list, the current row, the rows shown, the hub log and the flag all match the state
        // before the action, and Save stays on.
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "b", "c"}));
        QCOMPARE(macros()->currentItem()->text(), "b");
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "10ms", "A-"}));
        QVERIFY(hub->entries().isEmpty());
        QVERIFY(page->EventsChanged);
        QVERIFY(child("Save")->isEnabled()); // to try again
        // The page is destroyed here, before the FullDisk and DataHome objects are destroyed as
        // the slot returns.
        window.reset();
    }

    // No row is clicked after init, so there is no current macro: Save logs nothing and switches
    // itself off.
    void saveWithoutAMacroWritesNothing()
    {
        page->EnableSave();
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        QVERIFY(hub->entries().isEmpty());
        QVERIFY(!child("Save")->isEnabled());
    }

    void create_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("files");
        // File paths are relative to the data folder, as TestFiles::filesUnder reports them.
        const QStringList abc{"usersetting/MacroPage/a.ini", "usersetting/MacroPage/b.ini",
                              "usersetting/MacroPage/c.ini"};
        // Only a new name adds a row and a file. A listed name or a hidden existing file gives
        // SameMacro. A blank answer, "../x" and "b/x" are refused with no further dialog and no
        // new file.
        QTest::newRow("new name") << "m" << QStringList{"QuestionDialog"} << QStringList{"a", "b", "c", "m"}
                                  << abc + QStringList{"usersetting/MacroPage/m.ini"};
        QTest::newRow("listed name") << "b" << QStringList{"QuestionDialog", "SameMacro"} << QStringList{"a", "b", "c"}
                                     << abc;
        QTest::newRow("cancelled") << "" << QStringList{"QuestionDialog"} << QStringList{"a", "b", "c"} << abc;
        QTest::newRow("pasted parent folder")
            << "../x" << QStringList{"QuestionDialog"} << QStringList{"a", "b", "c"} << abc;
        QTest::newRow("pasted sub-folder")
            << "b/x" << QStringList{"QuestionDialog"} << QStringList{"a", "b", "c"} << abc;
        QTest::newRow("a file the list leaves out")
            << "x.xml" << QStringList{"QuestionDialog", "SameMacro"} << QStringList{"a", "b", "c"}
            << abc + QStringList{"usersetting/MacroPage/x.xml.ini"};
    }
    void create()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, dialogs);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, files);
        // A folder named b gives the "b/x" row a real place to write into; the file list proves
        // nothing was written there.
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/b"));
        // The file x.xml.ini exists but is not listed, as listing showed for list.xml.ini.
        if (name == "x.xml")
            QVERIFY(TestFiles::write(file(name), "5\r\n"));
        MacroRows::click(macros(), "b");
        // Count 9 with the flag cleared makes a new macro's reset to ReNumber 1 show up as a
        // change.
        child<QSpinBox>("NumberEdit")->setValue(9);
        page->RepeatChanged = false;
        ModalRecorder modal;
        answerPrompt(modal, name);
        QTest::mouseClick(child("NewHong"), Qt::LeftButton);
        QCOMPARE(modal.classNames(), dialogs);
        QCOMPARE(MacroRows::texts(macros()), listed);
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), files);
        // Four listed rows is how the data tables mark a created macro.
        const bool created = listed.size() == 4;
        QCOMPARE(macros()->currentItem()->text(), created ? name : QString("b"));
        QCOMPARE(events()->count(), created ? 0 : 1);
        QCOMPARE(child<QSpinBox>("NumberEdit")->value(), created ? 1 : 9);
        QVERIFY(child<QCheckBox>("ReNumber")->isChecked());
        // Setting the count back is a change of its own, as if the user made it.
        QCOMPARE(page->RepeatChanged, created);
        if (created)
            QCOMPARE(TestFiles::read(file(name)), QByteArray());
        if (name == "x.xml")
            QCOMPARE(TestFiles::read(file(name)), QByteArray("5\r\n"));
        // The prompt is centred on the page and then moved up and left: a 1000 by 700 page puts it
        // at (250, 230) in page coordinates, mapped to global.
        QCOMPARE(modal.shown.first().pos,
                 page->mapToGlobal(QPoint((page->width() - 300) / 2 - 100, (page->height() - 140) / 2 - 50)));
    }

    void rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("signalled");
        // Renaming b to z keeps its place between a and c and logs MacroRename(b,z). Its own name,
        // another macro's name or a hidden file's name gives SameMacro, and a blank or "../x"
        // answer does nothing further.
        QTest::newRow("a file the list leaves out")
            << "x.xml" << QStringList{"QuestionDialog", "SameMacro"} << QStringList{"a", "b", "c"} << QStringList{};
        QTest::newRow("new name") << "z" << QStringList{"QuestionDialog"} << QStringList{"a", "z", "c"}
                                  << QStringList{"MacroRename(b,z)"};
        QTest::newRow("its own name") << "b" << QStringList{"QuestionDialog", "SameMacro"} << QStringList{"a", "b", "c"}
                                      << QStringList{};
        QTest::newRow("another macro's name")
            << "c" << QStringList{"QuestionDialog", "SameMacro"} << QStringList{"a", "b", "c"} << QStringList{};
        QTest::newRow("cancelled") << "" << QStringList{"QuestionDialog"} << QStringList{"a", "b", "c"}
                                   << QStringList{};
        QTest::newRow("pasted parent folder")
            << "../x" << QStringList{"QuestionDialog"} << QStringList{"a", "b", "c"} << QStringList{};
    }
    void rename()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, dialogs);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, signalled);
        const QByteArray content = TestFiles::read(file("b"));
        if (name == "x.xml")
            QVERIFY(TestFiles::write(file(name), "5\r\n"));
        MacroRows::click(macros(), "b");
        ModalRecorder modal;
        answerPrompt(modal, name);
        // The menu pick is set before the signal, so the recorder chooses Rename when the menu
        // opens.
        MenuRecorder menus;
        menus.choose("Rename");
        const QPoint onB = macros()->visualItemRect(macros()->item(1)).center();
        emit macros()->customContextMenuRequested(onB);
        QCOMPARE(menus.picked, QStringList{"Rename"});
        QCOMPARE(modal.classNames(), dialogs);
        QCOMPARE(MacroRows::texts(macros()), listed);
        QCOMPARE(hub->entries(), signalled);
        const bool renamed = !signalled.isEmpty();
        // b's file exists only when the rename failed, and its bytes end up under the new name
        // unchanged when it succeeded.
        QCOMPARE(QFile::exists(file("b")), !renamed);
        QCOMPARE(TestFiles::read(file(renamed ? name : "b")), content);
        QStringList expected{"usersetting/MacroPage/a.ini", "usersetting/MacroPage/b.ini",
                             "usersetting/MacroPage/c.ini"};
        if (renamed)
            expected = QStringList{"usersetting/MacroPage/a.ini", "usersetting/MacroPage/c.ini",
                                   "usersetting/MacroPage/z.ini"};
        if (name == "x.xml") {
            expected << "usersetting/MacroPage/x.xml.ini";
            QCOMPARE(TestFiles::read(file(name)), QByteArray("5\r\n"));
        }
        // The hidden x.xml.ini stays on disk and keeps its bytes in every row.
        QCOMPARE(TestFiles::filesUnder(AppDataFolder()), expected);
    }

    // A right-click moves the current macro and shows it; the menu acts on that macro.
    void contextMenu_data()
    {
        // A macro under the cursor gives the macro entries; empty space gives New and Import.
        QTest::addColumn<bool>("onItem");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("on a macro") << true << QStringList{"Export", "Rename", "Delete"};
        QTest::newRow("on empty space") << false << QStringList{"New", "Import"};
    }
    void contextMenu()
    {
        QFETCH(bool, onItem);
        QFETCH(QStringList, entries);
        MacroRows::click(macros(), "a");
        // Row 2 is c; the other point lies near the bottom of the viewport, below the three rows.
        const QPoint pos = onItem ? macros()->visualItemRect(macros()->item(2)).center()
                                  : QPoint(10, macros()->viewport()->height() - 5);
        // The right click itself moves the current row to c and loads its rows before any menu is
        // asked for.
        QTest::mouseClick(macros()->viewport(), Qt::RightButton, {}, pos);
        if (onItem) {
            QCOMPARE(macros()->currentItem()->text(), "c");
            QCOMPARE(MacroRows::events(events()), QStringList{"C+"});
        }
        MenuRecorder menus;
        // The menu is asked for by emitting the signal after the recorder exists, so exactly one
        // menu is recorded.
        emit macros()->customContextMenuRequested(pos);
        QCOMPARE(menus.shown.size(), 1);
        QCOMPARE(menus.shown.first().entries, entries);
    }

    void deleteFromTheMenu()
    {
        MacroRows::click(macros(), "a");
        ModalRecorder modal;
        modal.answer("DeleteConfirm", "NewHong");
        MenuRecorder menus;
        menus.choose("Delete");
        // Row 0 is a, the loaded macro, and the confirm is answered through NewHong.
        emit macros()->customContextMenuRequested(macros()->visualItemRect(macros()->item(0)).center());
        QCOMPARE(modal.classNames(), QStringList{"DeleteConfirm"});
        // The hub hears the deleted macro's name as "Macro-a".
        QCOMPARE(hub->entries(), QStringList{"DeleteMacroButton(Macro-a)"});
        QVERIFY(!QFile::exists(file("a")));
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"b", "c"}));
        // After a delete, no row is current and the events list is empty.
        QCOMPARE(macros()->currentRow(), -1);
        QCOMPARE(events()->count(), 0);
    }

    void newFromTheMenu()
    {
        ModalRecorder modal;
        answerPrompt(modal, "n");
        MenuRecorder menus;
        menus.choose("New");
        // A point below the rows gives the empty-space menu, whose New entry prompts for "n".
        emit macros()->customContextMenuRequested(QPoint(10, macros()->viewport()->height() - 5));
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "b", "c", "n"}));
        QVERIFY(QFile::exists(file("n")));
    }
};

// The meta-object code is included after the class, because the Q_OBJECT class is declared in this
// source file and not in a header.
VVM_TEST_MAIN(TestMacroPageFiles)
#include "TestMacroPageFiles.moc"
