#include "SettingsFile.h"

#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>

namespace
{
    QStringList sortedKeys(QSettings& settings, const char* codec)
    {
        if (codec)
            settings.setIniCodec(codec);
        QStringList keys = settings.allKeys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // A file of bytes beside path, under a name of its own: QSettings keeps what it read of each path.
    bool scratchFile(QTemporaryFile& scratch, const QByteArray& bytes)
    {
        if (!scratch.open())
            return false;
        scratch.close();
        return WholeFile::write(scratch.fileName(), bytes);
    }
} // namespace

namespace SettingsFile
{
    bool change(const QString& path, const char* codec, const std::function<void(QSettings&)>& change)
    {
        const QFileInfo info(path);
        const bool existed = info.exists();
        const qint64 size = info.size();
        const QDateTime modified = info.lastModified();
        QByteArray old;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            old = file.readAll();
        else if (existed)
            return false;
        const QString pattern =
            info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
        QTemporaryFile copy(pattern);
        if (!scratchFile(copy, old))
            return false;
        QStringList keys;
        {
            QSettings settings(copy.fileName(), QSettings::IniFormat);
            if (codec)
                settings.setIniCodec(codec);
            change(settings);
            settings.sync();
            if (settings.status() != QSettings::NoError)
                return false;
            keys = sortedKeys(settings, codec);
        }
        QFile written(copy.fileName());
        if (!written.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = written.readAll();
        // The copy was written by QSettings itself: read back under a new name, it must hold every key.
        QTemporaryFile check(pattern);
        if (!scratchFile(check, bytes))
            return false;
        {
            QSettings reread(check.fileName(), QSettings::IniFormat);
            if (sortedKeys(reread, codec) != keys)
                return false;
        }
        if (!WholeFile::write(path, bytes))
            return false;
        // QSettings reads a file again only when its size or time changed; within a millisecond neither may.
        const QFileInfo after(path);
        if (existed && after.size() == size && after.lastModified() == modified) {
            QFile stamped(path);
            if (stamped.open(QIODevice::ReadWrite))
                stamped.setFileTime(modified.addMSecs(1), QFileDevice::FileModificationTime);
        }
        return true;
    }
} // namespace SettingsFile
