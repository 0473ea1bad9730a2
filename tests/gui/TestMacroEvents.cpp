/*
 * Drives the macro page's event-list editing from a data table. Each row fills the list through
 * the page's own append operations, sets a selection, and runs one ChooseEvent item, Amend or
 * DeleteKey. Any addKey or AddDelayTime dialog is answered through a ModalRecorder. The test then
 * compares the rows, the selection, EventsChanged, Save's enabled state and the dialogs shown.
 * Each test function gets a fresh page from init, built after the mouse-button names are loaded
 * into the language tables, and the page is dropped in cleanup. Further slots check where dialogs
 * open, how the append operations round and select, and that delays are recognised by their text.
 */
#include "common/ExeIsRun.h"
#include "common/KeyboardHook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "macro/Macro.h"
#include "macro/addKey.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include <memory>

// Edits of the event list: inserting through ChooseEvent, amending and deleting, with the dialogs answered.
class TestMacroEvents : public QObject
{
    Q_OBJECT

private:
    // The page under test; init rebuilds it and cleanup destroys it, so each data row starts from
    // an empty event list.
    std::unique_ptr<Macro> page;

    // The list of event rows the edits act on, found by object name.
    QListWidget* events() const
    {
        return page->findChild<QListWidget*>("listWidgetKey");
    }
    QListWidget* macros() const
    {
        // The macro list; init expects exactly one entry, the m.ini written by initTestCase, and
        // selects it so edits have a macro to act on.
        return page->findChild<QListWidget*>("listWidgetHong");
    }
    // Fills the event list as a loaded macro would: through the page's own append operations.
    void fill(const QStringList& rows)
    {
        // Blocks the list's signals while filling, so slots connected to it do not run for rows
        // that only set up the case.
        const QSignalBlocker quiet(events());
        for (const QString& row : rows) {
            // A row ending in "ms" is a delay, so "10ms" becomes AppendDelayItem(10.0); any other
            // row drops its last character for the key name and is a key down when that character
            // is '+', so "A-" becomes AppendKeyItem("A", false).
            if (row.endsWith("ms"))
                page->AppendDelayItem(row.chopped(2).toDouble());
            else
                page->AppendKeyItem(row.chopped(1), row.endsWith('+'));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Creates the macro folder and an empty m.ini in it, so every page built later lists one
        // macro.
        QDir().mkpath(MacroFolderPath());
        QFile file(MacroFolderPath() + "/m.ini");
        // Opening for writing creates the file; nothing is written to it.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void init()
    {
        // Process state and language tables are reset before each row so one case's globals do not
        // leak into the next.
        ResetProcessState();
        ClearLanguageTables();
        // Nine interface texts; the test data reads ChooseEvent items 4 to 8 as clicks named "L",
        // "R", "M", "F" and "B", the last five entries here.
        ButtoninterfaceTexts.append({"0", "1", "2", "3", "L", "R", "M", "F", "B"});
        page = std::make_unique<Macro>(nullptr);
        // Confirms the left-button name came from the table before any edit relies on it.
        QCOMPARE(MouseLeftName, "L");
        QCOMPARE(macros()->count(), 1);
        macros()->setCurrentRow(0);
    }
    void cleanup()
    {
        // The page is destroyed before the tables it was built from are cleared.
        page.reset();
        ClearLanguageTables();
    }

    void edits_data()
    {
        QTest::addColumn<QStringList>("rows");
        // When false the macro list is deselected before the edit; the expected rows show this
        // blocks inserts and deletes but not amends.
        QTest::addColumn<bool>("macroSelected");
        // The event row selected before the edit; -1 for none.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("operation"); // "choose <item>", "amend" or "delete"
        QTest::addColumn<QString>("answer");    // the key or delay the dialog gives; empty: cancelled
        QTest::addColumn<QStringList>("after");
        // The event row expected to be selected after the edit.
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("changed"); // EventsChanged and Save enabled
        // Class names of the modal dialogs shown, in order.
        QTest::addColumn<QStringList>("dialogs");

        // Three-row and five-row lists reused across cases; key rows end in "+" for down and "-"
        // for up.
        const QStringList aba{"A+", "10ms", "A-"};
        const QStringList five{"A+", "10ms", "A-", "10ms", "B+"};
        const QStringList key{"addKey"};
        const QStringList delay{"AddDelayTime"};
        const QStringList none;

        // With nothing selected a key is appended, then a delay, so three rows become five and the
        // list ends in "10ms".
        QTest::newRow("key down, nothing selected: appended, ends with a delay")
            << aba << true << -1 << "choose 1"
            << "A" << QStringList{"A+", "10ms", "A-", "A+", "10ms"} << -1 << true << key;
        // Inserting after the last row puts the delay first, so the list still ends with the new
        // key and the selection stays on row 2.
        QTest::newRow("key down, last row selected: still ends with the key")
            << aba << true << 2 << "choose 1"
            << "B" << QStringList{"A+", "10ms", "A-", "10ms", "B+"} << 2 << true << key;
        QTest::newRow("key, row 0 of a one-row list: after row 0, then a delay")
            << QStringList{"A+"} << true << 0 << "choose 1"
            << "B" << QStringList{"A+", "B+", "10ms"} << 0 << true << key;
        // On a key row with a delay below it, the new key goes after that delay and gets its own
        // delay: row 0 of aba gives A+, 10ms, B-, 10ms, A-.
        QTest::newRow("key up, row 0: after the first key event and its delay")
            << aba << true << 0 << "choose 2"
            << "B" << QStringList{"A+", "10ms", "B-", "10ms", "A-"} << 0 << true << key;
        QTest::newRow("key on a delay row: right below it")
            << aba << true << 1 << "choose 1"
            << "B" << QStringList{"A+", "10ms", "B+", "10ms", "A-"} << 1 << true << key;
        QTest::newRow("key on a key row: after it and its delay")
            << five << true << 2 << "choose 2"
            << "C" << QStringList{"A+", "10ms", "A-", "10ms", "C-", "10ms", "B+"} << 2 << true << key;
        // Without a macro the key dialog still opens, but nothing is inserted and nothing is
        // marked changed.
        QTest::newRow("key without a macro: asked, then nothing") << aba << false << 1 << "choose 1"
                                                                  << "B" << aba << 1 << false << key;
        QTest::newRow("key dialog cancelled") << aba << true << 1 << "choose 1"
                                              << "" << aba << 1 << false << key;

        // Mouse clicks need no dialog and insert a down row, a delay and an up row; into an empty
        // list that gives exactly three rows.
        QTest::newRow("left click into an empty list") << QStringList{} << true << -1 << "choose 4"
                                                       << "" << QStringList{"L+", "10ms", "L-"} << -1 << true << none;
        QTest::newRow("left click appended, nothing selected")
            << QStringList{"A+"} << true << -1 << "choose 4"
            << "" << QStringList{"A+", "10ms", "L+", "10ms", "L-"} << -1 << true << none;
        QTest::newRow("right click, row 0")
            << aba << true << 0 << "choose 5"
            << "" << QStringList{"A+", "10ms", "R+", "10ms", "R-", "10ms", "A-"} << 0 << true << none;
        QTest::newRow("middle click on a delay row")
            << five << true << 1 << "choose 6"
            << "" << QStringList{"A+", "10ms", "M+", "10ms", "M-", "10ms", "A-", "10ms", "B+"} << 1 << true << none;
        QTest::newRow("forward click on a key row")
            << five << true << 2 << "choose 7"
            << "" << QStringList{"A+", "10ms", "A-", "10ms", "F+", "10ms", "F-", "10ms", "B+"} << 2 << true << none;
        // Item 8 with the last row of aba selected: a delay goes before the click, as with a key
        // on the last row.
        QTest::newRow("back click, last row selected")
            << aba << true << 2 << "choose 8"
            << "" << QStringList{"A+", "10ms", "A-", "10ms", "B+", "10ms", "B-"} << 2 << true << none;
        QTest::newRow("click without a macro: nothing, no dialog") << aba << false << -1 << "choose 4"
                                                                   << "" << aba << -1 << false << none;
        // Item 0 of ChooseEvent is the empty item: no dialog, no change.
        QTest::newRow("the empty item does nothing") << aba << true << 1 << "choose 0"
                                                     << "" << aba << 1 << false << none;

        // A delay on row 0 has no delay above it to replace and no row is added, yet EventsChanged
        // and Save are still set.
        QTest::newRow("delay on row 0: no row changes, but marked changed") << aba << true << 0 << "choose 3"
                                                                            << "250" << aba << 0 << true << delay;
        // On key row 2, whose row above is a delay, that delay takes the new value 250 and the
        // selection moves up to row 1.
        QTest::newRow("delay 250 on a key row after a delay: that delay changes and is selected")
            << aba << true << 2 << "choose 3"
            << "250" << QStringList{"A+", "250ms", "A-"} << 1 << true << delay;
        QTest::newRow("delay on a delay row: replaced")
            << aba << true << 1 << "choose 3"
            << "300" << QStringList{"A+", "300ms", "A-"} << 1 << true << delay;
        // Between two key rows there is no delay to replace, so "40ms" is inserted at row 1,
        // before A-.
        QTest::newRow("delay between two key rows: inserted before the key")
            << QStringList{"A+", "A-"} << true << 1 << "choose 3"
            << "40" << QStringList{"A+", "40ms", "A-"} << 1 << true << delay;
        // The delay dialog opens even with no row selected, but its answer changes nothing.
        QTest::newRow("delay with no row selected: asked, then nothing") << aba << true << -1 << "choose 3"
                                                                         << "250" << aba << -1 << false << delay;
        QTest::newRow("delay without a macro: asked, then nothing") << aba << false << 2 << "choose 3"
                                                                    << "250" << aba << 2 << false << delay;
        QTest::newRow("delay dialog cancelled") << aba << true << 2 << "choose 3"
                                                << "" << aba << 2 << false << delay;

        // Amending keeps the row's direction and replaces only the key: A- at row 2 becomes
        // Space-.
        QTest::newRow("amend a key-up row: keeps its type")
            << aba << true << 2 << "amend"
            << "Space" << QStringList{"A+", "10ms", "Space-"} << 2 << true << key;
        QTest::newRow("amend a key-down row") << aba << true << 0 << "amend"
                                              << "B" << QStringList{"B+", "10ms", "A-"} << 0 << true << key;
        QTest::newRow("amend a delay") << aba << true << 1 << "amend"
                                       << "70" << QStringList{"A+", "70ms", "A-"} << 1 << true << delay;
        // Amend works with the macro deselected and still marks the events changed.
        QTest::newRow("amend without a macro: the event list alone counts")
            << aba << false << 1 << "amend"
            << "70" << QStringList{"A+", "70ms", "A-"} << 1 << true << delay;
        // With no row selected, Amend opens no dialog.
        QTest::newRow("amend with no row selected") << aba << true << -1 << "amend"
                                                    << "B" << aba << -1 << false << none;
        QTest::newRow("amend cancelled") << aba << true << 0 << "amend"
                                         << "" << aba << 0 << false << key;

        // With exactly three rows, DeleteKey empties the list whether or not a row is selected.
        QTest::newRow("delete with 3 rows clears, even with none selected")
            << aba << true << -1 << "delete"
            << "" << QStringList{} << -1 << true << none;
        // With four rows and none selected nothing is deleted.
        QTest::newRow("delete, 4 rows and none selected: nothing")
            << QStringList{"A+", "10ms", "A-", "10ms"} << true << -1 << "delete"
            << "" << QStringList{"A+", "10ms", "A-", "10ms"} << -1 << false << none;
        // Deleting delay row 3 of five removes it and key row 2 above it; the selection lands on
        // row 2, now B+.
        QTest::newRow("delete the delay at row 3 of 5: it and the key above")
            << five << true << 3 << "delete"
            << "" << QStringList{"A+", "10ms", "B+"} << 2 << true << none;
        // Deleting the last row removes it and the delay above, leaving aba with row 2 selected.
        QTest::newRow("delete the last of 5 rows: rows 3 and 4") << five << true << 4 << "delete"
                                                                 << "" << aba << 2 << true << none;
        // Deleting key row 2 removes it and delay row 3 below it.
        QTest::newRow("delete a key row: it and the delay below")
            << five << true << 2 << "delete"
            << "" << QStringList{"A+", "10ms", "B+"} << 2 << true << none;
        // A delay at row 0 has no key above it, so only that row goes.
        QTest::newRow("delete a delay at row 0: only the delay")
            << QStringList{"10ms", "A+", "10ms", "A-"} << true << 0 << "delete"
            << "" << aba << 0 << true << none;
        QTest::newRow("delete without a macro: nothing") << five << false << 3 << "delete"
                                                         << "" << five << 3 << false << none;
    }
    void edits()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, macroSelected);
        QFETCH(int, selected);
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        QFETCH(bool, changed);
        QFETCH(QStringList, dialogs);
        fill(rows);
        // Checks the fill first so a setup failure is not blamed on the edit.
        QCOMPARE(MacroRows::events(events()), rows);
        // Row 0 is the only macro, so -1 deselects it.
        macros()->setCurrentRow(macroSelected ? 0 : -1);
        events()->setCurrentRow(selected);

        // The recorder notes each modal dialog's class name and runs the matching handler below in
        // place of the user; each handler returns the dialog's result.
        ModalRecorder modal;
        modal.answerWith("addKey", [&](QDialog& dialog) {
            // An empty answer cancels the key dialog with NewHong_2.
            if (answer.isEmpty()) {
                QTest::mouseClick(dialog.findChild<QToolButton*>("NewHong_2"), Qt::LeftButton);
                return dialog.result();
            }
            // Keys are fed only when the dialog is shown and active; otherwise -1 is returned and
            // no key is given.
            if (!DialogProbe::showActive(dialog))
                return -1;
            // "Space" maps to 0x20, the Windows virtual-key code for the space bar; for an
            // upper-case letter the virtual-key code equals its character code, so "B" gives 0x42.
            const int vk = answer == "Space" ? 0x20 : answer.at(0).unicode();
            // A down and then an up event go through the dialog's own hook, as a real key press
            // would, before NewHong confirms.
            static_cast<addKey&>(dialog).KeyHook->FeedKey(vk, WM_KEYDOWN);
            static_cast<addKey&>(dialog).KeyHook->FeedKey(vk, WM_KEYUP);
            QTest::mouseClick(dialog.findChild<QToolButton*>("NewHong"), Qt::LeftButton);
            return dialog.result();
        });
        modal.answerWith("AddDelayTime", [&](QDialog& dialog) {
            // The spin box is set only for a real answer; an empty answer clicks NewHong_2 to
            // cancel.
            if (!answer.isEmpty())
                dialog.findChild<QSpinBox*>("spinBox")->setValue(answer.toInt());
            QTest::mouseClick(dialog.findChild<QToolButton*>(answer.isEmpty() ? "NewHong_2" : "NewHong"),
                              Qt::LeftButton);
            return dialog.result();
        });
        if (operation.startsWith("choose")) {
            auto* choice = page->findChild<QComboBox*>("ChooseEvent");
            // "choose " is seven characters, so "choose 4" gives item 4.
            const int item = operation.mid(7).toInt();
            choice->setCurrentIndex(item);
            // setCurrentIndex does not emit activated, which Qt sends only for user choices, so
            // the signal is invoked directly.
            QVERIFY(QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, item)));
            QCOMPARE(choice->currentIndex(), item); // the picked item stays shown
        } else {
            QTest::mouseClick(page->findChild<QToolButton*>(operation == "amend" ? "Amend" : "DeleteKey"),
                              Qt::LeftButton);
        }
        // Dialogs are compared first, so a missing or extra dialog is reported before its effect
        // on the rows.
        QCOMPARE(modal.classNames(), dialogs);
        QCOMPARE(MacroRows::events(events()), after);
        QCOMPARE(events()->currentRow(), selectedAfter);
        // Save's enabled state must follow EventsChanged in every case.
        QCOMPARE(page->EventsChanged, changed);
        QCOMPARE(page->findChild<QToolButton*>("Save")->isEnabled(), changed);
        // Every row, old or new, must carry an icon.
        for (int i = 0; i < events()->count(); ++i)
            QVERIFY(!events()->item(i)->icon().isNull());
        // No event edit may set the repeat settings' change flag.
        QVERIFY(!page->RepeatChanged);
    }

    void dialogsSitOverThePage_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("dialog");
        // Offset added to the centred position for this dialog.
        QTest::addColumn<QPoint>("shift");
        QTest::newRow("key dialog") << "choose 1"
                                    << "addKey" << QPoint(-50, -70);
        QTest::newRow("delay dialog") << "choose 3"
                                      << "AddDelayTime" << QPoint(-50, -70);
        QTest::newRow("stop-recording notice") << "recording amend"
                                               << "ExeIsRun" << QPoint(-100, -50);
    }
    void dialogsSitOverThePage()
    {
        QFETCH(QString, operation);
        QFETCH(QString, dialog);
        QFETCH(QPoint, shift);
        // Moving the page off the origin makes the check depend on its global position.
        page->move(37, 21);
        page->show();
        fill({"A+", "10ms", "A-"});
        events()->setCurrentRow(1);
        ModalRecorder modal;
        if (operation.startsWith("recording")) {
            // With the global recording flag set, Amend is expected to show only the ExeIsRun
            // notice and leave the rows as they are.
            MacroRecording = true;
            QTest::mouseClick(page->findChild<QToolButton*>("Amend"), Qt::LeftButton);
            QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "10ms", "A-"}));
        } else {
            QMetaObject::invokeMethod(page->findChild<QComboBox*>("ChooseEvent"), "activated",
                                      Q_ARG(int, operation.mid(7).toInt()));
        }
        QCOMPARE(modal.classNames(), QStringList{dialog});
        const ModalRecorder::Shown& shown = modal.shown.first();
        const QPoint topLeft = page->mapToGlobal(QPoint(0, 0));
        // Each dialog is centred in an 883 by 605 area at the page's global top-left, then
        // shifted; a 400 by 300 dialog lands at topLeft plus (241, 152) plus (-50, -70), that is
        // topLeft plus (191, 82).
        QCOMPARE(shown.pos, topLeft + QPoint((883 - shown.size.width()) / 2, (605 - shown.size.height()) / 2) + shift);
    }

    void appendOperations()
    {
        // Filling one key row leaves it selected.
        fill({"A+"});
        QCOMPARE(events()->currentRow(), 0);
        // 12.6 is rounded to 13 in the row text, and the selection stays on the row before the new
        // delay.
        page->AppendDelayItem(12.6);
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "13ms"}));
        QCOMPARE(events()->currentRow(), 0); // the row before the new delay
        // An appended key row becomes the selected row.
        page->AppendKeyItem("A", false);
        QCOMPARE(events()->currentRow(), 2);
        // With no macro selected both appends are ignored, so the list keeps its three rows.
        macros()->setCurrentRow(-1);
        page->AppendKeyItem("B", true);
        page->AppendDelayItem(5);
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "13ms", "A-"}));
    }

    // Any row holding "ms" is a delay, whatever its icon or type.
    void delayRowsByText()
    {
        // Raw items of type 0 and 1; the expected rows read type 0 as down and type 1 as up.
        events()->addItem(new QListWidgetItem("A", nullptr, 0));
        // "xmsx" contains "ms", so it counts as a delay although it holds no number.
        events()->addItem(new QListWidgetItem("xmsx", nullptr, 1));
        events()->addItem(new QListWidgetItem("A", nullptr, 1));
        // Key row 2 sits below that "delay", so the new 99 replaces it instead of adding a row.
        events()->setCurrentRow(2);
        ModalRecorder modal;
        modal.answerWith("AddDelayTime", [](QDialog& dialog) {
            dialog.findChild<QSpinBox*>("spinBox")->setValue(99);
            QTest::mouseClick(dialog.findChild<QToolButton*>("NewHong"), Qt::LeftButton);
            return dialog.result();
        });
        QMetaObject::invokeMethod(page->findChild<QComboBox*>("ChooseEvent"), "activated", Q_ARG(int, 3));
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "99ms", "A-"}));
    }
};

VVM_TEST_MAIN(TestMacroEvents)
#include "TestMacroEvents.moc"
