#include "FuzzInput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
    QTemporaryDir& folder()
    {
        static QTemporaryDir dir;
        return dir;
    }

    // A QSettings over a copy of the INI file at path under a new name, read whole first: QSettings keeps what
    // it parsed of a path, and parses a section asked for alone without the codec a byte-order mark gives.
    void readSettings(const QString& path, const char* codec, const std::function<void(QSettings&)>& read)
    {
        static int copies = 0;
        const QString copy = FuzzInput::scratchPath(QStringLiteral("settings-%1.ini").arg(++copies));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::remove(copy);
        if (QFile::exists(path) && !QFile::copy(path, copy)) {
            std::fprintf(stderr, "fuzz: cannot copy %s\n", qPrintable(path));
            std::abort();
        }
        {
            QSettings settings(copy, QSettings::IniFormat);
            if (codec)
                settings.setIniCodec(codec);
            settings.allKeys();
            read(settings);
        }
        QFile::remove(copy);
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

    QMap<QString, QVariant> settingsValues(const QString& path, const char* codec)
    {
        QMap<QString, QVariant> values;
        readSettings(path, codec, [&values](QSettings& settings) {
            // Only what a reader can ask for: QSettings lists keys it cannot find again (the empty key, "a//b"), and
            // refuses to be asked for one of slashes alone.
            for (const QString& key : settings.allKeys()) {
                if (!key.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty() && settings.contains(key))
                    values.insert(key, settings.value(key));
            }
        });
        return values;
    }

    void fail(const QString& what)
    {
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(what));
        std::abort();
    }

    void requireChange(bool changed, const QMap<QString, QVariant>& before, const QString& path, const char* codec,
                       const QString& changedKey, const QVariant& value, const QByteArray& original)
    {
        const auto stop = [](const char* what, const QString& key) {
            fail(QLatin1String(what) + QLatin1Char(' ') + key);
        };
        if (!changed)
            stop("the change failed in a writable folder:", path);
        const QFileInfo info(path);
        const QStringList asides =
            info.absoluteDir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden);
        bool keptAside = false;
        for (const QString& aside : asides) {
            QFile copy(info.absoluteDir().filePath(aside));
            keptAside = keptAside || (copy.open(QIODevice::ReadOnly) && copy.readAll() == original);
            copy.remove();
        }
        readSettings(path, codec, [&](QSettings& after) {
            bool found = false;
            for (const QString& key : after.allKeys()) {
                if (key.section(QLatin1Char('/'), -1) == changedKey && after.value(key) == value)
                    found = true;
            }
            if (!found)
                stop("the changed value does not read back:", changedKey);
            for (auto kept = before.cbegin(); kept != before.cend(); ++kept) {
                if (kept.key().section(QLatin1Char('/'), -1) == changedKey)
                    continue;
                // Asked for as a reader asks: a key QSettings spells otherwise ("a//b") is the same key.
                if (!after.contains(kept.key())) {
                    if (!keptAside)
                        stop("the change lost, with no copy of the file, the key", kept.key());
                } else if (after.value(kept.key()) != kept.value()) {
                    stop("the change altered the key", kept.key());
                }
            }
        });
    }
} // namespace FuzzInput
