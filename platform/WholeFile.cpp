#include "WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr qint64 NoFrozenTime = std::numeric_limits<qint64>::min();

    std::atomic<int> failingWrites{0};
    std::atomic<qint64> frozenFileTime{NoFrozenTime}; // milliseconds since the epoch
} // namespace

namespace WholeFile
{
    bool replaceable(const QString& path, QString* error)
    {
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return true; // nothing there, or nothing we could replace: the write itself says why
        QString reason;
        if (S_ISLNK(status.st_mode)) {
            // A link to a file of ours is written through, its end replaced; nothing else a link leads to is.
            struct stat end;
            if (::stat(QFile::encodeName(path).constData(), &end) == 0 && S_ISREG(end.st_mode)
                && end.st_uid == ::geteuid())
                return true;
            reason = QStringLiteral("%1 is a link to no file of this user; it is not followed").arg(path);
        } else if (!S_ISREG(status.st_mode))
            reason = QStringLiteral("%1 is not a regular file").arg(path);
        else if (status.st_uid != ::geteuid())
            reason = QStringLiteral("%1 belongs to another user").arg(path);
        else
            return true;
        if (error)
            *error = reason;
        return false;
    }

    bool holds(const QString& path, const QByteArray& bytes)
    {
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size != bytes.size())
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(bytes.size() + 1) == bytes;
    }

    bool write(const QString& path, const QByteArray& bytes, QString* error)
    {
        return write(
            path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, error);
    }

    bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error)
    {
        // QSaveFile follows a link and renames over its end, whatever that is.
        if (!replaceable(path, error))
            return false;
        QSaveFile file(path);
        const auto fail = [&file, error](const QString& reason) {
            file.cancelWriting();
            if (error)
                *error = reason;
            return false;
        };
        // The system's reason for the failed step: Qt has none after a write that took only part of the bytes
        // (a disk that fills up midway) and says "Unknown error" then, or words its own for a file it finds
        // unwritable, while errno still tells why.
        const auto reasonOf = [&file](int code) { return code != 0 ? qt_error_string(code) : file.errorString(); };
        errno = 0;
        if (!file.open(QIODevice::WriteOnly))
            return fail(reasonOf(errno));
        errno = 0;
        if (!fill(file) || file.error() != QFileDevice::NoError)
            return fail(reasonOf(errno));
        if (failingWrites.load() > 0)
            return fail(qt_error_string(ENOSPC));
        // A write still in the buffer fails only here: commit() alone would put a short file in place.
        errno = 0;
        if (!file.flush())
            return fail(reasonOf(errno));
        // Something else may have taken the path's place meanwhile.
        QString reason;
        if (!replaceable(path, &reason))
            return fail(reason);
        errno = 0;
        if (!file.commit()) {
            if (error)
                *error = reasonOf(errno);
            return false;
        }
        stampAsWritten(path);
        return true;
    }

    void stampAsWritten(const QString& path)
    {
        const qint64 frozen = frozenFileTime.load();
        if (frozen == NoFrozenTime)
            return;
        QFile written(path);
        if (written.open(QIODevice::Append))
            written.setFileTime(QDateTime::fromMSecsSinceEpoch(frozen), QFileDevice::FileModificationTime);
    }

    bool writeScratch(QFileDevice& file, const QByteArray& bytes, QString* error)
    {
        QString reason;
        if (failingWrites.load() > 0)
            reason = qt_error_string(ENOSPC);
        else if (file.write(bytes) != bytes.size() || !file.flush())
            reason = file.errorString();
        else
            return true;
        if (error)
            *error = reason;
        return false;
    }

    FailingWrites::FailingWrites()
    {
        ++failingWrites;
    }

    FailingWrites::~FailingWrites()
    {
        --failingWrites;
    }

    FrozenFileTime::FrozenFileTime(const QDateTime& time)
        : m_before(frozenFileTime.exchange(time.toMSecsSinceEpoch()))
    {
    }

    FrozenFileTime::~FrozenFileTime()
    {
        frozenFileTime.store(m_before);
    }
} // namespace WholeFile
