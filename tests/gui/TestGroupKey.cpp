/*
 * Exercises the combination-key dialog in two ways: virtual-key messages go straight into its
 * keyboard hook through FeedKey, and its OK ("NewHong") and cancel ("NewHong_2") buttons are
 * clicked. A ManualClock controls the time between keys. Modal runs go through ModalRunner::exec,
 * with a ModalRecorder answering the "GroupKey" dialog from a callback that returns a negative
 * number for a failed check inside the dialog and otherwise the dialog's result. Each test starts
 * from reset process state and empty language tables, and tests check that the hook is uninstalled
 * and deleted however the dialog ends.
 */
#include "buttons/GroupKey.h"
#include "common/KeyboardHook.h"
#include "common/ModalRunner.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/ScreenDpi.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace
{
    // One key as the hook delivers it, after the test clock moved on by wait milliseconds.
    struct Step
    {
        // Virtual-key code passed to the hook unchanged.
        int virtualKey;
        // WM_KEYDOWN, WM_KEYUP or WM_SYSKEYDOWN.
        quint32 message;
        // Milliseconds the clock moves before the key; zero means the key arrives at the same
        // clock time.
        int wait = 0;
    };

    Step down(int vk, int wait = 0)
    {
        return {vk, WM_KEYDOWN, wait};
    }
    Step up(int vk)
    {
        // Key-up steps never wait.
        return {vk, WM_KEYUP};
    }
    Step sysDown(int vk)
    {
        // System key-down, the message used for F10 in these rows.
        return {vk, WM_SYSKEYDOWN};
    }

    constexpr int VkDel = 0x2E;
    constexpr int VkNum1 = 0x61;
    constexpr int VkNumPlus = 0x6B;
    constexpr int VkF10 = 0x79;
    constexpr int VkLShift = 0xA0;
    constexpr int VkLCtrl = 0xA2;
    // Used as a key outside the dialog's table, which the rows expect to add nothing.
    constexpr int VkF13 = 0x7C;

    QLineEdit* field(QDialog& dialog)
    {
        return DialogProbe::child<QLineEdit>(&dialog, "lineEdit");
    }

    void click(QDialog& dialog, const char* name)
    {
        QTest::mouseClick(DialogProbe::child<QToolButton>(&dialog, name), Qt::LeftButton);
    }
} // namespace

using Steps = QList<Step>;
// Declared so the data columns can hold step lists and ending callbacks.
Q_DECLARE_METATYPE(Steps)
using Ending = std::function<void(QDialog&)>;
Q_DECLARE_METATYPE(Ending)

// The combination-key dialog: the keys it captures, what OK accepts, and its hook's lifetime.
class TestGroupKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        ClearLanguageTables();
        // Waits until no window has focus, so the dialog shown next can become the active window.
        QTRY_VERIFY(!QGuiApplication::focusWindow());
    }
    void cleanup()
    {
        ClearLanguageTables();
    }

    // The field after each key the hook reports; time comes from the test clock.
    void capture_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("A, B, C, then D starts again")
            << Steps{down('A'), down('B'), down('C'), down('D')} << QStringList{"A", "A+B", "A+B+C", "D"};
        QTest::newRow("A held repeats, and A again adds nothing")
            << Steps{down('A'), down('A'), down('A'), up('A'), down('A')} << QStringList{"A", "A", "A", "A", "A"};
        QTest::newRow("A, 2.1 s, B: B alone") << Steps{down('A'), down('B', 2100)} << QStringList{"A", "B"};
        // The window is 2000 ms: a key at exactly 2000 ms still joins, while one at 2100 ms starts
        // anew.
        QTest::newRow("A, 2 s, B: still one combination")
            << Steps{down('A'), down('B', 2000)} << QStringList{"A", "A+B"};
        // Example: A at 0 and B at 1500 join, but C at 2100 from A stands alone, although it comes
        // only 600 ms after B.
        QTest::newRow("the window runs from the first key, not the last")
            << Steps{down('A'), down('B', 1500), down('C', 600)} << QStringList{"A", "A+B", "C"};
        // Per these rows, a key whose name already appears inside the field text, as D in Del or 1
        // in Num1, adds nothing.
        QTest::newRow("Del, then D is already contained") << Steps{down(VkDel), down('D')} << QStringList{"Del", "Del"};
        QTest::newRow("Num1, then 1 is already contained")
            << Steps{down(VkNum1), down('1')} << QStringList{"Num1", "Num1"};
        QTest::newRow("a modifier adds nothing") << Steps{down('A'), down(VkLShift)} << QStringList{"A", "A"};
        QTest::newRow("a key outside the table adds nothing") << Steps{down('A'), down(VkF13)} << QStringList{"A", "A"};
        // After three keys a modifier empties the field, whereas after one key it leaves the field
        // as it was.
        QTest::newRow("a modifier clears three keys")
            << Steps{down('A'), down('B'), down('C'), down(VkLCtrl)} << QStringList{"A", "A+B", "A+B+C", ""};
        // F10 as a system key is taken only while another key is still held down.
        QTest::newRow("F10 after a released key is not captured")
            << Steps{down('A'), up('A'), sysDown(VkF10)} << QStringList{"A", "A", "A"};
        QTest::newRow("F10 while a key is down is captured")
            << Steps{down('A'), sysDown(VkF10)} << QStringList{"A", "A+F10"};
        // The name Num+ holds a plus sign, giving "Num++A"; the last step shows Num+ counts as one
        // key, so C is the fourth key and starts anew.
        QTest::newRow("Num+ is one key") << Steps{down(VkNumPlus), down('A'), down('B'), down('C')}
                                         << QStringList{"Num+", "Num++A", "Num++A+B", "C"};
        QTest::newRow("Num+ as the second key")
            << Steps{down('A'), down(VkNumPlus), down('B')} << QStringList{"A", "A+Num+", "A+Num++B"};
        QTest::newRow("after three keys the third may come again")
            << Steps{down('A'), down('B'), down('C'), down('C')} << QStringList{"A", "A+B", "A+B+C", "C"};
    }
    void capture()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, fields);
        ManualClock clock;
        GroupKey dialog;
        QVERIFY(DialogProbe::showActive(dialog));
        QStringList seen;
        for (const Step& step : steps) {
            clock.advance(step.wait);
            // Each key goes straight into the hook after the clock moves, and the field is read
            // after every key.
            dialog.KeyHook->FeedKey(step.virtualKey, step.message);
            seen << field(dialog)->text();
        }
        QCOMPARE(seen, fields);
        // No key fed here, the last one included, closes the dialog.
        QVERIFY(dialog.isVisible());
    }

    // Esc and F12 as the keyboard sends them: captured, and the dialog stays open wherever the focus is.
    void escapeAndF12Captured_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("key field") << "lineEdit";
        QTest::newRow("check box") << "Shift";
    }
    void escapeAndF12Captured()
    {
        QFETCH(QString, focus);
        ManualClock clock;
        ModalRecorder modal;
        // The callback runs while the dialog is modal; each negative return marks which check
        // failed, since QVERIFY cannot be used in a lambda returning int.
        modal.answerWith("GroupKey", [&](QDialog& dialog) {
            if (!DialogProbe::showActive(dialog))
                return -1;
            DialogProbe::child<QWidget>(&dialog, focus)->setFocus();
            // Sent to the window handle, as the system delivers keys, so the keys reach whichever
            // widget has the focus.
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
            if (!dialog.isVisible())
                return -2;
            QTest::keyClick(dialog.windowHandle(), Qt::Key_F12);
            if (!dialog.isVisible())
                return -3;
            click(dialog, "NewHong");
            return dialog.result();
        });
        GroupKey dialog;
        // exec gives the value the callback returns, here dialog.result() after OK.
        QCOMPARE(ModalRunner::exec(dialog), 0);
        QVERIFY(dialog.IsConfirm);
        // Both keys end up in the text in the order they were pressed.
        QCOMPARE(dialog.KeyText, "Esc+F12");
    }

    // A key event that reaches the dialog itself: Esc and F12 go no further, Enter still does.
    void keysSwallowed()
    {
        GroupKey dialog;
        QVERIFY(DialogProbe::showActive(dialog));
        // Sent to the dialog widget itself; neither key may close it, and the hook stays
        // installed.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_F12);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.KeyHook->IsInstalled());
    }

    // OK: the checked modifiers then the field; more than three keys in all are refused.
    void ok_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::newRow("Shift and Ctrl with A+B: four keys refused")
            << QStringList{"Shift", "Ctrl"} << QList<int>{'A', 'B'} << false << "";
        // Checked modifiers count toward the limit: Shift+A+B is three keys.
        QTest::newRow("Shift with A+B") << QStringList{"Shift"} << QList<int>{'A', 'B'} << true << "Shift+A+B";
        QTest::newRow("Win alone") << QStringList{"Win"} << QList<int>{} << true << "Win";
        QTest::newRow("nothing chosen: accepted empty") << QStringList{} << QList<int>{} << true << "";
        QTest::newRow("three keys, no modifier") << QStringList{} << QList<int>{'A', 'B', 'C'} << true << "A+B+C";
        QTest::newRow("all four modifiers refused")
            << QStringList{"Shift", "Ctrl", "Alt", "Win"} << QList<int>{} << false << "";
        // The modifiers come out as Shift, Alt, Win, whatever the order in which they were
        // clicked.
        QTest::newRow("modifiers in their fixed order")
            << QStringList{"Win", "Alt", "Shift"} << QList<int>{} << true << "Shift+Alt+Win";
        // Num+ counts as one key, so Ctrl, Num+ and A make three.
        QTest::newRow("Ctrl with Num+ and A: three keys")
            << QStringList{"Ctrl"} << QList<int>{VkNumPlus, 'A'} << true << "Ctrl+Num++A";
        QTest::newRow("Ctrl and Alt with Num+ and A: four keys")
            << QStringList{"Ctrl", "Alt"} << QList<int>{VkNumPlus, 'A'} << false << "";
    }
    void ok()
    {
        QFETCH(QStringList, checked);
        QFETCH(QList<int>, keys);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        ManualClock clock;
        ModalRecorder modal;
        bool stayedOpen = false;
        bool hookKept = false;
        QStringList stillChecked;
        modal.answerWith("GroupKey", [&](QDialog& dialog) {
            if (!DialogProbe::showActive(dialog))
                return -1;
            auto& groupKey = static_cast<GroupKey&>(dialog);
            for (const QString& box : checked)
                DialogProbe::child<QCheckBox>(&dialog, box)->click();
            for (int key : keys)
                groupKey.KeyHook->FeedKey(key, WM_KEYDOWN);
            click(dialog, "NewHong");
            stayedOpen = dialog.isVisible();
            hookKept = groupKey.KeyHook->IsInstalled();
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
                if (box->isChecked())
                    stillChecked << box->objectName();
            }
            if (stayedOpen) {
                // After a refusal the field, PlusCount and LastKeyCode must be back to empty, 0
                // and -1.
                if (!field(dialog)->text().isEmpty() || groupKey.PlusCount != 0 || groupKey.LastKeyCode != -1)
                    return -2;
                // Refused: the dialog goes on, with the next key as a combination of its own.
                groupKey.KeyHook->FeedKey('Z', WM_KEYDOWN);
                if (field(dialog)->text() != "Z")
                    return -3;
                // Cancel then ends the refused run.
                click(dialog, "NewHong_2");
            }
            return dialog.result();
        });
        GroupKey dialog;
        // A fixed position, so the notice's place can be checked against it.
        dialog.move(123, 45);
        QCOMPARE(ModalRunner::exec(dialog), 0);
        QCOMPARE(dialog.IsConfirm, accepted);
        QCOMPARE(stayedOpen, !accepted);
        QCOMPARE(hookKept, !accepted);
        // A refusal shows exactly one GroupMaxThree notice; acceptance shows none.
        QCOMPARE(modal.count("GroupMaxThree"), accepted ? 0 : 1);
        if (accepted) {
            QCOMPARE(dialog.KeyText, text);
        } else {
            checked.sort();
            stillChecked.sort();
            // A refusal leaves the modifier boxes as the user checked them.
            QCOMPARE(stillChecked, checked);
            // The notice lies on the dialog's top-left corner.
            QCOMPARE(modal.shown.constLast().className, "GroupMaxThree");
            QCOMPARE(modal.shown.constLast().pos, QPoint(123, 45));
        }
        // The hook is uninstalled once the dialog ends, accepted or not.
        QVERIFY(!dialog.KeyHook->IsInstalled());
    }

    // However the dialog ends, no hook of it is left, and a key afterwards reaches nothing of it.
    void noHookLeft_data()
    {
        QTest::addColumn<Ending>("end");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << Ending([](QDialog& d) { click(d, "NewHong"); }) << true;
        QTest::newRow("cancel") << Ending([](QDialog& d) { click(d, "NewHong_2"); }) << false;
        QTest::newRow("close button") << Ending([](QDialog& d) { click(d, "CloseButton"); }) << false;
        QTest::newRow("window manager's close") << Ending([](QDialog& d) { d.close(); }) << false;
        QTest::newRow("rejected by the program") << Ending([](QDialog& d) { d.reject(); }) << false;
    }
    void noHookLeft()
    {
        QFETCH(Ending, end);
        QFETCH(bool, confirmed);
        ModalRecorder modal;
        // QPointer turns null when the hook object is deleted, which is checked after the dialog
        // leaves its scope.
        QPointer<KeyboardHook> hook;
        bool removed = false;
        modal.answerWith("GroupKey", [&](QDialog& shown) {
            auto& dialog = static_cast<GroupKey&>(shown);
            hook = dialog.KeyHook;
            if (!hook->IsInstalled() || !DialogProbe::showActive(dialog))
                return -1;
            end(dialog);
            removed = !hook->IsInstalled();
            // -2 marks an ending that left the dialog visible.
            return dialog.isVisible() ? -2 : dialog.result();
        });
        {
            GroupKey dialog;
            QVERIFY(ModalRunner::exec(dialog) >= 0);
            QCOMPARE(dialog.IsConfirm, confirmed);
            QVERIFY(removed);
        }
        // Leaving the block destroyed the dialog, and its hook with it.
        QVERIFY(hook.isNull());
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A key pressed in another window after the dialog is gone; nothing of the dialog may
        // handle it.
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
    }

    void destroyedWhileOpen()
    {
        auto dialog = std::make_unique<GroupKey>();
        QVERIFY(DialogProbe::showActive(*dialog));
        QPointer<KeyboardHook> hook = dialog->KeyHook;
        QVERIFY(hook->IsInstalled());
        // Destroying the dialog while it is shown deletes its hook as well.
        dialog.reset();
        QVERIFY(hook.isNull());
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
    }

    // Typing into the field changes nothing; a paste is taken in upper case.
    void typingIgnoredPasteUpperCased()
    {
        GroupKey dialog;
        QVERIFY(DialogProbe::showActive(dialog));
        QLineEdit* edit = field(dialog);
        QVERIFY(edit->hasFocus());
        // Typed characters never enter the field.
        QTest::keyClicks(edit, "xy");
        QCOMPARE(edit->text(), "");
        QGuiApplication::clipboard()->setText("ctrl+a");
        // Pasted text enters the field in upper case.
        edit->paste();
        QCOMPARE(edit->text(), "CTRL+A");
    }

    void languageChangeWhileOpen()
    {
        // Each appended row is one language; items 2 and 3 of QuestionTexts give the OK and cancel
        // texts.
        groupKeyTexts.append({"L0 prompt"});
        groupKeyTexts.append({"L1 prompt"});
        QuestionTexts.append({"new", "rename", "L0 ok", "L0 cancel"});
        QuestionTexts.append({"new", "rename", "L1 ok", "L1 cancel"});
        CurrentLanguage = 1;
        GroupKey dialog;
        const auto texts = [&dialog] {
            return QStringList{DialogProbe::child<QLabel>(&dialog, "label")->text(),
                               DialogProbe::child<QToolButton>(&dialog, "NewHong")->text(),
                               DialogProbe::child<QToolButton>(&dialog, "NewHong_2")->text(),
                               DialogProbe::child<QCheckBox>(&dialog, "Shift")->text()};
        };
        // The Shift box shows "shift" in both languages, so its text does not come from these
        // tables.
        QCOMPARE(texts(), (QStringList{"L1 prompt", "L1 ok", "L1 cancel", "shift"}));
        QVERIFY(DialogProbe::showActive(dialog));
        // Switches to language 0 while the dialog is open, and every table-driven text follows.
        emit PostMsg::Instance()->SigAllLanguage(0);
        QCOMPARE(texts(), (QStringList{"L0 prompt", "L0 ok", "L0 cancel", "shift"}));
    }

    // Every font but the key field's follows the screen's resolution.
    void fontsAt144Dpi()
    {
        setLogicalDpiXOverride(144);
        GroupKey dialog;
        for (const char* name : {"label", "Ctrl", "NewHong"})
            QVERIFY2(qAbs(DialogProbe::child<QWidget>(&dialog, name)->font().pointSizeF() - 11 * 96.0 / 144) < 0.01,
                     name);
        setLogicalDpiXOverride(96);
        GroupKey unscaled;
        QVERIFY(field(unscaled)->font().pointSizeF() > 0);
        // The key field keeps the same size at 144 and at 96 dpi.
        QCOMPARE(field(dialog)->font().pointSizeF(), field(unscaled)->font().pointSizeF());
    }

    void looks()
    {
        GroupKey dialog;
        QCOMPARE(dialog.size(), QSize(300, 140));
        // Every image the dialog refers to must exist.
        QCOMPARE(DialogProbe::missingPictures(&dialog), QStringList{});
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(dialog.windowFlags() & Qt::BypassWindowManagerHint));
        // Input methods are off in the field, yet it is not read-only, so pastes still reach it.
        QVERIFY(!field(dialog)->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!field(dialog)->isReadOnly());
        const QString sheet = DialogProbe::child<QCheckBox>(&dialog, "Win")->styleSheet();
        // The checked indicator's image comes from the style sheet, and the sheet must end with
        // the CheckBox.png rule.
        QVERIFY(sheet.contains("QCheckBox::indicator:checked {image: url("));
        QVERIFY(sheet.endsWith("CheckBox.png);}"));
    }
};

VVM_TEST_MAIN(TestGroupKey)
#include "TestGroupKey.moc"
