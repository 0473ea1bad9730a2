#include "SettingsFile.h"

#include "platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <utility>

namespace
{
    QMutex listenerMutex;

    SettingsFile::SetAsideListener& listener()
    {
        static SettingsFile::SetAsideListener current;
        return current;
    }

    void tellSetAside(const QString& path, const QString& aside)
    {
        SettingsFile::SetAsideListener current;
        {
            QMutexLocker lock(&listenerMutex);
            current = listener();
        }
        if (current)
            current(path, aside);
    }

    QStringList sortedKeys(QSettings& settings, const char* codec)
    {
        if (codec)
            settings.setIniCodec(codec);
        QStringList keys = settings.allKeys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    QString scratchPattern(const QFileInfo& info)
    {
        return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
    }

    // A file of bytes beside path, under a name of its own: QSettings keeps what it read of each path.
    bool scratchFile(QTemporaryFile& scratch, const QByteArray& bytes, QString* error)
    {
        if (!scratch.open()) {
            if (error)
                *error = scratch.errorString();
            return false;
        }
        scratch.close();
        return WholeFile::write(scratch.fileName(), bytes, error);
    }

    // Moves a file that cannot be read to "<name>.damaged-<time>", never over another file; the new name, or
    // none when it could not be moved.
    QString setAside(const QString& path)
    {
        const QString stem = path + QStringLiteral(".damaged-")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        for (int n = 1; n <= 100; ++n) {
            const QString aside = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
            if (QFile::rename(path, aside)) // never replaces an existing file
                return aside;
            if (!QFileInfo(aside).exists() && !QFileInfo(aside).isSymLink())
                break; // not a name taken: the move itself failed
        }
        return {};
    }

    enum class Outcome
    {
        Changed,
        Unreadable, // QSettings could not read the copy of the file
        Failed,
    };

    // Applies change to a QSettings over a scratch copy of old; bytes gets what QSettings wrote, checked by
    // reading it back under a new name.
    Outcome changeCopy(const QString& pattern, const QByteArray& old, const char* codec,
                       const std::function<void(QSettings&)>& change, QByteArray& bytes, QString* error)
    {
        QTemporaryFile copy(pattern);
        if (!scratchFile(copy, old, error))
            return Outcome::Failed;
        QStringList keys;
        {
            QSettings settings(copy.fileName(), QSettings::IniFormat);
            if (codec)
                settings.setIniCodec(codec);
            // Sections are read when first asked for. What went wrong in reading stays the status: nothing
            // after it would say whether the change held.
            settings.allKeys();
            if (settings.status() == QSettings::FormatError)
                return Outcome::Unreadable;
            if (settings.status() != QSettings::NoError)
                return Outcome::Failed;
            change(settings);
            settings.sync();
            if (settings.status() != QSettings::NoError)
                return Outcome::Failed;
            keys = sortedKeys(settings, codec);
        }
        QFile written(copy.fileName());
        if (!written.open(QIODevice::ReadOnly)) {
            if (error)
                *error = written.errorString();
            return Outcome::Failed;
        }
        bytes = written.readAll();
        // The copy was written by QSettings itself: read back under a new name, it must hold every key.
        QTemporaryFile check(pattern);
        if (!scratchFile(check, bytes, error))
            return Outcome::Failed;
        QSettings reread(check.fileName(), QSettings::IniFormat);
        if (reread.status() != QSettings::NoError || sortedKeys(reread, codec) != keys)
            return Outcome::Failed;
        return Outcome::Changed;
    }

    void removeLeftoversOf(const QString& path)
    {
        const QFileInfo info(path);
        const QString name = QRegularExpression::escape(info.fileName());
        // The scratch copies, what QSettings leaves of its own write to one (its lock file, its QSaveFile's
        // file) and what a whole-file write of the file itself leaves.
        const QRegularExpression leftover(
            QStringLiteral("^(\\.%1\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6}|\\.lock)?|%1\\.[A-Za-z0-9]{6})$").arg(name));
        const QDir folder = info.absoluteDir();
        const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& entry : entries) {
            if (leftover.match(entry).hasMatch())
                QFile::remove(folder.filePath(entry));
        }
    }
} // namespace

namespace SettingsFile
{
    bool change(const QString& path, const char* codec, const std::function<void(QSettings&)>& change, QString* error)
    {
        if (error)
            error->clear();
        // Read only what a write may replace: a pipe or a device would be read without end.
        if (!WholeFile::replaceable(path, error))
            return false;
        const QFileInfo info(path);
        const bool existed = info.exists();
        const qint64 size = info.size();
        const QDateTime modified = info.lastModified();
        QByteArray old;
        bool readable = !existed;
        QFile file(path);
        if (existed && file.open(QIODevice::ReadOnly)) {
            old = file.readAll();
            readable = file.error() == QFileDevice::NoError;
        }
        file.close();
        const QString pattern = scratchPattern(info);
        QByteArray bytes;
        Outcome outcome = readable ? changeCopy(pattern, old, codec, change, bytes, error) : Outcome::Unreadable;
        if (outcome == Outcome::Unreadable) {
            // Every later change would fail on it: kept for whoever wants it, and begun afresh.
            const QString aside = setAside(path);
            if (aside.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1 cannot be read").arg(path);
                return false;
            }
            tellSetAside(path, aside);
            outcome = changeCopy(pattern, QByteArray(), codec, change, bytes, error);
        }
        if (outcome != Outcome::Changed)
            return false;
        if (!WholeFile::write(path, bytes, error))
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

    SetAsideListener setSetAsideListener(SetAsideListener listener)
    {
        QMutexLocker lock(&listenerMutex);
        return std::exchange(::listener(), std::move(listener));
    }

    void removeLeftovers(const QStringList& paths)
    {
        for (const QString& path : paths)
            removeLeftoversOf(path);
    }
} // namespace SettingsFile
