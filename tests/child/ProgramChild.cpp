#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "common/FilePicker.h"
#include "common/mytoolButtonEnter.h"
#include "core/BindingAllowances.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/StartUp.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "macro/Macro.h"
#include "platform/SignalQuit.h"
#include "tests/support/gui/MenuRecorder.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimulatedSetup.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

// The program's main, built on the simulated devices, run by the tests that watch the program from outside.
// "tray-blocked", "tray-flow", "close-flow" and "session-flow" quit while the device library is busy: the
// tray's exit while a callback waits for the GUI thread in a blocking hand-over, or the tray's exit, the
// window's close or the Quit event a session manager sends while device events keep coming
// (tests/gui/TestQuit). "open-first" keeps the devices VVM_SIM_DEVICES describes, opens the first tile and
// prints the record the program then holds and every library call it made (tests/gui/TestOutsideRun).
// "import-signal" starts a macro import of the file VVM_IMPORT_FILE, says "importing" while the import waits and
// quits on SIGTERM or SIGINT as the program does (tests/gui/TestOutsideRun).
// Every scenario reports what it saw on stdout and ends as the program does.
namespace
{
    int callCount(const QString& name)
    {
        return HIDUsbSim::callNames().count(name);
    }

    // Waits with events running, as the program's loop would.
    bool waitFor(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(done, 20000);
    }

    void quitThroughTray(DialogMain* window)
    {
        // The tray menu's exit entry.
        QMetaObject::invokeMethod(window, "slotActionExitApp", Qt::DirectConnection);
    }

    // Opens the first tile as a click does, and waits for the device's whole image.
    bool openFirstTile()
    {
        SimulatedSetup::rescanSelectionPage();
        if (!waitFor([] { return !TileButtons.isEmpty() && TileButtons.first()->isVisible(); }))
            return false;
        QTest::mouseClick(TileButtons.first(), Qt::LeftButton);
        return waitFor([] { return RecordLoaded.load() && !TheWorker->isRunning(); }) && HIDUsbSim::waitIdle();
    }

    // The devices of VVM_SIM_DEVICES as they stand: the opened record, the tray's exit, then every call made.
    int openFirst(QApplication& app, DialogMain* window)
    {
        if (!openFirstTile())
            return 3;
        const FlashDataMap record = CurrentDataMap();
        std::printf("record: %s\n", QByteArray(reinterpret_cast<const char*>(&record), sizeof record).toHex().constData());
        QTimer::singleShot(0, window, [window] { quitThroughTray(window); });
        const int status = app.exec();
        EndDeviceThreads();
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls())
            std::printf("call: %s(%s)\n", qPrintable(call.name), qPrintable(call.args.join(QStringLiteral(", "))));
        return status;
    }
} // namespace

int main(int argc, char* argv[])
{
    // As the program's main: the slots the forms leave unbound by design print nothing.
    BindingAllowances::installFilter();
    QApplication app(argc, argv);
    const QString scenario = app.arguments().value(1);
    Timing::setScale(0.02);
    ModalRecorder dialogs; // every dialog answered, as the tests do
    if (scenario == QLatin1String("import-signal")) {
        new SignalQuit(&app); // as the program's main has it
        StartUp::prepareUserFolders();
        // The import's wait of 500 ms becomes 5 minutes: only the quit ends it in time.
        Timing::setScale(600);
        auto* window = new DialogMain(nullptr); // the one top window, kept until the process ends
        window->show();
        FilePicker::setAnswer([](FilePicker::Mode, const QString&, const QString&) {
            return qEnvironmentVariable("VVM_IMPORT_FILE");
        });
        // The device pages are built after the window shows.
        if (!waitFor([window] { return window->findChild<Macro*>() != nullptr; }))
            return 3;
        auto* macros = window->findChild<Macro*>()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
        MenuRecorder menus;
        QTimer::singleShot(0, macros, [macros, &menus] {
            // Runs inside the import's wait.
            QTimer::singleShot(0, macros, [] {
                std::printf("importing\n");
                std::fflush(stdout);
            });
            // The import entry of the macro list's menu on empty space.
            menus.choose(QStringLiteral("Import"));
            emit macros->customContextMenuRequested(QPoint(10, macros->viewport()->height() - 5));
        });
        const int status = app.exec();
        EndDeviceThreads();
        std::printf("menus: %s\nnotices: %s\nended\n", qPrintable(menus.picked.join(QLatin1Char(' '))),
                    qPrintable(dialogs.classNames().join(QLatin1Char(' '))));
        return status;
    }
    if (scenario == QLatin1String("open-first")) {
        auto* window = new DialogMain(nullptr); // the one top window, kept until the process ends
        window->show();
        return openFirst(app, window);
    }

    HIDUsbSim::resetEmpty();
    HIDUsbSim::setAnswerDelay(0);
    const int mouse = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
    auto* window = new DialogMain(nullptr); // the one top window, kept until the process ends
    window->show();

    if (!openFirstTile())
        return 3;

    std::atomic<bool> flowing{scenario.endsWith(QLatin1String("-flow"))};
    std::thread deviceSide([&flowing, mouse] {
        for (uint8_t level = 0; flowing; level = uint8_t((level + 1) % 6)) {
            // Each change brings a status event, a re-read and a hand-over of the answer to the pages.
            HIDUsbSim::pressDpi(mouse, level);
            HIDUsbSim::setBattery(mouse, uint8_t(50 + level), false);
            std::this_thread::yield();
        }
    });

    QTimer::singleShot(0, window, [&] {
        HIDUsbSim::clearCalls();
        if (scenario == QLatin1String("tray-blocked")) {
            UsbServer_ReadBatteryLevel();
            // The callback reads the battery, then hands it to the page and waits for this thread, which
            // does not run its loop again before quitting.
            while (callCount(QStringLiteral("GetDeviceBatteryStatus")) == 0)
                std::this_thread::yield();
            quitThroughTray(window);
            return;
        }
        if (!waitFor([] { return callCount(QStringLiteral("UsbServer_ReadCurrentDPI")) >= 20; })) {
            QCoreApplication::exit(4);
            return;
        }
        if (scenario == QLatin1String("tray-flow"))
            quitThroughTray(window);
        else if (scenario == QLatin1String("close-flow"))
            PostMsg::Instance()->EmitChangeSize(1);
        else if (scenario == QLatin1String("session-flow"))
            QCoreApplication::postEvent(&app, new QEvent(QEvent::Quit));
        else
            QCoreApplication::exit(5);
    });

    const int status = app.exec();
    // Without processing events: a callback still in its hand-over keeps the library busy.
    std::printf("library busy at quit: %s\n", HIDUsbSim::waitIdle(0) ? "no" : "yes");
    std::printf("status changes delivered: %d\n", callCount(QStringLiteral("GetDeviceStatusChanged")));
    std::fflush(stdout);
    EndDeviceThreads();
    flowing = false;
    deviceSide.join();
    // The mouse still changes, but no callback may run any more.
    HIDUsbSim::clearCalls();
    for (uint8_t level = 0; level < 20; ++level)
        HIDUsbSim::pressDpi(mouse, level % 6);
    HIDUsbSim::waitIdle();
    std::printf("library calls after the end: %d\n", int(HIDUsbSim::calls().size()));
    return status;
}
