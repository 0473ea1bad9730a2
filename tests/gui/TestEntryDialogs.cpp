/*
 * Tests the delay-entry and key-entry dialogs. Each dialog runs through ModalRunner while a
 * ModalRecorder answer acts on it once it is shown, and the test then reads the fields the dialog
 * leaves behind: IsConfirmed, DelayValue and KeyName. Key names come either from virtual-key
 * messages fed straight into the dialog's KeyboardHook or from real key clicks on the dialog's
 * window. The hook's lifetime is followed through a QPointer, which must become null once its
 * dialog is destroyed. Language tables are cleared before and after each test, because texts()
 * fills them and later tests must not see those rows.
 */
#include "common/KeyboardHook.h"
#include "common/ModalRunner.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/ProcessState.h"
#include "macro/AddDelayTime.h"
#include "macro/addKey.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QToolButton>

#include <functional>
#include <memory>

using HookKeys = QList<HookKey>;
// Registered so a list of hook messages can be a QTest data column.
Q_DECLARE_METATYPE(HookKeys)
using Ending = std::function<void(addKey&)>;
// Registered so each row can carry the action that ends the dialog.
Q_DECLARE_METATYPE(Ending)

namespace
{
    // A key-down message for a virtual key, as the hook would receive it from the keyboard.
    HookKey down(int vk)
    {
        return {vk, WM_KEYDOWN};
    }
    // The matching key-up message.
    HookKey up(int vk)
    {
        return {vk, WM_KEYUP};
    }

    // Presses the dialog's tool button with this object name using the left mouse button, the way
    // a user would.
    void click(QDialog& dialog, const char* name)
    {
        QTest::mouseClick(dialog.findChild<QToolButton*>(name), Qt::LeftButton);
    }
} // namespace

// The delay and key entry dialogs: their answers, the keys the key dialog names, and its hook's lifetime.
class TestEntryDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ResetProcessState();
        ClearLanguageTables();
        // The hook names keys only while one of our windows is active (see
        // nothingWhileNoWindowOfOursIsActive), so each test waits until no window from an earlier
        // test still holds focus.
        QTRY_VERIFY(!QGuiApplication::focusWindow());
    }
    void cleanup()
    {
        ClearLanguageTables();
    }

    void delayAnswers_data()
    {
        QTest::addColumn<int>("typed"); // 0: the value is left as it is
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("value");
        // Confirming without typing returns the spin box's preset of 10.
        QTest::newRow("confirmed unchanged gives 10") << 0 << "NewHong" << true << 10;
        QTest::newRow("confirmed 250") << 250 << "NewHong" << true << 250;
        // Typed digit by digit, 7000 fits, but a fifth digit would make 70000, past 65535, so the
        // box refuses it and 7000 is what gets confirmed.
        QTest::newRow("a digit past 65535 is refused") << 70000 << "NewHong" << true << 7000;
        // Each way out other than NewHong leaves the dialog unconfirmed with a value of 0, even
        // though 250 was typed.
        QTest::newRow("cancelled") << 250 << "NewHong_2" << false << 0;
        QTest::newRow("closed") << 250 << "CloseButton" << false << 0;
        QTest::newRow("Escape") << 250 << "" << false << 0;
    }
    void delayAnswers()
    {
        QFETCH(int, typed);
        QFETCH(QString, button);
        QFETCH(bool, confirmed);
        QFETCH(int, value);
        ModalRecorder modal;
        // Each failed check returns its own negative number in place of the dialog's result: -1 if
        // the dialog is not active, -2 if the spin box lacks focus, -3 if the dialog is still
        // visible after the button.
        modal.answerWith("AddDelayTime", [&](QDialog& dialog) {
            if (!DialogProbe::showActive(dialog))
                return -1;
            auto* box = dialog.findChild<QSpinBox*>("spinBox");
            if (!box->hasFocus())
                return -2;
            if (typed) {
                // Selecting all first makes the typed digits replace the preset instead of being
                // added to it.
                box->selectAll();
                QTest::keyClicks(box, QString::number(typed));
            }
            if (button.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                click(dialog, qPrintable(button));
            return dialog.isVisible() ? -3 : dialog.result();
        });
        AddDelayTime dialog;
        // An exec result of 0 is expected for every row, including the confirmed ones, so success
        // is read from IsConfirmed and DelayValue and not from the result.
        QCOMPARE(ModalRunner::exec(dialog), 0); // every way out is close()
        QCOMPARE(dialog.IsConfirmed, confirmed);
        QCOMPARE(dialog.DelayValue, value);
    }

    void keyNames_data()
    {
        QTest::addColumn<HookKeys>("keys");
        QTest::addColumn<QString>("name");
        QTest::newRow("A pressed and released") << HookKeys{down('A'), up('A')} << "A";
        // When A is pressed while left Shift is held, the name is the modifier's, not A's.
        QTest::newRow("left Shift, A, release A, release Shift") << HookKeys{down(0xA0), down('A'), up('A'), up(0xA0)}
                                                                << "LShift";
        // Arrow keys are named with arrow characters, not with words.
        QTest::newRow("left arrow") << HookKeys{down(0x25), up(0x25)} << "←";
        QTest::newRow("up arrow") << HookKeys{down(0x26), up(0x26)} << "↑";
        QTest::newRow("right arrow") << HookKeys{down(0x27), up(0x27)} << "→";
        QTest::newRow("down arrow") << HookKeys{down(0x28), up(0x28)} << "↓";
        // This row and the ones below it have only a key-down, so the name must already be set
        // when the key is pressed.
        QTest::newRow("LCtrl") << HookKeys{down(0xA2)} << "LCtrl";
        QTest::newRow("RCtrl") << HookKeys{down(0xA3)} << "RCtrl";
        QTest::newRow("RShift") << HookKeys{down(0xA1)} << "RShift";
        // Alt arrives as WM_SYSKEYDOWN, not WM_KEYDOWN, and must still be named.
        QTest::newRow("LAlt") << HookKeys{{0xA4, WM_SYSKEYDOWN}} << "LAlt";
        QTest::newRow("RAlt") << HookKeys{{0xA5, WM_SYSKEYDOWN}} << "RAlt";
        QTest::newRow("LWin") << HookKeys{down(0x5B)} << "LWin";
        QTest::newRow("RWin") << HookKeys{down(0x5C)} << "RWin";
        // A key with no name, pressed after A, clears the name rather than keeping A.
        QTest::newRow("generic Shift has no name") << HookKeys{down('A'), down(0x10)} << "";
        QTest::newRow("F13 has no name") << HookKeys{down('A'), down(0x7C)} << "";
    }
    void keyNames()
    {
        QFETCH(HookKeys, keys);
        QFETCH(QString, name);
        addKey dialog;
        QVERIFY(DialogProbe::showActive(dialog));
        // Messages go straight into the hook in the order given, with no real keyboard involved.
        for (const HookKey& key : keys)
            dialog.KeyHook->FeedKey(key.virtualKey, key.message);
        QCOMPARE(dialog.KeyName, name);
        // The line edit must show the same name the dialog stores.
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), name);
    }

    // Keys as the keyboard sends them: the hook names them and the dialog stays open.
    void keysCapturedWithTheDialogOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        // Escape and Enter would normally end a dialog; here they must become names while the
        // dialog stays open, which the visibility check below confirms.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "Esc";
        QTest::newRow("Enter") << int(Qt::Key_Return) << "Enter";
        QTest::newRow("F12") << int(Qt::Key_F12) << "F12";
        // Typing Q must leave the key's name, Q, in place of the typed character.
        QTest::newRow("a typed character is replaced") << int(Qt::Key_Q) << "Q";
    }
    void keysCapturedWithTheDialogOpen()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        ModalRecorder modal;
        modal.answerWith("addKey", [&](QDialog& dialog) {
            if (!DialogProbe::showActive(dialog))
                return -1;
            if (!dialog.findChild<QLineEdit*>("lineEdit")->hasFocus())
                return -3;
            // The key goes to the dialog's window handle, so it travels the normal event path
            // instead of being fed to the hook.
            QTest::keyClick(dialog.windowHandle(), Qt::Key(key));
            if (!dialog.isVisible())
                return -2;
            // Once the key is captured, confirming must return 1, which is compared after exec.
            click(dialog, "NewHong");
            return dialog.result();
        });
        addKey dialog;
        QCOMPARE(ModalRunner::exec(dialog), 1);
        QVERIFY(dialog.IsConfirmed);
        QCOMPARE(dialog.KeyName, name);
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEdit")->text(), name);
    }

    void nothingWhileNoWindowOfOursIsActive()
    {
        addKey dialog;
        // The hook is installed when the dialog is constructed, before the dialog is shown.
        QVERIFY(dialog.KeyHook->IsInstalled());
        QVERIFY(!QGuiApplication::focusWindow());
        // With no window of ours active, the key is ignored and no name is set.
        dialog.KeyHook->FeedKey('A', WM_KEYDOWN);
        QVERIFY(dialog.KeyName.isEmpty());
        // After the dialog becomes active, the same key is named.
        QVERIFY(DialogProbe::showActive(dialog));
        dialog.KeyHook->FeedKey('A', WM_KEYDOWN);
        QCOMPARE(dialog.KeyName, "A");
    }

    void noHookLeft_data()
    {
        QTest::addColumn<Ending>("end");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirm") << Ending([](addKey& d) { click(d, "NewHong"); }) << 1 << true;
        QTest::newRow("cancel") << Ending([](addKey& d) { click(d, "NewHong_2"); }) << 0 << false;
        QTest::newRow("close button") << Ending([](addKey& d) { click(d, "CloseButton"); }) << 0 << false;
        QTest::newRow("window manager's close") << Ending([](addKey& d) { d.close(); }) << 0 << false;
        QTest::newRow("rejected by the program") << Ending([](addKey& d) { d.reject(); }) << 0 << false;
        // Hiding the dialog ends exec with result 0, like the other ways out that do not confirm.
        QTest::newRow("hidden") << Ending([](addKey& d) { d.hide(); }) << 0 << false;
    }
    void noHookLeft()
    {
        QFETCH(Ending, end);
        QFETCH(int, result);
        QFETCH(bool, confirmed);
        ModalRecorder modal;
        QPointer<KeyboardHook> hook;
        modal.answerWith("addKey", [&](QDialog& shown) {
            auto& dialog = static_cast<addKey&>(shown);
            // Kept in a QPointer so the test can see, after the dialog is gone, whether the hook
            // object was destroyed.
            hook = dialog.KeyHook;
            if (!hook->IsInstalled() || !DialogProbe::showActive(dialog))
                return -1;
            end(dialog);
            return dialog.result();
        });
        {
            addKey dialog;
            QCOMPARE(ModalRunner::exec(dialog), result);
            QCOMPARE(dialog.IsConfirmed, confirmed);
            // Only the hidden row skips checking that the hook is uninstalled and that its
            // callback is cleared while the dialog still exists.
            if (QTest::currentDataTag() != QLatin1String("hidden")) {
                QVERIFY(!hook->IsInstalled());
                QVERIFY(!hook->KeyCallback);
            }
        }
        // Leaving the block destroys the dialog, and its hook must be destroyed with it.
        QVERIFY(hook.isNull());
        // A key after the dialog is gone reaches no hook of it.
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
    }

    void destroyedWhileOpen()
    {
        // Shown without exec, so the dialog is destroyed while it is still open.
        auto dialog = std::make_unique<addKey>();
        QVERIFY(DialogProbe::showActive(*dialog));
        QPointer<KeyboardHook> hook = dialog->KeyHook;
        // Destroying an open dialog must also destroy its hook; a key is then sent to a new window
        // with nothing left to receive it.
        dialog.reset();
        QVERIFY(hook.isNull());
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
    }

    void texts_data()
    {
        QTest::addColumn<bool>("keyDialog");
        QTest::newRow("AddDelayTime") << false;
        QTest::newRow("addKey") << true;
    }
    void texts()
    {
        QFETCH(bool, keyDialog);
        // Each append is one language row; the OK and cancel texts sit at positions 2 and 3 of
        // QuestionTexts.
        QuestionTexts.append({"new", "rename", "L0 ok", "L0 cancel"});
        QuestionTexts.append({"new", "rename", "L1 ok", "L1 cancel"});
        LanguageTable& own = keyDialog ? AddKeyTexts : AddDelayTimeTexts;
        own.append({"L0 prompt"});
        own.append(QStringList{}); // a row without its text keeps the label's
        // The language is set before construction, so the constructor picks row 1.
        CurrentLanguage = 1;
        std::unique_ptr<QDialog> dialog;
        if (keyDialog)
            dialog = std::make_unique<addKey>();
        else
            dialog = std::make_unique<AddDelayTime>();
        // Row 1 of the dialog's own table is empty, so the label keeps the form's text.
        QCOMPARE(dialog->findChild<QLabel*>("label")->text(),
                 keyDialog ? "Please enter a button" : "Please enter the delay time");
        QCOMPARE(dialog->findChild<QToolButton*>("NewHong")->text(), "L1 ok");
        QCOMPARE(dialog->findChild<QToolButton*>("NewHong_2")->text(), "L1 cancel");
        // Switching to row 0 through the slot the dialog exposes replaces the label with that
        // row's prompt.
        QMetaObject::invokeMethod(dialog.get(), "SlotAllLanguage", Q_ARG(int, 0));
        QCOMPARE(dialog->findChild<QLabel*>("label")->text(), "L0 prompt");
        QCOMPARE(dialog->size(), QSize(300, 140));
        QCOMPARE(DialogProbe::missingPictures(dialog.get()), QStringList{});
        // The dialog must leave window management in place.
        QVERIFY(!(dialog->windowFlags() & Qt::BypassWindowManagerHint));
    }
};

VVM_TEST_MAIN(TestEntryDialogs)
#include "TestEntryDialogs.moc"
