/*
 * Opens and reads files only when they are regular files, checking the type on the opened
 * descriptor itself, so whatever is checked is what gets read. open does the work: a non-blocking
 * raw open, an fstat check, then clearing the non-blocking flag and handing the descriptor to
 * QFile; read builds on open, while isRegular is a separate stat of the path.
 */
#include "RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile
{
    bool isRegular(const QString& path)
    {
        struct stat status;
        // stat follows links, so a link to a regular file counts as regular.
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
    }

    bool open(QFile& file, QIODevice::OpenMode mode, QString* error)
    {
        const auto fail = [&file, error](const QString& reason) {
            if (error)
                *error = reason;
            return false;
        };
        if (mode & QIODevice::WriteOnly)
            return fail(QStringLiteral("%1 is opened for reading only").arg(file.fileName()));
        // Non-blocking: opening a fifo for reading would wait for a writer.
        const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return fail(qt_error_string(errno));
        struct stat status;
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return fail(QStringLiteral("%1 is not a regular file").arg(file.fileName()));
        }
        // Blocking is restored so later reads behave as ordinary file reads; if F_GETFL fails the
        // descriptor stays non-blocking.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        // With AutoCloseHandle, QFile closes fd once it is open; when the open fails it is closed
        // here instead.
        if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return fail(file.errorString());
        }
        return true;
    }

    bool read(const QString& path, QByteArray& bytes, QString* error)
    {
        QFile file(path);
        if (!open(file, QIODevice::ReadOnly, error))
            return false;
        QByteArray read = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return false;
        }
        // bytes is assigned only on success, so a failed read leaves the caller's buffer
        // untouched.
        bytes = std::move(read);
        return true;
    }
} // namespace RegularFile
