#include "platform/SettingsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Time and peak memory of a settings change of a 1 MB Macro.ini (as QSettings writes it: 40 groups of 500 keys),
// beside a plain QSettings read and write of the same file: one key set, read and written by the object alone.
// Prints the median of 7 runs and the peak resident set each run reached above where it started.
// Run: build/program/vvm_bench_settingschange
namespace
{
    long statusKb(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
        }
        return 0;
    }

    // The peak resident set starts again from where the process stands now.
    void resetPeak()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
    }

    void measure(const char* what, const std::function<void(int run)>& step)
    {
        std::vector<qint64> times;
        long peak = 0;
        for (int run = 0; run < 7; ++run) {
            resetPeak();
            const long before = statusKb("VmRSS:");
            QElapsedTimer clock;
            clock.start();
            step(run);
            times.push_back(clock.nsecsElapsed());
            peak = std::max(peak, statusKb("VmHWM:") - before);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-44s %8.1f ms   peak +%ld KB\n", what, double(times[times.size() / 2]) / 1e6, peak);
    }
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Macro.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        for (int group = 0; settings.sync(), QFile(path).size() < 1024 * 1024; ++group) {
            for (int key = 0; key < 500; ++key)
                settings.setValue(QStringLiteral("Group%1/Key%2").arg(group).arg(key),
                                  QStringLiteral("value %1").arg(key));
        }
    }
    std::printf("Macro.ini: %lld bytes\n", QFile(path).size());

    measure("QSettings: read, set one key, write", [&path](int run) {
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        settings.setValue(QStringLiteral("Language/Language"), QString::number(run % 2));
        settings.sync();
    });
    measure("settings change of one key", [&path](int run) {
        SettingsFile::setValue(path, "UTF-8", QStringLiteral("Language/Language"), QString::number(2 + run % 2));
    });
    measure("settings change that changes nothing", [&path](int) {
        SettingsFile::setValue(path, "UTF-8", QStringLiteral("Language/Language"), QStringLiteral("3"));
    });
    return 0;
}
