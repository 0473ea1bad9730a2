#include "InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& folder)
    : m_path(folder)
{
}

InstanceLock::~InstanceLock()
{
    unlock();
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    m_error = Error::Unavailable;
    if (m_path.isEmpty())
        return false;
    // Close-on-exec: a program we start must not keep the lock after we end. Each open is its own holder, so
    // two locks in one process exclude each other as two processes do.
    const QByteArray path = QFile::encodeName(m_path);
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // A link at the folder's name leads to a folder that is not this program's own (one the user shares with a
    // team, say): it is locked all the same, and keeps its rights.
    int fd = open(path.constData(), flags | O_NOFOLLOW);
    const bool ownFolder = fd >= 0;
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR))
        fd = open(path.constData(), flags);
    if (fd < 0)
        return false;
    struct stat status = {};
    // Only this program's settings lie there: nobody else needs to open it, and whoever cannot open it cannot
    // hold its lock. A read-only disk keeps the rights it has.
    if (ownFolder && fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) != 0)
        fchmod(fd, status.st_mode & ~mode_t(077) & 07777);
    int locked = 0;
    do
        locked = flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        m_error = errno == EWOULDBLOCK ? Error::Held : Error::Unavailable;
        close(fd);
        return false;
    }
    m_fd = fd;
    m_error = Error::None;
    return true;
}

void InstanceLock::unlock()
{
    // Closing the only descriptor of this open releases the lock.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool InstanceLock::isLocked() const
{
    return m_fd >= 0;
}

InstanceLock::Error InstanceLock::error() const
{
    return m_error;
}

QString InstanceLock::path() const
{
    return m_path;
}
