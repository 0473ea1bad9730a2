/*
 * Drives key recording on the macro page from start to finish. Each case builds a fresh window
 * that holds a Macro page over a one-event macro file, then clicks StartRecord. Keys go in either
 * straight through the page's keyboard hook or as Qt key events sent to the window, and the test
 * compares the list rows that MacroRows renders. Delays are deterministic because the test moves a
 * ManualClock only through "wait" steps. A HubLog keeps the StartRecord entries so each case can
 * check that both the start and the stop were announced, and LogCapture wraps playback to show
 * that typed keys produce no log message.
 */
#include "common/KeyboardHook.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "macro/Macro.h"
#include "tests/support/HubLog.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroPageCase.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace
{
    // A key of a step: a letter or digit as itself, anything else as its hexadecimal virtual key.
    int virtualKeyOf(const QString& key)
    {
        // "A" gives its character code 65. "0x79" has more than one character, so it is parsed as
        // hexadecimal and gives 121; a longer string that does not parse gives 0.
        return key.size() == 1 ? key.at(0).unicode() : key.toInt(nullptr, 16);
    }

    // Every message logged while it lives, with the program's trace category turned on.
    class LogCapture
    {
    public:
        LogCapture()
        {
            messages().clear();
            // Turns on the debug level of the vvm category so a leak of typed keys into trace
            // output would be caught, not filtered away before the handler.
            QLoggingCategory::setFilterRules(QStringLiteral("vvm.debug=true"));
            // The previous handler is kept so the destructor can put it back; without that, later
            // cases would keep writing into this list.
            m_previous = qInstallMessageHandler(&LogCapture::keep);
        }
        ~LogCapture()
        {
            // The handler is restored and the filter rules emptied, in that order, so messages
            // logged after the capture ends no longer land in the shared list.
            qInstallMessageHandler(m_previous);
            QLoggingCategory::setFilterRules(QString());
        }
        static QStringList& messages()
        {
            // A function-local static is used because the message handler is a plain function with
            // no object to hold the list. The constructor clears it, so only one capture at a time
            // is meaningful.
            static QStringList kept;
            return kept;
        }

    private:
        static void keep(QtMsgType, const QMessageLogContext& context, const QString& message)
        {
            // Each message is kept as "category: text", so a comparison failure shows which
            // category logged it.
            messages() << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message);
        }
        QtMessageHandler m_previous = nullptr;
    };
} // namespace

// Recording keys into the selected macro: the repeat filter, measured and default delays on the test
// clock, keys without a name, the event limit, and the ways a recording ends.
class TestMacroRecording : public MacroPageCase
{
    Q_OBJECT

private:
    void showOurWindow()
    {
        window->show();
        window->activateWindow();
        // QVERIFY returns only from this helper, so a failure here marks the test failed but the
        // calling case still runs on.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Steps: "down A", "up A", "sysdown 0x79", "sysup 0x79" through the page's hook; "wait 30" on the clock.
    void play(const QStringList& steps, ManualClock& clock)
    {
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            const QString what = parts.at(0);
            if (what == "wait") {
                clock.advance(parts.at(1).toInt());
                continue;
            }
            // Any word other than down, up or sysdown falls through to WM_SYSKEYUP, so a misspelt
            // step is fed as a system key release rather than rejected.
            const quint32 message = what == "down"      ? WM_KEYDOWN
                                    : what == "up"      ? WM_KEYUP
                                    : what == "sysdown" ? WM_SYSKEYDOWN
                                                        : WM_SYSKEYUP;
            // Keys enter through the page's hook directly, without any window or Qt event, so
            // these steps do not depend on which window is active.
            page->KeyHook->FeedKey(virtualKeyOf(parts.at(1)), message);
        }
    }
    void useDefaultDelay(int ms)
    {
        // Checking DefaultDelay makes every delay row the spin box value instead of the time
        // measured on the clock, as the rows of keys_data with a nonzero first column show.
        child<QCheckBox>("DefaultDelay")->setChecked(true);
        child<QSpinBox>("DelayTime")->setValue(ms);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Only entries named StartRecord are kept, and they read "StartRecord(0)" at the start and
        // "StartRecord(1)" at the stop of a recording.
        hub = std::make_unique<HubLog>(QStringList{"StartRecord"});
    }
    void cleanupTestCase()
    {
        window.reset();
        hub.reset();
    }
    void init()
    {
        // Clears the shared globals, such as MacroRecording, so one case's recording state cannot
        // leak into the next.
        ResetProcessState();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        // One macro "m" with the repeat line "1" and a single event. recordedKeysReachNoWidget
        // later checks that this repeat line survives a save.
        QVERIFY(TestFiles::write(MacroFolderPath() + "/m.ini", "1\r\n0x05 1 0\r\n"));
        window = std::make_unique<QWidget>();
        page = new Macro(window.get());
        window->resize(page->size());
        showOurWindow();
        // Selecting row 0 loads the macro, so each case starts from a known list holding the
        // single row "B+".
        child<QListWidget>("listWidgetHong")->setCurrentRow(0);
        QCOMPARE(MacroRows::events(events()), QStringList{"B+"});
        // Drops the entries written while setting up, so each case's hub comparison counts only
        // its own start and stop.
        hub->clear();
    }
    void cleanup()
    {
        window.reset();
    }

    void keys_data()
    {
        QTest::addColumn<int>("defaultDelay"); // 0: measured delays
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");
        // With a default delay of 50, the 7 ms wait is ignored and every gap becomes "50ms".
        QTest::newRow("A then B, default delay") << 50 << QStringList{"down A", "wait 7", "up A", "down B", "up B"}
                                                 << QStringList{"A+", "50ms", "A-", "50ms", "B+", "50ms", "B-"};
        QTest::newRow("A then B, measured")
            << 0 << QStringList{"down A", "wait 30", "up A", "wait 100", "down B", "wait 7", "up B"}
            << QStringList{"A+", "30ms", "A-", "100ms", "B+", "7ms", "B-"};
        // Repeated presses of a held key are filtered out, but their time still accumulates: 10 +
        // 10 + 10 gives the single 30ms before A's release.
        QTest::newRow("a held key: one press, the held time before its release")
            << 0 << QStringList{"down A", "wait 10", "down A", "wait 10", "down A", "wait 10", "up A"}
            << QStringList{"A+", "30ms", "A-"};
        QTest::newRow("the same key again after its release")
            << 50 << QStringList{"down A", "up A", "down A", "up A"}
            << QStringList{"A+", "50ms", "A-", "50ms", "A+", "50ms", "A-"};
        // F13 (0x7C) is not recorded. The delay row ends at its press, so only the 20 before it is
        // kept and the 5 and 15 after it are lost.
        QTest::newRow("F13 between A's press and release: the delay up to F13")
            << 0 << QStringList{"down A", "wait 20", "down 0x7C", "wait 5", "up 0x7C", "wait 15", "up A"}
            << QStringList{"A+", "20ms", "A-"};
        // Virtual key 0x0C is recorded although it has no name, so its rows are the bare signs "+"
        // and "-".
        QTest::newRow("virtual key 12: a row with the empty name")
            << 50 << QStringList{"down 0x0C", "up 0x0C"} << QStringList{"+", "50ms", "-"};
        // The second "down B" comes after B's release but is dropped, while its "up B" is still
        // recorded, which gives the two B- rows at the end.
        QTest::newRow("A and B overlapping: B's second press dropped")
            << 50 << QStringList{"down A", "down B", "up A", "up B", "down B", "up B"}
            << QStringList{"A+", "50ms", "B+", "50ms", "A-", "50ms", "B-", "50ms", "B-"};
        QTest::newRow("F10 is a system key: pressed and released")
            << 50 << QStringList{"sysdown 0x79", "sysup 0x79"} << QStringList{"F10+", "50ms", "F10-"};
        QTest::newRow("sides of the modifiers")
            << 50 << QStringList{"down 0xA0", "down 0xA5", "up 0xA5", "up 0xA0"}
            << QStringList{"LShift+", "50ms", "RAlt+", "50ms", "RAlt-", "50ms", "LShift-"};
    }
    void keys()
    {
        QFETCH(int, defaultDelay);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);
        ManualClock clock;
        if (defaultDelay > 0)
            useDefaultDelay(defaultDelay);
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        QVERIFY(MacroRecording);
        // Starting a recording empties the list at once, before any key arrives.
        QCOMPARE(events()->count(), 0); // the macro's old events are dropped from the list
        {
            // The keys the user types and their delays never reach a log, the trace category on or not.
            LogCapture log;
            play(steps, clock);
            // Compared inside the block, while the capture is still installed and the list still
            // holds every message from playback.
            QCOMPARE(LogCapture::messages(), QStringList{});
        }
        QCOMPARE(MacroRows::events(events()), rows);
        QTest::mouseClick(child("StopRecord"), Qt::LeftButton);
        // Stopping keeps the recorded rows as they are: it neither appends a trailing delay nor
        // reloads the file.
        QCOMPARE(MacroRows::events(events()), rows);
        QCOMPARE(hub->entries(), (QStringList{"StartRecord(0)", "StartRecord(1)"}));
    }

    // Shift does not change the key that is recorded: the keyboard's physical key is.
    void shiftedDigitRecordsTheDigit()
    {
        useDefaultDelay(20);
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        const auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 keycode) {
            QKeyEvent event(type, key, modifiers, keycode, 0, 0);
            QCoreApplication::sendEvent(window->windowHandle(), &event);
        };
        // The fourth argument is the native scan code. The expected rows show that scan code 50 is
        // recorded as LShift and 10 as "1", whatever Qt key and modifiers come with it.
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 50);
        send(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10);
        send(QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, 10);
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 50);
        QCOMPARE(MacroRows::events(events()), (QStringList{"LShift+", "20ms", "1+", "20ms", "1-", "20ms", "LShift-"}));
    }

    // Keys typed while no window of ours is active are not recorded; the time counts into the next delay.
    void keysElsewhere()
    {
        ManualClock clock;
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        play({"down A", "wait 20", "up A", "wait 40"}, clock);
        // Another program's window takes the keyboard: none of ours is left to be active.
        page->setParent(nullptr);
        window = std::make_unique<QWidget>();
        // The new window is never shown, so no window of the application is active while B is
        // typed.
        QVERIFY(!QGuiApplication::focusWindow());
        play({"down B", "wait 10", "up B", "wait 50"}, clock);
        page->setParent(window.get());
        showOurWindow();
        play({"wait 5", "down C"}, clock);
        // B's keys are not recorded, and the 40 + 10 + 50 + 5 ms since A's release make the single
        // 105ms delay before C.
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "20ms", "A-", "105ms", "C+"}));
    }

    void startAndStop()
    {
        // Cleared first so the check below proves that starting a recording is what set it.
        page->EventsChanged = false;
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        QVERIFY(page->KeyHook->IsInstalled());
        // Starting a recording counts as a change to the macro's events, because the list is
        // emptied.
        QVERIFY(page->EventsChanged);
        QVERIFY(!child("ChooseEvent")->isEnabled());
        QVERIFY(!child("listWidgetHong")->isEnabled());
        QVERIFY(child("DelayTime")->isHidden());
        QVERIFY(child("NumberEdit")->isHidden());
        QVERIFY(child("StartRecord")->isHidden());
        QVERIFY(!child("StopRecord")->isHidden());
        QVERIFY(!child("Save")->isEnabled());
        QTest::mouseClick(child("StopRecord"), Qt::LeftButton);
        QVERIFY(!MacroRecording);
        QVERIFY(!page->KeyHook->IsInstalled());
        QVERIFY(child("ChooseEvent")->isEnabled());
        QVERIFY(child("listWidgetHong")->isEnabled());
        QVERIFY(!child("DelayTime")->isHidden());
        QVERIFY(!child("NumberEdit")->isHidden());
        QVERIFY(!child("StartRecord")->isHidden());
        QVERIFY(child("StopRecord")->isHidden());
        QVERIFY(child("Save")->isEnabled());
        // -1 is the value the page holds when no key is remembered after a recording ends.
        QCOMPARE(page->LastKeyCode, -1);
    }

    // While recording, keys go to the hook alone: wherever the focus was, no key toggles a repeat mode,
    // moves the focus or edits a field, and the saved macro keeps its repeat line.
    void recordedKeysReachNoWidget_data()
    {
        QTest::addColumn<QString>("focused"); // the widget the user last clicked
        QTest::newRow("the macro list") << "listWidgetHong";
        QTest::newRow("the repeat count") << "NumberEdit";
        QTest::newRow("repeat until released") << "ReUntilLoose";
    }
    void recordedKeysReachNoWidget()
    {
        QFETCH(QString, focused);
        useDefaultDelay(20);
        // The mouse focus reason copies a user's click, so keys sent later would go to this widget
        // if the recording did not take them.
        child(focused.toLatin1().constData())->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        // Gives one string for the three repeat buttons plus the repeat count. For example, only
        // ReUntilLoose checked with a count of 1 gives "1001", so any toggle or edit changes it.
        const auto modes = [this] {
            QString checked;
            for (const char* mode : {"ReUntilLoose", "ReUntilClick", "ReNumber"})
                checked += child<QAbstractButton>(mode)->isChecked() ? '1' : '0';
            return checked + QString::number(child<QSpinBox>("NumberEdit")->value());
        };
        const QString before = modes();
        // Space, Tab, Space, Down, 5 and Return, as the keyboard sends them to the focused window.
        const QList<QPair<int, quint32>> keys{{Qt::Key_Space, 65},   {Qt::Key_Tab, 23},   {Qt::Key_Space, 65},
                                              {Qt::Key_Down, 116},   {Qt::Key_5, 14},     {Qt::Key_Return, 36}};
        for (const auto& key : keys) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key.first, Qt::NoModifier, key.second, 0, 0);
                QCoreApplication::sendEvent(window->windowHandle(), &event);
            }
        }
        QCOMPARE(modes(), before);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page));
        // 6 keys, each pressed and released, give 12 key rows and 11 delay rows between them: 2 *
        // 6 * 2 - 1 = 23.
        QCOMPARE(events()->count(), 2 * keys.size() * 2 - 1); // every key recorded, delays between
        QTest::mouseClick(child("StopRecord"), Qt::LeftButton);
        QTest::mouseClick(child("Save"), Qt::LeftButton);
        // Only the text up to the first carriage return is compared, which is the macro's repeat
        // line.
        QCOMPARE(TestFiles::read(MacroFolderPath() + "/m.ini").split('\r').first(), QByteArray("1"));
    }

    // The 70th key event ends the recording with a notice; a 71st records nothing; Stop enables Save.
    void seventyKeyEvents()
    {
        useDefaultDelay(10);
        ModalRecorder modal;
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        // 34 press and release pairs are 68 key events; the press after the loop makes 69, one
        // short of the limit.
        for (int pair = 0; pair < 34; ++pair) {
            page->KeyHook->FeedKey('A', WM_KEYDOWN);
            page->KeyHook->FeedKey('A', WM_KEYUP);
        }
        page->KeyHook->FeedKey('A', WM_KEYDOWN);
        QVERIFY(modal.shown.isEmpty());
        QCOMPARE(page->RecordedKeyCount, 69);
        page->KeyHook->FeedKey('A', WM_KEYUP);
        // The release is the 70th key event: it is recorded, then the KeyNumberLimit dialog is
        // shown.
        QCOMPARE(modal.classNames(), QStringList{"KeyNumberLimit"});
        const ModalRecorder::Shown& notice = modal.shown.first();
        // The notice is centred on the page, then moved 100 pixels left and 50 up, and mapped to
        // screen coordinates.
        QCOMPARE(notice.pos, page->mapToGlobal(QPoint((page->width() - notice.size.width()) / 2 - 100,
                                                      (page->height() - notice.size.height()) / 2 - 50)));
        QVERIFY(!MacroRecording);
        QVERIFY(!page->KeyHook->IsInstalled());
        // 70 key rows and the 69 delay rows between them make 139, and no delay follows the last
        // key.
        QCOMPARE(events()->count(), 139);
        QCOMPARE(events()->item(138)->text(), "A");
        // The limit has already removed the hook, so this press adds no row.
        page->KeyHook->FeedKey('B', WM_KEYDOWN);
        QCOMPARE(events()->count(), 139);
        // The page stays as during the recording until Stop.
        QVERIFY(!child("StopRecord")->isHidden());
        QVERIFY(!child("Save")->isEnabled());
        // Reaching the limit does not write the stop entry; only the Stop click below does.
        QCOMPARE(hub->entries(), QStringList{"StartRecord(0)"});
        QTest::mouseClick(child("StopRecord"), Qt::LeftButton);
        QVERIFY(child("Save")->isEnabled());
        QVERIFY(!child("StartRecord")->isHidden());
        QCOMPARE(hub->entries(), (QStringList{"StartRecord(0)", "StartRecord(1)"}));
        QCOMPARE(events()->count(), 139);
    }

    // Going back to the device selection ends a recording and leaves the page idle with Save off.
    void leavingThePagesMidRecording()
    {
        useDefaultDelay(10);
        QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
        page->KeyHook->FeedKey('A', WM_KEYDOWN);
        // Save is enabled on purpose while recording, so the check below proves that leaving the
        // page turns it off again.
        page->EnableSave();
        // The signal that returns to the device selection is enough to end the recording; no Stop
        // click is made.
        emit PostMsg::Instance()->SigSetMacroPage();
        QCOMPARE(hub->entries(), (QStringList{"StartRecord(0)", "StartRecord(1)"}));
        QVERIFY(!MacroRecording);
        QVERIFY(!page->KeyHook->IsInstalled());
        QVERIFY(!child("Save")->isEnabled());
        QVERIFY(child("StopRecord")->isHidden());
        QVERIFY(!child("StartRecord")->isHidden());
        QVERIFY(!child("DelayTime")->isHidden());
        QVERIFY(!child("NumberEdit")->isHidden());
        QVERIFY(child("listWidgetHong")->isEnabled());
        QVERIFY(child("ChooseEvent")->isEnabled());
        // After the recording ends, the release of the pressed A is ignored, so A's press is left
        // without a release.
        page->KeyHook->FeedKey('A', WM_KEYUP);
        QCOMPARE(MacroRows::events(events()), QStringList{"A+"});
    }
};

// The moc include that follows is needed because the Q_OBJECT test class is declared in this
// source file.
VVM_TEST_MAIN(TestMacroRecording)
#include "TestMacroRecording.moc"
