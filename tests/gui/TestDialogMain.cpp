/*
 * Drives the main window DialogMain in a Qt test, with a simulated device library (HIDUsbSim) that
 * records each library call by name and arguments. initTestCase builds one window for the whole
 * run, and it is never deleted. init brings every case back to the selection page: it resets
 * process state, rescans the selection page's lists, clears the recorded calls and hides the tray
 * icon. The cases send keys, emit PostMsg signals, trigger tray activations and send raw mouse
 * events. They then compare the dialogs caught by ModalRecorder or MenuRecorder, the call sequence
 * from callsNamed, and whether the window and tray icon are visible. Cases that make the window
 * leave call StartUsbChanged with the selection page's callback again, so later cases still get
 * device scans.
 */
#include "HIDUsbSim.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "common/WindowLook.h"
#include "core/ConfigIni.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SignalQuit.h"
#include "settings/FormSetting.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/FolderEvents.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/MenuRecorder.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimulatedSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <thread>

#include <algorithm>
#include <csignal>

namespace
{
    // Registry key that holds LanguageIndex before its move to Macro.ini; registryMigration and
    // markedRegistryTakesEveryChange both check that the value is gone from it afterwards.
    const char* const mainKey = "HKEY_CURRENT_USER\\Software\\Vorn Vuzoza Mouse\\Vorn Vuzoza Mouse";

    // Label text expected when a settings file was only reformatted and nothing in it was dropped;
    // the notice's label is this text, a newline, then the path of the kept copy.
    const QString RewrittenText =
        QStringLiteral("A settings file was rewritten in the program's own form, with every setting it held. The file "
                       "as it was, with all its lines, is kept as:");
    // Label text expected when a settings file held something that could not be written back, such
    // as damage or a value the writer drops.
    const QString LeftOutText =
        QStringLiteral("Some settings of a settings file could not be written back as they were and were left out of "
                       "it. The file as it was is kept as:");

    QStringList setAsideFiles(const QString& path)
    {
        const QFileInfo info(path);
        QStringList files;
        for (const QString& name :
             info.absoluteDir().entryList({info.fileName() + ".damaged-*"}, QDir::Files | QDir::Hidden))
            files << info.absoluteDir().filePath(name);
        return files;
    }

    // Puts back what a test found at path: its bytes, or nothing.
    void restoreFile(const QString& path, const QByteArray& saved, bool existed)
    {
        // The directory removal comes first because changeNotKeptIsTold leaves a directory at
        // path; QFile::remove then covers the plain-file case, and the reload stops MacroIni from
        // keeping what it read from a test's content.
        QDir(path).removeRecursively();
        QFile::remove(path);
        if (existed)
            TestFiles::write(path, saved);
        MacroIni::Instance()->Reload();
    }

    // Library calls with these names, in order.
    QStringList callsNamed(const QStringList& names)
    {
        // Keeps the recorded order and formats each matching call as its name, or as name(args
        // joined by commas). For example, a call UsbServer_SetPCDriverStatus with the single
        // argument 0 becomes "UsbServer_SetPCDriverStatus(0)".
        QStringList found;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls()) {
            if (names.contains(call.name))
                found << call.name + (call.args.isEmpty() ? QString() : "(" + call.args.join(',') + ")");
        }
        return found;
    }
} // namespace

// Every case shares one DialogMain. The quit and exit handlers installed in initTestCase count
// quits and record exit codes, so leaving paths can be checked without ending the test process.
class TestDialogMain : public QObject
{
    Q_OBJECT

private:
    DialogMain* window = nullptr;
    QStackedWidget* stack = nullptr;
    // Number of times the quit handler ran since init; each leaving path is expected to raise it
    // by exactly one.
    int quits = 0;
    // Exit codes passed to the exit handler, in order; only the tray menu's exit entry is expected
    // to add one.
    QList<int> exits;

    // Switches the stacked widget directly, not through PostMsg's page-change signal, so cases can
    // start on a page without the pairing or return sequence.
    void showPage(int index)
    {
        stack->setCurrentIndex(index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program's timed waits run at this scale, so cases that wait for delays, such as the
        // return to the selection page, finish quickly.
        Timing::setScale(0.05);
        HIDUsbSim::resetToDefaults();
        // A failed update waits for repair: the first scan runs before anything is visible.
        WriteUpdateFailInfo(211, 4, 43, 17);
        // The handlers stand in for ending the process: a quit only counts, and an exit only
        // records its code.
        DialogMain::setQuitHandler([this] { ++quits; });
        DialogMain::setExitHandler([this](int code) { exits << code; });
        // The window behaves as if a system tray exists, so hiding goes to the tray;
        // withoutTrayHidingMinimises sets 0, and init sets 1 again.
        DialogMain::setTrayAvailableOverride(1);
        window = new DialogMain(nullptr); // kept: the pages it hosts live for the process, as in the program
        stack = window->findChild<QStackedWidget*>("stackedWidgetMain");
        QVERIFY(stack);
        window->show();
        // Nobody sees the device pages or the language list before the first frame, so they follow it.
        auto* languages = SelectionPage->findChild<QComboBox*>(QStringLiteral("comboBox"));
        QVERIFY(languages);
        QCOMPARE(stack->count(), 1);
        // Before the first frame the language list has not yet been given its five-item popup,
        // which shows that this setup is deferred.
        QVERIFY(languages->maxVisibleItems() != 5);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(stack->count(), 1);

        // The device pages come a part per turn of the loop, so the window keeps serving events while they
        // are half built (the button page, first, makes the device thread's object). Two turns in, something
        // needs them (a tile click): it gets them whole at once, and the parts still scheduled build nothing.
        int halfBuiltTurns = 0;
        bool halfBuiltAtCall = false;
        Dialog* pagesFromCall = nullptr;
        QTimer turns;
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, this, [&] {
            if (stack->count() != 1 || !TheWorker)
                return;
            if (++halfBuiltTurns < 2)
                return;
            turns.stop();
            halfBuiltAtCall = stack->count() == 1;
            pagesFromCall = DialogMain::DevicePagesOf(SelectionPage);
        });
        turns.start();
        // QTRY_VERIFY spins the event loop until the lambda stops the timer, so the deferred parts
        // get their turns meanwhile.
        QTRY_VERIFY(!turns.isActive());
        QVERIFY(halfBuiltAtCall);
        QVERIFY(pagesFromCall);
        // The pages returned by the call are the ones placed at index 1, and the deferred
        // language-list setup has also run by now.
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->widget(1), pagesFromCall);
        QCOMPARE(languages->maxVisibleItems(), 5);
        QVERIFY(qobject_cast<QListView*>(languages->view()));
        // Five more turns give any parts still scheduled the chance to run; each page class must
        // still have exactly one widget, so those parts built nothing twice.
        int after = 0;
        connect(&turns, &QTimer::timeout, this, [&] { ++after; });
        turns.start();
        QTRY_VERIFY(after >= 5);
        turns.stop();
        const QWidgetList widgets = QApplication::allWidgets();
        for (const char* page : {"Dialog", "Buttoninterface", "Macro", "Sensor", "FormSetting"}) {
            // The count uses the exact class name from the meta-object, so subclasses of a page
            // class are not counted as that page.
            const auto count = std::count_if(widgets.begin(), widgets.end(), [page](QWidget* widget) {
                return qstrcmp(widget->metaObject()->className(), page) == 0;
            });
            QCOMPARE(count, 1);
        }
    }

    void init()
    {
        quits = 0;
        exits.clear();
        ResetProcessState();
        SimulatedSetup::rescanSelectionPage(); // the selection page's lists, as its scan leaves them
        HIDUsbSim::clearCalls();
        DialogMain::setTrayAvailableOverride(1);
        // Earlier cases leave the window hidden to the tray or minimised; init restores it and
        // hides the tray icon, so each case starts with the window shown and no icon.
        if (!window->isVisible() || window->isMinimized())
            window->showNormal();
        window->TrayIcon()->hide();
        showPage(0);
    }

    void firstShowAppliesRepairHint()
    {
        // The failed-update record written before the window existed must already show the Repair
        // button and RepairHint from the first scan.
        auto* repair = SelectionPage->findChild<QWidget*>("Repair");
        auto* hint = SelectionPage->findChild<QLabel*>("label_2");
        QVERIFY(repair && hint);
        QVERIFY(repair->isVisible());
        QCOMPARE(hint->text(), RepairHint);

        // Once the record is removed, the update-button signal must hide Repair again.
        RemoveUpdateFailInfo();
        PostMsg::Instance()->EmitUpDateButton(true);
        QVERIFY(!repair->isVisible());
    }

    void pagesAndLook()
    {
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->widget(0)->metaObject()->className(), "DialogChange");
        QCOMPARE(stack->widget(1)->metaObject()->className(), "Dialog");
        // The size is fixed at 1020 by 700, and an equal minimum and maximum mean the window
        // cannot be resized.
        QCOMPARE(window->size(), QSize(1020, 700));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!window->TrayIcon()->isVisible());
        QCOMPARE(window->TrayIcon()->toolTip(), QStringLiteral("Vorn Vuzoza Mouse"));
    }

    // Rows give the page shown, the key, whether it comes from the keypad, how many SigEnterKey
    // signals are expected and which dialogs open. Return and keypad Enter signal once on either
    // page. Escape and F12 do nothing and the window stays open. Space pairs only on the device
    // pages. While MacroRecording is set, no key signals or opens anything.
    void keys_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("enterSignals");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("Return") << false << 0 << int(Qt::Key_Return) << false << 1 << QStringList();
        QTest::newRow("keypad Enter") << false << 0 << int(Qt::Key_Enter) << true << 1 << QStringList();
        QTest::newRow("Return on the device pages") << false << 1 << int(Qt::Key_Return) << false << 1 << QStringList();
        QTest::newRow("Escape keeps the window") << false << 0 << int(Qt::Key_Escape) << false << 0 << QStringList();
        QTest::newRow("Escape on the device pages") << false << 1 << int(Qt::Key_Escape) << false << 0 << QStringList();
        QTest::newRow("F12 swallowed") << false << 0 << int(Qt::Key_F12) << false << 0 << QStringList();
        QTest::newRow("Space on the device pages pairs")
            << false << 1 << int(Qt::Key_Space) << false << 0 << QStringList{"Match"};
        QTest::newRow("Space with two tiles does nothing")
            << false << 0 << int(Qt::Key_Space) << false << 0 << QStringList();
        QTest::newRow("recording: Space") << true << 1 << int(Qt::Key_Space) << false << 0 << QStringList();
        QTest::newRow("recording: Return") << true << 0 << int(Qt::Key_Return) << false << 0 << QStringList();
        QTest::newRow("recording: Escape") << true << 0 << int(Qt::Key_Escape) << false << 0 << QStringList();
        QTest::newRow("recording: F12") << true << 1 << int(Qt::Key_F12) << false << 0 << QStringList();
    }
    void keys()
    {
        QFETCH(bool, recording);
        QFETCH(int, page);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, enterSignals);
        QFETCH(QStringList, dialogs);

        // The default simulated setup has two devices, which is why Space on the selection page
        // (two tiles) opens nothing.
        QCOMPARE(FoundDevices.size(), 2);
        showPage(page);
        MacroRecording = recording;
        ModalRecorder recorder;
        QSignalSpy enter(PostMsg::Instance(), &PostMsg::SigEnterKey);
        HIDUsbSim::clearCalls();

        // Keypad rows add KeypadModifier, as a keypad Enter carries it.
        QTest::keyClick(window, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);

        QCOMPARE(enter.count(), enterSignals);
        QCOMPARE(recorder.classNames(), dialogs);
        QVERIFY(window->isVisible());
        // After the pairing dialog the device connection is opened again with the event callback.
        QCOMPARE(callsNamed({"UsbServerC_Start"}).size(), dialogs.isEmpty() ? 0 : 1);
        // A pairing from the device pages must leave PairSelectedDevice set; spaceOnSelectionPage
        // instead expects the lone-receiver pairing to clear it.
        if (!dialogs.isEmpty())
            QVERIFY(PairSelectedDevice);
        // Recording mode is switched off so later cases get normal key handling.
        MacroRecording = false;
    }

    void spaceAfterAnotherWindowWasActive()
    {
        // The wait dialog takes the activation while the device pages open; coming back, the window must
        // not hand the keyboard to its first button, where Space would click the back arrow.
        showPage(1);
        QWidget other;
        other.show();
        // Activation moves to another top-level window and back, as with the wait dialog; the
        // focus found afterwards is what Space would reach.
        QApplication::setActiveWindow(&other);
        other.close();
        QApplication::setActiveWindow(window);
        QWidget* focus = QApplication::focusWidget();
        // A button with focus would take Space itself; the case needs Space to reach the window's
        // pairing handling and leave the page index at 1.
        QVERIFY(!qobject_cast<QAbstractButton*>(focus));
        ModalRecorder recorder;
        QTest::keyClick(focus ? focus : window, Qt::Key_Space);
        QCOMPARE(recorder.classNames(), QStringList{"Match"});
        QCOMPARE(stack->currentIndex(), 1);
    }

    void keysFromThePages()
    {
        // The pages pass the keys they do not use up to the top window.
        ModalRecorder recorder;
        QSignalSpy enter(PostMsg::Instance(), &PostMsg::SigEnterKey);
        showPage(1);
        // The key goes to the page widget rather than the window, so the window's handling is
        // reached only when the page passes the key on.
        QTest::keyClick(stack->widget(1), Qt::Key_Space);
        QCOMPARE(recorder.classNames(), QStringList{"Match"});
        QTest::keyClick(stack->widget(1), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        showPage(0);
        QTest::keyClick(stack->widget(0), Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
    }

    // One device is attached per row, its mouse version is optionally recorded, and firmware
    // images are optionally written. A cable mouse opens nothing. A receiver opens pairing unless
    // exactly one image counts: the mouse image alone gives UpDateWarning, and the receiver image
    // alone gives ContainReset, which continues to UpDateRepair when answered OK. An empty
    // receiver image name counts as no receiver image.
    void spaceOnSelectionPage_data()
    {
        QTest::addColumn<QString>("devices");
        QTest::addColumn<bool>("recordedVersion");
        QTest::addColumn<bool>("mouseImage");
        QTest::addColumn<bool>("receiverImage");
        QTest::addColumn<bool>("emptyReceiverName");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("dialogs");
        const QStringList pairing{"Match"};
        QTest::newRow("one cable mouse") << "cable" << true << false << false << false << false << QStringList();
        QTest::newRow("no recorded mouse version") << "receiver" << false << true << true << false << false << pairing;
        QTest::newRow("no newer image") << "receiver" << true << false << false << false << false << pairing;
        QTest::newRow("both newer") << "receiver" << true << true << true << false << false << pairing;
        QTest::newRow("newer mouse image only")
            << "receiver" << true << true << false << false << false << QStringList{"UpDateWarning"};
        QTest::newRow("receiver image only, declined")
            << "receiver" << true << false << true << false << false << QStringList{"ContainReset"};
        QTest::newRow("receiver image only, confirmed")
            << "receiver" << true << false << true << false << true << QStringList{"ContainReset", "UpDateRepair"};
        QTest::newRow("empty receiver image name counts as none")
            << "receiver" << true << true << true << true << false << QStringList{"UpDateWarning"};
    }
    void spaceOnSelectionPage()
    {
        QFETCH(QString, devices);
        QFETCH(bool, recordedVersion);
        QFETCH(bool, mouseImage);
        QFETCH(bool, receiverImage);
        QFETCH(bool, emptyReceiverName);
        QFETCH(bool, confirm);
        QFETCH(QStringList, dialogs);

        // Only one device is attached, so the selection page has a single tile and Space acts on
        // it.
        HIDUsbSim::resetEmpty();
        HIDUsbSim::attach(devices == "cable" ? HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid)
                                             : HIDUsbSim::receiver(4, HIDUsbSim::Model1Mid));
        SimulatedSetup::rescanSelectionPage();
        QCOMPARE(FoundDevices.size(), 1);

        const QString versionName = MouseVerValueName(0);
        // Any version a previous row left is removed first, so only this row's setting counts.
        Registry::remove(MouseDriveTestKey(), versionName);
        if (recordedVersion)
            Registry::setValue(MouseDriveTestKey(), versionName, "v1.0");
        QTemporaryDir bin;
        if (mouseImage)
            QVERIFY(SimulatedSetup::writeFirmwareImage(bin.path(), "mouse.bin", 210, HIDUsbSim::Model1Mid,
                                                       "VZ3395-Mouse", 0));
        if (receiverImage)
            QVERIFY(SimulatedSetup::writeFirmwareImage(bin.path(), "receiver.bin", 211, HIDUsbSim::Model1Mid,
                                                       "VZ3395-Receiver4K", 4));
        // The firmware scan looks in the temporary folder for this row; the folder is cleared
        // again once the key has been handled.
        SetFirmwareFolder(bin.path());
        CatalogueFixture catalogue;
        // The receiver image's name in the catalogue text is replaced by an empty value and loaded
        // instead, leaving the rest of the catalogue unchanged.
        if (emptyReceiverName) {
            QFile source(ConfigIni::Instance()->Path());
            QVERIFY(source.open(QIODevice::ReadOnly));
            QByteArray text = source.readAll();
            text.replace("D4M=VlozMzk1LVJlY2VpdmVyNEs=", "D4M=");
            QVERIFY(catalogue.load(text));
        }

        ModalRecorder recorder;
        if (confirm)
            recorder.answer("ContainReset", "OK");
        HIDUsbSim::clearCalls();
        // Set before the key so the pairing row can show that the pairing dialog cleared it.
        PairSelectedDevice = true;
        QTest::keyClick(window, Qt::Key_Space);

        // Cleanup runs before any comparison because a failing QCOMPARE returns from the case and
        // would otherwise leave the catalogue, firmware folder and registry value behind.
        catalogue.restore();
        SetFirmwareFolder(QString());
        Registry::remove(MouseDriveTestKey(), versionName);

        QCOMPARE(recorder.classNames(), dialogs);
        if (dialogs == QStringList{"Match"}) {
            QVERIFY(!PairSelectedDevice); // the pairing dialog takes the lone receiver from the list
            QCOMPARE(callsNamed({"UsbServerC_Start"}).size(), 1);
        }
        // Update notices are centred on the window and shifted 20 px left. For example, with a
        // 1020 px wide window and a 400 px wide notice, x is the window's left edge + (1020 - 400)
        // / 2 - 20, which is the left edge + 290.
        if (dialogs.value(0) == "UpDateWarning" || dialogs.value(0) == "ContainReset") {
            const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
            const ModalRecorder::Shown& notice = recorder.shown.at(recorder.classNames().indexOf(dialogs.value(0)));
            QCOMPARE(notice.pos.x(), topLeft.x() + (window->width() - notice.size.width()) / 2 - 20);
            QCOMPARE(notice.pos.y(), topLeft.y() + (window->height() - notice.size.height()) / 2);
        }

        // Puts back the two default devices for the following cases; QTRY waits in case the rescan
        // completes through the event loop.
        HIDUsbSim::resetToDefaults();
        SimulatedSetup::rescanSelectionPage();
        QTRY_COMPARE(FoundDevices.size(), 2);
    }

    // The index alone decides the behaviour, since the case never switches pages: 0 hides the
    // device pages to the tray after setting the driver status to 0; 1 closes them, adding the
    // stop and exit calls and one quit; 2 and 3 do the same from the selection page without the
    // status call; 7 changes nothing.
    void changeSize_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<int>("quitCount");
        QTest::newRow("0: device pages minimise") << 0 << QStringList{"UsbServer_SetPCDriverStatus(0)"} << true << 0;
        QTest::newRow("1: device pages close")
            << 1 << QStringList{"UsbServer_SetPCDriverStatus(0)", "StopUsbChanged", "UsbServer_Exit"} << false << 1;
        QTest::newRow("2: selection page minimise") << 2 << QStringList() << true << 0;
        QTest::newRow("3: selection page close") << 3 << QStringList{"StopUsbChanged", "UsbServer_Exit"} << false << 1;
        QTest::newRow("7: nothing") << 7 << QStringList() << false << 0;
    }
    void changeSize()
    {
        QFETCH(int, index);
        QFETCH(QStringList, calls);
        QFETCH(bool, inTray);
        QFETCH(int, quitCount);

        PostMsg::Instance()->EmitChangeSize(index);

        QCOMPARE(callsNamed({"UsbServer_SetPCDriverStatus", "StopUsbChanged", "UsbServer_Exit"}), calls);
        QCOMPARE(quits, quitCount);
        QCOMPARE(window->TrayIcon()->isVisible(), inTray);
        // The window stays visible only when it was neither hidden to the tray nor made to quit,
        // which is the case for index 7.
        QCOMPARE(window->isVisible(), !inTray && quitCount == 0);
        QCOMPARE(exits, QList<int>());
        if (quitCount)
            StartUsbChanged(DialogChange::UsbChangedCallback, 600); // the test goes on with the selection page
    }

    // The window manager's close and a SIGTERM (a session's end) leave alike.
    void windowManagerCloseLeavesInOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("bySignal");
        QTest::addColumn<QStringList>("calls");
        const QStringList selection{"StopUsbChanged", "UsbServer_Exit"};
        const QStringList devicePages{"UsbServer_SetPCDriverStatus(0)", "StopUsbChanged", "UsbServer_Exit"};
        QTest::newRow("selection page") << 0 << false << selection;
        QTest::newRow("device pages") << 1 << false << devicePages;
        QTest::newRow("selection page, SIGTERM") << 0 << true << selection;
        QTest::newRow("device pages, SIGTERM") << 1 << true << devicePages;
    }
    void windowManagerCloseLeavesInOrder()
    {
        QFETCH(int, page);
        QFETCH(bool, bySignal);
        QFETCH(QStringList, calls);
        showPage(page);
        if (bySignal) {
            // The SignalQuit object is installed as main installs it, with LeaveAsClosed as its
            // leave action. QTRY is needed because the signal is handled from the event loop,
            // while the window-manager close below quits before returning.
            SignalQuit signalQuit(nullptr); // as main installs it
            signalQuit.setLeave([this] { window->LeaveAsClosed(); });
            QCOMPARE(::raise(SIGTERM), 0);
            QTRY_COMPARE(quits, 1);
        } else {
            window->windowHandle()->close(); // as the window manager closes it
            QCOMPARE(quits, 1);
        }
        QCOMPARE(callsNamed({"UsbServer_SetPCDriverStatus", "StopUsbChanged", "UsbServer_Exit"}), calls);
        // The leaving sequence stopped the change callback; it is started again so the selection
        // page keeps getting scans.
        StartUsbChanged(DialogChange::UsbChangedCallback, 600);
    }

    void withoutTrayHidingMinimises()
    {
        // With no tray, hiding minimises the window and leaves it visible; init sets the tray back
        // to available for the next case.
        DialogMain::setTrayAvailableOverride(0);
        showPage(1);
        PostMsg::Instance()->EmitChangeSize(0);
        QVERIFY(window->isVisible());
        QVERIFY(window->isMinimized());
        QVERIFY(!window->TrayIcon()->isVisible());

        // Back from the taskbar on the device pages: as a click on the tray icon.
        HIDUsbSim::clearCalls();
        // Restoring from the taskbar while the device pages are current must send driver status 1,
        // as a click on the tray icon does.
        window->showNormal();
        QTRY_VERIFY(!window->isMinimized());
        QCOMPARE(callsNamed({"UsbServer_SetPCDriverStatus"}), QStringList{"UsbServer_SetPCDriverStatus(1)"});
    }

    void trayIcon()
    {
        // Three hides; each creates a new menu, but one activation still runs once.
        for (int round = 0; round < 3; ++round) {
            PostMsg::Instance()->EmitChangeSize(2);
            QVERIFY(!window->isVisible());
            QVERIFY(window->TrayIcon()->isVisible());
            // The first two rounds restore the window by double click, and the third leaves it
            // hidden for the Trigger activation below.
            if (round < 2)
                emit window->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
        }
        showPage(1);
        HIDUsbSim::clearCalls();
        // A single click while the device pages are current shows the window, hides the icon and
        // sends driver status 1.
        emit window->TrayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(window->isVisible());
        QVERIFY(!window->TrayIcon()->isVisible());
        QCOMPARE(callsNamed({"UsbServer_SetPCDriverStatus"}), QStringList{"UsbServer_SetPCDriverStatus(1)"});

        // A double click shows the window without the driver status.
        PostMsg::Instance()->EmitChangeSize(0);
        HIDUsbSim::clearCalls();
        emit window->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(window->isVisible());
        QCOMPARE(callsNamed({"UsbServer_SetPCDriverStatus"}), QStringList());
    }

    void trayMenu()
    {
        // A language row is added for index 1, and the window is hidden to the tray while that
        // language is current. After switching back to 0 and dropping the row, the menu must still
        // carry the index 1 texts it was built with.
        DialogMainTexts.append(QStringList{"Main one", "Exit one"});
        PostMsg::Instance()->EmitAllLanguage(1);
        PostMsg::Instance()->EmitChangeSize(2);
        PostMsg::Instance()->EmitAllLanguage(0);
        DialogMainTexts.removeLast();

        QMenu* menu = window->TrayMenu();
        QVERIFY(menu);
        QCOMPARE(window->TrayIcon()->contextMenu(), menu);
        const QList<QAction*> actions = menu->actions();
        // The menu has exactly three actions: the show entry, a separator and the exit entry.
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Main one"));
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Exit one"));

        // Without a recorder the menu opens for real, without waiting.
        emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(menu->isVisible());
        menu->hide();

        // While MenuRecorder exists, a context activation records the menu and picks the chosen
        // entry, or none, instead of opening it.
        MenuRecorder menus;
        emit window->TrayIcon()->activated(QSystemTrayIcon::Context); // dismissed
        // The dismissed menu neither exits nor shows the window.
        QVERIFY(exits.isEmpty());
        QVERIFY(!window->isVisible());
        menus.choose("Exit one");
        emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
        // The exit entry calls the exit handler with code 0 and does not quit.
        QCOMPARE(exits, QList<int>{0});
        QCOMPARE(quits, 0);
        menus.choose("Main one");
        emit window->TrayIcon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(menus.shown.size(), 3);
        // The menu is recorded with separators as "-" and is placed at the cursor.
        QCOMPARE(menus.shown.at(0).entries, (QStringList{"Main one", "-", "Exit one"}));
        QCOMPARE(menus.shown.at(0).pos, QCursor::pos());
        QCOMPARE(menus.picked, (QStringList{"Exit one", "Main one"}));
        QVERIFY(window->isVisible());
        QVERIFY(!window->TrayIcon()->isVisible());
    }

    void offlineNotices()
    {
        ModalRecorder recorder;
        // Both flags are cleared first so the case can show that the offline notice sets them.
        WaitingForOnline = false;
        RestartPending = false;
        PostMsg::Instance()->EmitMouseOffLineo(1);
        PostMsg::Instance()->EmitMouseOffLineo(1);
        // Two offline signals show two notices, while OfflineNoticeIndex ends at 1.
        QCOMPARE(recorder.classNames(), (QStringList{"MouseOffLine", "MouseOffLine"}));
        QCOMPARE(OfflineNoticeIndex.load(), 1);
        QVERIFY(WaitingForOnline);
        QVERIFY(RestartPending);
        const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
        for (const ModalRecorder::Shown& notice : recorder.shown) {
            // Offline notices are centred on the window and shifted 20 px up, unlike the update
            // notices in spaceOnSelectionPage, which shift 20 px left.
            QCOMPARE(notice.pos.x(), topLeft.x() + (window->width() - notice.size.width()) / 2);
            QCOMPARE(notice.pos.y(), topLeft.y() - 20 + (window->height() - notice.size.height()) / 2);
        }
        // The offline flags and index are process-wide, so they are reset for later cases.
        WaitingForOnline = false;
        RestartPending = false;
        OfflineNoticeIndex = 0;
    }

    void drag()
    {
        const QPoint start = window->pos();
        const QPoint grab = start + QPoint(50, 60);
        // The press is at local (50, 60). The move that follows is 30, 40 further in global
        // coordinates, and the window must move by that same offset.
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(50, 60), grab, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        QMouseEvent move(QEvent::MouseMove, QPoint(80, 100), grab + QPoint(30, 40), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QCOMPARE(window->pos(), start + QPoint(30, 40));

        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(80, 100), grab + QPoint(30, 40), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &release);
        // After the release, a move with the button flag still set must not drag the window.
        QMouseEvent stray(QEvent::MouseMove, QPoint(90, 110), grab + QPoint(90, 90), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &stray);
        QCOMPARE(window->pos(), start + QPoint(30, 40));
        // The window goes back to its starting place so later position checks are unaffected.
        window->move(start);
    }

    void backToSelectionPage()
    {
        showPage(1);
        // DevicePageActive and UiMaySend start at 1 and false, so the case can show their order
        // during the return: the second-page signal sees the page still active, and the main-page
        // signal sees it cleared.
        DevicePageActive = 1;
        UiMaySend = false;
        QStringList order;
        // The connections are removed right after the emit, so the captured order list, a local,
        // is not reached by later signals.
        const auto onSecond = connect(PostMsg::Instance(), &PostMsg::SigSecondPageChange, this, [&] {
            order << QString("SecondPageChange active=%1").arg(DevicePageActive.load());
        });
        const auto onMain = connect(PostMsg::Instance(), &PostMsg::SigMainPageChange, this,
                                    [&] { order << QString("MainPageChange active=%1").arg(DevicePageActive.load()); });
        PostMsg::Instance()->EmitChangeMainDialog(0);
        disconnect(onSecond);
        disconnect(onMain);

        QCOMPARE(order.join(", "), QStringLiteral("SecondPageChange active=1, MainPageChange active=0"));
        QVERIFY(UiMaySend);
        // The 100 ms after closing the connection: the pages stay in view and take no input, the window
        // is served (the call returned), and the selection page's callback is not back yet.
        QCOMPARE(stack->currentIndex(), 1);
        QVERIFY(!stack->widget(1)->isEnabled());
        QCOMPARE(callsNamed({"UsbServer_Exit", "StartUsbChanged"}).join(' '), QStringLiteral("UsbServer_Exit"));
        // QTRY waits out the delay, after which the selection page is current, the device pages
        // take input again and the change callback is started with a period of 600.
        QTRY_COMPARE(stack->currentIndex(), 0);
        QVERIFY(stack->widget(1)->isEnabled());
        QCOMPARE(callsNamed({"UsbServer_Exit", "StartUsbChanged"}).join(' '),
                 QStringLiteral("UsbServer_Exit StartUsbChanged(callback,600)"));
        // The selection page's callback is the one registered: it scanned at once.
        QCOMPARE(FoundDevices.size(), 2);
    }

    void leavingWhileReturningToSelection_data()
    {
        // The window leaves during the delay of a return to the selection page. Closing (1) must
        // stop and exit with no callback started after the stop. Hiding to the tray (0) must still
        // finish the return and start the callback.
        QTest::addColumn<int>("changeSize");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("closed: no callback after the stop")
            << 1 << QStringList{"UsbServer_Exit", "StopUsbChanged", "UsbServer_Exit"};
        QTest::newRow("hidden to the tray: the page comes back")
            << 0 << QStringList{"UsbServer_Exit", "StartUsbChanged(callback,600)"};
    }
    void leavingWhileReturningToSelection()
    {
        QFETCH(int, changeSize);
        QFETCH(QStringList, calls);
        showPage(1);
        PostMsg::Instance()->EmitChangeMainDialog(0);
        PostMsg::Instance()->EmitChangeSize(changeSize);
        // For a close, the wait ends when the quit is counted. For a hide, it ends when the
        // selection page is current again.
        QTRY_VERIFY(quits == (changeSize == 1 ? 1 : 0) && (changeSize == 1 || stack->currentIndex() == 0));
        QCOMPARE(callsNamed({"UsbServer_Exit", "StartUsbChanged", "StopUsbChanged"}), calls);
        // The program would end here; the next case goes on with the window.
        stack->widget(1)->setEnabled(true);
        StartUsbChanged(DialogChange::UsbChangedCallback, 600);
    }

    void registryMigration_data()
    {
        // LanguageIndex values: 3 is moved into Macro.ini, 0 is removed but leaves the language at
        // 5, and a missing value leaves everything as it was. In every row the registry value is
        // gone afterwards.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("3 moves to Macro.ini") << QVariant(3) << "3";
        QTest::newRow("0 is only removed") << QVariant(0) << "5";
        QTest::newRow("missing changes nothing") << QVariant() << "5";
    }
    void registryMigration()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, language);
        // Language starts at 5 so a moved value and an untouched one give different results.
        MacroIni::Instance()->SetValue("Language", "Language", "5");
        Registry::remove(mainKey, "LanguageIndex");
        if (stored.isValid())
            Registry::setValue(mainKey, "LanguageIndex", stored);
        DialogMain::MigrateLanguageIndex();
        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), language);
        QVERIFY(!Registry::value(mainKey, "LanguageIndex").isValid());
        // The language is reset to 0 for later cases.
        MacroIni::Instance()->SetValue("Language", "Language", "0");
    }

    // A settings file takes every change whatever it holds, from a page or from the device thread: the user is told
    // once, over the window, that its original was kept and why, and later changes are kept with nothing more to
    // tell. A file only rewritten in the program's own form is never said to have lost anything.
    void settingsFileTakesEveryChange_data()
    {
        // The rows choose which file is written and what it holds, and give the notice text
        // expected for that content.
        QTest::addColumn<bool>("registry");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        QTest::newRow("Macro.ini, a value beyond the BMP added in an editor")
            << false << QByteArray("[FindNew]\nIsShow=0\n\n[Setting]\nText=my mouse \xF0\x9F\x98\x80\n") << LeftOutText;
        QTest::newRow("Macro.ini, random damage")
            << false << QByteArray("[FindNew]\nIsShow=0\n\"\"=\"\"\"\xF0\x9F\x98\x80\n") << LeftOutText;
        QTest::newRow("Macro.ini, CR LF line ends from another editor")
            << false << QByteArray("[FindNew]\r\nIsShow=0\r\n") << RewrittenText;
        QTest::newRow("registry.ini, a ; note") << true << QByteArray("; kept by hand\n") << RewrittenText;
        QTest::newRow("registry.ini, a mark, then a value not in ASCII")
            << true << QByteArray("\xEF\xBB\xBFName=\"caf\xC3\xA9\"\n") << RewrittenText;
    }
    void settingsFileTakesEveryChange()
    {
        QFETCH(bool, registry);
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        // The registry rows use registry.ini and the others Macro.ini; either way, the file is
        // saved first so the scope guard can put it back.
        const QString path = registry ? Registry::filePath() : MacroIni::Instance()->Path();
        const bool existed = QFile::exists(path);
        const QByteArray saved = TestFiles::read(path);
        auto* settings = window->DevicePages()->findChild<FormSetting*>();
        QVERIFY(settings);
        // The scope guard runs even when a comparison returns early. It deletes every kept copy
        // and then restores the file.
        const auto restore = qScopeGuard([&] {
            for (const QString& aside : setAsideFiles(path))
                QFile::remove(aside);
            restoreFile(path, saved, existed);
        });
        QVERIFY(TestFiles::write(path, content));
        MacroIni::Instance()->Reload();
        QStringList labels;
        ModalRecorder modal;
        // Records the label text of each dialog as it is shown, so the notice's wording can be
        // compared.
        modal.inspect = [&labels](QDialog& dialog) { labels << dialog.findChild<QLabel*>("label")->text(); };

        // The language on the settings page, then the new-version notice's choice on the selection page; a failed
        // update's record, twice, from the device's thread.
        if (registry) {
            // The write runs on a separate thread, as the device thread's writes do; QTRY is
            // needed because the notice reaches the window through the event loop.
            std::thread device([] { WriteUpdateFailInfo(211, 4, 43, 17); });
            device.join();
        } else {
            emit settings->findChild<QComboBox*>("comboBox")->activated(0);
        }
        QTRY_COMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        const QStringList asides = setAsideFiles(path);
        // There is exactly one kept copy, holding the file's bytes as the test wrote them, and the
        // notice names that copy's path.
        QCOMPARE(asides.size(), 1);
        QCOMPARE(TestFiles::read(asides.first()), content);
        QCOMPARE(labels, QStringList{told + "\n" + asides.first()});
        QCOMPARE(registry ? ReadUpdateFailInfo() : MacroIni::Instance()->GetValue("Language", "Language"),
                 registry ? QStringLiteral("211,4,43,17") : QStringLiteral("0"));

        // The second change writes its value, but shows no second notice and makes no second copy.
        if (registry) {
            std::thread device([] { WriteUpdateFailInfo(211, 8, 43, 17); });
            device.join();
        } else {
            emit SelectionPage->findChild<QCheckBox*>("NoApear")->clicked(true);
        }
        // processEvents gives any notice queued by the second change the chance to be shown before
        // the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        QCOMPARE(setAsideFiles(path), asides);
        QCOMPARE(registry ? ReadUpdateFailInfo() : MacroIni::Instance()->GetValue("FindNew", "IsShow"),
                 registry ? QStringLiteral("211,8,43,17") : QStringLiteral("1"));
    }

    // A registry.ini that begins with a byte-order mark and a value not in ASCII takes the old language index's
    // move, the firmware version seen and a failed update's record and its removal: each is done once, not again
    // at every start.
    void markedRegistryTakesEveryChange()
    {
        const QString path = Registry::filePath();
        const QByteArray saved = TestFiles::read(path);
        const bool existed = QFile::exists(path);
        const auto restore = qScopeGuard([&] {
            for (const QString& aside : setAsideFiles(path))
                QFile::remove(aside);
            restoreFile(path, saved, existed);
            MacroIni::Instance()->SetValue("Language", "Language", "0");
        });
        // The file is removed so setValue creates it fresh; the leading mark and non-ASCII entry
        // are then placed in front of what was written.
        QFile::remove(path);
        QVERIFY(Registry::setValue(mainKey, "LanguageIndex", 3));
        QVERIFY(TestFiles::write(path, "\xEF\xBB\xBFName=\"caf\xC3\xA9\"\n" + TestFiles::read(path)));
        ModalRecorder modal;

        DialogMain::MigrateLanguageIndex();
        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QStringLiteral("3"));
        QVERIFY(!Registry::value(mainKey, "LanguageIndex").isValid());
        // The moved index must be gone from the file's text, not only unreadable through Registry.
        QVERIFY(!TestFiles::read(path).contains("LanguageIndex"));
        std::thread device([] {
            WriteMouseVersion(0, "v1.4");
            WriteUpdateFailInfo(211, 4, 43, 17);
        });
        device.join();
        QCOMPARE(ReadMouseVersion(0), QStringLiteral("v1.4"));
        QCOMPARE(ReadUpdateFailInfo(), QStringLiteral("211,4,43,17"));
        // RemoveUpdateFailInfo returns true here, and afterwards the record reads as empty and is
        // gone from the file.
        QVERIFY(RemoveUpdateFailInfo());
        QCOMPARE(ReadUpdateFailInfo(), QString());
        QVERIFY(!TestFiles::read(path).contains("UpdateFailInfo"));
        // All of these writes together show one notice and leave one kept copy.
        QTRY_COMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        QCOMPARE(setAsideFiles(path).size(), 1);
    }

    // On a full disk, choosing again the language already saved writes nothing and says nothing; another
    // language cannot be kept, and the notice names the file and the system's reason.
    void languageOnAFullDisk()
    {
        auto* languages = window->DevicePages()->findChild<FormSetting*>()->findChild<QComboBox*>("comboBox");
        QVERIFY(languages);
        const QString path = MacroIni::Instance()->Path();
        {
            FullDisk disk(AppDataFolder());
            // The case is skipped when a full disk cannot be made for the app-data folder, with
            // FullDisk's reason.
            if (!disk.available())
                QSKIP(qPrintable(disk.reason()));
            const auto reload = qScopeGuard([] { MacroIni::Instance()->Reload(); });
            // Saving 0 before the disk fills makes the first activation below choose the language
            // already saved.
            QVERIFY(MacroIni::Instance()->SetValue("Language", "Language", "0"));
            const QByteArray before = TestFiles::read(path);
            QVERIFY(disk.fill());
            // FolderEvents watches the app-data folder, so choosing the saved language can be
            // shown to touch no file at all.
            FolderEvents events(AppDataFolder());
            QVERIFY(events.watching());
            ModalRecorder modal;

            emit languages->activated(0);
            QCOMPARE(modal.shown.size(), 0);
            QCOMPARE(events.take(), QStringList());
            emit languages->activated(1);
            QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
            // The notice gives the file's path, a colon and the system's reason, and the file
            // keeps its earlier bytes.
            QCOMPARE(modal.shown.first().label, "The file could not be saved\n" + path + ": No space left on device");
            QCOMPARE(TestFiles::read(path), before);
        }
        // The language is chosen as 0 again outside the block, after the FullDisk object is gone.
        emit languages->activated(0);
    }

    // A change the user asked for that cannot be kept (something other than a file stands at Macro.ini's
    // place) is said where it was asked, with the reason.
    void changeNotKeptIsTold_data()
    {
        // Each row makes a change that the user asks for on one of the pages; all of them must
        // show the same notice.
        QTest::addColumn<QString>("change");
        QTest::newRow("language on the selection page") << "selection language";
        QTest::newRow("language on the settings page") << "settings language";
        QTest::newRow("start with the session") << "autostart";
        QTest::newRow("new version notice shown no more") << "no more";
    }
    void changeNotKeptIsTold()
    {
        QFETCH(QString, change);
        const QString path = MacroIni::Instance()->Path();
        const bool existed = QFile::exists(path);
        const QByteArray saved = TestFiles::read(path);
        auto* settings = window->DevicePages()->findChild<FormSetting*>();
        QVERIFY(settings);
        const auto restore = qScopeGuard([&] {
            restoreFile(path, saved, existed);
            // The autostart row may have enabled starting with the session, so it is disabled
            // again.
            Autostart::disable();
        });
        QFile::remove(path);
        // A directory now stands at Macro.ini's path. Its "kept" subfolder lets the case check
        // that the failed write removed nothing there.
        QVERIFY(QDir().mkpath(path + "/kept"));
        MacroIni::Instance()->Reload();
        QStringList labels;
        ModalRecorder modal;
        modal.inspect = [&labels](QDialog& dialog) { labels << dialog.findChild<QLabel*>("label")->text(); };
        if (change == "selection language")
            emit SelectionPage->findChild<QComboBox*>("comboBox")->activated(0);
        else if (change == "settings language")
            emit settings->findChild<QComboBox*>("comboBox")->activated(0);
        else if (change == "autostart")
            emit settings->findChild<QCheckBox*>("checkBox")->clicked(true);
        else
            emit SelectionPage->findChild<QCheckBox*>("NoApear")->clicked(true);
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        // The notice gives the path and says it is not a regular file, and the directory is still
        // in place.
        QCOMPARE(labels, QStringList{"The file could not be saved\n" + path + " is not a regular file"});
        QVERIFY(QFileInfo(path + "/kept").isDir());
    }
};

VVM_TEST_MAIN(TestDialogMain)
#include "TestDialogMain.moc"
