#include "FuzzInput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{
    QTemporaryDir& folder()
    {
        static QTemporaryDir dir;
        return dir;
    }
} // namespace

namespace FuzzInput
{
    void setUp()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        if (!folder().isValid()) {
            std::fprintf(stderr, "fuzz: no temporary folder\n");
            std::abort();
        }
        const QByteArray home = QFile::encodeName(folder().filePath(QStringLiteral("home")));
        QDir().mkpath(QString::fromLocal8Bit(home));
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Kept until the process ends, like the program's own; a target that needs a GUI application
        // makes its own first.
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    QString scratchPath(const QString& name)
    {
        setUp();
        return folder().filePath(QStringLiteral("scratch/") + name);
    }

    void write(const QString& path, const uint8_t* data, std::size_t size)
    {
        static qint64 stamp = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !file.flush()) {
            std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
            std::abort();
        }
        stamp += 1000;
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp, Qt::UTC), QFileDevice::FileModificationTime);
    }
} // namespace FuzzInput
