/*
 * Drives a shown Buttoninterface page against a simulated HID cable and checks how its twelve
 * selector buttons turn each button's stored function into the visible lists. Each row sets the
 * page's ButtonType and ButtonValue1 vectors and the current flash record, then clicks a selector,
 * option or marker, or sends a mouse press. It then compares the current pages of both stacked
 * widgets, the checked buttons of SelectorGroup, OptionGroup and FunctionGroup, and the scroll bar
 * positions. init restores a factory page before every test and cleanup checks that nothing was
 * written to the device. initTestCase must run first, since it selects the cable, creates the
 * macro files and shows the page that every test uses.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <cstring>

namespace
{
    // Object names of the selector buttons in button order: entry i names the selector that reads
    // index i of ButtonType, as selectorRows checks row by row. factoryPage also uses them as the
    // selectors' labels.
    const char* const Selectors[12] = {"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
                                       "Button7", "Button8",  "Button9", "Button10", "Button11",   "Button12"};

} // namespace

// One page instance is shared by every slot, so each test depends on init undoing what the
// previous test changed: checks, current stacked pages, labels and vector contents.
class TestButtoninterfaceSelectors : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase; null before the first and after the
    // second.
    Buttoninterface* page = nullptr;
    // Stays -1 until SimDevices::selectPid succeeds; init turns it into the current device path
    // for every test.
    int cableHandle = -1;
    // Each index emitted by PostMsg::SigMouseOffLineo, appended by the lambda connected in
    // initTestCase and emptied in init, so markers sees only its own emissions.
    QList<int> offline;

    // Looks up a descendant of the page by object name; T defaults to QWidget for callers that
    // only need geometry or identity.
    template <typename T = QWidget> T* child(const QString& name) const
    {
        return DialogProbe::child<T>(page, name);
    }
    QScrollBar* scrollOf(const char* area) const
    {
        // Only the vertical bar matters, because every list here scrolls up and down.
        return child<QScrollArea>(area)->verticalScrollBar();
    }
    // The form's lists are hardly taller than their views: a wide range shows the position the page asks for.
    QScrollBar* widened(const char* area) const
    {
        QScrollBar* bar = scrollOf(area);
        // With the range at 0..1000, neither setValue nor the page clamps the value, so tests read
        // the exact position the page asks for. cleanup's layout request gives the bar its real
        // range back.
        bar->setRange(0, 1000);
        return bar;
    }
    QString current(const char* stack) const
    {
        // Returns the object name of the page on top, for example "page" for the closed function
        // list or "page_2" for the open one.
        return child<QStackedWidget>(stack)->currentWidget()->objectName();
    }
    QString checkedIn(const QButtonGroup* group) const
    {
        // Returns an empty string when nothing is checked, so a comparison with QString() checks
        // that the group has no checked button.
        return group->checkedButton() ? group->checkedButton()->objectName() : QString();
    }
    QString checkedSelector() const
    {
        return checkedIn(page->SelectorGroup);
    }

    void releaseSelection()
    {
        // An exclusive group will not let its last checked button be unchecked, so exclusivity is
        // switched off while every selector is cleared and then switched back on.
        page->SelectorGroup->setExclusive(false);
        for (QAbstractButton* selector : page->SelectorGroup->buttons())
            selector->setChecked(false);
        page->SelectorGroup->setExclusive(true);
    }

    // Twelve factory functions, every selector labelled with its own name.
    void factoryPage()
    {
        // Per the decode table, index 0 (type 1, value 1) is the left click. Indices 8 and 9 share
        // type 7, and index 11 has type 0.
        page->ButtonType = {1, 1, 1, 1, 1, 2, 2, 2, 7, 7, 4, 0};
        page->ButtonValue1 = {1, 2, 4, 8, 16, 1, 2, 3, 0, 0, 10, 0};
        // All twelve entries exist in each vector, so every selector has an entry to read unless a
        // test shrinks the vectors.
        page->ButtonValue2 = QVector<int>(12, 0);
        // Labels equal the object names, so no selector reads "Left" until leftClickRule sets one.
        for (const char* name : Selectors)
            child<QAbstractButton>(name)->setText(name);
        releaseSelection();
        // Clears the option and function lists the same way as releaseSelection, so a check after
        // a click can only come from that click.
        for (QButtonGroup* group : {page->OptionGroup, page->FunctionGroup}) {
            group->setExclusive(false);
            for (QAbstractButton* option : group->buttons())
                option->setChecked(false);
            group->setExclusive(true);
        }
        // "page" is the closed function list and "page_9" is the panel shown when no sub-list is
        // open.
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page"));
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_9"));
        // This marker style lets tests tell whether a click rewrote the style of the selector
        // list's scroll bar; every opening replaces it with a width rule.
        scrollOf("scrollArea_11")->setStyleSheet("before");
    }

private Q_SLOTS:
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
        // Selects the first cable model; its handle supplies the device path that init makes
        // current.
        cableHandle = SimDevices::selectPid(HIDUsbSim::CablePidModel1);
        QVERIFY(cableHandle >= 0);
        // The macro folder is emptied and then recreated, so the macro list holds exactly the ten
        // files made below.
        QDir(MacroFolderPath()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        // Enough macros to scroll the macro list.
        for (int i = 1; i <= 10; ++i) {
            // The number is padded to two digits with zeros, so i = 3 gives "m03.ini" and i = 10
            // gives "m10.ini". Each file is opened once for writing, which creates it empty, and
            // is closed when it goes out of scope.
            QFile file(MacroFolderPath() + QStringLiteral("/m%1.ini").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        page = new Buttoninterface(nullptr);
        // The page is shown and exposed, so visibleRegion, mapToGlobal and isVisible in later
        // tests describe a real window.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        // The lambda takes this test object as its context, so the connection ends when the test
        // object is destroyed.
        connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [this](int i) { offline << i; });
    }
    void cleanupTestCase()
    {
        delete page;
    }
    void init()
    {
        offline.clear();
        // The process state is reset before the device path and data map are set, so those
        // settings are the ones the test starts from.
        ResetProcessState();
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        // The all-zero record gives every button an empty key record; tests that need key events
        // build their own.
        SetCurrentDataMap(zeroRecord());
        page->SensorModelName.clear();
        page->MacroPrefix.clear();
        factoryPage();
        // The simulator's call and record logs are cleared after factoryPage, so cleanup's check
        // of sent records sees only what the test itself caused.
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }
    void cleanup()
    {
        // This check runs after every test, so any slot that makes the page send a record fails
        // there.
        QVERIFY(HIDUsbSim::sentRecords().isEmpty()); // nothing here writes to the device
        // The lists take their own ranges again.
        for (QScrollArea* list : page->findChildren<QScrollArea*>()) {
            // A layout request makes each scroll area work out its bar's range again from its
            // contents, which undoes widened.
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(list, &relayout);
        }
    }

    // Opening a selector shows its button's function. An empty option column means the earlier check
    // stays; a scroll of -1 means that list is not scrolled. A list scrolls 15 px a row of its table, moved to
    // the nearest place where its top edge cuts no option and the checked one shows whole.
    void decode_data()
    {
        // type and value go into button 3, which is TopMusic. eventKind and eventCode become that
        // button's first key event. first and second are the expected checks in OptionGroup and
        // FunctionGroup, and the three scroll columns belong to scrollArea_4, scrollArea_10 and
        // scrollArea_3 in that order.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("eventKind");
        QTest::addColumn<int>("eventCode");
        QTest::addColumn<QString>("functionPage");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("functionScroll");
        QTest::addColumn<int>("dpiLockScroll");
        QTest::addColumn<int>("mediaScroll");
        // Type 0 checks DPI_5 and scrolls the function list to 139, while the value 7 plays no
        // part.
        QTest::newRow("no function") << 0 << 7 << 0 << 0 << "page_2"
                                     << "page_9"
                                     << "DPI_5"
                                     << "" << 139 << 0 << -1;
        QTest::newRow("left button") << 1 << 1 << 0 << 0 << "page_2"
                                     << "page_9"
                                     << "LeftKey_3"
                                     << "" << 0 << 0 << -1;
        QTest::newRow("forward") << 1 << 16 << 0 << 0 << "page_2"
                                 << "page_9"
                                 << "ForWardKey"
                                 << "" << 60 << 0 << -1;
        // 32 matches no mouse option, so the preset DPI_10 stays checked and the function list
        // goes back to 0.
        QTest::newRow("mouse value 32: no option") << 1 << 32 << 0 << 0 << "page_2"
                                                   << "page_9"
                                                   << ""
                                                   << "" << 0 << 0 << -1;
        // Type 2 opens the DPI switch panel page_7, and value 3 picks its option VolumeUp_10.
        // Value 4 in the next row opens the same panel with no sub-option checked.
        QTest::newRow("DPI down") << 2 << 3 << 0 << 0 << "page_2"
                                  << "page_7"
                                  << "DPI_7"
                                  << "VolumeUp_10" << 195 << 0 << -1;
        QTest::newRow("DPI switch 4: no sub-option") << 2 << 4 << 0 << 0 << "page_2"
                                                     << "page_7"
                                                     << "DPI_7"
                                                     << "" << 195 << 0 << -1;
        QTest::newRow("scroll right") << 3 << 2 << 0 << 0 << "page_2"
                                      << "page_4"
                                      << "DPI_11"
                                      << "VolumeDown_2" << 144 << 0 << -1;
        QTest::newRow("fire key") << 4 << 30 << 0 << 0 << "page_2"
                                  << "page_9"
                                  << "DPI_6"
                                  << "" << 112 << 0 << -1;
        // Event kind 1 with any code is decoded as a combination (DPI_8); the media list is set to
        // 0 and the DPI lock list is left at 30.
        QTest::newRow("keyboard usage 0x21: a combination") << 5 << 0 << 1 << 0x21 << "page_2"
                                                            << "page_9"
                                                            << "DPI_8"
                                                            << "" << 117 << -1 << 0;
        QTest::newRow("volume down") << 5 << 0 << 2 << 0xEA << "page_2"
                                     << "page_3"
                                     << "DPI_12"
                                     << "VolumeDown_4" << 248 << -1 << 112;
        // 0x022A and 0x00EA have different low bytes and select different media options,
        // VolumeDown_11 and VolumeDown_4.
        QTest::newRow("favourites, low byte first") << 5 << 0 << 2 << 0x022A << "page_2"
                                                    << "page_3"
                                                    << "DPI_12"
                                                    << "VolumeDown_11" << 248 << -1 << 275;
        // 0x01EA gives the same result as 0xEA, so the high byte 0x01 does not change which option
        // matches.
        QTest::newRow("only the low byte compared") << 5 << 0 << 2 << 0x01EA << "page_2"
                                                    << "page_3"
                                                    << "DPI_12"
                                                    << "VolumeDown_4" << 248 << -1 << 112;
        // A consumer code that matches no media option falls back to the same combination result
        // as a keyboard event.
        QTest::newRow("unknown consumer usage: a combination") << 5 << 0 << 2 << 0x0001 << "page_2"
                                                               << "page_9"
                                                               << "DPI_8"
                                                               << "" << 117 << -1 << 0;
        QTest::newRow("report rate") << 7 << 0 << 0 << 0 << "page_2"
                                     << "page_9"
                                     << "DPI_2"
                                     << "" << 85 << 0 << -1;
        QTest::newRow("light strip") << 8 << 3 << 0 << 0 << "page_2"
                                     << "page_6"
                                     << "DPI_9"
                                     << "VolumeUp_6" << 172 << 0 << -1;
        QTest::newRow("light value 2: no sub-option") << 8 << 2 << 0 << 0 << "page_2"
                                                      << "page_6"
                                                      << "DPI_9"
                                                      << "" << 172 << 0 << -1;
        QTest::newRow("profile switch") << 9 << 0 << 0 << 0 << "page_2"
                                        << "page_9"
                                        << "DPI_3"
                                        << "" << 90 << 0 << -1;
        // Without sensor definitions code c stands for (c + 1) * 50.
        QTest::newRow("DPI lock 1000") << 10 << 19 << 0 << 0 << "page_2"
                                       << "page_8"
                                       << "DPI_4"
                                       << "VolumeUp_24" << 225 << 135 << -1;
        // Code 23 is (23 + 1) * 50 = 1200. It lands on VolumeUp_21 and scrolls scrollArea_10 to
        // 170, where code 19 gives 135.
        QTest::newRow("DPI lock 1200") << 10 << 23 << 0 << 0 << "page_2"
                                       << "page_8"
                                       << "DPI_4"
                                       << "VolumeUp_21" << 225 << 170 << -1;
        // Code 40 is 2050, which no lock option matches: DPI_4 is still checked, but the lock list
        // is set to 0 and nothing in it is checked.
        QTest::newRow("DPI lock 2050: no sub-option") << 10 << 40 << 0 << 0 << "page_2"
                                                      << "page_8"
                                                      << "DPI_4"
                                                      << "" << 225 << 0 << -1;
        QTest::newRow("scroll up") << 11 << 1 << 0 << 0 << "page_2"
                                   << "page_10"
                                   << "DPI_13"
                                   << "VolumeUp_14" << 144 << 0 << -1;
        // An unknown type leaves the function list closed and keeps the preset panel page_10 and
        // both preset checks. Only the function list's scroll moves, back to 0.
        QTest::newRow("type 12: nothing opens") << 12 << 1 << 0 << 0 << "page"
                                                << "page_10"
                                                << ""
                                                << "" << 0 << 0 << -1;
        QTest::newRow("type 255: nothing opens") << 255 << 1 << 0 << 0 << "page"
                                                 << "page_10"
                                                 << ""
                                                 << "" << 0 << 0 << -1;
    }
    void decode()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(int, eventKind);
        QFETCH(int, eventCode);
        QFETCH(QString, functionPage);
        QFETCH(QString, panel);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, functionScroll);
        QFETCH(int, dpiLockScroll);
        QFETCH(int, mediaScroll);
        // Index 3 is the entry TopMusic reads; the other selectors keep their factory entries.
        page->ButtonType[3] = type;
        page->ButtonValue1[3] = value;
        FlashDataMap record = zeroRecord();
        // The record declares two events but fills only the first; the second keeps the zero
        // record's contents.
        record.keyRecords[3].count = 2;
        record.keyRecords[3].events[0] = KeyEvent{0, uint8_t(eventKind), uint16_t(eventCode), 10};
        SetCurrentDataMap(record);
        // Sets a preset panel, option, function check and scroll of 30, so each expected value
        // shows whether the click changed it or left it alone.
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_10"));
        child<QAbstractButton>("DPI_10")->setChecked(true);
        child<QAbstractButton>("VolumeUp_11")->setChecked(true);
        for (const char* list : {"scrollArea_4", "scrollArea_10", "scrollArea_3"}) {
            // The bar is widened first so the value 30 is not clamped by a short list; the
            // QCOMPARE confirms that the preset took.
            widened(list)->setValue(30);
            QCOMPARE(scrollOf(list)->value(), 30);
        }

        child<QAbstractButton>("TopMusic")->click();
        QCOMPARE(checkedSelector(), "TopMusic");
        QCOMPARE(current("stackedWidget"), functionPage);
        QCOMPARE(current("stackedWidget_2"), panel);
        // An empty expected column means the preset check must survive the click.
        QCOMPARE(checkedIn(page->OptionGroup), first.isEmpty() ? "DPI_10" : first);
        QCOMPARE(checkedIn(page->FunctionGroup), second.isEmpty() ? "VolumeUp_11" : second);
        QCOMPARE(scrollOf("scrollArea_4")->value(), functionScroll);
        QCOMPARE(scrollOf("scrollArea_10")->value(), dpiLockScroll < 0 ? 30 : dpiLockScroll);
        QCOMPARE(scrollOf("scrollArea_3")->value(), mediaScroll < 0 ? 30 : mediaScroll);
        // Opening TopMusic sets its bar width to 0 for every row, type 12 and type 255 included.
        // selectorRows shows which selectors get 10 instead.
        QCOMPARE(scrollOf("scrollArea_11")->styleSheet(), "QScrollBar {width:0px;}");
    }

    // The last macro button whose name, after the prefix, is the selector's label is checked and shown.
    void decodeMacro_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<int>("scroll");
        // With the prefix "M:", the label "M:m03" is compared against the macro named "m03".
        QTest::newRow("third macro") << "M:m03"
                                     << "m03" << 36;
        // The label carries a NUL character between "m0" and "7"; once it is dropped, the name
        // compares as "m07".
        QTest::newRow("zero characters dropped") << QString("M:m0") + QChar(0) + "7"
                                                 << "m07" << 114;
        // When no macro name matches, the preset VolumeUp_11 check and the scroll of 30 stay as
        // they were.
        QTest::newRow("no match: nothing changes") << "M:other"
                                                   << "VolumeUp_11" << 30;
        // A label lacking the prefix matches nothing, even though its text equals a macro name.
        QTest::newRow("name without the prefix") << "m03"
                                                 << "VolumeUp_11" << 30;
    }
    void decodeMacro()
    {
        QFETCH(QString, label);
        QFETCH(QString, checked);
        QFETCH(int, scroll);
        page->MacroPrefix = "M:";
        // Type 6 on index 8 makes Button9 a macro button; the other entries keep their factory
        // values.
        page->ButtonType[8] = 6;
        child<QAbstractButton>("Button9")->setText(label);
        child<QAbstractButton>("VolumeUp_11")->setChecked(true);
        // Widened so the function list's target of 225 is not clamped.
        widened("scrollArea_4");
        widened("scrollArea_7")->setValue(30);
        QCOMPARE(scrollOf("scrollArea_7")->value(), 30);
        child<QAbstractButton>("Button9")->click();
        QCOMPARE(current("stackedWidget_2"), "page_5");
        // factoryPage left OptionGroup empty, so this DPI_10 check comes from the macro type
        // itself.
        QCOMPARE(checkedIn(page->OptionGroup), "DPI_10");
        QAbstractButton* macro = page->FunctionGroup->checkedButton();
        // Macro buttons may carry no object name, so their text is compared when the name is
        // empty.
        QCOMPARE(macro->objectName().isEmpty() ? macro->text() : macro->objectName(), checked);
        QCOMPARE(scrollOf("scrollArea_7")->value(), scroll);
        QCOMPARE(scrollOf("scrollArea_4")->value(), 225);
    }

    // The lists open on whole options, as the user sees them: the top edge of a list cuts no option, and the
    // checked options show whole.
    void listsOpenOnWholeOptions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        // The event kind is fixed at 2, so this usage is decoded only for type 5 rows; other types
        // ignore it.
        QTest::addColumn<int>("consumerUsage"); // the first key event of a type 5 record
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("functionListFromTop"); // its first option shows whole
        QTest::newRow("right button") << 1 << 2 << 0 << "" << true;
        QTest::newRow("middle button") << 1 << 4 << 0 << "" << false;
        QTest::newRow("back button") << 1 << 8 << 0 << "" << false;
        QTest::newRow("report rate") << 7 << 0 << 0 << "" << false;
        QTest::newRow("fire key") << 4 << 30 << 0 << "" << false;
        QTest::newRow("no function") << 0 << 0 << 0 << "" << false;
        QTest::newRow("scroll right") << 3 << 2 << 0 << "" << false;
        QTest::newRow("DPI down") << 2 << 3 << 0 << "" << false;
        QTest::newRow("DPI lock 1000") << 10 << 19 << 0 << "" << false;
        QTest::newRow("volume down") << 5 << 0 << 0xEA << "" << false;
        QTest::newRow("favourites") << 5 << 0 << 0x022A << "" << false;
        QTest::newRow("first macro") << 6 << 0 << 0 << "M:m01" << false;
        QTest::newRow("third macro") << 6 << 0 << 0 << "M:m03" << false;
    }
    void listsOpenOnWholeOptions()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(int, consumerUsage);
        QFETCH(QString, label);
        QFETCH(bool, functionListFromTop);
        page->MacroPrefix = "M:";
        page->ButtonType[3] = type;
        page->ButtonValue1[3] = value;
        FlashDataMap record = zeroRecord();
        record.keyRecords[3].count = 2;
        record.keyRecords[3].events[0] = KeyEvent{0, 2, uint16_t(consumerUsage), 10};
        SetCurrentDataMap(record);
        if (!label.isEmpty())
            child<QAbstractButton>("TopMusic")->setText(label);
        // The lists keep their real ranges here, so the page has to find positions its actual
        // content allows.
        for (const char* list : {"scrollArea_4", "scrollArea_3", "scrollArea_10", "scrollArea_7"})
            scrollOf(list)->setValue(0);

        child<QAbstractButton>("TopMusic")->click();
        QStringList cut;
        for (const char* name : {"scrollArea_4", "scrollArea_3", "scrollArea_10", "scrollArea_7"}) {
            const QScrollArea* list = child<QScrollArea>(name);
            // Lists on pages that are not shown are skipped, because the user cannot see them.
            if (!list->isVisible())
                continue;
            for (const QAbstractButton* option : list->widget()->findChildren<QAbstractButton*>()) {
                // visibleRegion is in the option's own coordinates, so a visible part starting
                // below 0 means the viewport's top edge hides the option's upper rows. Options cut
                // at the bottom start at 0 and are not reported here.
                const QRect shown = option->visibleRegion().boundingRect();
                if (!shown.isEmpty() && shown.top() > 0)
                    cut << QStringLiteral("%1 in %2").arg(option->text(), name);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable("cut at the top: " + cut.join(", ")));
        QList<QAbstractButton*> whole;
        for (const QButtonGroup* group : {page->OptionGroup, page->FunctionGroup}) {
            if (group->checkedButton())
                whole << group->checkedButton();
        }
        QVERIFY(!whole.isEmpty());
        // For the right-button row the list must start at the top, so the first option, LeftKey_3,
        // has to show whole as well.
        if (functionListFromTop)
            whole << child<QAbstractButton>("LeftKey_3");
        for (const QAbstractButton* option : whole)
            QVERIFY2(option->visibleRegion() == QRegion(option->rect()), qPrintable(option->text()));
    }

    // A selector whose button the last fill did not reach opens nothing and reads no entry.
    void selectorWithoutEntry_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("never filled") << 0;
        QTest::newRow("three buttons") << 3;
    }
    void selectorWithoutEntry()
    {
        QFETCH(int, entries);
        // With 3 entries StartPause (index 4) has no entry, and with 0 entries no selector has
        // one.
        page->ButtonType.resize(entries);
        page->ButtonValue1.resize(entries);
        page->ButtonValue2.resize(entries);
        // squeeze drops spare capacity, so the two vectors hold exactly entries items.
        page->ButtonType.squeeze();
        page->ButtonValue1.squeeze();
        scrollOf("scrollArea_4")->setValue(30);
        child<QAbstractButton>("StartPause")->click();
        QCOMPARE(checkedSelector(), "StartPause");
        // The selector is still checked, but the function list stays closed and the panel stays
        // idle.
        QCOMPARE(current("stackedWidget"), "page");
        QCOMPARE(current("stackedWidget_2"), "page_9");
        // Only the function list's scroll changes, from 30 back to 0.
        QCOMPARE(scrollOf("scrollArea_4")->value(), 0);
        // The click must not grow the vector to reach the missing entry.
        QCOMPARE(page->ButtonType.size(), entries);
    }

    // The only button left with the left click cannot be opened; a hidden selector's label counts.
    void leftClickRule_data()
    {
        QTest::addColumn<QStringList>("leftClickSelectors");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the only one") << QStringList{"FireKey"} << "FireKey" << true;
        QTest::newRow("the only one, in another row") << QStringList{"StartPause"} << "StartPause" << true;
        QTest::newRow("a second one shown") << QStringList{"FireKey", "RightKey"} << "FireKey" << false;
        QTest::newRow("a second one hidden") << QStringList{"FireKey", "Button10"} << "FireKey" << false;
        QTest::newRow("another selector's left click") << QStringList{"RightKey"} << "FireKey" << false;
        QTest::newRow("no left click anywhere") << QStringList{} << "BackKey" << false;
    }
    void leftClickRule()
    {
        QFETCH(QStringList, leftClickSelectors);
        QFETCH(QString, clicked);
        QFETCH(bool, refused);
        // A selector counts as having the left click when its label equals LeftKey_3's text, which
        // both get here.
        child<QAbstractButton>("LeftKey_3")->setText("Left");
        for (const QString& name : leftClickSelectors)
            child<QAbstractButton>(name)->setText("Left");
        // Both lists are opened before the click, so a refusal must visibly close them.
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page_2"));
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_4"));
        // Records the modal dialogs shown while it exists, with their class names, positions and
        // sizes.
        ModalRecorder modal;
        child<QAbstractButton>(clicked)->click();
        if (refused) {
            QCOMPARE(modal.classNames(), QStringList{"LeftButtonOnly"});
            const ModalRecorder::Shown notice = modal.shown.first();
            const QPoint topLeft = page->mapToGlobal(QPoint(0, 0));
            // The notice is centred on the page and then moved 50 px left and 70 px up. For a page
            // 880 wide and a notice 300 wide, x is (880 - 300) / 2 - 50 = 240 from the page's left
            // edge. The division is integer division.
            QCOMPARE(notice.pos, topLeft
                                     + QPoint((page->width() - notice.size.width()) / 2 - 50,
                                              (page->height() - notice.size.height()) / 2 - 70));
            // A refusal leaves no selector checked, closes the function list, returns the panel to
            // page_9 and leaves the scroll bar's style alone.
            QCOMPARE(checkedSelector(), QString());
            QCOMPARE(current("stackedWidget"), "page");
            QCOMPARE(current("stackedWidget_2"), "page_9");
            QCOMPARE(scrollOf("scrollArea_11")->styleSheet(), "before");
        } else {
            QVERIFY(modal.shown.isEmpty());
            QCOMPARE(checkedSelector(), clicked);
            QCOMPARE(current("stackedWidget"), "page_2");
            QVERIFY(scrollOf("scrollArea_11")->styleSheet() != "before");
        }
        // Puts back the label the page gave LeftKey_3, so later tests compare against the page's
        // own text again.
        child<QAbstractButton>("LeftKey_3")->setText("左键");
    }

    // Each selector's button and the width its opening gives the selector list's scroll bar.
    void selectorRows_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("width");
        // FireKey and Button7 to Button12 give the bar a width of 10; RightKey to BackMusic give
        // it 0.
        const int widths[12] = {10, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10};
        for (int i = 0; i < 12; ++i)
            QTest::newRow(Selectors[i]) << QString(Selectors[i]) << i << widths[i];
    }
    void selectorRows()
    {
        QFETCH(QString, selector);
        QFETCH(int, button);
        QFETCH(int, width);
        page->ButtonType[button] = 9; // profile switch: only this button's entry opens DPI_3
        child<QAbstractButton>(selector)->click();
        // Every other entry keeps its factory type, none of them 9, so DPI_3 proves that the click
        // read entry i.
        QCOMPARE(checkedIn(page->OptionGroup), "DPI_3");
        QCOMPARE(scrollOf("scrollArea_11")->styleSheet(), QString("QScrollBar {width:%1px;}").arg(width));
    }

    // A marker selects its row's selector without opening anything; offline it also raises the notice.
    void markers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("online");
        QTest::newRow("marker 1") << 1 << "FireKey" << true;
        // Markers do not map to button indices one by one: marker 4 selects index 4 (StartPause)
        // while marker 5 selects index 3 (TopMusic).
        QTest::newRow("marker 4: button 4") << 4 << "StartPause" << true;
        QTest::newRow("marker 5: button 3") << 5 << "TopMusic" << true;
        QTest::newRow("marker 5 offline") << 5 << "TopMusic" << false;
        QTest::newRow("marker 12") << 12 << "Button12" << true;
    }
    void markers()
    {
        QFETCH(int, number);
        QFETCH(QString, selector);
        QFETCH(bool, online);
        // Any path that does not belong to the simulated cable counts as offline.
        if (!online)
            SetCurrentDevicePath("unplugged");
        // Every entry is a profile switch, so an opened entry would check DPI_3; the empty
        // OptionGroup proves nothing opened.
        page->ButtonType = QVector<int>(12, 9);
        widened("scrollArea_11");
        child<QAbstractButton>(QString("Number%1").arg(number))->click();
        QCOMPARE(checkedSelector(), selector);
        QCOMPARE(current("stackedWidget"), "page");
        QCOMPARE(current("stackedWidget_2"), "page_9");
        QCOMPARE(checkedIn(page->OptionGroup), QString());
        // The selector list moves 20 px per marker, so marker 5 scrolls it to 80 and marker 1
        // leaves it at 0.
        QCOMPARE(scrollOf("scrollArea_11")->value(), 20 * (number - 1));
        // Offline, the notice signal fires once with 0; online it does not fire at all.
        QCOMPARE(offline, online ? QList<int>{} : QList<int>{0});
    }

    void subListOptions_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("panel");
        QTest::newRow("multimedia") << "DPI_12"
                                    << "page_3";
        QTest::newRow("DPI lock") << "DPI_4"
                                  << "page_8";
        QTest::newRow("DPI switch") << "DPI_7"
                                    << "page_7";
        QTest::newRow("light toggles") << "DPI_9"
                                       << "page_6";
        QTest::newRow("horizontal scroll") << "DPI_11"
                                           << "page_4";
        QTest::newRow("vertical scroll") << "DPI_13"
                                         << "page_10";
    }
    void subListOptions()
    {
        QFETCH(QString, option);
        QFETCH(QString, panel);
        // RightKey is preset by hand, so the check after the click shows that choosing an option
        // keeps the selection.
        child<QAbstractButton>("RightKey")->setChecked(true);
        child<QAbstractButton>(option)->click();
        QCOMPARE(current("stackedWidget_2"), panel);
        QCOMPARE(checkedIn(page->OptionGroup), option);
        QCOMPARE(checkedSelector(), "RightKey");
        // Choosing an option only changes what is shown: entry 1 keeps its factory type 1.
        QCOMPARE(page->ButtonType.at(1), 1);
    }

    // The open function list lies over the selector list; closed, the selector list is on top again.
    void functionListOnTop()
    {
        QWidget* functionList = child("stackedWidget");
        QWidget* selectorList = child("scrollArea_11");
        const auto above = [&] {
            // A parent's children list follows stacking order, and raise moves a widget to its
            // end, so a larger index means the widget is painted above.
            const QObjectList siblings = functionList->parent()->children();
            return siblings.indexOf(functionList) > siblings.indexOf(selectorList);
        };
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page_2"));
        QVERIFY(above());
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page"));
        QVERIFY(!above());
    }

    // Presses on the page close the panel and release the selection by where they land.
    void mousePress_data()
    {
        QTest::addColumn<QString>("functionPage");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("functionPageAfter");
        QTest::addColumn<QString>("panelAfter");
        QTest::addColumn<bool>("released");
        // Stored as ints in the table and cast back to Qt::MouseButton when the event is built.
        const int left = Qt::LeftButton;
        const int right = Qt::RightButton;
        QTest::newRow("open on a sub-list, left outside the panels")
            << "page_2"
            << "page_4" << left << QPoint(5, 5) << false << "page"
            << "page_9" << true;
        QTest::newRow("open on a sub-list, right outside the panels")
            << "page_2"
            << "page_4" << right << QPoint(5, 5) << false << "page_2"
            << "page_4" << false;
        QTest::newRow("closed, left on the mouse picture") << "page"
                                                           << "page_9" << left << QPoint(300, 100) << false << "page"
                                                           << "page_9" << true;
        QTest::newRow("open and idle, left above the panels") << "page_2"
                                                              << "page_9" << left << QPoint(300, 100) << false << "page"
                                                              << "page_9" << true;
        // (160, 10) lies inside scrollArea_11's rectangle (150, 2, 480, 212), so the press does
        // not release the selection.
        QTest::newRow("closed, left over the selector list's rectangle")
            << "page"
            << "page_9" << left << QPoint(160, 10) << false << "page"
            << "page_9" << false;
        QTest::newRow("closed, left outside the selector list's rectangle")
            << "page"
            << "page_9" << left << QPoint(100, 500) << false << "page"
            << "page_9" << true;
        QTest::newRow("closed, left below the function list") << "page"
                                                              << "page_9" << left << QPoint(500, 400) << false << "page"
                                                              << "page_9" << true;
        // (160, 400) lies in groupBox (7, 380, 862, 216) but left of the function list's columns
        // 445 to 645, so the press closes the lists and releases the selection.
        QTest::newRow("open on a sub-list, left inside the group below everything")
            << "page_2"
            << "page_4" << left << QPoint(160, 400) << false << "page"
            << "page_9" << true;
        QTest::newRow("open on a sub-list, left above the group on the selector list")
            << "page_2"
            << "page_4" << left << QPoint(160, 200) << false << "page"
            << "page_9" << false;
        // With nothing open on a sub-list, (500, 400) in groupBox below the function list's
        // columns leaves the list open and keeps the selection.
        QTest::newRow("open and idle, left in the group under the function list")
            << "page_2"
            << "page_9" << left << QPoint(500, 400) << false << "page_2"
            << "page_9" << false;
        QTest::newRow("open and idle, left in the group beside the function list")
            << "page_2"
            << "page_9" << left << QPoint(160, 400) << false << "page"
            << "page_9" << true;
        QTest::newRow("open and idle, right outside everything")
            << "page_2"
            << "page_9" << right << QPoint(5, 5) << false << "page_2"
            << "page_9" << false;
        QTest::newRow("closed, right on the mouse picture") << "page"
                                                            << "page_9" << right << QPoint(300, 100) << false << "page"
                                                            << "page_9" << false;
        // A double click is accepted but changes nothing, even where a single left press would
        // close everything.
        QTest::newRow("double click does nothing") << "page_2"
                                                   << "page_4" << left << QPoint(5, 5) << true << "page_2"
                                                   << "page_4" << false;
    }
    void mousePress()
    {
        QFETCH(QString, functionPage);
        QFETCH(QString, panel);
        QFETCH(int, button);
        QFETCH(QPoint, pos);
        QFETCH(bool, doubleClick);
        QFETCH(QString, functionPageAfter);
        QFETCH(QString, panelAfter);
        QFETCH(bool, released);
        child<QAbstractButton>("RightKey")->setChecked(true);
        child<QStackedWidget>("stackedWidget")->setCurrentWidget(child(functionPage));
        child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child(panel));
        // Built with both local and global positions, so the page sees the same coordinates a real
        // press at pos would give.
        QMouseEvent press(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, pos,
                          page->mapToGlobal(pos), Qt::MouseButton(button), Qt::MouseButtons(button), Qt::NoModifier);
        // The event starts out ignored, so isAccepted afterwards proves that the page accepted it.
        press.ignore();
        QCoreApplication::sendEvent(page, &press);
        QVERIFY(press.isAccepted()); // no press reaches the windows around the page
        QCOMPARE(current("stackedWidget"), functionPageAfter);
        QCOMPARE(current("stackedWidget_2"), panelAfter);
        QCOMPARE(checkedSelector(), released ? QString() : QString("RightKey"));
    }

    // The geometry the press rules rest on.
    void pressRectangles()
    {
        // These rectangles are in the page's coordinates. The mouse picture "widget" spans x 220
        // to 651 and y 0 to 355, which holds the (300, 100) presses. The function list spans x 445
        // to 645, so (500, 400) in groupBox lies under it.
        QCOMPARE(child("widget")->geometry(), QRect(220, 0, 432, 356));
        QCOMPARE(child("groupBox")->geometry(), QRect(7, 380, 862, 216));
        QCOMPARE(child("scrollArea_11")->geometry(), QRect(150, 2, 480, 212));
        // Its top at -11 places part of the function list above the page's own top edge.
        QCOMPARE(child("stackedWidget")->geometry(), QRect(445, -11, 201, 241));
        QCOMPARE(child("stackedWidget_2")->geometry(), QRect(0, 0, 213, 238));
    }

    // Unchecks the panel options, vertical scrolling and macros included; the function list and the
    // selection keep theirs.
    void clearOptionChecks_data()
    {
        QTest::addColumn<QString>("option");
        for (const char* name : {"Player", "VolumeDown_11", "VolumeUp_6", "VolumeUp_21", "VolumeUp_2", "VolumeUp_10",
                                 "VolumeUp_14", "VolumeDown_14"})
            QTest::newRow(name) << QString(name);
        // Macro buttons are found by their text, so a macro button is included through the file
        // name m02.
        QTest::newRow("macro button") << "m02";
    }
    void clearOptionChecks()
    {
        QFETCH(QString, option);
        QAbstractButton* checked = nullptr;
        for (QAbstractButton* button : page->FunctionGroup->buttons()) {
            // Matches a named button by object name, or a nameless macro button by its text; the
            // last match wins.
            if (button->objectName() == option || (button->objectName().isEmpty() && button->text() == option))
                checked = button;
        }
        QVERIFY(checked);
        checked->setChecked(true);
        child<QAbstractButton>("DPI_7")->setChecked(true);
        child<QAbstractButton>("BackKey")->setChecked(true);
        // DPI_7 and BackKey are checked beforehand to show that clearing touches only
        // FunctionGroup.
        page->ClearOptionChecks();
        QVERIFY(!checked->isChecked());
        QCOMPARE(page->FunctionGroup->checkedButton(), nullptr);
        // The group must be exclusive again afterwards, so later checks keep replacing one
        // another.
        QVERIFY(page->FunctionGroup->exclusive());
        QCOMPARE(checkedIn(page->OptionGroup), "DPI_7");
        QCOMPARE(checkedSelector(), "BackKey");
    }
};

VVM_TEST_MAIN(TestButtoninterfaceSelectors)
#include "TestButtoninterfaceSelectors.moc"
