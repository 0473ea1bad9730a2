#include "WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::atomic<int> failingWrites{0};
} // namespace

namespace WholeFile
{
    bool replaceable(const QString& path, QString* error)
    {
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return true; // nothing there, or nothing we could replace: the write itself says why
        QString reason;
        if (S_ISLNK(status.st_mode))
            reason = QStringLiteral("%1 is a link; it is not followed").arg(path);
        else if (!S_ISREG(status.st_mode))
            reason = QStringLiteral("%1 is not a regular file").arg(path);
        else if (status.st_uid != ::geteuid())
            reason = QStringLiteral("%1 belongs to another user").arg(path);
        else
            return true;
        if (error)
            *error = reason;
        return false;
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
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        if (!fill(file) || file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        if (failingWrites.load() > 0)
            return fail(qt_error_string(ENOSPC));
        // A write still in the buffer fails only here: commit() alone would put a short file in place.
        if (!file.flush())
            return fail(file.errorString());
        // Something else may have taken the path's place meanwhile.
        QString reason;
        if (!replaceable(path, &reason))
            return fail(reason);
        if (!file.commit()) {
            if (error)
                *error = file.errorString();
            return false;
        }
        return true;
    }

    FailingWrites::FailingWrites()
    {
        ++failingWrites;
    }

    FailingWrites::~FailingWrites()
    {
        --failingWrites;
    }
} // namespace WholeFile
