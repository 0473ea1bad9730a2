/*
 * Tests the macro page as its constructor builds it, on a fresh page for every test. init resets
 * process state and language tables, makes the macro folder and builds a new Macro inside a
 * KeyWindow; cleanup destroys both and clears the tables again. Slots check the initial states,
 * the two button groups, the style sheets built from a loaded colour catalogue, and which controls
 * mark repeat settings as changed. Others cover the delay limit, texts applied through
 * SlotAllLanguage, how presses and keys are handled, and that a language change keeps the page's
 * values. The row helpers build fake language rows whose texts name their language and entry, so
 * every text shows where it came from.
 */
#include "common/KeyboardHook.h"
#include "core/BindingAllowances.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "macro/Macro.h"
#include "macro/addKey.h"
#include "platform/Paths.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include <memory>

namespace
{
    // A top window that notes the keys its child page hands on.
    class KeyWindow : public QWidget
    {
    public:
        // Keys in arrival order; keysToTheWindow compares this list with the keys it expects the
        // page to pass up.
        QList<int> keys;

    protected:
        // Records the key without calling the base handler, so only keys the page leaves unhandled
        // and passes on show up here.
        void keyPressEvent(QKeyEvent* event) override
        {
            keys << event->key();
        }
    };

    // A Macro language row whose texts name their entry: "m0" ... "m<count - 1>".
    QStringList macroRow(int language, int count)
    {
        QStringList row;
        for (int i = 0; i < count; ++i)
            row << QString("L%1 m%2").arg(language).arg(i);
        return row;
    }

    // The same pattern for the Buttoninterface table with "b" entries; languageTexts takes the
    // mouse button names from entries 4 to 8.
    QStringList buttonRow(int language, int count)
    {
        QStringList row;
        for (int i = 0; i < count; ++i)
            row << QString("L%1 b%2").arg(language).arg(i);
        return row;
    }

    // Object names in buttons() order, which buttonGroups compares against the order in which the
    // page added the buttons.
    QStringList names(const QList<QAbstractButton*>& buttons)
    {
        QStringList out;
        for (const QAbstractButton* button : buttons)
            out << button->objectName();
        return out;
    }
} // namespace

// The macro page as its constructor leaves it, its repeat and delay controls, its texts and its overrides.
class TestMacroPage : public QObject
{
    Q_OBJECT

private:
    // Owns the window and, through Qt parent ownership, the page; resetting it destroys both.
    std::unique_ptr<KeyWindow> window;
    // Not owned here; valid only while window lives.
    Macro* page = nullptr;

    template <typename T = QWidget> T* child(const char* name) const
    {
        return DialogProbe::child<T>(page, QLatin1String(name));
    }

    void rebuildPage()
    {
        // A new window for each test, so each test starts from the constructor's state and not
        // from one a previous test changed.
        window = std::make_unique<KeyWindow>();
        page = new Macro(window.get());
        // The window takes the page's size, so the whole page lies inside it.
        window->resize(page->size());
    }

private Q_SLOTS:
    void init()
    {
        // Reset before the page is built, so the constructor sees no state left over from a
        // previous test.
        ResetProcessState();
        ClearLanguageTables();
        // mkpath also succeeds when the folder already exists.
        QDir().mkpath(MacroFolderPath());
        rebuildPage();
    }
    void cleanup()
    {
        // The window and page are destroyed first and the language tables cleared after, so the
        // next init starts from empty tables.
        window.reset();
        ClearLanguageTables();
    }

    void freshPage()
    {
        // Save starts disabled and grey; repeatChanges uses the same grey to tell the disabled
        // sheet from the enabled one.
        QVERIFY(!child("Save")->isEnabled());
        QVERIFY(child("Save")->styleSheet().contains("color: rgb(127,127,127);"));
        // Only StartRecord is visible, because StopRecord occupies the same place on the form.
        QVERIFY(child("StopRecord")->isHidden());
        QVERIFY(!child("StartRecord")->isHidden());
        QVERIFY(child<QCheckBox>("AutoInsertDelay")->isChecked());
        QVERIFY(!child<QCheckBox>("DefaultDelay")->isChecked());
        QVERIFY(child<QCheckBox>("ReNumber")->isChecked());
        QCOMPARE(child<QSpinBox>("DelayTime")->value(), 10);
        QCOMPARE(child<QSpinBox>("NumberEdit")->value(), 1);
        QCOMPARE(child<QComboBox>("ChooseEvent")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>("ChooseEvent")->currentText(), QString());
        QCOMPARE(child<QComboBox>("ChooseEvent")->maxVisibleItems(), 5);
        QCOMPARE(child("StartRecord")->focusPolicy(), Qt::NoFocus);
        // Building the page sets neither change flag.
        QVERIFY(!page->EventsChanged);
        QVERIFY(!page->RepeatChanged);
        // The keyboard hook is a child of the page, so it is destroyed with it.
        QCOMPARE(page->KeyHook->parent(), page);
        QCOMPARE(page->PictureFolder, ProgramFolder() + "/Picture/Macro/");
        QCOMPARE(page->MacroFolder, MacroFolderPath());
        QCOMPARE(DialogProbe::missingPictures(page), QStringList{});
    }

    // The page's hook copy takes the system-key messages as presses and releases; the key dialog's keeps the
    // down state the message before left.
    void systemKeyMessages_data()
    {
        QTest::addColumn<bool>("page");
        QTest::addColumn<quint32>("before");
        QTest::addColumn<quint32>("message");
        QTest::addColumn<bool>("down");
        // Each row first feeds a plain message for A, so the first report is before == WM_KEYDOWN,
        // and then F10 as a system message. For example, the key dialog row with before WM_KEYUP
        // expects {false, false}, because F10's press repeats the earlier up state.
        QTest::newRow("page: F10 pressed") << true << WM_KEYUP << WM_SYSKEYDOWN << true;
        QTest::newRow("page: F10 released") << true << WM_KEYDOWN << WM_SYSKEYUP << false;
        QTest::newRow("key dialog: F10 pressed") << false << WM_KEYUP << WM_SYSKEYDOWN << false;
        QTest::newRow("key dialog: F10 released") << false << WM_KEYDOWN << WM_SYSKEYUP << true;
    }
    void systemKeyMessages()
    {
        QFETCH(bool, page);
        QFETCH(quint32, before);
        QFETCH(quint32, message);
        QFETCH(bool, down);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A key dialog is built in every row, but its hook is used only when page is false.
        addKey dialog;
        KeyboardHook* hook = page ? this->page->KeyHook : dialog.KeyHook;
        hook->InstallKeyHook();
        QList<bool> reported;
        // Records only the down-or-up argument; the key code and the third flag are ignored.
        hook->KeyCallback = [&reported](int, bool downOrUp, bool) { reported << downOrUp; };
        hook->FeedKey('A', before);
        hook->FeedKey(0x79, message);
        QCOMPARE(reported, (QList<bool>{before == WM_KEYDOWN, down}));
        hook->RemoveKeyHook();
    }

    void buttonGroups_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("checked");
        QTest::newRow("delay modes") << false << QStringList{"AutoInsertDelay", "DefaultDelay"} << "AutoInsertDelay";
        QTest::newRow("repeat modes") << true << QStringList{"ReUntilLoose", "ReUntilClick", "ReNumber", "ReUntil"}
                                      << "ReNumber";
    }
    void buttonGroups()
    {
        QFETCH(bool, repeat);
        QFETCH(QStringList, members);
        QFETCH(QString, checked);
        // Both groups must be owned by the page.
        const QButtonGroup* group = repeat ? page->RepeatModeGroup : page->DelayModeGroup;
        QCOMPARE(group->parent(), page);
        QVERIFY(group->exclusive());
        QCOMPARE(names(group->buttons()), members);
        // Each group starts with one checked member: AutoInsertDelay for delays and ReNumber for
        // repeats.
        QCOMPARE(group->checkedButton()->objectName(), checked);
        QList<int> ids;
        for (QAbstractButton* button : group->buttons())
            ids << group->id(button);
        // Buttons added without explicit ids get automatic ids counting down from -2 in insertion
        // order, so the ids also confirm the order in which the page added them.
        QCOMPARE(ids, (members.size() == 2 ? QList<int>{-2, -3} : QList<int>{-2, -3, -4, -5}));
    }

    // Only the constructor's unbound slots warn; every other on_ slot has its object.
    void bindingWarnings()
    {
        QWidget holder;
        // A second page on a local holder keeps the test's own page out of the capture, which runs
        // the construction and collects the binding warnings it produced.
        QStringList warned = BindingWarnings::capture([&holder] { new Macro(&holder); });
        QCOMPARE(warned, (QStringList{"on_InsertEvent_released()", "on_pushButton_clicked()"}));
        // The allowance list for Macro must match exactly, so a new unbound slot and a newly bound
        // one both fail here.
        QCOMPARE(BindingAllowances::forWindow("Macro"), warned);
    }

    void sheetsInTheConfiguredColours()
    {
        CatalogueFixture catalogue;
        // Each colour key gets distinct numbers, so every sheet shows which key it read.
        QVERIFY(catalogue.load("[Option]\nButtonColor=200,10,10\nLabelColor=1,2,3\nLinEditColorSecond=4,5,6\n"
                               "ComboxTextColor=7,8,9\nComboxSelectColor=10,11,12\nComboxBackGroundColor=13,14,15\n"));
        // Rebuilt after loading the catalogue, because the sheets checked below come from a page
        // built with it.
        rebuildPage();
        const QString P = ProgramFolder() + "/Picture/Macro/";
        // The disabled Save uses fixed grey instead of the configured button colour and has no
        // hover or pressed images.
        QCOMPARE(child("Save")->styleSheet(),
                 "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: "
                 "rgb(127,127,127);background-image: url("
                     + P + "Button.png);}");
        // The enabled sheet combines the configured button colour, written with the semicolon
        // inside rgb(...), with hover and pressed pictures from the same folder.
        const QString active = "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: "
                               "rgb(200,10,10;);background-image: url("
                               + P + "Button.png);}QToolButton:hover{background-image: url(" + P
                               + "ButtonHover.png); }QToolButton:pressed{background-image: url(" + P
                               + "ButtonClick.png); }";
        for (const char* name : {"NewHong", "DeleteHong", "Amend", "DeleteKey"})
            QCOMPARE(child(name)->styleSheet(), active);
        // EnableSave switches Save to the same active sheet the other tool buttons carry.
        page->EnableSave();
        QCOMPARE(child("Save")->styleSheet(), active);
        QVERIFY(child("Save")->isEnabled());
        page->DisableSave();
        QVERIFY(!child("Save")->isEnabled());

        // Every label takes LabelColor.
        for (const char* name : {"label", "label_2", "label_3", "AutoInsertDelayLabel", "ReUntilLabel",
                                 "ReUntilClickLabel", "ReUntilLooseLabel"})
            QCOMPARE(child(name)->styleSheet(), "QLabel{color: rgb(1,2,3;);}");
        for (const char* name : {"AutoInsertDelay", "DefaultDelay", "ReUntilLoose", "ReUntilClick", "ReUntil",
                                 "ReNumber"})
            QCOMPARE(child(name)->styleSheet(),
                     "QCheckBox{color: rgb(1,2,3;);}QCheckBox::indicator:checked{image: url(" + P
                         + "CheckBoxCheck.png);}QCheckBox::indicator:unchecked{image: url(" + P + "CheckBox.png);}");
        // Both spin boxes take their text colour from LinEditColorSecond on a fixed dark
        // background.
        for (const char* name : {"DelayTime", "NumberEdit"})
            QCOMPARE(child(name)->styleSheet(),
                     "QSpinBox{background-color: rgb(63, 63, 63);color: rgb(4,5,6;);border:0px;}");
        // Only one fragment per configured key is matched in the combo box's longer sheet.
        const QString combo = child("ChooseEvent")->styleSheet();
        QVERIFY(combo.contains("color: rgb(7,8,9)"));
        QVERIFY(combo.contains("background:rgb(13,14,15)"));
        QVERIFY(combo.contains("selection-background-color: rgb(10,11,12)"));
        // The drop-down list uses the selection colour both for selected items and for hovered
        // ones.
        QCOMPARE(child<QComboBox>("ChooseEvent")->view()->styleSheet(),
                 "QListView::item:selected{background-color: rgb(10,11,12);}"
                 "QListView::item:hover{background-color: rgb(10,11,12);}");
        QCOMPARE(child("StartRecord")->styleSheet(),
                 "QPushButton{border:0px;background-position:center;background-repeat:no-repeat;color: "
                 "rgb(200,10,10;);background-image: url("
                     + P + "Record.png);}QPushButton:hover{background-image: url(" + P + "RecordHover.png);}");
        QVERIFY(child("listWidgetKey")->styleSheet().contains("QListWidget::item:selected{background-color: #ff6a00;"));
        QVERIFY(child("listWidgetHong")->styleSheet().contains("up-arrow:vertical{image: url(" + P + "Up.png);"));
        // Qt reads the colour with the semicolon inside the parentheses as the three numbers.
        child("NewHong")->ensurePolished();
        // ensurePolished applies the sheet now, before the palette is read.
        QCOMPARE(child("NewHong")->palette().color(QPalette::ButtonText), QColor(200, 10, 10));
        // Puts back the catalogue the fixture replaced, before the next init builds a page.
        catalogue.restore();
    }

    void repeatChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("repeatChanged");
        // Rows that touch repeat settings set RepeatChanged and enable Save; delay settings change
        // neither.
        QTest::newRow("ReUntilClick checked") << "ReUntilClick" << true;
        QTest::newRow("ReUntil checked") << "ReUntil" << true;
        QTest::newRow("repeat count 1 to 2") << "NumberEdit" << true;
        QTest::newRow("default delay changed") << "DelayTime" << false;
        QTest::newRow("delay mode changed") << "DefaultDelay" << false;
    }
    void repeatChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, repeatChanged);
        // Spin boxes go up one step through setValue. Check boxes are clicked at (5, 5), which
        // lies inside even the smallest one, ReUntil at 16x17.
        if (auto* box = page->findChild<QSpinBox*>(change))
            box->setValue(box->value() + 1);
        else
            QTest::mouseClick(child<QCheckBox>(qPrintable(change)), Qt::LeftButton, {}, QPoint(5, 5));
        // Clicking an unchecked member of an exclusive group checks it.
        if (change.contains("Re") || change == "DefaultDelay")
            QVERIFY(child<QCheckBox>(qPrintable(change))->isChecked());
        QCOMPARE(page->RepeatChanged, repeatChanged);
        QCOMPARE(child("Save")->isEnabled(), repeatChanged);
        // The grey colour must follow the enabled state: present exactly when Save stays disabled.
        QCOMPARE(child("Save")->styleSheet().contains("127,127,127"), !repeatChanged);
        QVERIFY(!page->EventsChanged);
    }

    void delayLimit_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("shown");
        // The page caps DelayTime at 65535, below the form's 99999. Typed values above the cap end
        // as 65535, and 3 ends as the minimum of 10, once Tab moves focus away.
        QTest::newRow("70000 shows 65535") << 70000 << 65535;
        QTest::newRow("65535 stays") << 65535 << 65535;
        QTest::newRow("65536 shows 65535") << 65536 << 65535;
        QTest::newRow("65534 stays") << 65534 << 65534;
        QTest::newRow("not below 10") << 3 << 10;
    }
    void delayLimit()
    {
        QFETCH(int, typed);
        QFETCH(int, shown);
        auto* delay = child<QSpinBox>("DelayTime");
        delay->setFocus();
        delay->selectAll();
        // The text is selected first, so the typed digits replace the current value.
        QTest::keyClicks(delay, QString::number(typed));
        QTest::keyClick(delay, Qt::Key_Tab);
        QCOMPARE(delay->value(), shown);
        // Editing the delay neither counts as an event change nor enables Save.
        QVERIFY(!page->EventsChanged);
        QVERIFY(!child("Save")->isEnabled());
    }

    void newMacroTooltip_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("tooltip");
        // NewHong's text is entry 2 in every language, but only language 5 also sets it as the
        // tooltip. Switching to language 0 clears the tooltip language 5 left, and neither row
        // keeps the "left over" text.
        QTest::newRow("language 5 names the button") << 5 << "L5 m2";
        QTest::newRow("language 0 has none") << 0 << "";
    }
    void newMacroTooltip()
    {
        QFETCH(int, language);
        QFETCH(QString, tooltip);
        // Six languages of full rows, so language 5 exists in both tables.
        for (int i = 0; i < 6; ++i) {
            MacroTexts.append(macroRow(i, 25));
            ButtoninterfaceTexts.append(buttonRow(i, 9));
        }
        child("NewHong")->setToolTip("left over");
        // Called through the meta-object by name, so SlotAllLanguage must stay an invokable slot
        // taking an int.
        QMetaObject::invokeMethod(page, "SlotAllLanguage", Q_ARG(int, 5));
        QMetaObject::invokeMethod(page, "SlotAllLanguage", Q_ARG(int, language));
        QCOMPARE(child<QToolButton>("NewHong")->text(), QString("L%1 m2").arg(language));
        QCOMPARE(child("NewHong")->toolTip(), tooltip);
    }

    void languageTexts_data()
    {
        QTest::addColumn<int>("macroTexts");
        QTest::addColumn<int>("buttonTexts");
        // Rows of 25 and 9 texts are full; shorter rows leave the entries past their end at the
        // texts the page already had.
        QTest::newRow("whole rows") << 25 << 9;
        QTest::newRow("short rows keep what is missing") << 10 << 6;
        QTest::newRow("no rows") << 0 << 0;
    }
    void languageTexts()
    {
        QFETCH(int, macroTexts);
        QFETCH(int, buttonTexts);
        // Texts read before the language change, for entries whose expected fallback is not
        // written out here.
        const QStringList before{child<QLabel>("label_3")->text(), child<QToolButton>("Save")->text(),
                                 child<QComboBox>("ChooseEvent")->itemText(2)};
        if (macroTexts)
            MacroTexts.append(macroRow(0, macroTexts));
        if (buttonTexts)
            ButtoninterfaceTexts.append(buttonRow(0, buttonTexts));
        QMetaObject::invokeMethod(page, "SlotAllLanguage", Q_ARG(int, 0));

        // An entry comes from the row only when it is below macroTexts. For example, with 10 texts
        // entry 8 gives "L0 m8", while entry 14 keeps label_3's earlier text.
        const auto expected = [&](int entry, const QString& kept) {
            return entry < macroTexts ? QString("L0 m%1").arg(entry) : kept;
        };
        QCOMPARE(child<QLabel>("label")->text(), expected(0, "宏列表"));
        QCOMPARE(child<QLabel>("AutoInsertDelayLabel")->text(), expected(8, "按键列表"));
        QCOMPARE(child<QCheckBox>("DefaultDelay")->text(), expected(9, "默认延时"));
        QCOMPARE(child<QLabel>("ReUntilLooseLabel")->text(), expected(10, "按键列表"));
        QCOMPARE(child<QLabel>("ReUntilLabel")->text(), expected(12, "按键列表"));
        QCOMPARE(child<QLabel>("label_3")->text(), expected(14, before.at(0)));
        QCOMPARE(child<QComboBox>("ChooseEvent")->itemText(2), expected(16, before.at(2)));
        QCOMPARE(child<QToolButton>("Save")->text(), expected(18, before.at(1)));
        // MacroReal and the menu texts have no text on the form, so they stay empty when the row
        // is too short.
        QCOMPARE(page->MacroReal, expected(19, ""));
        QCOMPARE((QStringList{page->ExportText, page->RenameText, page->DeleteText, page->NewText, page->ImportText}),
                 (QStringList{expected(20, ""), expected(21, ""), expected(22, ""), expected(23, ""),
                              expected(24, "")}));

        // ChooseEvent items 4 to 8 and the mouse names always agree, from Buttoninterface entries 4 to 8.
        const QStringList designer{"左键", "右键", "中键", "前进键", "后退键"};
        const QStringList mouseNames{MouseLeftName, MouseRightName, MouseMiddleName, MouseForwardName,
                                     MouseBackName};
        for (int i = 0; i < 5; ++i) {
            // With 6 button texts, items 4 and 5 read "L0 b4" and "L0 b5", and items 6 to 8 keep
            // the designer names.
            const QString name = 4 + i < buttonTexts ? QString("L0 b%1").arg(4 + i) : designer.at(i);
            QCOMPARE(child<QComboBox>("ChooseEvent")->itemText(4 + i), name);
            QCOMPARE(mouseNames.at(i), name);
        }
    }

    // The shipped texts the page reads: a deleted macro's label must be the one the button page puts before a
    // macro's name, and a mouse button's rows must read as key events, never as delays or as keys.
    void shippedTexts()
    {
        // Loads the real language files, so every shipped language is checked.
        LanguageLoader().LoadLanguageFiles();
        QVERIFY(!MacroTexts.isEmpty());
        for (int language = 0; language < MacroTexts.size(); ++language) {
            // Each Macro row must hold exactly 25 texts, and each button row more than 48 so that
            // entry 48 exists.
            QCOMPARE(MacroTexts.rowSize(language), 25);
            QVERIFY(ButtoninterfaceTexts.rowSize(language) > 48);
            QMetaObject::invokeMethod(page, "SlotAllLanguage", Q_ARG(int, language));
            // The deleted-macro label must equal Buttoninterface entry 48 in every language.
            QCOMPARE(page->MacroReal, ButtoninterfaceTexts.text(language, 48));
            // A label reads as prefix and name apart: "Macro: Macro1", never "MacroMacro1".
            QVERIFY2(!page->MacroReal.isEmpty() && !page->MacroReal.back().isLetterOrNumber(),
                     qPrintable(page->MacroReal));
            for (const QString& name :
                 {MouseLeftName, MouseRightName, MouseMiddleName, MouseForwardName, MouseBackName}) {
                // Each mouse name must be non-empty, must not contain "ms", and must differ from
                // the name of every virtual key from 0 to 255.
                QVERIFY2(!name.isEmpty() && !name.contains("ms"), qPrintable(name));
                for (int vk = 0; vk < 256; ++vk)
                    QVERIFY2(VirtualKeyToName(vk, true) != name, qPrintable(name));
            }
        }
    }

    void pressFocus_data()
    {
        QTest::addColumn<QString>("target"); // the widget pressed on; empty: an empty part of the page
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("keeps");
        // A press on either spin box leaves NumberEdit focused. A single press on empty space
        // moves focus to the page, while the second press of a double-click there leaves focus
        // where it was.
        QTest::newRow("on NumberEdit") << "NumberEdit" << false << true;
        QTest::newRow("on DelayTime") << "DelayTime" << false << true;
        QTest::newRow("on an empty part") << "" << false << false;
        QTest::newRow("second press of a double-click") << "" << true << true;
    }
    void pressFocus()
    {
        QFETCH(QString, target);
        QFETCH(bool, doubleClick);
        QFETCH(bool, keeps);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* number = child<QSpinBox>("NumberEdit");
        number->setFocus();
        QVERIFY(number->hasFocus());
        // Presses reach the page as the spin boxes and the frame hand them on.
        const QPoint at = target.isEmpty() ? QPoint(450, 600)
                                           : child(qPrintable(target))->geometry().center();
        // Sent straight to the page; (450, 600) lies below every child, whose lowest row ends at y
        // 560.
        QMouseEvent press(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Marked ignored first, so isAccepted afterwards shows that the page itself accepted the
        // press.
        press.ignore();
        QCoreApplication::sendEvent(page, &press);
        QVERIFY(press.isAccepted()); // not handed on to the window
        QCOMPARE(number->hasFocus(), keeps);
        // Exactly one of NumberEdit and the page ends with focus; DelayTime never gets it, not
        // even when it was the target.
        QCOMPARE(page->hasFocus(), !keeps);
        QVERIFY(!child("DelayTime")->hasFocus());
    }

    void keysToTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("handedOn");
        // The page keeps Escape and F12; other keys, such as A and Return, reach KeyWindow.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("F12") << int(Qt::Key_F12) << false;
        QTest::newRow("A") << int(Qt::Key_A) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    }
    void keysToTheWindow()
    {
        QFETCH(int, key);
        QFETCH(bool, handedOn);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The page needs focus so that keyClick delivers the key to it first.
        page->setFocus();
        QVERIFY(page->hasFocus());
        QTest::keyClick(page, Qt::Key(key));
        QCOMPARE(window->keys, handedOn ? QList<int>{key} : QList<int>{});
    }

    void languageChangeKeepsState()
    {
        auto* choice = child<QComboBox>("ChooseEvent");
        // Index 6 and the values 250 and 7 differ from the form's, so a reset by the language
        // change would show up.
        choice->setCurrentIndex(6);
        {
            // Signals are blocked so these changes do not set RepeatChanged before the event is
            // sent.
            const QSignalBlocker blockDelay(child("DelayTime"));
            const QSignalBlocker blockCount(child("NumberEdit"));
            child<QSpinBox>("DelayTime")->setValue(250);
            child<QSpinBox>("NumberEdit")->setValue(7);
        }
        child<QToolButton>("Save")->setText("changed");
        // The spies show that the index is kept without the combo box emitting either signal.
        QSignalSpy activated(choice, SIGNAL(activated(int)));
        QSignalSpy indexChanged(choice, SIGNAL(currentIndexChanged(int)));
        QEvent languageChange(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page, &languageChange);
        QCOMPARE(child<QToolButton>("Save")->text(), "删除"); // the form's texts again
        QCOMPARE(choice->currentIndex(), 6);
        QCOMPARE(child<QSpinBox>("DelayTime")->value(), 250);
        QCOMPARE(child<QSpinBox>("NumberEdit")->value(), 7);
        QCOMPARE(activated.count(), 0);
        QCOMPARE(indexChanged.count(), 0);
        // After the change, RepeatChanged is still clear and Save is still disabled.
        QVERIFY(!page->RepeatChanged);
        QVERIFY(!child("Save")->isEnabled());
        // Any signal blocking done during the language change must be undone by the time it ends.
        for (const char* name : {"ChooseEvent", "DelayTime", "NumberEdit"})
            QVERIFY(!child(name)->signalsBlocked());
    }
};

VVM_TEST_MAIN(TestMacroPage)
#include "TestMacroPage.moc"
