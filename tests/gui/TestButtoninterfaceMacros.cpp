/*
 * Tests the button page's macro handling against a simulated HID device: putting a listed macro on
 * the checked selector, renaming it, reacting to changed repeat values or events, deleting it and
 * restoring each affected button, and a fill from the device that keeps edits made while the mouse
 * was away. Every test starts from init, which resets the shared process state, the macro folder
 * and the simulator's logs. It then usually arranges the page through prepare, and acts by a click
 * or by emitting a PostMsg signal. Results are read back from what the simulator recorded
 * (lastSent, sends), from the global current record, and from selector labels, the page's vectors,
 * the open panels and any dialogs recorded.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "macro/Macro.h"
#include "core/ButtonMacroFile.h"
#include "core/Catalogue.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/DataHome.h"
#include "tests/support/FullDisk.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ButtonPageCase.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace
{
    // Object names of the twelve selectors in button order, so selector(i) is the button whose
    // function sits at keyFunctions[i] in the record.
    const QStringList SelectorNames{"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
                                    "Button7", "Button8",  "Button9", "Button10", "Button11",   "Button12"};
    // Set as the page's MacroPrefix by prepare; a selector showing macro m reads Prefix + "m".
    const QString Prefix = QStringLiteral("Macro-");
    // A macro file: a head line, then event and delay lines, all CRLF-separated. assignMacro swaps
    // its three-character head "254" for a row's head through mid(3); for example, "3 x" + mid(3)
    // gives "3 x\r\n0x04 1 0\r\n...".
    const QByteArray SavedMacro = "254\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n";

    // A failed write is recorded as a failure, but QVERIFY only returns from this helper, so the
    // calling test carries on.
    void writeMacro(const QString& name, const QByteArray& text)
    {
        QVERIFY(TestFiles::write(MacroFolderPath() + "/" + name + ".ini", text));
    }

    // Copies the object's exact in-memory bytes, so a comparison covers every byte of the struct
    // rather than field by field.
    template <typename T> QByteArray bytesOf(const T& value)
    {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // Each argument is cut to uint8_t, so the expected bytes wrap the same way the record's fields
    // do: 257 becomes 1.
    QByteArray functionBytes(int type, int value1, int value2)
    {
        return bytesOf(KeyFunction{uint8_t(type), uint8_t(value1), uint8_t(value2)});
    }

    // The device's record as the last accepted send left it.
    FlashDataMap lastSent()
    {
        // Starts from the zero record, so with no matching send the result equals zeroRecord().
        // Each ProtocolDataUpdate whose payload is exactly one record overwrites the copy, so the
        // last one wins; sends of other sizes are skipped.
        FlashDataMap record = zeroRecord();
        for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords()) {
            if (sent.call == QLatin1String("ProtocolDataUpdate") && sent.bytes.size() == int(sizeof record))
                std::memcpy(&record, sent.bytes.constData(), sizeof record);
        }
        return record;
    }

    // Counts every ProtocolDataUpdate call whatever its size or whether the simulator accepted it;
    // eleventhFullMacro relies on a refused send still counting as one.
    int sends()
    {
        int count = 0;
        for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords())
            count += sent.call == QLatin1String("ProtocolDataUpdate");
        return count;
    }

    // A one-letter name, count 70, and every event slot holding the same press of key 0x04.
    // eleventhFullMacro fills ten buttons with these, so that an eleventh block of this size
    // cannot fit.
    MacroBlock fullBlock(char name)
    {
        MacroBlock block{};
        block.nameLength = 1;
        block.name[0] = uint8_t(name);
        block.count = 70;
        for (KeyEvent& event : block.events)
            event = KeyEvent{0, 1, 0x04, 1};
        return block;
    }
} // namespace

// Uses the page, the child lookups, the cable handle and the offline notice list from
// ButtonPageCase; the page stays open across all tests.
class TestButtoninterfaceMacros : public ButtonPageCase
{
    Q_OBJECT

private:
    QAbstractButton* selector(int index) const
    {
        // Throws nothing for a bad index beyond what QStringList::at does; the index is the button
        // index used in the record arrays.
        return child<QAbstractButton>(SelectorNames.at(index));
    }
    QToolButton* macroButton(const QString& name) const
    {
        // Only enabled buttons with exactly this text count, and nullptr comes back when none
        // matches. Tests that need the button check it or click it straight away.
        for (QToolButton* button : page->MacroButtons) {
            if (button->isEnabled() && button->text() == name)
                return button;
        }
        return nullptr;
    }

    // Selector labels "was <index>", no selection, the function list and the macro panel open.
    void prepare(int selected)
    {
        page->MacroPrefix = Prefix;
        // Every button starts as type 1, value1 1, value2 0. A later value of 1 at ButtonType
        // therefore shows the page left the vector alone.
        page->ButtonType = QVector<int>(12, 1);
        page->ButtonValue1 = QVector<int>(12, 1);
        page->ButtonValue2 = QVector<int>(12, 0);
        // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity
        // is lifted while every selector is cleared.
        page->SelectorGroup->setExclusive(false);
        for (int i = 0; i < 12; ++i) {
            selector(i)->setText(QStringLiteral("was %1").arg(i));
            selector(i)->setChecked(false);
        }
        // Restored before any selector is checked, so at most one selection remains;
        // verifyNoSelection checks that the group is exclusive again.
        page->SelectorGroup->setExclusive(true);
        if (selected >= 0)
            selector(selected)->setChecked(true);
        // Opens the function list (page_2) and the macro panel (page_5), the state from which
        // assigning or deleting must close them again.
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page_2"));
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_5"));
        // The zero-width scrollbar matches the open panel; verifyPanelsClosed expects the 10px
        // style that closing sets back.
        child<QScrollArea>("scrollArea_11")->verticalScrollBar()->setStyleSheet("QScrollBar {width:0px;}");
    }

    void verifyPanelsClosed()
    {
        // Closed means stackedWidget on "page", stackedWidget_2 on "page_9" and the scrollbar back
        // at 10px; all three must hold.
        QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget(), child("page"));
        QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child("page_9"));
        QCOMPARE(child<QScrollArea>("scrollArea_11")->verticalScrollBar()->styleSheet(), "QScrollBar {width:10px;}");
    }

    void verifyNoSelection()
    {
        // The selector's name is printed on failure, to show which one stayed checked.
        for (int i = 0; i < 12; ++i)
            QVERIFY2(!selector(i)->isChecked(), qPrintable(SelectorNames.at(i)));
        QVERIFY(page->SelectorGroup->exclusive());
    }

    void rebuildList()
    {
        // Asks the page to rebuild its macro buttons from the folder. The old buttons are only
        // deleted later, so flushing DeferredDelete here removes them before macroButton searches
        // the list.
        emit PostMsg::Instance()->SigAddMacroButton();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A record holding macro m on button index, with a key record the restore has to clear.
    FlashDataMap macroRecord(const QList<int>& buttons)
    {
        // For each index: a KeyMacro function with value1 = index and value2 = 1, one key record
        // event the restore must clear, and a block named m with count 1. An empty list gives the
        // zero record.
        FlashDataMap record = zeroRecord();
        for (int index : buttons) {
            record.keyFunctions[index] = KeyFunction{KeyMacro, uint8_t(index), 1};
            record.keyRecords[index].count = 1;
            record.keyRecords[index].events[0] = KeyEvent{0, 1, 0x05, 9};
            SetMacroBlockName(record.macroBlocks[index], "m");
            record.macroBlocks[index].count = 1;
        }
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Opened once for the whole class; per-test state is reset in init instead.
        QVERIFY(openPage());
    }
    void cleanupTestCase()
    {
        closePage();
    }
    void init()
    {
        // Each test sees only the offline notices it caused itself.
        offline.clear();
        ResetProcessState();
        UiMaySend = true; // as the top window leaves it
        // The folder is emptied and recreated, so the macro list holds only what the test writes.
        QDir(MacroFolderPath()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        // Points the current device at the simulator's cable, so the page treats the mouse as
        // online; tests go offline by setting "unplugged".
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        SetCurrentDataMap(zeroRecord());
        // Marks the device's image as arrived; restoreOffline clears it to show that nothing goes
        // out before it has.
        RecordLoaded = true;
        // Clears the simulator's logs, so sends() and lastSent() see only this test's writes.
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }

    // A macro put on a button: its function, its block from the file, the label and the vectors.
    void assignMacro_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("repeat");
        // The head line becomes value2. "abc" gives 0 and "3 x" gives 3, so only a leading number
        // is expected to count.
        QTest::newRow("button 9, until released") << 9 << QByteArray("254") << 254;
        QTest::newRow("button 0, head 253") << 0 << QByteArray("253") << 253;
        QTest::newRow("button 4, head abc") << 4 << QByteArray("abc") << 0;
        QTest::newRow("button 11, count 3") << 11 << QByteArray("3 x") << 3;
    }
    void assignMacro()
    {
        QFETCH(int, button);
        QFETCH(QByteArray, head);
        QFETCH(int, repeat);
        // File m carries the row's head in place of "254"; "other" gives the list a second macro,
        // so the click has to pick the right one.
        writeMacro("m", head + SavedMacro.mid(3));
        writeMacro("other", SavedMacro);
        rebuildList();
        prepare(button);
        // Selector `button` was checked by prepare; clicking the macro puts it on that selector.
        QTest::mouseClick(macroButton("m"), Qt::LeftButton);

        const FlashDataMap sent = lastSent();
        // Exactly one write for one assignment.
        QCOMPARE(sends(), 1);
        // Function: type KeyMacro, value1 the button index, value2 the repeat parsed from the
        // head.
        QCOMPARE(bytesOf(sent.keyFunctions[button]), functionBytes(KeyMacro, button, repeat));
        bool ok = false;
        // The expected block comes from the same reader the page uses, so the file's parse and the
        // sent block must agree byte for byte.
        const MacroBlock expected = ReadMacroFileBlock("m", ok);
        QVERIFY(ok);
        QCOMPARE(bytesOf(sent.macroBlocks[button]), bytesOf(expected));
        // The bytes as the device took them: name, count (one more than the delay lines), the press and release of A.
        const QByteArray block = bytesOf(sent.macroBlocks[button]);
        // One length byte, a 30-byte name field (m plus 29 zeros) and the count byte make the
        // first 32 bytes.
        QCOMPARE(block.left(32), QByteArray("\x01m", 2) + QByteArray(29, '\0') + QByteArray(1, 2));
        // Events are 8 bytes each. The first carries key 0x04 and the 10 from the file's "10ms"
        // line, the second the release, and the third slot stays zero.
        QCOMPARE(block.mid(32, 24), QByteArray("\x00\x01\x04\x00\x0a\x00\x00\x00"
                                               "\x01\x01\x04\x00\x00\x00\x00\x00"
                                               "\x00\x00\x00\x00\x00\x00\x00\x00",
                                               24));
        // The global record is kept equal to what was sent.
        QCOMPARE(sent, CurrentDataMap());
        QCOMPARE(selector(button)->text(), Prefix + "m");
        QCOMPARE(page->ButtonType.at(button), int(KeyMacro));
        QCOMPARE(page->ButtonValue1.at(button), button);
        QCOMPARE(page->ButtonValue2.at(button), repeat);
        // Assigning leaves the clicked macro checked, unlike the closed panels.
        QVERIFY(macroButton("m")->isChecked()); // the macro stays checked in its group
        verifyPanelsClosed();
        // Online, so no offline notice is expected.
        QVERIFY(offline.isEmpty());
    }

    // Nothing is written when the block cannot be read or the device cannot take it; the panels close.
    void assignRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("UiMaySend clear") << "ui";
        QTest::newRow("file gone since the list was built") << "file";
        QTest::newRow("offline") << "offline";
        QTest::newRow("no selector checked") << "selection";
    }
    void assignRefused()
    {
        QFETCH(QString, fault);
        writeMacro("m", SavedMacro);
        rebuildList();
        // The "selection" case checks nothing; every other case checks selector 9.
        prepare(fault == "selection" ? -1 : 9);
        if (fault == "ui")
            UiMaySend = false;
        // The button was built from the file, which is now gone, so the click finds the name but
        // cannot read its block.
        if (fault == "file")
            QVERIFY(QFile::remove(MacroFolderPath() + "/m.ini"));
        // An unknown path puts the device offline; the click must produce one offline notice and
        // no write.
        if (fault == "offline")
            SetCurrentDevicePath("unplugged");
        QTest::mouseClick(macroButton("m"), Qt::LeftButton);
        QCOMPARE(sends(), 0);
        // Neither the record, the label nor the vector moves in any refused case.
        QCOMPARE(CurrentDataMap(), zeroRecord());
        QCOMPARE(selector(9)->text(), QString("was 9"));
        QCOMPARE(page->ButtonType.at(9), 1);
        QCOMPARE(offline, fault == "offline" ? QList<int>{0} : QList<int>{});
        verifyPanelsClosed();
    }

    // The device holds ten full macro blocks; an eleventh is refused, said, and nothing on the page claims it.
    void eleventhFullMacro()
    {
        // Ten buttons each hold a full block, filling the device's macro space before the eleventh
        // is tried.
        FlashDataMap held = zeroRecord();
        for (int b = 0; b < 10; ++b) {
            held.keyFunctions[b] = KeyFunction{KeyMacro, uint8_t(b), 1};
            held.macroBlocks[b] = fullBlock(char('a' + b));
        }
        SetCurrentDataMap(held);
        // A head of 1 followed by 70 press-and-delay pairs, a block as large as fullBlock.
        QByteArray text = "1\r\n";
        for (int i = 0; i < 70; ++i)
            text += "0x04 1 0\r\n1ms\r\n";
        writeMacro("full", text);
        rebuildList();
        prepare(10);
        // Records every dialog shown from here on.
        ModalRecorder modal;
        QTest::mouseClick(macroButton("full"), Qt::LeftButton);
        // The refusal is told to the user through the KeyNumberLimit dialog.
        QCOMPARE(modal.classNames(), QStringList{"KeyNumberLimit"});
        // The page did try one write, and the simulator refused it, so the refusal comes from the
        // device side.
        QCOMPARE(sends(), 1);
        QVERIFY(!HIDUsbSim::sentRecords().last().accepted);
        // After the refused write, the global record is still the ten-block one rather than the
        // attempted one.
        QCOMPARE(CurrentDataMap(), held);
        QCOMPARE(selector(10)->text(), QString("was 10"));
        QCOMPARE(page->ButtonType.at(10), 1);
        verifyPanelsClosed();
    }

    // The offline notice's loop rebuilds the list while the clicked macro button's handler still runs: the old
    // buttons leave the page's lists at once and are deleted only afterwards.
    void rebuildDuringOwnClick()
    {
        writeMacro("m", SavedMacro);
        writeMacro("n", SavedMacro);
        rebuildList();
        prepare(2);
        // Offline makes the click raise SigMouseOffLineo, whose handler runs the nested loop
        // below.
        SetCurrentDevicePath("unplugged");
        // The QPointer turns null once the button is deleted, which shows when that happens.
        QPointer<QToolButton> clicked = macroButton("m");
        // A snapshot of the old buttons, to prove afterwards that none of them is reused.
        const QList<QToolButton*> before = page->MacroButtons;
        bool checkedInside = false;
        const auto connection = connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [&] {
            // A nested loop stands in for a modal notice. It runs while the clicked button's own
            // handler is still on the stack.
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                // Rebuilds the list inside that loop. The clicked button must already be gone from
                // the list, the group and the layout, but must still exist.
                emit PostMsg::Instance()->SigAddMacroButton();
                QVERIFY(!page->MacroButtons.contains(clicked.data()));
                QVERIFY(!page->FunctionGroup->buttons().contains(clicked.data()));
                QCOMPARE(page->MacroLayout->indexOf(clicked.data()), -1);
                checkedInside = true;
                // The quit is queued behind the checks rather than run at once, so the checks
                // finish before the loop ends.
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
            });
            loop.exec();
        });
        QTest::mouseClick(clicked.data(), Qt::LeftButton);
        // Disconnected so later tests' offline notices do not run this loop.
        disconnect(connection);
        QVERIFY(checkedInside);
        QCOMPARE(offline, QList<int>{0});
        // Only after flushing deferred deletes is the old button destroyed; it lived through its
        // own click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(clicked.isNull());
        for (QToolButton* button : page->MacroButtons)
            QVERIFY(!before.contains(button));
        QVERIFY(macroButton("m") && macroButton("n"));
        // No stray buttons are left in the list widget beyond those the page tracks.
        QCOMPARE(page->MacroListWidget->findChildren<QToolButton*>().size(), page->MacroButtons.size());
        verifyPanelsClosed();
    }

    void macroOption_data()
    {
        QTest::addColumn<bool>("withMacros");
        QTest::newRow("with macros: the list") << true;
        QTest::newRow("without macros: the notice") << false;
    }
    void macroOption()
    {
        QFETCH(bool, withMacros);
        if (withMacros)
            writeMacro("m", SavedMacro);
        rebuildList();
        prepare(1);
        // Starts from page_4, so the click must move stackedWidget_2 either way.
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_4"));
        ModalRecorder modal;
        // A fixed page size makes the expected dialog position computable.
        page->resize(800, 600);
        // Runs while the dialog is up: the panel has already gone to page_9 before the notice
        // shows.
        modal.inspect = [&](QDialog&) {
            QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child("page_9"));
        };
        // With macros in the folder the macro panel opens; without any, the MakeMacro notice
        // appears instead.
        child<QAbstractButton>("DPI_10")->click();
        QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child(withMacros ? "page_5" : "page_9"));
        QCOMPARE(modal.classNames(), withMacros ? QStringList{} : QStringList{"MakeMacro"});
        if (!withMacros) {
            const ModalRecorder::Shown& shown = modal.shown.first();
            // The page's centre in global coordinates, minus half the dialog. For example, an
            // 800x600 page and a 400x200 dialog give (200, 200) from the page's corner.
            const QPoint centre =
                page->mapToGlobal(QPoint(0, 0))
                + QPoint((page->width() - shown.size.width()) / 2, (page->height() - shown.size.height()) / 2);
            // Then moved by (-50, -70), so that example lands at (150, 130) from the page's
            // top-left.
            QCOMPARE(shown.pos, centre + QPoint(-50, -70));
        }
        QCOMPARE(sends(), 0);
    }

    // Which selectors show a macro: the label without its leading prefix equals the name.
    void renameMatching_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix and name") << Prefix << Prefix + "m"
                                         << "m" << true;
        QTest::newRow("name alone") << Prefix << "m"
                                    << "m" << true;
        QTest::newRow("other case") << Prefix << Prefix + "M"
                                    << "m" << false;
        // Only one leading prefix is stripped, so the rest, itself starting with the prefix, must
        // equal the name.
        QTest::newRow("name starting with the prefix") << Prefix << Prefix + Prefix + "x" << Prefix + "x" << true;
        QTest::newRow("name ending with the prefix") << Prefix << Prefix + "x" + Prefix << "x" + Prefix << true;
        // The prefix must lead the label; one found inside it does not count, so "x" + Prefix +
        // "m" is not "xm".
        QTest::newRow("prefix inside the label only") << Prefix << "x" + Prefix + "m"
                                                      << "xm" << false;
        // With no prefix the whole label has to equal the name.
        QTest::newRow("empty prefix, whole label") << ""
                                                   << "m"
                                                   << "m" << true;
        QTest::newRow("empty prefix, label with a prefix") << "" << Prefix + "m"
                                                           << "m" << false;
    }
    void renameMatching()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        prepare(-1);
        // Set after prepare, which would otherwise put Prefix back.
        page->MacroPrefix = prefix;
        selector(3)->setText(label);
        // Button 3 holds macro m in the device, so a match has a block to rename and send.
        SetCurrentDataMap(macroRecord({3}));
        emit PostMsg::Instance()->SigMacroRename(name, "new");
        // A matched label becomes the prefix plus the new name even when it showed the bare name;
        // for example, "m" becomes Prefix + "new".
        QCOMPARE(selector(3)->text(), matches ? prefix + "new" : label);
        // One write for the one matching button, none otherwise.
        QCOMPARE(sends(), matches ? 1 : 0);
        // The neighbouring selector is never touched.
        QCOMPARE(selector(4)->text(), QString("was 4"));
    }

    // The block sent after a rename carries the new name alone, zero-filled, with its events kept.
    void renameBlock_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline: nothing, the labels name what the mouse holds") << false;
    }
    void renameBlock()
    {
        QFETCH(bool, online);
        prepare(-1);
        // An empty list gives the zero record, which the next lines build on by hand.
        FlashDataMap record = macroRecord({});
        record.keyFunctions[9] = KeyFunction{KeyMacro, 9, 254};
        // The long old name fills more of the name field than "new", which tests that the leftover
        // bytes are cleared.
        SetMacroBlockName(record.macroBlocks[9], "thirteen-byte");
        record.macroBlocks[9].count = 2;
        record.macroBlocks[9].events[0] = KeyEvent{0, 1, 0x04, 10};
        SetCurrentDataMap(record);
        selector(9)->setText(Prefix + "thirteen-byte");
        selector(5)->setText(Prefix + "thirteen-byte");
        // Button 5 is added as a second holder of the same name, set into the record before going
        // offline.
        record.keyFunctions[5] = KeyFunction{KeyMacro, 5, 1};
        SetMacroBlockName(record.macroBlocks[5], "thirteen-byte");
        SetCurrentDataMap(record);
        if (!online)
            SetCurrentDevicePath("unplugged");
        emit PostMsg::Instance()->SigMacroRename("thirteen-byte", "new");
        // Offline, the labels keep the old name, since the device was not changed.
        const QString label = Prefix + (online ? "new" : "thirteen-byte");
        QCOMPARE(selector(9)->text(), label);
        QCOMPARE(selector(5)->text(), label);
        if (!online) {
            QCOMPARE(sends(), 0);
            QCOMPARE(CurrentDataMap(), record);
            // One offline notice for each of the two matching buttons.
            QCOMPARE(offline, (QList<int>{0, 0}));
            return;
        }
        // One write per renamed button.
        QCOMPARE(sends(), 2);
        const FlashDataMap sent = lastSent();
        FlashDataMap expected = record;
        for (int b : {5, 9}) {
            // Expected block: length 3, all 30 name bytes zeroed, then "new"; count and events
            // stay as they were.
            expected.macroBlocks[b].nameLength = 3;
            std::memset(expected.macroBlocks[b].name, 0, 30);
            std::memcpy(expected.macroBlocks[b].name, "new", 3);
        }
        QCOMPARE(sent, expected);
        QCOMPARE(MacroBlockName(sent.macroBlocks[9]), QString("new"));
        // The rename does not touch the page's vectors.
        QCOMPARE(page->ButtonType, QVector<int>(12, 1)); // the vectors follow the next fill
    }

    // A macro saved while the mouse was away: the fill still brings the mouse's copy into the file, but first
    // keeps the user's version under a name both pages list, and says so once.
    void offlineEditKept()
    {
        // The user's edit uses key 0x05, where the mouse's block uses 0x04, so the two differ.
        const QByteArray edited = "1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n";
        writeMacro("m", edited);
        // m-1 already exists, so the kept copy must go to m-2.
        writeMacro("m-1", SavedMacro); // a name taken: the next suffix
        // A macro page exists so the test can check that it lists the kept copy too.
        Macro macroPage(nullptr);
        FlashDataMap record = macroRecord({3, 5});
        // The mouse's block: one press of 0x04 with no delay.
        for (int b : {3, 5})
            record.macroBlocks[b].events[0] = KeyEvent{0, 1, 0x04, 0};
        ModalRecorder modal;
        QString said;
        // Captures the text of the notice that names the kept copy.
        modal.inspect = [&](QDialog& dialog) { said = dialog.findChild<QLabel*>("label")->text(); };
        emit PostMsg::Instance()->SigUpDataButtonUIC(record);
        // The fill writes the mouse's copy: the head line ends in CRLF, the event line in LF, and
        // no delay line appears for a zero delay.
        QCOMPARE(TestFiles::read(MacroFolderPath() + "/m.ini"), QByteArray("1\r\n0x04 1 0\n"));
        // The user's edit survives unchanged under the first free name.
        QCOMPARE(TestFiles::read(MacroFolderPath() + "/m-2.ini"), edited);
        QCOMPARE(TestFiles::read(MacroFolderPath() + "/m-1.ini"), SavedMacro);
        QVERIFY(!DialogProbe::child<QListWidget>(&macroPage, "listWidgetHong")->findItems("m-2", Qt::MatchExactly).isEmpty());
        QVERIFY(macroButton("m-2"));
        // QTRY is used because the notice can appear only after the event loop runs.
        QTRY_COMPARE(modal.classNames(), QStringList{"UpDateWarning"});
        QVERIFY(said.contains("m-2"));
        // The file now holds the mouse's copy: a second fill keeps nothing.
        emit PostMsg::Instance()->SigUpDataButtonUIC(record);
        QCOMPARE(TestFiles::filesUnder(MacroFolderPath()), (QStringList{"m-1.ini", "m-2.ini", "m.ini"}));
    }

    // A file other than the mouse's copy is an edit the mouse never received only when the mouse did not hold
    // it either when the device was last left (its cached image, written in an earlier run). An edit with no
    // free name left for its copy stays in its file, and the macro page adds nothing to it.
    void fillKeepsOnlyEdits_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A cached image marks what the mouse held when the device was last left; 0 writes none.
        QTest::addColumn<int>("cachedCode"); // the key of the cached image's block m; 0: no cached image
        QTest::addColumn<int>("taken");      // m-1 to m-<taken> exist already
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QByteArray>("after");
        const QByteArray edited = "1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n";
        const QByteArray filled = "1\r\n0x04 1 0\n";
        // No cached image and a file that differs from the mouse's copy: it is an edit, kept as
        // m-1.
        QTest::newRow("an edit") << edited << 0 << 0 << "m-1" << filled;
        // The file equals the cached image's block (key 0x05 with a 10 delay), so it is the
        // earlier fill's copy and is not kept.
        QTest::newRow("the copy a fill wrote in an earlier run")
            << QByteArray("1\r\n0x05 1 0\n10ms\n0x05 1 1\n") << 0x05 << 0 << "" << filled;
        // The cached image held 0x06, so the 0x05 file differs from both the mouse and the cache:
        // it is kept.
        QTest::newRow("an edit of the earlier run's copy") << edited << 0x06 << 0 << "m-1" << filled;
        // With m-1 to m-99 already taken, the row expects no copy, and m.ini keeps the edit.
        QTest::newRow("an edit, no free name left") << edited << 0 << 99 << "" << edited;
    }
    void fillKeepsOnlyEdits()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, cachedCode);
        QFETCH(int, taken);
        QFETCH(QString, kept);
        QFETCH(QByteArray, after);
        writeMacro("m", file);
        // The expected listing: m.ini, the taken names, and the kept copy if any, sorted to match
        // filesUnder.
        QStringList files{"m.ini"};
        for (int n = 1; n <= taken; ++n) {
            writeMacro(QStringLiteral("m-%1").arg(n), SavedMacro);
            files << QStringLiteral("m-%1.ini").arg(n);
        }
        if (!kept.isEmpty())
            files << kept + ".ini";
        files.sort();
        FlashDataMap record = macroRecord({3, 5});
        for (int b : {3, 5})
            record.macroBlocks[b].events[0] = KeyEvent{0, 1, 0x04, 0};
        // Writes a cached image for the selected cache name. Its block m at button 3 has a press
        // with delay 10 and a release of the row's key.
        if (cachedCode) {
            FlashDataMap cached = macroRecord({3});
            cached.macroBlocks[3].count = 2;
            cached.macroBlocks[3].events[0] = KeyEvent{0, 1, uint16_t(cachedCode), 10};
            cached.macroBlocks[3].events[1] = KeyEvent{1, 1, uint16_t(cachedCode), 0};
            SetSelectedCacheName(DeviceCacheName(0x112B));
            // The cache file's folder may not exist yet in the fresh data home.
            QVERIFY(QDir().mkpath(QFileInfo(DeviceCacheFile(SelectedCacheName())).path()));
            WriteDeviceInfoFile(SelectedCacheName(), cached);
        }
        Macro macroPage(nullptr);
        ModalRecorder modal;
        QStringList said;
        modal.inspect = [&](QDialog& dialog) { said << dialog.findChild<QLabel*>("label")->text(); };
        // The fill runs with the macro page alive, so its list sees any copy.
        emit PostMsg::Instance()->SigUpDataButtonUIC(record);
        QCOMPARE(TestFiles::read(MacroFolderPath() + "/m.ini"), after);
        QCOMPARE(TestFiles::filesUnder(MacroFolderPath()), files);
        // A kept copy holds the file's original bytes.
        if (!kept.isEmpty())
            QCOMPARE(TestFiles::read(MacroFolderPath() + "/" + kept + ".ini"), file);
        // Lets a queued notice show before the recorded texts are compared.
        QCoreApplication::processEvents();
        // One notice naming the kept copy through MacroKeptText, or none when nothing was kept.
        QCOMPARE(said, kept.isEmpty() ? QStringList() : QStringList{page->MacroKeptText.arg(kept)});
        // A fill only reads the device; it writes nothing back.
        QCOMPARE(sends(), 0);
    }

    // A changed repeat value re-sends the blocks with value 2 from the file; type and value 1 stay.
    void repeatUpdate_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("value2");
        QTest::newRow("count 17") << QByteArray("17\r\n") << 17;
        QTest::newRow("head that is no number") << QByteArray("abc\r\n") << 0;
        // 257 stored in a byte keeps its low 8 bits: 257 - 256 = 1.
        QTest::newRow("low 8 bits") << QByteArray("257\r\n") << 1;
        // Without a file the value becomes 0, yet both buttons are still re-sent.
        QTest::newRow("no file") << QByteArray() << 0;
    }
    void repeatUpdate()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, value2);
        // Only the head line is written; that is enough for a repeat change.
        if (!head.isEmpty())
            writeMacro("m", head);
        prepare(-1);
        FlashDataMap record = macroRecord({2, 7});
        // Value 1 differs from the index at button 7; the update must leave it as the device holds
        // it.
        record.keyFunctions[7].value1 = 3; // whatever the device holds stays
        SetCurrentDataMap(record);
        // Buttons are chosen by label, so both selectors show the macro.
        selector(2)->setText(Prefix + "m");
        selector(7)->setText(Prefix + "m");
        // Kind 1 re-sends each labelled button with the new value2, one write each.
        emit PostMsg::Instance()->SigUpDataMacro("m", 1);
        QCOMPARE(sends(), 2);
        FlashDataMap expected = record;
        expected.keyFunctions[2].value2 = uint8_t(value2);
        expected.keyFunctions[7].value2 = uint8_t(value2);
        QCOMPARE(lastSent(), expected);
        // Kind 2 is expected to cause no write.
        emit PostMsg::Instance()->SigUpDataMacro("m", 2); // no such change
        QCOMPARE(sends(), 2);
    }

    // Changed events: after the wait, one download request per button that showed the macro when the save came.
    void eventsUpdate()
    {
        prepare(-1);
        // Button 8 shows the bare name, which still matches; button 6 shows another macro.
        selector(1)->setText(Prefix + "m");
        selector(8)->setText("m");
        selector(6)->setText(Prefix + "other");
        QSignalSpy downloads(PostMsg::Instance(), &PostMsg::SigMacroDownLoadData);
        // A label changed during the wait does not change which buttons are asked for.
        QTimer::singleShot(0, this, [&] {
            QCOMPARE(downloads.count(), 0);
            selector(1)->setText("relabelled");
            selector(6)->setText(Prefix + "m");
        });
        // Kind 0 waits, then asks for one download per button chosen when the signal came.
        emit PostMsg::Instance()->SigUpDataMacro("m", 0);
        QCOMPARE(downloads.count(), 2);
        // Each request carries the macro name and the button index, here 1 then 8.
        QCOMPARE(downloads.at(0), (QVariantList{"m", 1}));
        QCOMPARE(downloads.at(1), (QVariantList{"m", 8}));
        // Downloads are requested by signal; no record is written directly.
        QCOMPARE(sends(), 0);
    }

    // Deleting a macro gives each button that showed it its factory function through its row's option.
    void restoreFactory_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("function");
        QTest::newRow("0 left") << 0 << "LeftKey_3" << functionBytes(1, 1, 0);
        QTest::newRow("1 right") << 1 << "RightKey_3" << functionBytes(1, 2, 0);
        QTest::newRow("2 middle") << 2 << "MidKey" << functionBytes(1, 4, 0);
        QTest::newRow("3 back") << 3 << "BackKey_2" << functionBytes(1, 8, 0);
        QTest::newRow("4 forward") << 4 << "ForWardKey" << functionBytes(1, 16, 0);
        QTest::newRow("5 DPI cycle") << 5 << "VolumeUp_8" << functionBytes(2, 1, 0);
        QTest::newRow("6 DPI up") << 6 << "VolumeUp_9" << functionBytes(2, 2, 0);
        QTest::newRow("7 DPI down") << 7 << "VolumeUp_10" << functionBytes(2, 3, 0);
        QTest::newRow("8 report rate") << 8 << "DPI_2" << functionBytes(7, 0, 0);
        QTest::newRow("9 report rate") << 9 << "DPI_2" << functionBytes(7, 0, 0);
        // Button 10's factory function carries nonzero value1 and value2, and the row name says no
        // dialog is involved.
        QTest::newRow("10 fire key before any dialog") << 10 << "DPI_6" << functionBytes(4, 10, 3);
        QTest::newRow("11 none") << 11 << "DPI_5" << functionBytes(0, 0, 0);
    }
    void restoreFactory()
    {
        QFETCH(int, button);
        QFETCH(QString, option);
        QFETCH(QByteArray, function);
        CatalogueFixture catalogue;
        // One model, whose KeyParam1 to KeyParam7 all start with 0x01. Since only "0x05" marks a
        // key default, every button falls back to its factory function.
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        for (int k = 1; k <= 7; ++k)
            text.drive(1, QString("KeyParam%1").arg(k), "0x01,0x01,0x00");
        QVERIFY(catalogue.load(text));
        prepare(-1);
        SetCurrentDataMap(macroRecord({button}));
        selector(button)->setText(Prefix + "m");
        // Clears every option's check, so a later isChecked proves the restore checked the option
        // itself.
        page->ClearOptionChecks();
        // The delete names the macro by its label, prefix included.
        emit PostMsg::Instance()->SigDeleteMacroButton(Prefix + "m");

        const FlashDataMap sent = lastSent();
        QCOMPARE(sends(), 2); // the option's own write, then the whole record once more
        QCOMPARE(bytesOf(sent.keyFunctions[button]), function);
        // The key record is zeroed in full: 52 bytes, the size of one KeyRecord.
        QCOMPARE(bytesOf(sent.keyRecords[button]), QByteArray(52, '\0'));
        // The macro block itself is left as it was; only the function and key record change.
        QCOMPARE(bytesOf(sent.macroBlocks[button]), bytesOf(macroRecord({button}).macroBlocks[button]));
        QCOMPARE(sent, CurrentDataMap());
        QCOMPARE(selector(button)->text(), child<QAbstractButton>(option)->text());
        QVERIFY(child<QAbstractButton>(option)->isChecked());
        // The vectors take the function's bytes; uchar keeps values above 127 positive.
        QCOMPARE(page->ButtonType.at(button), int(function.at(0)));
        QCOMPARE(page->ButtonValue1.at(button), int(uchar(function.at(1))));
        QCOMPARE(page->ButtonValue2.at(button), int(uchar(function.at(2))));
        verifyNoSelection();
        verifyPanelsClosed();
        QVERIFY(offline.isEmpty());
    }

    // A key default of the catalogue, KeyParam<k> for button k - 1, where item 0 is exactly "0x05".
    void restoreKeyDefault_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QByteArray>("keyRecord");
        QTest::addColumn<QString>("label"); // an option's object name, or "=" + the label itself
        const QByteArray media = [] {
            // Expected key record for a media key default whose code is E9.
            KeyRecord record = MakeMediaRecord(0x00, 0xE9);
            return bytesOf(record);
        }();
        const QByteArray zero(52, '\0');
        QTest::newRow("three items, E9") << 1 << "0x05,0x00,E9" << functionBytes(5, 0, 0) << media << "VolumeDown";
        // "E9" and "0xE9" are both read as the same code, and the middle item does not change the
        // result.
        QTest::newRow("three items, 0xE9") << 1 << "0x05,1,0xE9" << functionBytes(5, 0, 0) << media << "VolumeDown";
        // A fourth item is read as a key combination, and the selector shows that text itself.
        QTest::newRow("four items, two keys") << 0 << "0x05,0x00,0x00,Ctrl+A" << functionBytes(5, 0, 0)
                                              << bytesOf(ParseKeyCombination("Ctrl+A")) << "=Ctrl+A";
        // Only the exact text "0x05" counts: "0X05" and "0x5" fall back to the factory function.
        QTest::newRow("0X05 is no key default") << 2 << "0X05,0x00,E9" << functionBytes(1, 4, 0) << zero << "MidKey";
        QTest::newRow("0x5 is no key default") << 2 << "0x5,0x00,E9" << functionBytes(1, 4, 0) << zero << "MidKey";
        // Too few items, or a code not in the table, leaves the macro in place.
        QTest::newRow("two items keep the macro")
            << 3 << "0x05,E9" << functionBytes(6, 3, 1) << zero << "=" + Prefix + "m";
        QTest::newRow("a code not in the table keeps the macro")
            << 4 << "0x05,0,183" << functionBytes(6, 4, 1) << zero << "=" + Prefix + "m";
        // Button 6 is the seventh, beyond the buttons that take a key default, so it gets its
        // factory function.
        QTest::newRow("no key default past the sixth button")
            << 6 << "0x05,0x00,E9" << functionBytes(2, 2, 0) << zero << "VolumeUp_9";
    }
    void restoreKeyDefault()
    {
        QFETCH(int, button);
        QFETCH(QString, value);
        QFETCH(QByteArray, function);
        QFETCH(QByteArray, keyRecord);
        QFETCH(QString, label);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(
            CatalogueText::models({HIDUsbSim::Model1Mid}).drive(1, QString("KeyParam%1").arg(button + 1), value)));
        prepare(-1);
        SetCurrentDataMap(macroRecord({button}));
        selector(button)->setText(Prefix + "m");
        emit PostMsg::Instance()->SigDeleteMacroButton(Prefix + "m");

        const FlashDataMap sent = lastSent();
        QCOMPARE(bytesOf(sent.keyFunctions[button]), function);
        QCOMPARE(bytesOf(sent.keyRecords[button]), keyRecord);
        QCOMPARE(sent, CurrentDataMap());
        // The label column names either an option, whose text is expected, or the text itself
        // after "=".
        const QString shown = label.startsWith('=') ? label.mid(1) : child<QAbstractButton>(label)->text();
        QCOMPARE(selector(button)->text(), shown);
        // A kept macro leaves the vector at the 1 that prepare set.
        QCOMPARE(page->ButtonType.at(button), function.at(0) == KeyMacro ? 1 : int(function.at(0)));
        verifyNoSelection();
        verifyPanelsClosed();
    }

    // Every selector whose label, zero characters removed, equals the deleted macro's label exactly is restored,
    // each by its own write; then the whole record goes out once more, also when none matched.
    void restoreSeveral_data()
    {
        QTest::addColumn<QList<int>>("labelled");
        QTest::addColumn<bool>("zeroes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("restored");
        QTest::newRow("two selectors") << QList<int>{2, 0} << false << Prefix + "m" << QList<int>{0, 2};
        // The labels carry NUL characters around the name; removed, they match.
        QTest::newRow("zero characters removed") << QList<int>{4} << true << Prefix + "m" << QList<int>{4};
        QTest::newRow("no match") << QList<int>{} << false << Prefix + "m" << QList<int>{};
        // Matching is case-sensitive, so nothing is restored.
        QTest::newRow("other case") << QList<int>{0} << false << Prefix + "M" << QList<int>{};
    }
    void restoreSeveral()
    {
        QFETCH(QList<int>, labelled);
        QFETCH(bool, zeroes);
        QFETCH(QString, name);
        QFETCH(QList<int>, restored);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({HIDUsbSim::Model1Mid})));
        // Selector 5 starts checked, so the selection must be cleared by the delete.
        prepare(5);
        const FlashDataMap record = macroRecord({0, 2, 4});
        SetCurrentDataMap(record);
        for (int b : labelled)
            selector(b)->setText(zeroes ? Prefix + QChar(0) + "m" + QChar(0) : Prefix + "m");
        emit PostMsg::Instance()->SigDeleteMacroButton(name);
        // One write per restored selector plus the final whole record, which goes out even when
        // nothing matched.
        QCOMPARE(sends(), restored.size() + 1);
        const FlashDataMap sent = lastSent();
        QCOMPARE(sent, CurrentDataMap());
        for (int b : {0, 2, 4}) {
            const bool back = restored.contains(b);
            // Restored buttons get a mouse-button function with a zeroed key record; the others
            // keep the macro and their key record.
            QCOMPARE(sent.keyFunctions[b].type, uint8_t(back ? KeyMouseButton : KeyMacro));
            QCOMPARE(bytesOf(sent.keyRecords[b]), back ? QByteArray(52, '\0') : bytesOf(record.keyRecords[b]));
        }
        verifyNoSelection();
        verifyPanelsClosed();
    }

    // Offline: the button keeps its label and vectors, still loses its key record, and the record goes out at the
    // end all the same; before the device's image arrived nothing goes out.
    void restoreOffline()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({HIDUsbSim::Model1Mid})));
        prepare(-1);
        SetCurrentDataMap(macroRecord({1}));
        selector(1)->setText(Prefix + "m");
        // Offline, the restore cannot be shown as done on the device.
        SetCurrentDevicePath("unplugged");
        emit PostMsg::Instance()->SigDeleteMacroButton(Prefix + "m");
        QCOMPARE(offline, QList<int>{0});
        QCOMPARE(selector(1)->text(), Prefix + "m");
        QCOMPARE(page->ButtonType.at(1), 1);
        // Even offline, the whole record goes out once at the end, with button 1's key record
        // cleared and its macro function kept.
        QCOMPARE(sends(), 1);
        FlashDataMap expected = macroRecord({1});
        std::memset(&expected.keyRecords[1], 0, sizeof(KeyRecord));
        QCOMPARE(lastSent(), expected);
        QCOMPARE(CurrentDataMap(), expected);

        // A fresh log and an image not yet arrived: back online, the same delete then writes
        // nothing.
        HIDUsbSim::clearSentRecords();
        RecordLoaded = false;
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        emit PostMsg::Instance()->SigDeleteMacroButton(Prefix + "m");
        QCOMPARE(sends(), 0);
    }

    // The shipped catalogue gives a model a key default, so deleting a macro can put a key back.
    void restoreWithShippedCatalogue()
    {
        // The real catalogue, so the test depends on its data holding a 3- or 4-item key default
        // for some model.
        const Catalogue catalogue = Catalogue::load();
        int model = -1;
        int k = 0;
        // Stops at the first model and key with such a default; key k belongs to button k - 1.
        for (int m = 0; m < catalogue.size() && model < 0; ++m) {
            for (int key = 1; key <= CatalogueModel::KeyParamCount && model < 0; ++key) {
                const int items = catalogue.model(m).keyDefault(key).size();
                if (catalogue.model(m).hasKeyDefault(key) && (items == 3 || items == 4)) {
                    model = m;
                    k = key;
                }
            }
        }
        QVERIFY(model >= 0);
        // Makes that model the current device's, and sets it back to 0 after the delete so later
        // tests see model 0.
        EditCurrentDeviceInfo([model](DeviceAllInfo& info) { info.driveIndex = model; });
        prepare(-1);
        SetCurrentDataMap(macroRecord({k - 1}));
        selector(k - 1)->setText(Prefix + "m");
        emit PostMsg::Instance()->SigDeleteMacroButton(Prefix + "m");
        EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.driveIndex = 0; });
        const FlashDataMap sent = lastSent();
        // A key default gives a key-combination function with zero values and a non-empty key
        // record.
        QCOMPARE(bytesOf(sent.keyFunctions[k - 1]), functionBytes(KeyCombination, 0, 0));
        QVERIFY(sent.keyRecords[k - 1].count > 0);
        QCOMPARE(page->ButtonType.at(k - 1), int(KeyCombination));
        QVERIFY(selector(k - 1)->text() != Prefix + "m");
    }

    // A delete on the macro page whose file stays says so, and the macro stays everywhere: listed, on its
    // button, in the mouse. Once the file can go, the same delete gives the button its default back.
    void failedDeleteKeepsTheMacro_data()
    {
        QTest::addColumn<bool>("readOnlyFolder"); // else a folder with a file in it where the macro's file was
        QTest::newRow("read-only macro folder") << true;
        QTest::newRow("a folder in the file's place") << false;
    }
    void failedDeleteKeepsTheMacro()
    {
        QFETCH(bool, readOnlyFolder);
        // In the read-only case, FullDisk supplies a folder that can be made read-only, and
        // DataHome moves the data home there. init then reruns so the macro folder exists in it.
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<DataHome> home;
        if (readOnlyFolder) {
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            home = std::make_unique<DataHome>(disk->path());
            init();
        }
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({HIDUsbSim::Model1Mid})));
        prepare(-1);
        SetCurrentDataMap(macroRecord({1}));
        selector(1)->setText(Prefix + "m");
        writeMacro("m", SavedMacro);
        writeMacro("n", SavedMacro);
        Macro macroPage(nullptr);
        // The selector is labelled Prefix + m and the restore matches labels exactly, so the macro
        // page is given the same prefix.
        macroPage.MacroReal = Prefix;
        auto* macros = DialogProbe::child<QListWidget>(&macroPage, "listWidgetHong");
        const auto listed = [macros] {
            QStringList names;
            for (int row = 0; row < macros->count(); ++row)
                names << macros->item(row)->text();
            return names;
        };
        QCOMPARE(listed(), (QStringList{"m", "n"}));
        // Row 0 is m, the macro to delete.
        macros->setCurrentRow(0);
        const QString path = MacroFolderPath() + "/m.ini";
        if (readOnlyFolder) {
            // Either the folder turns read-only, or m.ini becomes a non-empty folder; both make
            // the file's removal fail.
            QVERIFY(disk->makeReadOnly());
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
            QVERIFY(TestFiles::write(path + "/inside", "kept"));
        }
        ModalRecorder modal;
        // Confirms the delete through that dialog's NewHong button.
        modal.answer("DeleteConfirm", "NewHong");
        QTest::mouseClick(DialogProbe::child<QWidget>(&macroPage, "DeleteHong"), Qt::LeftButton);
        // After the confirmation, an ExeIsRun dialog reports the failure.
        QCOMPARE(modal.classNames(), (QStringList{"DeleteConfirm", "ExeIsRun"}));
        QVERIFY2(modal.shown.last().label.startsWith("The macro could not be deleted\n"),
                 qPrintable(modal.shown.last().label));
        // The failed delete leaves the file, the list row and selection, the selector label and
        // the device record all unchanged.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(listed(), (QStringList{"m", "n"}));
        QCOMPARE(macros->currentRow(), 0);
        QCOMPARE(selector(1)->text(), Prefix + "m");
        QCOMPARE(sends(), 0);
        QCOMPARE(CurrentDataMap(), macroRecord({1}));

        // Undoes the obstacle so that the same delete can now succeed.
        if (readOnlyFolder)
            QVERIFY(disk->makeWritable());
        else
            QVERIFY(QDir(path).removeRecursively() && TestFiles::write(path, SavedMacro));
        modal.clear();
        QTest::mouseClick(DialogProbe::child<QWidget>(&macroPage, "DeleteHong"), Qt::LeftButton);
        // Only the confirmation shows this time.
        QCOMPARE(modal.classNames(), QStringList{"DeleteConfirm"});
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(listed(), QStringList{"n"});
        // Button 1 gets its factory option's label and a mouse-button function on the device.
        QCOMPARE(selector(1)->text(), child<QAbstractButton>("RightKey_3")->text());
        QCOMPARE(lastSent().keyFunctions[1].type, uint8_t(KeyMouseButton));
    }

    // A selector hidden past the catalogue's buttons with a label left from an earlier device: the device
    // is written, the page's vectors of KeyNumber entries are not touched.
    void restoreHiddenStaleSelector()
    {
        CatalogueFixture catalogue;
        // The model has six buttons, so selectors past the sixth are hidden.
        QVERIFY(catalogue.load(CatalogueText::models({HIDUsbSim::Model1Mid}).drive(1, "KeyNumber", "6")));
        prepare(-1);
        // The vectors are sized to the six buttons, so an entry for button 8 does not exist.
        page->ButtonType = QVector<int>(6, 1);
        page->ButtonValue1 = QVector<int>(6, 1);
        page->ButtonValue2 = QVector<int>(6, 0);
        SetCurrentDataMap(macroRecord({8}));
        // Selector 8 is hidden yet carries a macro label, left over as if from an earlier device.
        QVERIFY(selector(8)->isHidden());
        selector(8)->setText(Prefix + "m");
        emit PostMsg::Instance()->SigDeleteMacroButton(Prefix + "m");
        // The device still gets button 8's factory function, through the option's write and then
        // the whole record.
        QCOMPARE(bytesOf(lastSent().keyFunctions[8]), functionBytes(7, 0, 0));
        QCOMPARE(sends(), 2);
        // The six-entry vectors come out unchanged in both size and values.
        QCOMPARE(page->ButtonType, QVector<int>(6, 1));
        QCOMPARE(page->ButtonValue1, QVector<int>(6, 1));
        QCOMPARE(page->ButtonValue2, QVector<int>(6, 0));
    }
};

// Runs this class's slots as tests. The moc include is needed because the Q_OBJECT class is
// declared in this source file.
VVM_TEST_MAIN(TestButtoninterfaceMacros)
#include "TestButtoninterfaceMacros.moc"
