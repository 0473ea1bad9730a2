#include "app/FirstFrameProbe.h"
#include "bench/TickProbe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// The yardstick of the benchmarks: an empty Qt Widgets window of the main window's size. With
// VVM_FIRST_FRAME_SINCE it times its first frame (scripts/bench-startup.sh); with VVM_BENCH_IDLE_MS it
// prints its resident memory once shown and how late a 10 ms timer comes while it idles that long.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstFrameProbe::installFromEnvironment();
    QWidget window;
    window.setFixedSize(1020, 700);
    window.show();
    const int idleMs = qEnvironmentVariableIntValue("VVM_BENCH_IDLE_MS");
    if (idleMs > 0) {
        QTimer::singleShot(0, &app, [idleMs] {
            TickProbe::serve(1000); // settled after the first frame
            std::printf("rss-kib %ld\n", TickProbe::residentKiB());
            TickProbe probe;
            TickProbe::serve(idleMs);
            std::printf("%s\n", qPrintable(TickProbe::line(QStringLiteral("idle"), probe.figures(0, idleMs))));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
