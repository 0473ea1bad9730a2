#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "app/StartUpWindow.h"
#include "bench/TickProbe.h"
#include "common/FilePicker.h"
#include "common/ModalRunner.h"
#include "common/PicturePreload.h"
#include "common/UpDataParam.h"
#include "common/WindowLook.h"
#include "common/mytoolButtonEnter.h"
#include "core/Catalogue.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/StartUp.h"
#include "core/Worker.h"
#include "platform/StartUpMemory.h"

#include <QApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// The program's windows on the simulated devices, started as main() starts them, with a 10 ms probe on the
// GUI thread (bench/TickProbe). "pages": how late the probe comes in the two seconds after the loop's first
// turn (the device pages are built then), resident memory at the selection page, how late the probe comes
// while a device opens, while the device switches its profile and while a configuration is imported, and the
// memory with the device open. "storm": hot-plug storms of 100 and 1,000 calls a second for 10 s on the
// selection page and the second after each, the memory growth over 10,000 calls, and a storm of 1,000 calls
// a second with a device open.
// Run it through scripts/bench-gui.sh, which sets up a home of its own and prints ratios.
namespace
{
    void say(const QString& text)
    {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    }

    // With VVM_BENCH_SLOW_EVENTS=<ms>, every event that takes longer to deliver is reported on stderr, the
    // innermost first: where a late tick came from.
    class BenchApplication : public QApplication
    {
    public:
        BenchApplication(int& argc, char** argv)
            : QApplication(argc, argv)
            , m_slowMs(qEnvironmentVariableIntValue("VVM_BENCH_SLOW_EVENTS"))
        {
        }

        bool notify(QObject* receiver, QEvent* event) override
        {
            if (m_slowMs <= 0)
                return QApplication::notify(receiver, event);
            QElapsedTimer clock;
            clock.start();
            const QByteArray name = receiver->metaObject()->className() + QByteArray(" ")
                                    + receiver->objectName().toUtf8();
            const int type = event->type();
            const bool result = QApplication::notify(receiver, event);
            if (clock.elapsed() >= m_slowMs)
                std::fprintf(stderr, "slow event %lld ms: %s type %d\n", clock.elapsed(), name.constData(), type);
            return result;
        }

    private:
        const int m_slowMs;
    };

    int waitsDone = 0; // wait dialogs that have closed

    // Serves events until one more wait dialog has closed (at most limitMs).
    void serveThroughWait(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        const int before = waitsDone;
        while (clock.elapsed() < limitMs && waitsDone == before)
            TickProbe::serve(20);
    }

    int tileOf(bool wired)
    {
        for (int i = 0; i < FoundDevices.size() && i < TileButtons.size(); ++i) {
            if (FoundDevices.at(i).wired == wired)
                return i;
        }
        return -1;
    }

    // Calls at perSecond for ms milliseconds from a thread of its own: a receiver attached and detached.
    // Returns the probe's time at which the last call was made.
    qint64 storm(const TickProbe& probe, int perSecond, int ms, int* count = nullptr)
    {
        std::atomic<qint64> endedAt{0};
        const int calls = perSecond * ms / 1000;
        const HIDUsbSim::Device plugged = HIDUsbSim::receiver(2, HIDUsbSim::Model1Mid);
        std::thread plugger([&] {
            const auto start = std::chrono::steady_clock::now();
            int handle = -1;
            for (int i = 0; i < calls; ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000LL / perSecond));
                if (handle < 0)
                    handle = HIDUsbSim::attach(plugged);
                else if (HIDUsbSim::detach(handle))
                    handle = -1;
            }
            if (handle >= 0)
                HIDUsbSim::detach(handle);
            endedAt = probe.now();
        });
        TickProbe::serve(ms + 50);
        while (endedAt == 0)
            TickProbe::serve(10);
        plugger.join();
        if (count)
            *count = calls + (calls % 2);
        return endedAt;
    }

    void stormLines(TickProbe& probe, int perSecond, const QString& suffix = {})
    {
        const qint64 from = probe.now();
        const qint64 ended = storm(probe, perSecond, 10000);
        TickProbe::serve(int(ended + 1000 - probe.now()));
        const QString name = QStringLiteral("storm%1").arg(perSecond) + suffix;
        say(TickProbe::line(name, probe.figures(from, ended)));
        say(TickProbe::line(name + QStringLiteral("-after"), probe.figures(ended, ended + 1000)));
        // When the window was back to idle: no tick later than 10 ms from then on.
        say(QStringLiteral("%1-idle-after-ms %2").arg(name).arg(probe.calmFrom(ended, ended + 1000, 10) - ended));
    }

    void runPages(DialogMain& window)
    {
        TickProbe probe;
        say(QStringLiteral("rss-selection-kib %1").arg(TickProbe::residentKiB()));

        const int cable = tileOf(true);
        if (cable < 0) {
            say(QStringLiteral("error: no cable mouse tile"));
            return;
        }
        qint64 from = probe.now();
        TileButtons.at(cable)->click();
        serveThroughWait(15000);
        TickProbe::serve(500);
        say(TickProbe::line(QStringLiteral("open"), probe.figures(from, probe.now())));
        say(QStringLiteral("rss-device-open-kib %1").arg(TickProbe::residentKiB()));

        from = probe.now();
        HIDUsbSim::switchProfile(HIDUsbSim::handleOf(CurrentDevicePath()), 1);
        serveThroughWait(15000);
        TickProbe::serve(500);
        say(TickProbe::line(QStringLiteral("switch"), probe.figures(from, probe.now())));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("export.bin"));
        WriteConfigExportFile(file, Catalogue::load().model(CurrentDeviceInfo().driveIndex).sensor, CurrentDataMap());
        FilePicker::setAnswer([file](FilePicker::Mode, const QString&, const QString&) { return file; });
        auto* import = window.findChild<QToolButton*>(QStringLiteral("ImportData"));
        from = probe.now();
        // The click runs the wait dialog in a loop of its own; the probe ticks on in it.
        QTimer::singleShot(0, import, &QToolButton::click);
        serveThroughWait(15000);
        TickProbe::serve(500);
        say(TickProbe::line(QStringLiteral("import"), probe.figures(from, probe.now())));
    }

    void runStorms()
    {
        TickProbe probe;
        stormLines(probe, 100);
        stormLines(probe, 1000);

        TickProbe::serve(1000);
        const long before = TickProbe::residentKiB();
        int calls = 0;
        storm(probe, 1000, 10000, &calls);
        TickProbe::serve(2000);
        say(QStringLiteral("growth-kib-per-%1-calls %2").arg(calls).arg(TickProbe::residentKiB() - before));

        // The device pages have a hot-plug callback of their own.
        const int cable = tileOf(true);
        if (cable < 0)
            return;
        TileButtons.at(cable)->click();
        serveThroughWait(15000);
        TickProbe::serve(500);
        const long beforeOpen = TickProbe::residentKiB();
        stormLines(probe, 1000, QStringLiteral("-open"));
        TickProbe::serve(1000);
        say(QStringLiteral("growth-kib-open-per-10000-calls %1").arg(TickProbe::residentKiB() - beforeOpen));
    }
} // namespace

int main(int argc, char* argv[])
{
    StartUpMemory::reserve(std::size_t(24) << 20); // as main() does
    StartUp::prepareUserFolders();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    BenchApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("pages") && mode != QLatin1String("storm")) {
        std::fprintf(stderr, "usage: vvm_bench_gui pages|storm\n");
        return 2;
    }
    const PicturePreload pictures(StartUpWindow::firstFramePictures(), WindowLook::pictureRoot());
    StartUpWindow::prepareApplication();
    const double fontFactor = WindowLook::fontFactor();

    // Notices are answered at once; the wait dialog runs for real.
    QStringList notices;
    ModalRunner::setRunner([&notices](QDialog& dialog) {
        if (qobject_cast<UpDataParam*>(&dialog)) {
            const int result = dialog.exec();
            ++waitsDone;
            return result;
        }
        notices << QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Rejected);
    });

    auto* window = new DialogMain(nullptr); // kept until the process ends, as in the program
    StartUpWindow::ScaleWidgetFonts(window, fontFactor);
    window->show();
    QTimer::singleShot(0, window, [&] {
        // Settled: the first frame, the device pages built after it, the pictures handed over. The probe
        // ticks from the first turn of the loop: "start" is how late it came meanwhile.
        TickProbe probe;
        TickProbe::serve(2000);
        if (mode == QLatin1String("pages")) {
            say(TickProbe::line(QStringLiteral("start"), probe.figures(0, probe.now())));
            runPages(*window);
        } else {
            runStorms();
        }
        if (!notices.isEmpty())
            say(QStringLiteral("notices %1").arg(notices.join(QLatin1Char(' '))));
        QCoreApplication::quit();
    });
    const int status = app.exec();
    EndDeviceThreads();
    return status;
}
