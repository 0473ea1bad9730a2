/*
 * Qt Test cases that build a Buttoninterface page and check its button groups, its state after
 * construction, its auto-connected slots and their call order, its colour style sheets, its
 * SaveButtonFunction edits, its offline profile handling, its language change and its macro list.
 * Before each test, init resets process state, recreates an empty macro folder, builds a fresh
 * page and clears the simulator's call log. Cleanup destroys the page and flushes deferred
 * deletes. SlotTrace registers Qt's signal-spy callbacks to record the page's slot calls in order.
 * An empty HIDUsbSim call list is the check that nothing went to the device.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// Qt's hook for watching slot calls (the one QTest's -vs switch uses); declared here as QtCore exports it.
struct QSignalSpyCallbackSet
{
    using BeginCallback = void (*)(QObject* caller, int signalOrMethodIndex, void** argv);
    using EndCallback = void (*)(QObject* caller, int signalOrMethodIndex);
    // Only a pointer to this struct is handed to QtCore, so the field order has to match the one
    // QtCore expects; SlotTrace fills only the slot-begin entry.
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
// Declared with Q_CORE_EXPORT so the linker resolves it against QtCore's exported symbol.
Q_CORE_EXPORT void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callbackSet);

namespace
{
    // The page's slots as they are called, with a bool argument where the slot takes one.
    struct SlotTrace
    {
        // Static because the registered callback is a plain function pointer with no context, so
        // only one trace can be active at a time.
        static inline QObject* watched = nullptr;
        static inline QStringList* calls = nullptr;

        // Runs for every slot call in the process and keeps only those on the watched object;
        // argv[0] is the return slot, so the first argument is argv[1], e.g. clicked(bool) with
        // true records "on_DPI_6_clicked(bool) true".
        static void slotBegins(QObject* receiver, int index, void** argv)
        {
            if (receiver != watched || !calls)
                return;
            const QMetaMethod method = receiver->metaObject()->method(index);
            QString call = QString::fromLatin1(method.methodSignature());
            if (method.parameterCount() == 1 && method.parameterType(0) == QMetaType::Bool)
                call += *static_cast<bool*>(argv[1]) ? QStringLiteral(" true") : QStringLiteral(" false");
            calls->append(call);
        }

        // Registering replaces any callback set that was registered before.
        SlotTrace(QObject* receiver, QStringList& into)
        {
            watched = receiver;
            calls = &into;
            qt_register_signal_spy_callbacks(&set);
        }
        // Unregisters first, so no callback runs after the pointers are cleared.
        ~SlotTrace()
        {
            qt_register_signal_spy_callbacks(nullptr);
            watched = nullptr;
            calls = nullptr;
        }

        // Registered by address, so it is valid only while this SlotTrace lives; the destructor
        // withdraws it.
        QSignalSpyCallbackSet set{nullptr, slotBegins, nullptr, nullptr};
    };

    // Keeps the buttons' order, so a comparison checks order as well as membership.
    QStringList names(const QList<QAbstractButton*>& buttons)
    {
        QStringList out;
        for (const QAbstractButton* button : buttons)
            out << button->objectName();
        return out;
    }

    // Both ends are inclusive: numbered("Button", 7, 12) gives Button7 to Button12, six names.
    QStringList numbered(const QString& stem, int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << stem + QString::number(i);
        return out;
    }
} // namespace

class TestButtoninterfacePage : public QObject
{
    Q_OBJECT

private:
    // Replaced in rebuildPage and released in cleanup; the page has no parent.
    std::unique_ptr<Buttoninterface> page;

    // findChild searches all descendants by object name and returns null when none matches the
    // name and type.
    template <typename T = QWidget> T* child(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }

    // The old page goes first and queued deleteLater objects are flushed, so none of them outlives
    // it into the new page's lifetime.
    void rebuildPage()
    {
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = std::make_unique<Buttoninterface>(nullptr);
    }

private Q_SLOTS:
    void initTestCase()
    {
        HIDUsbSim::resetToDefaults();
    }
    // Clearing the call log after construction means each test sees only the device calls made in
    // its own body.
    void init()
    {
        ResetProcessState();
        QDir(MacroFolderPath()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        rebuildPage();
        HIDUsbSim::clearCalls();
    }
    void cleanup()
    {
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The row's number indexes the array built in the test, so 0 is SelectorGroup, 1 OptionGroup,
    // 2 FunctionGroup and 3 NumberGroup; "selectors" holds six names plus Button7 to Button12,
    // twelve in all.
    void groupsInTheirOrder_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("selectors") << 0
                                   << (QStringList{"FireKey", "RightKey", "BackKey", "StartPause", "TopMusic",
                                                   "BackMusic"}
                                       + numbered("Button", 7, 12));
        QTest::newRow("function list") << 1
                                       << QStringList{"LeftKey_3", "RightKey_3", "MidKey", "BackKey_2", "ForWardKey",
                                                      "DPI_2",     "DPI_3",      "DPI_4",  "DPI_5",     "DPI_6",
                                                      "DPI_7",     "DPI_8",      "DPI_9",  "DPI_10",    "DPI_11",
                                                      "DPI_12",    "DPI_13"};
        // Seven names, VolumeDown_3 to VolumeDown_13 (eleven) and twenty-three more make 41, the
        // fixed count that macroList adds its buttons to.
        QTest::newRow("panel options")
            << 2
            << (QStringList{"Player", "StartPause_2", "BackMusic_2", "TopMusic_2", "Mute", "VolumeUp", "VolumeDown"}
                + numbered("VolumeDown_", 3, 13)
                + QStringList{"VolumeUp_4",  "VolumeUp_5",  "VolumeUp_6",  "VolumeUp_7",  "VolumeUp_11",  "VolumeUp_12",
                              "VolumeUp_13", "VolumeUp_15", "VolumeUp_16", "VolumeUp_18", "VolumeUp_19",  "VolumeUp_20",
                              "VolumeUp_21", "VolumeUp_22", "VolumeUp_23", "VolumeUp_24", "VolumeDown_2", "VolumeUp_2",
                              "VolumeUp_10", "VolumeUp_8",  "VolumeUp_9",  "VolumeUp_14", "VolumeDown_14"});
        QTest::newRow("markers") << 3 << numbered("Number", 1, 12);
    }
    void groupsInTheirOrder()
    {
        QFETCH(int, group);
        QFETCH(QStringList, members);
        // Order must match the group numbers used in the data rows.
        const QButtonGroup* groups[] = {page->SelectorGroup, page->OptionGroup, page->FunctionGroup, page->NumberGroup};
        const QButtonGroup* chosen = groups[group];
        QVERIFY(chosen->exclusive());
        QCOMPARE(chosen->parent(), page.get());
        QCOMPARE(names(chosen->buttons()), members); // no macro files: no macro buttons joined
        // Exclusive groups can still have no checked button until one is clicked.
        QCOMPARE(chosen->checkedButton(), nullptr);
    }

    // Each loop records a name only with a tag when its state is wrong, so the failure message
    // lists exactly the mismatched widgets.
    void stateAfterConstruction()
    {
        QStringList shown;
        QStringList hidden;
        // isHidden reports an explicit hide even though the page itself is never shown.
        for (const char* name :
             {"FireKey", "RightKey", "BackKey", "StartPause", "TopMusic", "label_14", "label_9", "label_15", "label_11",
              "label_12", "Number1", "Number2", "Number3", "Number4", "Number5", "DPI_2", "DPI_4", "DPI_10"})
            shown << (child(name)->isHidden() ? QString("hidden ") : QString()) + name;
        for (const char* name : {"BackMusic", "label_13", "Number6", "DPI_3", "DPI_9"})
            hidden << (child(name)->isHidden() ? QString() : QString("shown ")) + name;
        // For i = 7 this checks Button7, Number7 and label_16; for i = 12, Button12, Number12 and
        // label_21.
        for (int i = 7; i <= 12; ++i) {
            for (const QString& name :
                 {QString("Button%1").arg(i), QString("Number%1").arg(i), QString("label_%1").arg(i + 9)})
                hidden << (page->findChild<QWidget*>(name)->isHidden() ? QString() : QString("shown ")) + name;
        }
        QVERIFY2(!shown.join(',').contains("hidden"), qPrintable(shown.join(',')));
        QVERIFY2(!hidden.join(',').contains("shown"), qPrintable(hidden.join(',')));

        QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget(), child("page"));
        QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child("page_9"));
        // The profile list starts empty; profileByKeyboardWhileOffline fills it through
        // SlotUpDataConfigUI.
        QCOMPARE(child<QComboBox>("ProjectChoose")->count(), 0);
        QVERIFY(page->ButtonType.isEmpty() && page->ButtonValue1.isEmpty() && page->ButtonValue2.isEmpty());
        QVERIFY(page->SensorModelName.isEmpty() && page->MacroPrefix.isEmpty() && page->ConfigPrefix.isEmpty());
        QCOMPARE(page->LanguageApplied, 0);
        QCOMPARE(page->FireInterval, 10);
        QCOMPARE(page->FireCount, 3);
        // The page's own list widget replaces the form's contents widget, which no longer exists.
        QCOMPARE(child<QScrollArea>("scrollArea_7")->widget(), page->MacroListWidget);
        QCOMPARE(child("scrollAreaWidgetContents_7"), nullptr);
        QCOMPARE(page->MacroLayout->parentWidget(), page->MacroListWidget);
        QVERIFY(!page->MacroListWidget->autoFillBackground()); // no white box behind a short list
        QCOMPARE(child<QScrollArea>("scrollArea_11")->frameShape(), QFrame::NoFrame);
        QCOMPARE(child("scrollArea_4")->styleSheet(), "#scrollArea_4{border: 0;}");
        QCOMPARE(child("groupBox_2")->styleSheet(), "#groupBox_2 {border: 0;}");
        QVERIFY(TheWorker);
        QVERIFY(TheWorker->OnlineCheckTimer->isActive());
        // With no parent, the worker is not deleted along with the page.
        QVERIFY(TheWorker->parent() == nullptr);
        QCOMPARE(DialogProbe::missingPictures(page.get()), QStringList{});
        QVERIFY(HIDUsbSim::callNames().isEmpty());
    }

    // Every slot named after a form object binds; only the eight without one are reported.
    void bindingWarnings()
    {
        // Dropping the fixture's page keeps its construction out of the captured warnings.
        page.reset();
        // The page is built and destroyed inside the lambda; sorting makes the check independent
        // of warning order.
        QStringList warned = BindingWarnings::capture([] { Buttoninterface alone(nullptr); });
        warned.sort();
        QCOMPARE(warned, (QStringList{"on_Advance_clicked()", "on_Back_clicked()", "on_DPI_clicked()",
                                      "on_LeftKey_clicked()", "on_MultiMedia_clicked()", "on_RightKey_2_clicked()",
                                      "on_checkBox_clicked()", "on_pushButton_clicked()"}));
    }

    // Two slots bound by name to one signal run in the order the class declares them.
    void twoSlotsOnOneClick()
    {
        // The trace lives in the inner block, so it is unregistered before the list is compared.
        QStringList calls;
        {
            SlotTrace trace(page.get(), calls);
            // The double-click event comes between press and release; the expected trace shows two
            // clicks on DPI_6, first unchecked and then checked, each running both overloads.
            QTest::mousePress(child("DPI_6"), Qt::LeftButton);
            QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                                    Qt::NoModifier);
            QCoreApplication::sendEvent(child("DPI_6"), &doubleClick);
            QTest::mouseRelease(child("DPI_6"), Qt::LeftButton);
            // Expected: DPI_4's no-argument slot changes stackedWidget_2's page, so that slot runs
            // nested before DPI_4's bool overload.
            QTest::mouseClick(child("DPI_4"), Qt::LeftButton);
        }
        QCOMPARE(calls, (QStringList{"on_DPI_6_clicked(bool) false", "on_DPI_6_clicked()",
                                     "on_DPI_6_clicked(bool) true", "on_DPI_6_clicked()", "on_DPI_4_clicked()",
                                     "on_stackedWidget_2_currentChanged(int)", "on_DPI_4_clicked(bool) true"}));
    }

    void sheetsInTheConfiguredColour()
    {
        // Colours are read when the page is built, so the page is rebuilt after the catalogue is
        // loaded, and the catalogue is restored at the end.
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load("[Option]\nButtonColor=200,10,10\nLabelColor=1,2,3\n"));
        rebuildPage();
        const QString P = ProgramFolder() + "/Picture/Buttoninterface/";
        // The configured text goes in as it stands between "rgb(" and ";)", giving
        // "rgb(200,10,10;)".
        QCOMPARE(child("scrollAreaWidgetContents_11")->styleSheet(),
                 "#scrollAreaWidgetContents_11{background-color:transparent;border:none;}QToolButton{border:0px;"
                 "background-position:center;background-repeat:no-repeat;color: rgb(200,10,10;);background-image: url("
                     + P + "AMenuTitle.png);}QToolButton:checked{background-image: url(" + P
                     + "AMenuTitleChecked.png); }QToolButton:unchecked{background-image: url(" + P
                     + "AMenuTitle.png); }QLabel{color: rgb(0, 0, 0);border:0px;background-position:center;"
                       "background-repeat:no-repeat;background-image: url("
                     + P + "LabelNumber.png);}");
        QCOMPARE(child("page_3")->styleSheet(),
                 "QToolButton{color: rgb(200,10,10;);border-image: url(" + P
                     + "CMenuTitle.png);}QToolButton:checked{color: rgb(200,10,10;);border-image: url(" + P
                     + "CMenuTitleChecked.png); }");
        QCOMPARE(child("label_3")->styleSheet(), "QLabel{color: rgb(1,2,3;);}");
        // Qt reads the colour with the semicolon inside the parentheses as the three numbers.
        QToolButton* selector = child<QToolButton>("FireKey");
        // Polishing applies the style sheet, so the palette then holds the sheet's colour.
        selector->ensurePolished();
        QCOMPARE(selector->palette().color(QPalette::ButtonText), QColor(200, 10, 10));
        catalogue.restore();
    }

    // SaveButtonFunction(index, 4, 10, 3) writes type 4, value 10 and value 3 at index only when 0
    // <= index < 4; index 2 gives types {1,1,4,1}, while 4, 11 and -1 leave all three vectors
    // unchanged.
    void saveButtonFunction_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QVector<int>>("types");
        QTest::addColumn<QVector<int>>("values1");
        QTest::addColumn<QVector<int>>("values2");
        QTest::newRow("button 2: that entry only")
            << 2 << QVector<int>{1, 1, 4, 1} << QVector<int>{1, 2, 10, 8} << QVector<int>{0, 0, 3, 0};
        QTest::newRow("last entry") << 3 << QVector<int>{1, 1, 1, 4} << QVector<int>{1, 2, 4, 10}
                                    << QVector<int>{0, 0, 0, 3};
        QTest::newRow("past the vectors: nothing")
            << 4 << QVector<int>{1, 1, 1, 1} << QVector<int>{1, 2, 4, 8} << QVector<int>{0, 0, 0, 0};
        QTest::newRow("a selector row 11: nothing")
            << 11 << QVector<int>{1, 1, 1, 1} << QVector<int>{1, 2, 4, 8} << QVector<int>{0, 0, 0, 0};
        QTest::newRow("negative: nothing")
            << -1 << QVector<int>{1, 1, 1, 1} << QVector<int>{1, 2, 4, 8} << QVector<int>{0, 0, 0, 0};
    }
    void saveButtonFunction()
    {
        QFETCH(int, index);
        QFETCH(QVector<int>, types);
        QFETCH(QVector<int>, values1);
        QFETCH(QVector<int>, values2);
        // A fill of a mouse with four buttons; the page still shows five rows.
        page->ButtonType = {1, 1, 1, 1};
        page->ButtonValue1 = {1, 2, 4, 8};
        page->ButtonValue2 = {0, 0, 0, 0};
        page->ButtonType.squeeze();
        page->ButtonValue1.squeeze();
        page->ButtonValue2.squeeze();
        page->SaveButtonFunction(index, 4, 10, 3);
        QCOMPARE(page->ButtonType, types);
        QCOMPARE(page->ButtonValue1, values1);
        QCOMPARE(page->ButtonValue2, values2);
        QVERIFY(HIDUsbSim::callNames().isEmpty());
    }

    // Offline, a profile chosen by keyboard gives way to the entry current at the last mouse press on the
    // list, 0 when it was never pressed; the offline notice is raised and nothing is sent.
    void profileByKeyboardWhileOffline_data()
    {
        QTest::addColumn<int>("pressedAt"); // -1: never pressed
        QTest::addColumn<int>("restored");
        QTest::newRow("never pressed: entry 0") << -1 << 0;
        QTest::newRow("pressed on entry 1") << 1 << 1;
    }
    void profileByKeyboardWhileOffline()
    {
        QFETCH(int, pressedAt);
        QFETCH(int, restored);
        auto* profiles = child<QComboBox>("ProjectChoose");
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // When a press is wanted, the device first reports that profile, a press on the list
        // records it, and hidePopup closes the popup the press opened.
        if (pressedAt >= 0) {
            // Invoked by name through the meta-object; the second argument is the profile index
            // the device reports, and the later Key_Down to index 3 shows the list then holds at
            // least four entries.
            QVERIFY(QMetaObject::invokeMethod(page.get(), "SlotUpDataConfigUI", Q_ARG(int, 4), Q_ARG(int, pressedAt),
                                              Q_ARG(bool, true)));
            QTest::mousePress(profiles, Qt::LeftButton);
            profiles->hidePopup();
        }
        // The device reports its current profile as the third.
        QVERIFY(QMetaObject::invokeMethod(page.get(), "SlotUpDataConfigUI", Q_ARG(int, 4), Q_ARG(int, 2),
                                          Q_ARG(bool, true)));
        QCOMPARE(profiles->currentIndex(), 2);
        QSignalSpy activated(profiles, SIGNAL(activated(int)));
        // Key_Down moves from 2 to 3 and emits activated(3); the page then puts back the
        // remembered entry.
        QTest::keyClick(profiles, Qt::Key_Down);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().toInt(), 3);
        QCOMPARE(profiles->currentIndex(), restored);
        // One offline notice with argument 0.
        QCOMPARE(offline.count(), 1);
        QCOMPARE(offline.first().first().toInt(), 0);
        QVERIFY(!HIDUsbSim::callNames().contains("UsbServer_SetCurrentConfig"));
    }

    void languageChangeKeepsTheProfile()
    {
        auto* profiles = child<QComboBox>("ProjectChoose");
        // Filled by hand and the Reset text altered, so a retranslation is visible and the index
        // has something to keep.
        profiles->addItems({"P1", "P2", "P3", "P4"});
        profiles->setCurrentIndex(2);
        child<QToolButton>("Reset")->setText("changed");
        QSignalSpy changed(profiles, SIGNAL(currentIndexChanged(int)));
        QSignalSpy activated(profiles, SIGNAL(activated(int)));
        QEvent languageChange(QEvent::LanguageChange);
        // Sent straight to the page, as a translator change would.
        QCoreApplication::sendEvent(page.get(), &languageChange);
        QCOMPARE(child<QToolButton>("Reset")->text(), "重置"); // the form's texts again
        QCOMPARE(profiles->currentIndex(), 2);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(activated.count(), 0);
        // Any signal blocking used while retranslating must be lifted again.
        QVERIFY(!profiles->signalsBlocked());
    }

    // The first list and every rebuild come from one function, so they agree.
    void macroList_data()
    {
        // buttons lists the enabled macro buttons' texts in order; placeholders counts the hidden,
        // disabled buttons after them, e.g. three files and four placeholders make seven rows.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("placeholders");
        QTest::newRow("three files: four placeholders")
            << QStringList{"b.ini", "A.ini", "c.ini"} << QStringList{"A", "b", "c"} << 4;
        // Replacing the end-of-string match appends ".ini", giving m1.ini to m7.ini.
        QTest::newRow("seven files: no placeholders")
            << numbered("m", 1, 7).replaceInStrings(QRegularExpression("$"), ".ini") << numbered("m", 1, 7) << 0;
        QTest::newRow("empty folder: none") << QStringList{} << QStringList{} << 0;
        // The single name "-" marks the case where the folder is deleted instead of filled.
        QTest::newRow("missing folder: none") << QStringList{"-"} << QStringList{} << 0;
        QTest::newRow("first xml name dropped, a later one counted but skipped")
            << QStringList{"a.ini", "k.xml", "z.xml.ini"} << QStringList{"a"} << 5;
        QTest::newRow("names as they stand, a leading dot too")
            << QStringList{"a.ini.ini", "notes.txt", ".hidden.ini"} << QStringList{".hidden", "a", "notes.txt"} << 4;
        QTest::newRow("the empty name's file") << QStringList{".ini", "m.ini"} << QStringList{"", "m"} << 5;
    }
    void macroList()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, buttons);
        QFETCH(int, placeholders);
        if (files == QStringList{"-"}) {
            QVERIFY(QDir(MacroFolderPath()).removeRecursively());
        } else {
            for (const QString& name : files) {
                // Each file is created empty; only the names vary between rows.
                QFile file(MacroFolderPath() + "/" + name);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // Pass 0 builds the list by constructing the page, pass 1 by the rebuild signal; the
        // checks after the emit need the rebuild to have run by the time emit returns.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0)
                rebuildPage();
            else
                emit PostMsg::Instance()->SigAddMacroButton();
            QStringList texts;
            int hiddenPlaceholders = 0;
            // Each button must sit at the same layout position as in MacroButtons, be parented to
            // the list widget and be checkable.
            for (int i = 0; i < page->MacroButtons.size(); ++i) {
                QToolButton* button = page->MacroButtons.at(i);
                QCOMPARE(page->MacroLayout->itemAt(i)->widget(), button);
                QCOMPARE(button->parentWidget(), page->MacroListWidget);
                QVERIFY(button->isCheckable());
                if (button->isEnabled()) {
                    // Any enabled button seen after a placeholder fails this check.
                    QVERIFY(hiddenPlaceholders == 0); // placeholders come last
                    texts << button->text();
                    QCOMPARE(button->group(), page->FunctionGroup);
                    QCOMPARE(button->minimumSize(), QSize(174, 22));
                } else {
                    QVERIFY(button->isHidden());
                    QVERIFY(button->text().isEmpty());
                    QCOMPARE(button->group(), nullptr);
                    // Placeholders are one pixel taller than shown buttons and stay out of the
                    // function group.
                    QCOMPARE(button->minimumSize(), QSize(174, 23));
                    ++hiddenPlaceholders;
                }
            }
            QCOMPARE(page->MacroLayout->count(), page->MacroButtons.size());
            QCOMPARE(texts, buttons);
            QCOMPARE(hiddenPlaceholders, placeholders);
            // The 41 fixed members plus one per shown macro button, e.g. 44 for three files.
            QCOMPARE(page->FunctionGroup->buttons().size(), 41 + buttons.size());
        }
        // Flushing deferred deletes removes the buttons the rebuild dropped, so the list widget
        // holds exactly the current MacroButtons and none from pass 0.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page->MacroListWidget->findChildren<QToolButton*>().size(), page->MacroButtons.size());
    }
};

VVM_TEST_MAIN(TestButtoninterfacePage)
#include "TestButtoninterfacePage.moc"
