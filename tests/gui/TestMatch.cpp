/*
 * Tests the Match pairing dialog against a simulated USB library, HIDUsbSim, whose recorded call
 * names and scripted pairing outcomes stand in for a real receiver. Each case attaches a receiver
 * or cable mouse, publishes it through one of three opener globals, opens the dialog, and runs the
 * connection-mode timer's first tick by hand. The case then clicks, presses keys, or calls
 * PairCallback directly, and checks PairState, PairInProgress, the device pages' activity flags,
 * the button's text and style, and which library calls were made. Timing is scaled down, so QTRY
 * macros can wait for the poll-driven results within their timeouts.
 */
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "settings/Match.h"
#include "settings/UpDateRepair.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "HIDUsbSim.h"

#include <QLabel>
#include <QSignalSpy>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <thread>

namespace
{
    enum class Opener
    {
        // The device pages' active flag is set along with the current device info.
        DevicePages, // DevicePageActive: the device open on the pages
        Tile,        // PairSelectedDevice: the clicked tile's record
        FirstListed, // neither: the first entry of FoundDevices
    };

    // Fetches entry `position` of the pairing texts in language 0, falling back to "<missing>" so
    // an unloaded table shows up in comparisons.
    QString matchText(int position)
    {
        return LanguageText(MatchTexts, 0, position, QStringLiteral("<missing>"));
    }

    // The hot-plug callback the selection page hands the dialog.
    void selectionPageRescan()
    {
    }

    // Counts every recorded call of that name since the last clearCalls, including calls made on
    // the library's own threads.
    int callCount(const QString& name)
    {
        return HIDUsbSim::callNames().count(name);
    }
} // namespace

// Needed so QTest::addColumn and QFETCH can store Opener values in test data rows.
Q_DECLARE_METATYPE(Opener)

class TestMatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pairingResult_data();
    void pairingResult();
    void noAnswerPollsUntilEscape_data();
    void noAnswerPollsUntilEscape();
    void receiverUnpluggedFailsAndGivesPagesBack();
    void returnToSelectionPageKeepsPagesInactive();
    void cableDeviceCannotPair();
    void noDeviceDoesNotStart();
    void failureAllowsAnotherAttempt();
    void pendingStatusChangesNothing();
    void lateResultOfEndedRunIgnored();
    void callbackHandsStatusToGuiThread();
    void matchingTextCycles();
    void everyPictureExists();

private:
    DeviceAllInfo attachReceiver();
    void openDialog(Opener opener, const DeviceAllInfo& device);
    QPushButton* button() const;

    // Owned here and reset in cleanup, so each case starts with no dialog and its timers and
    // connections are gone.
    std::unique_ptr<Match> m_dialog;
    // Handle of the receiver attached by attachReceiver, which
    // receiverUnpluggedFailsAndGivesPagesBack uses to detach it; -1 until one is attached.
    int m_receiver = -1;
};

void TestMatch::initTestCase()
{
    LanguageLoader().LoadLanguageFiles();
    // Checks that the language tables really loaded, since the fallback text starts with '<'.
    QVERIFY(!matchText(5).startsWith('<'));
    // Poll every 50 ms instead of every second.
    Timing::setScale(0.05);
    // Registers the empty selection-page callback so later cases can tell by address which page's
    // hot-plug callback the dialog re-registered.
    Match::SetSelectionPageCallback(&selectionPageRescan);
}

void TestMatch::init()
{
    HIDUsbSim::resetEmpty();
    // Statuses of the previous case's connection already handed over must not reach this one.
    QCoreApplication::processEvents();
    // Gives scripted pairing results a delay, so a case can observe the in-progress state before
    // the result arrives.
    HIDUsbSim::setPairingDelay(20);
    ResetProcessState();
}

void TestMatch::cleanup()
{
    // The dialog goes first, while the simulated devices it may still touch exist; the simulator
    // is emptied after.
    m_dialog.reset();
    HIDUsbSim::resetEmpty();
}

DeviceAllInfo TestMatch::attachReceiver()
{
    const HIDUsbSim::Device device = HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid);
    m_receiver = HIDUsbSim::attach(device);
    DeviceAllInfo info;
    info.path = QString::fromUtf8(HIDUsbSim::path(m_receiver));
    info.vid = QStringLiteral("0x") + QString::number(device.vid, 16);
    info.pid = QStringLiteral("0x") + QString::number(device.pid, 16);
    // The cid fills the low byte and the mid the high byte, because << binds tighter than |. For
    // example, cid 0x12 and mid 0x34 give 0x3412.
    info.ids = uint16_t(device.cid | device.mid << 8);
    info.mode = device.mode;
    // Marks the device as a wireless receiver, which the dialog needs before it allows pairing;
    // cableDeviceCannotPair sets it true.
    info.wired = false;
    return info;
}

void TestMatch::openDialog(Opener opener, const DeviceAllInfo& device)
{
    switch (opener) {
    case Opener::DevicePages:
        DevicePageActive = 1;
        SetCurrentDeviceInfo(device);
        break;
    case Opener::Tile:
        PairSelectedDevice = true;
        SelectedDeviceInfo = device;
        break;
    case Opener::FirstListed:
        FoundDevices = {device};
        break;
    }
    // Created without a parent, so it is a top-level window that qWaitForWindowActive can wait on.
    m_dialog = std::make_unique<Match>(nullptr);
    m_dialog->InitPairing();
    m_dialog->show();
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // The connection-mode timer decides whether the button may pair: its first tick, run at once.
    m_dialog->onUSBTimeupDestroy();
    QVERIFY(HIDUsbSim::waitIdle());
    // Cleared after the library is idle, so the counts each case checks cover only calls made
    // after opening.
    HIDUsbSim::clearCalls();
}

QPushButton* TestMatch::button() const
{
    return m_dialog->findChild<QPushButton*>(QStringLiteral("MatchButton"));
}

void TestMatch::pairingResult_data()
{
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<bool>("mouseWaiting");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("textPosition");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("pagesAfter");

    // PairState 1 means pairing, 2 success and 3 failure; text position 3 is the pairing text, 5
    // success and 4 failure. pagesAfter is 1 only when the dialog was opened from the device
    // pages.
    QTest::newRow("success on the device pages") << Opener::DevicePages << true << 2 << false << 5
                                                 << "PairSuccess.png" << 1;
    QTest::newRow("failure on the device pages") << Opener::DevicePages << false << 3 << true << 4 << "PairFail.png"
                                                 << 1;
    QTest::newRow("success from a tile") << Opener::Tile << true << 2 << false << 5 << "PairSuccess.png" << 0;
    QTest::newRow("failure, first listed receiver") << Opener::FirstListed << false << 3 << true << 4
                                                    << "PairFail.png" << 0;
}

void TestMatch::pairingResult()
{
    QFETCH(Opener, opener);
    QFETCH(bool, mouseWaiting);
    QFETCH(int, state);
    QFETCH(bool, enabled);
    QFETCH(int, textPosition);
    QFETCH(QString, picture);
    QFETCH(int, pagesAfter);

    const DeviceAllInfo receiver = attachReceiver();
    if (mouseWaiting)
        HIDUsbSim::addPairingMouse(HIDUsbSim::DefaultCid, HIDUsbSim::Model1Mid, 0x0100);
    openDialog(opener, receiver);

    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(PairState, 1);
    QVERIFY(PairInProgress);
    QCOMPARE(button()->text(), matchText(3));
    // The pages stop reading while the receiver pairs.
    QCOMPARE(DevicePageActive.load(), 0);
    // Only the device-pages opener had active pages to suspend; the other openers leave the
    // suspended flag false.
    QCOMPARE(DevicePageSuspended, opener == Opener::DevicePages);
    const QVector<HIDUsbSim::Call> calls = HIDUsbSim::calls();
    const auto started = std::find_if(calls.begin(), calls.end(),
                                      [](const HIDUsbSim::Call& call) { return call.name == "UsbServerC_Start"; });
    QVERIFY(started != calls.end());
    // The pairing connection is opened on the path of the device the opener published, whichever
    // opener was used.
    QCOMPARE(started->args.value(0), receiver.path);
    QCOMPARE(callCount("UsbServer_EnterDonglePairOnlyCid"), 1);

    // Waits, processing events, until the simulated status polls deliver the scripted result.
    QTRY_COMPARE(PairState, state);
    QVERIFY(!PairInProgress);
    QVERIFY(!DevicePageSuspended);
    QCOMPARE(DevicePageActive.load(), pagesAfter);
    QCOMPARE(button()->text(), matchText(textPosition));
    QVERIFY(button()->styleSheet().contains(picture));
    // The connection-mode timer must not undo the result's look.
    m_dialog->onUSBTimeupDestroy();
    QCOMPARE(button()->isEnabled(), enabled);

    // Over: the close button closes.
    QTest::mouseClick(m_dialog->findChild<QToolButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
}

void TestMatch::noAnswerPollsUntilEscape_data()
{
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<int>("pagesAfter");
    QTest::newRow("device pages") << Opener::DevicePages << 1;
    QTest::newRow("selection page") << Opener::Tile << 0;
}

void TestMatch::noAnswerPollsUntilEscape()
{
    QFETCH(Opener, opener);
    QFETCH(int, pagesAfter);
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    openDialog(opener, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);

    // Three polls show the dialog keeps asking while the receiver stays silent.
    QTRY_VERIFY(callCount("UsbServer_ReadDonglePairStatus") >= 3);
    QCOMPARE(PairState, 1);
    QVERIFY(PairInProgress);

    // A further click opens the connection again and asks again, still pairing.
    QTest::mouseClick(button(), Qt::LeftButton);
    // The repeated click opens the connection and starts pairing again, so each count goes from 1
    // to 2.
    QCOMPARE(callCount("UsbServerC_Start"), 2);
    QCOMPARE(callCount("UsbServer_EnterDonglePairOnlyCid"), 2);
    QCOMPARE(PairState, 1);
    QVERIFY(PairInProgress);
    QCOMPARE(DevicePageSuspended, pagesAfter == 1);

    // The close button is refused while pairing.
    QTest::mouseClick(m_dialog->findChild<QToolButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(PairInProgress);

    // Escape ends the run as the close button would.
    QSignalSpy devicePagesRescan(PostMsg::Instance(), &PostMsg::SigSetver);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!PairInProgress);
    QVERIFY(!DevicePageSuspended);
    QCOMPARE(DevicePageActive.load(), pagesAfter);
    // The hot-plug callback of the page it was opened on, called once at registration: the device
    // pages' rescan announces itself with SigSetver(4), the selection page's does not.
    QCOMPARE(callCount("StartUsbChanged"), 1);
    // The registered callback is chosen by where the dialog was opened: the worker's callback for
    // the device pages and the registered selection-page function otherwise.
    QVERIFY(HIDUsbSim::usbChangedCallback() == (pagesAfter ? &Worker::UsbChangedCallback : &selectionPageRescan));
    QCOMPARE(devicePagesRescan.count(), pagesAfter);
    // No timer keeps polling a closed dialog, and no poll is left on its way.
    const int polls = callCount("UsbServer_ReadDonglePairStatus");
    for (const QTimer* timer : m_dialog->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY(!timer->isActive());
    // Delivers any queued poll and waits for the library threads, so a poll already on its way
    // would show up in the count.
    QCoreApplication::sendPostedEvents();
    QVERIFY(HIDUsbSim::waitIdle());
    QCOMPARE(callCount("UsbServer_ReadDonglePairStatus"), polls);
}

void TestMatch::receiverUnpluggedFailsAndGivesPagesBack()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    openDialog(Opener::DevicePages, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);
    QCOMPARE(DevicePageActive.load(), 0);

    // Removing the receiver while it pairs must end the run as a failure rather than leave it
    // polling.
    QVERIFY(HIDUsbSim::detach(m_receiver));
    QTRY_COMPARE(PairState, 3);
    QVERIFY(!PairInProgress);
    QCOMPARE(button()->text(), matchText(4));
    QVERIFY(button()->styleSheet().contains("PairFail.png"));
    // The failure hands the pages back: they are active again and no longer suspended.
    QCOMPARE(DevicePageActive.load(), 1);
    QVERIFY(!DevicePageSuspended);
    // The failure is not final: the close button works again.
    QTest::mouseClick(m_dialog->findChild<QToolButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
}

void TestMatch::returnToSelectionPageKeepsPagesInactive()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    openDialog(Opener::DevicePages, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);

    // The top window returns to the selection page while the dialog is open.
    emit PostMsg::Instance()->SigChangeMainDialog(0);
    QSignalSpy devicePagesRescan(PostMsg::Instance(), &PostMsg::SigSetver);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QCOMPARE(DevicePageActive.load(), 0);
    QVERIFY(!DevicePageSuspended);
    // The selection page's callback, not the device pages'.
    QCOMPARE(callCount("StartUsbChanged"), 1);
    // The callback follows the page that is current when the dialog closes, not the page it was
    // opened from.
    QVERIFY(HIDUsbSim::usbChangedCallback() == &selectionPageRescan);
    QCOMPARE(devicePagesRescan.count(), 0);
}

void TestMatch::cableDeviceCannotPair()
{
    const int handle = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    DeviceAllInfo mouse;
    mouse.path = QString::fromUtf8(HIDUsbSim::path(handle));
    // A wired mouse with fixed ids; `wired` is what makes the dialog refuse to pair it.
    mouse.vid = QStringLiteral("0x39a1");
    mouse.pid = QStringLiteral("0xc001");
    mouse.wired = true;
    openDialog(Opener::Tile, mouse);

    auto* hint = m_dialog->findChild<QLabel*>(QStringLiteral("label"));
    QTRY_VERIFY(hint->isVisible());
    // The hint is one line in a label of fixed width.
    QVERIFY2(hint->sizeHint().width() <= hint->width(), qPrintable(hint->text()));
    QVERIFY(!m_dialog->findChild<QTextEdit*>(QStringLiteral("textEdit"))->isVisible());
    QVERIFY(!button()->isEnabled());
    QVERIFY(button()->styleSheet().contains("color: rgb(0,0,0);"));
    // Calls the click handler directly to show that the handler itself refuses the cable device,
    // not only the disabled button.
    m_dialog->on_MatchButton_clicked();
    QTest::keyClick(m_dialog.get(), Qt::Key_Space);
    // A shortcut presses its button at once and clicks it 100 ms later: a disabled one is never pressed.
    QVERIFY(!button()->isDown());
    QVERIFY(HIDUsbSim::waitIdle());
    QCOMPARE(PairState, 0);
    QCOMPARE(callCount("UsbServerC_Start"), 0);
    QCOMPARE(callCount("UsbServer_EnterDonglePairOnlyCid"), 0);
}

void TestMatch::noDeviceDoesNotStart()
{
    // No opener global is set, since init cleared them, so the dialog has no device to pair.
    m_dialog = std::make_unique<Match>(nullptr);
    m_dialog->InitPairing();
    m_dialog->show();
    HIDUsbSim::clearCalls();
    QVERIFY(!button()->isEnabled());
    m_dialog->on_MatchButton_clicked();
    // EnterPair is also called directly and must not start pairing without a device.
    m_dialog->EnterPair();
    QCOMPARE(PairState, 0);
    QVERIFY(!PairInProgress);
    QCOMPARE(callCount("UsbServerC_Start"), 0);
    QCOMPARE(callCount("UsbServer_EnterDonglePairOnlyCid"), 0);
}

void TestMatch::failureAllowsAnotherAttempt()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Fail);
    openDialog(Opener::Tile, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_COMPARE(PairState, 3);

    // The second attempt opens the connection again and asks again; this time a mouse waits.
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Natural);
    HIDUsbSim::addPairingMouse(HIDUsbSim::DefaultCid, HIDUsbSim::Model1Mid, 0x0100);
    // Space activates the focused button, here for the second pairing attempt.
    QTest::keyClick(m_dialog.get(), Qt::Key_Space);
    QTRY_COMPARE(PairState, 2);
    QCOMPARE(callCount("UsbServerC_Start"), 2);
    QCOMPARE(callCount("UsbServer_EnterDonglePairOnlyCid"), 2);

    // Success is final: further clicks are ignored.
    m_dialog->on_MatchButton_clicked();
    QCOMPARE(PairState, 2);
    QCOMPARE(callCount("UsbServerC_Start"), 2);
}

void TestMatch::pendingStatusChangesNothing()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    openDialog(Opener::Tile, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);
    QTRY_VERIFY(callCount("UsbServer_ReadDonglePairStatus") >= 2);

    // The callback is fed the same fixed header as in the other direct-callback cases; only the
    // one-byte payload changes.
    const unsigned char header[5] = {0, 6, 0, 0, 0};
    const unsigned char pending[1] = {1};
    PairCallback(header, 5, pending, 1);
    QCoreApplication::processEvents();
    QCOMPARE(PairState, 1);
    QVERIFY(PairInProgress);
    // Only the prefix is compared, because the animation may already have appended dots to the
    // pairing text.
    QCOMPARE(button()->text().left(matchText(3).size()), matchText(3));
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
}

void TestMatch::lateResultOfEndedRunIgnored()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    const DeviceAllInfo receiver = attachReceiver();
    openDialog(Opener::Tile, receiver);
    QTest::mouseClick(button(), Qt::LeftButton);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    // The tile's opener leaves the pairing connection open; its result comes once the next dialog is up.
    openDialog(Opener::Tile, receiver);
    const unsigned char header[5] = {0, 6, 0, 0, 0};
    for (const unsigned char status : {2, 3}) {
        const unsigned char payload[1] = {status};
        PairCallback(header, 5, payload, 1);
        QCoreApplication::processEvents();
        QCOMPARE(PairState, 0);
        // Text position 2 is the idle text the button shows before any pairing.
        QCOMPARE(button()->text(), matchText(2));
        QVERIFY(button()->isEnabled());
    }
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
}

void TestMatch::callbackHandsStatusToGuiThread()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    openDialog(Opener::DevicePages, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);

    const unsigned char header[5] = {0, 6, 0, 0, 0};
    const unsigned char success[1] = {3};
    // Calls the callback from a thread of its own, as the library would, then joins it before
    // checking.
    std::thread library([&] { PairCallback(header, 5, success, 1); });
    library.join();
    // Nothing changed on the library's thread.
    QCOMPARE(PairState, 1);
    QVERIFY(PairInProgress);
    QCOMPARE(DevicePageActive.load(), 0);
    // QTRY runs the event loop, which delivers the status handed to the GUI thread; payload 3
    // becomes PairState 2 there.
    QTRY_COMPARE(PairState, 2);
    QCOMPARE(DevicePageActive.load(), 1);
    QCOMPARE(button()->text(), matchText(5));
}

void TestMatch::matchingTextCycles()
{
    HIDUsbSim::scriptPairing(HIDUsbSim::PairOutcome::Silent);
    openDialog(Opener::Tile, attachReceiver());
    QTest::mouseClick(button(), Qt::LeftButton);
    // Stops the dialog's own timers, so only the manual ticks below move the animation.
    m_dialog->SlotStopTimer();

    // Starts the dot counter at zero so the cycle can be traced from an empty suffix.
    MatchingDots = 0;
    QStringList shown;
    for (int i = 0; i < 5; ++i) {
        m_dialog->onTextTimeupDestroy();
        shown << button()->text().mid(matchText(3).size());
    }
    // Four states repeat: no dot, then one, two and three dots, then none again on the fifth tick.
    QCOMPARE(shown, (QStringList{"", ".", "..", "...", ""}));
    // The animation adds the dots; a text with dots of its own would show six.
    QVERIFY2(!matchText(3).endsWith(QLatin1Char('.')), qPrintable(matchText(3)));
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
}

void TestMatch::everyPictureExists()
{
    // Both dialogs are built without being shown, only to read the style sheets of all their child
    // widgets.
    Match pairing(nullptr);
    UpDateRepair repair(nullptr);
    QStringList sheets;
    for (QWidget* window : {static_cast<QWidget*>(&pairing), static_cast<QWidget*>(&repair)}) {
        for (QWidget* widget : window->findChildren<QWidget*>())
            sheets << widget->styleSheet();
    }
    // The pair button's other looks.
    pairing.SlotButtonenable(1);
    sheets << pairing.findChild<QPushButton*>(QStringLiteral("MatchButton"))->styleSheet();
    pairing.SlotButtonenable(0);
    sheets << pairing.findChild<QPushButton*>(QStringLiteral("MatchButton"))->styleSheet();

    QStringList pictures;
    for (const QString& sheet : qAsConst(sheets))
        pictures << DialogProbe::urlsIn(sheet);
    QCOMPARE(DialogProbe::missingFiles(pictures), QStringList{});
    // The list is not deduplicated, so 16 counts every picture reference, including one picture
    // named by several sheets.
    QCOMPARE(pictures.size(), 16);
}

// The moc include that follows is needed because TestMatch, a Q_OBJECT class, is declared in this
// source file.
VVM_TEST_MAIN(TestMatch)
#include "TestMatch.moc"
