/*
 * Drives KeyboardHook through three entry points and checks what its receiver hears: FeedKey with
 * a virtual key and a message, KeyHookProc with a hook code, and real Qt key events sent to an
 * active window of ours. Most tests bind KeyCallback to a list of formatted reports, install or
 * remove the hook, feed keys and compare the list, so the down and repeat flags, system-key
 * handling and removal are all read off strings. The mapping tests instead call the static
 * MapKeyEvent on hand-built QKeyEvents and compare the HookKey it returns, or none. Before every
 * test, init resets the process state and opens a fresh window with a focused line edit, whose
 * text shows whether keys still reach the application.
 */
#include "common/KeyboardHook.h"
#include "core/KeyCodes.h"
#include "core/ProcessState.h"
#include "tests/support/TestMain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QWindow>

#include <memory>

using Feed = QPair<int, quint32>; // virtual key, message
// Registered so a QTest column and QFETCH can carry an expected mapping, with an empty optional
// meaning that no key is expected.
Q_DECLARE_METATYPE(std::optional<HookKey>)

namespace
{
    // Formats one report as two hex digits of the key, then down or up, then repeat when set:
    // report(0x79, false, true) gives "0x79 up repeat". Hex letters come out in lower case, so
    // 0xA4 reads "0xa4".
    QString report(int vk, bool down, bool repeat)
    {
        return QStringLiteral("0x%1 %2%3")
            .arg(vk, 2, 16, QLatin1Char('0'))
            .arg(down ? QStringLiteral("down") : QStringLiteral("up"))
            .arg(repeat ? QStringLiteral(" repeat") : QString());
    }

    // The hook's receiver as an owner binds it: every report in order.
    void record(KeyboardHook& hook, QStringList& reports)
    {
        // The callback's third flag is recorded as the repeat part. The list is captured by
        // reference, so it must stay alive for as long as the hook may call back.
        hook.KeyCallback = [&reports](int keyCode, bool downOrUp, bool aotu) {
            reports << report(keyCode, downOrUp, aotu);
        };
    }

    QString describe(const std::optional<HookKey>& key)
    {
        if (!key)
            return QStringLiteral("nothing");
        // The key is compared as text so that a failed QCOMPARE prints both keys; the message is
        // printed in hex without padding.
        return QStringLiteral("0x%1 message 0x%2").arg(key->virtualKey, 2, 16, QLatin1Char('0')).arg(key->message, 0, 16);
    }
} // namespace

class TestKeyboardHook : public QObject
{
    Q_OBJECT

private:
    // Recreated by activateOurWindow and dropped by leaveOurWindows and by cleanup; it owns edit.
    std::unique_ptr<QWidget> window;
    // Owned by window, so it dangles once window is reset, until the next activateOurWindow
    // replaces it.
    QLineEdit* edit = nullptr;

    // None of our windows is active any more, as when another program's window takes the keyboard.
    void leaveOurWindows()
    {
        window.reset();
        // A failing QVERIFY here only leaves this helper; the failure is still recorded against
        // the running test.
        QVERIFY(!QGuiApplication::focusWindow());
    }

    void activateOurWindow()
    {
        window = std::make_unique<QWidget>();
        edit = new QLineEdit(window.get());
        window->show();
        window->activateWindow();
        // Waiting for activation and then for focus makes QTest::keyClick on the window land in
        // the edit, whose text the tests read back.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
    }

    // A key as the X11 platform delivers it: to the window, with its keycode and keysym.
    void sendX11Key(QEvent::Type type, int key, quint32 keycode, quint32 keysym, const QString& text, bool autoRepeat)
    {
        // The keycode goes in as the native scan code and the keysym as the native virtual key,
        // with no native modifiers.
        QKeyEvent event(type, key, Qt::NoModifier, keycode, keysym, 0, text, autoRepeat);
        // sendEvent delivers synchronously to the QWindow, so any report is already in the list
        // when this returns.
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }

private Q_SLOTS:
    void init()
    {
        // Each test starts from a reset process state and its own active window, so no key state
        // or focus carries over between tests.
        ResetProcessState();
        activateOurWindow();
    }

    void cleanup()
    {
        window.reset();
    }

    void sequence_data()
    {
        constexpr int A = 0x41;
        constexpr int B = 0x42;
        constexpr int F10 = 0x79;
        constexpr int LAlt = 0xA4;
        QTest::addColumn<QList<Feed>>("feeds");
        QTest::addColumn<QStringList>("macroCopy");  // counts system keys
        QTest::addColumn<QStringList>("dialogCopy"); // does not
        // An ordinary key held down: each further press of the same key with no release in between
        // is a repeat, and both modes agree.
        const QStringList held{report(A, true, false), report(A, true, true), report(A, true, true),
                               report(A, false, false)};
        QTest::newRow("held key") << QList<Feed>{{A, WM_KEYDOWN}, {A, WM_KEYDOWN}, {A, WM_KEYDOWN}, {A, WM_KEYUP}}
                                  << held << held;
        // A's release ends the repeat even though B is still held: B's next press reports fresh,
        // and only the press after that repeats.
        const QStringList rollover{report(A, true, false), report(B, true, false), report(A, false, false),
                                   report(B, true, false), report(B, true, true),  report(B, false, false)};
        QTest::newRow("A down, B down, A up, then B repeating")
            << QList<Feed>{{A, WM_KEYDOWN}, {B, WM_KEYDOWN}, {A, WM_KEYUP},
                           {B, WM_KEYDOWN}, {B, WM_KEYDOWN}, {B, WM_KEYUP}}
            << rollover << rollover;
        // CountSystemKeys reports F10's press as down, while IgnoreSystemKeys reports it as up
        // because no ordinary key is held. Both report the release of F10, the last key pressed,
        // with the third flag set.
        QTest::newRow("F10 as a system key")
            << QList<Feed>{{A, WM_KEYDOWN}, {A, WM_KEYUP}, {F10, WM_SYSKEYDOWN}, {F10, WM_SYSKEYUP}}
            << QStringList{report(A, true, false), report(A, false, false), report(F10, true, false),
                           report(F10, false, true)}
            << QStringList{report(A, true, false), report(A, false, false), report(F10, false, false),
                           report(F10, false, true)};
        // With A held, IgnoreSystemKeys reports both F10's press and its release as down,
        // following A rather than F10's own messages.
        QTest::newRow("system key while a key is held")
            << QList<Feed>{{A, WM_KEYDOWN}, {F10, WM_SYSKEYDOWN}, {F10, WM_SYSKEYUP}, {A, WM_KEYUP}}
            << QStringList{report(A, true, false), report(F10, true, false), report(F10, false, true),
                           report(A, false, false)}
            << QStringList{report(A, true, false), report(F10, true, false), report(F10, true, true),
                           report(A, false, false)};
        // Under Alt, A's release after its own press sets the third flag, but the Alt release that
        // follows does not. IgnoreSystemKeys reports all four as up, since nothing ordinary is
        // held.
        QTest::newRow("Alt+A")
            << QList<Feed>{{LAlt, WM_SYSKEYDOWN}, {A, WM_SYSKEYDOWN}, {A, WM_SYSKEYUP}, {LAlt, WM_SYSKEYUP}}
            << QStringList{report(LAlt, true, false), report(A, true, false), report(A, false, true),
                           report(LAlt, false, false)}
            << QStringList{report(LAlt, false, false), report(A, false, false), report(A, false, true),
                           report(LAlt, false, false)};
        // A message other than the four key messages, here 0x0102, leaves the down state that A
        // set, so B reports down, and not as a repeat because B differs from A.
        QTest::newRow("another message keeps the down state")
            << QList<Feed>{{A, WM_KEYDOWN}, {B, 0x0102}}
            << QStringList{report(A, true, false), report(B, true, false)}
            << QStringList{report(A, true, false), report(B, true, false)};
    }
    void sequence()
    {
        QFETCH(QList<Feed>, feeds);
        QFETCH(QStringList, macroCopy);
        QFETCH(QStringList, dialogCopy);
        // The owner is declared before the hooks, so the hooks are destroyed first and detach from
        // it; in the other order the owner would delete objects that live on the stack.
        QObject owner;
        KeyboardHook macro(KeyboardHook::CountSystemKeys, &owner);
        KeyboardHook dialog(KeyboardHook::IgnoreSystemKeys, &owner);
        QStringList macroReports;
        QStringList dialogReports;
        record(macro, macroReports);
        record(dialog, dialogReports);
        macro.InstallKeyHook();
        dialog.InstallKeyHook();
        // Each feed reaches both hooks before the next feed, so any state the two shared would
        // show up as a difference between the lists.
        for (const Feed& feed : feeds) {
            macro.FeedKey(feed.first, feed.second);
            dialog.FeedKey(feed.first, feed.second);
        }
        QCOMPARE(macroReports, macroCopy);
        QCOMPARE(dialogReports, dialogCopy);
    }

    void noWindowOfOursActive()
    {
        KeyboardHook hook(KeyboardHook::CountSystemKeys, nullptr);
        QStringList reports;
        record(hook, reports);
        hook.InstallKeyHook();
        // Destroying our only window leaves the application with no active window of ours.
        leaveOurWindows();
        hook.FeedKey(0x41, WM_KEYDOWN);
        hook.FeedKey(0x41, WM_KEYUP);
        QCOMPARE(reports, QStringList());
        // Keys typed elsewhere leave no trace: the first key back is no repeat.
        hook.FeedKey(0x42, WM_KEYDOWN);
        activateOurWindow();
        // Reported as a plain down with no repeat, although B was fed twice in a row.
        hook.FeedKey(0x42, WM_KEYDOWN);
        QCOMPARE(reports, QStringList{report(0x42, true, false)});
    }

    void onlyHookActionIsReported()
    {
        KeyboardHook hook(KeyboardHook::CountSystemKeys, nullptr);
        QStringList reports;
        record(hook, reports);
        // A hook code other than HC_ACTION, here three above it, yields no report. The HC_ACTION
        // call is reported even though InstallKeyHook was never called.
        hook.KeyHookProc(HC_ACTION + 3, WM_KEYDOWN, 0x41);
        hook.KeyHookProc(HC_ACTION, WM_KEYDOWN, 0x41);
        QCOMPARE(reports, QStringList{report(0x41, true, false)});
    }

    void removalTwice()
    {
        KeyboardHook hook(KeyboardHook::IgnoreSystemKeys, nullptr);
        QStringList reports;
        record(hook, reports);
        // Removing before installing, and removing twice, are both accepted, and they leave the
        // hook uninstalled.
        hook.RemoveKeyHook(); // never installed
        hook.InstallKeyHook();
        hook.FeedKey(0x41, WM_KEYDOWN);
        hook.RemoveKeyHook();
        hook.RemoveKeyHook();
        QVERIFY(!hook.IsInstalled());
        // Neither the fed release nor a real key click reaches the receiver while the hook is
        // removed.
        hook.FeedKey(0x41, WM_KEYUP);
        QTest::keyClick(window->windowHandle(), Qt::Key_B);
        QCOMPARE(reports, QStringList{report(0x41, true, false)});
        // The receiver stays bound and the state goes on from where it was.
        hook.InstallKeyHook();
        // A's release was dropped while the hook was removed, so this press counts as a repeat of
        // the press made before removal.
        hook.FeedKey(0x41, WM_KEYDOWN);
        QCOMPARE(reports, (QStringList{report(0x41, true, false), report(0x41, true, true)}));
    }

    void independentCopies()
    {
        KeyboardHook first(KeyboardHook::CountSystemKeys, nullptr);
        KeyboardHook second(KeyboardHook::CountSystemKeys, nullptr);
        QStringList firstReports;
        QStringList secondReports;
        record(first, firstReports);
        record(second, secondReports);
        first.InstallKeyHook();
        // Installing one hook does not install another.
        QVERIFY(!second.IsInstalled());
        first.FeedKey(0x41, WM_KEYDOWN);
        second.InstallKeyHook();
        // second's first press is fresh even though first had already seen A down, so the repeat
        // state belongs to each object.
        second.FeedKey(0x41, WM_KEYDOWN);
        first.RemoveKeyHook();
        // Removing first leaves second installed.
        QVERIFY(second.IsInstalled());
        second.FeedKey(0x41, WM_KEYDOWN);
        QCOMPARE(firstReports, QStringList{report(0x41, true, false)});
        QCOMPARE(secondReports, (QStringList{report(0x41, true, false), report(0x41, true, true)}));
    }

    void removedWithItsOwner()
    {
        auto owner = std::make_unique<QObject>();
        // QPointer turns null when the owner deletes the hook, which is how the test sees the
        // deletion.
        QPointer<KeyboardHook> hook = new KeyboardHook(KeyboardHook::CountSystemKeys, owner.get());
        int calls = 0;
        hook->KeyCallback = [&calls](int, bool, bool) { ++calls; };
        hook->InstallKeyHook();
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        // One click is a press and a release, so it gives two reports.
        QCOMPARE(calls, 2);
        owner.reset();
        QVERIFY(hook.isNull());
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QCOMPARE(calls, 2);
        // The edit received both clicks, so the hook held back no key, either before or after its
        // deletion.
        QCOMPARE(edit->text(), QStringLiteral("aa"));
    }

    void receiverMayEndTheOwner()
    {
        auto owner = std::make_unique<QObject>();
        auto* hook = new KeyboardHook(KeyboardHook::CountSystemKeys, owner.get());
        int calls = 0;
        // Resetting the owner inside the receiver deletes the hook while its own callback is
        // running.
        hook->KeyCallback = [&calls, &owner](int, bool, bool) {
            ++calls;
            owner.reset();
        };
        hook->InstallKeyHook();
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        // Only the press is reported; by the time of the release there is no hook.
        QCOMPARE(calls, 1);
        // The press still reaches the edit after the hook that reported it is gone.
        QCOMPARE(edit->text(), QStringLiteral("a"));
    }

    void oneReportPerKeyAndNoneEaten()
    {
        KeyboardHook hook(KeyboardHook::CountSystemKeys, nullptr);
        QStringList reports;
        record(hook, reports);
        hook.InstallKeyHook();
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QTest::keyClick(window->windowHandle(), Qt::Key_B);
        // Each real press and release gives exactly one report, none of them a repeat.
        QCOMPARE(reports, (QStringList{report(0x41, true, false), report(0x41, false, false), report(0x42, true, false),
                                       report(0x42, false, false)}));
        // Both letters reach the edit, so the hook passes keys on.
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }

    void autoRepeatArrivesAsPresses()
    {
        KeyboardHook hook(KeyboardHook::IgnoreSystemKeys, nullptr);
        QStringList reports;
        record(hook, reports);
        hook.InstallKeyHook();
        constexpr quint32 keycodeA = 38;
        constexpr quint32 keysymA = 0x61;
        sendX11Key(QEvent::KeyPress, Qt::Key_A, keycodeA, keysymA, "a", false);
        // Auto-repeat arrives as release-press pairs, both flagged as auto-repeat.
        for (int i = 0; i < 2; ++i) {
            sendX11Key(QEvent::KeyRelease, Qt::Key_A, keycodeA, keysymA, "a", true);
            sendX11Key(QEvent::KeyPress, Qt::Key_A, keycodeA, keysymA, "a", true);
        }
        sendX11Key(QEvent::KeyRelease, Qt::Key_A, keycodeA, keysymA, "a", false);
        // The auto-repeat releases give no report, and the auto-repeat presses report as repeated
        // downs between the first press and the final release.
        QCOMPARE(reports, (QStringList{report(0x41, true, false), report(0x41, true, true), report(0x41, true, true),
                                       report(0x41, false, false)}));
        // Three presses reach the edit: the first one and the two auto-repeated ones.
        QCOMPARE(edit->text(), QStringLiteral("aaa"));
    }

    void mapping_data()
    {
        QTest::addColumn<bool>("press");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("keycode");
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<std::optional<HookKey>>("expected");
        // Each helper builds the expected key for one of the four messages from a virtual key.
        const auto down = [](int vk) { return std::optional<HookKey>(HookKey{vk, WM_KEYDOWN}); };
        const auto up = [](int vk) { return std::optional<HookKey>(HookKey{vk, WM_KEYUP}); };
        const auto sysDown = [](int vk) { return std::optional<HookKey>(HookKey{vk, WM_SYSKEYDOWN}); };
        const auto sysUp = [](int vk) { return std::optional<HookKey>(HookKey{vk, WM_SYSKEYUP}); };
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        // A modifier maps to a code for its side, chosen by keycode and keysym, while the Qt key
        // is the same for both sides.
        QTest::newRow("left Shift") << true << int(Qt::Key_Shift) << none << 50u << 0xFFE1u << false << down(0xA0);
        QTest::newRow("right Shift") << true << int(Qt::Key_Shift) << none << 62u << 0xFFE2u << false << down(0xA1);
        QTest::newRow("left Ctrl") << true << int(Qt::Key_Control) << none << 37u << 0xFFE3u << false << down(0xA2);
        // A modifier's release is still mapped while its own modifier flag is set.
        QTest::newRow("right Ctrl released") << false << int(Qt::Key_Control) << int(Qt::ControlModifier) << 105u
                                             << 0xFFE4u << false << up(0xA3);
        // Alt pressed or released on its own maps to the system messages.
        QTest::newRow("left Alt") << true << int(Qt::Key_Alt) << none << 64u << 0xFFE9u << false << sysDown(0xA4);
        QTest::newRow("right Alt released") << false << int(Qt::Key_Alt) << int(Qt::AltModifier) << 108u << 0xFFEAu
                                            << false << sysUp(0xA5);
        QTest::newRow("left Win") << true << int(Qt::Key_Super_L) << none << 133u << 0xFFEBu << false << down(0x5B);
        QTest::newRow("right Win") << true << int(Qt::Key_Super_R) << none << 134u << 0xFFECu << false << down(0x5C);
        // A shifted key maps to the code of the physical key, not of the character Qt reports.
        QTest::newRow("Shift+1 is the key 1") << true << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 10u << 0x21u
                                              << false << down(0x31);
        QTest::newRow("Shift+A is the key A") << true << int(Qt::Key_A) << int(Qt::ShiftModifier) << 38u << 0x41u
                                              << false << down(0x41);
        // The same keypad keycode gives different codes with NumLock on and off, chosen by the
        // keysym: keypad 1 gives 0x61 or 0x23.
        QTest::newRow("keypad 1, NumLock on") << true << int(Qt::Key_1) << keypad << 87u << 0xFFB1u << false
                                              << down(0x61);
        QTest::newRow("keypad 1, NumLock off") << true << int(Qt::Key_End) << keypad << 87u << 0xFF9Cu << false
                                               << down(0x23);
        QTest::newRow("keypad 5, NumLock off") << true << int(Qt::Key_Clear) << keypad << 84u << 0xFF9Du << false
                                               << down(0x0C);
        QTest::newRow("keypad 0, NumLock on") << true << int(Qt::Key_0) << keypad << 90u << 0xFFB0u << false
                                              << down(0x60);
        QTest::newRow("keypad point, NumLock on") << true << int(Qt::Key_Period) << keypad << 91u << 0xFFAEu << false
                                                  << down(0x6E);
        QTest::newRow("keypad point, NumLock off") << true << int(Qt::Key_Delete) << keypad << 91u << 0xFF9Fu << false
                                                   << down(0x2E);
        QTest::newRow("keypad plus") << true << int(Qt::Key_Plus) << keypad << 86u << 0xFFABu << false << down(0x6B);
        QTest::newRow("keypad Enter") << true << int(Qt::Key_Enter) << keypad << 104u << 0xFF8Du << false
                                      << down(0x0D);
        // Alt with a letter is a system key, but Ctrl together with Alt is not.
        QTest::newRow("Alt+A is a system key") << true << int(Qt::Key_A) << int(Qt::AltModifier) << 38u << 0x61u
                                               << false << sysDown(0x41);
        QTest::newRow("Alt+A released") << false << int(Qt::Key_A) << int(Qt::AltModifier) << 38u << 0x61u << false
                                        << sysUp(0x41);
        QTest::newRow("Ctrl+Alt+A is not") << true << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ControlModifier)
                                           << 38u << 0x61u << false << down(0x41);
        // F10 on its own maps to system messages both ways, while F12 and above map to ordinary
        // ones.
        QTest::newRow("F10") << true << int(Qt::Key_F10) << none << 76u << 0xFFC7u << false << sysDown(0x79);
        QTest::newRow("F10 released") << false << int(Qt::Key_F10) << none << 76u << 0xFFC7u << false << sysUp(0x79);
        QTest::newRow("F12") << true << int(Qt::Key_F12) << none << 96u << 0xFFC9u << false << down(0x7B);
        QTest::newRow("F13") << true << int(Qt::Key_F13) << none << 191u << 0xFFCAu << false << down(0x7C);
        QTest::newRow("F24") << true << int(Qt::Key_F24) << none << 202u << 0xFFD5u << false << down(0x87);
        QTest::newRow("Print Screen") << true << int(Qt::Key_Print) << none << 107u << 0xFF61u << false << down(0x2C);
        QTest::newRow("Pause") << true << int(Qt::Key_Pause) << none << 127u << 0xFF13u << false << down(0x13);
        QTest::newRow("grave accent") << true << int(Qt::Key_QuoteLeft) << none << 49u << 0x60u << false << down(0xC0);
        QTest::newRow("backslash") << true << int(Qt::Key_Backslash) << none << 51u << 0x5Cu << false << down(0xDC);
        QTest::newRow("mute") << true << int(Qt::Key_VolumeMute) << none << 121u << 0x1008FF12u << false << down(0xAD);
        // An auto-repeat release maps to nothing, while an auto-repeat press is a plain down.
        QTest::newRow("auto-repeat release") << false << int(Qt::Key_A) << none << 38u << 0x61u << true
                                             << std::optional<HookKey>();
        QTest::newRow("auto-repeat press") << true << int(Qt::Key_A) << none << 38u << 0x61u << true << down(0x41);
        // With keycode and keysym both zero, the mapping falls back to the Qt key and modifiers
        // and gives the same codes as the rows that have them; a key it cannot place gives 0xFF.
        QTest::newRow("no keycode: letter") << true << int(Qt::Key_A) << none << 0u << 0u << false << down(0x41);
        QTest::newRow("no keycode: Shift+1") << true << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 0u << 0u
                                             << false << down(0x31);
        QTest::newRow("no keycode: keypad 1") << true << int(Qt::Key_1) << keypad << 0u << 0u << false << down(0x61);
        QTest::newRow("no keycode: keypad End") << true << int(Qt::Key_End) << keypad << 0u << 0u << false
                                                << down(0x23);
        QTest::newRow("no keycode: unknown key") << true << int(Qt::Key_Hangul) << none << 0u << 0u << false
                                                 << down(0xFF);
    }
    // Every key the name tables know can be captured from a PC keyboard, the keypad both ways, and a
    // modifier always arrives with its side: the generic Shift, Ctrl and Alt codes have no name.
    void everyNamedKeyHasAPhysicalKey()
    {
        // With Key_unknown, only the keycode and keysym decide the result, and the two keysyms ask
        // for each keypad key's NumLock-on and NumLock-off codes.
        constexpr quint32 keypadDigit = 0xFFB0; // XK_KP_0: NumLock on
        constexpr quint32 keypadHome = 0xFF95;  // XK_KP_Home: NumLock off
        QSet<int> captured;
        // Keycodes 8 to 255 are the range an X11 server uses.
        for (quint32 keycode = 8; keycode < 256; ++keycode) {
            for (quint32 keysym : {keypadDigit, keypadHome}) {
                const QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, keycode, keysym, 0);
                if (const std::optional<HookKey> key = KeyboardHook::MapKeyEvent(event))
                    captured << key->virtualKey;
            }
        }
        // A failure names the missing key by its table name.
        for (const KeyTableRow& row : KeyTable())
            QVERIFY2(captured.contains(row.virtualKey), qPrintable(row.name));
        for (const ModifierRow& row : ModifierTable())
            QVERIFY2(captured.contains(row.virtualKey), qPrintable(row.sideName));
        for (int generic : {0x10, 0x11, 0x12})
            QVERIFY(!captured.contains(generic));
    }

    void mapping()
    {
        QFETCH(bool, press);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(quint32, keycode);
        QFETCH(quint32, keysym);
        QFETCH(bool, autoRepeat);
        QFETCH(std::optional<HookKey>, expected);
        // The event carries no text, so only the key, modifiers, keycode, keysym and auto-repeat
        // flag can decide the mapping.
        const QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers),
                              keycode, keysym, 0, QString(), autoRepeat);
        QCOMPARE(describe(KeyboardHook::MapKeyEvent(event)), describe(expected));
    }
};

VVM_TEST_MAIN(TestKeyboardHook)
#include "TestKeyboardHook.moc"
