#include "InstanceLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A 0700 folder of this user's under the temporary folder. Another user may have taken the name first:
    // such a folder, a link or a file is never used, so nobody else can hold or plant our lock.
    QString privateRuntimeFolder()
    {
        const uid_t user = geteuid();
        const QByteArray folder =
            QFile::encodeName(QDir::tempPath() + QStringLiteral("/vorn-vuzoza-mouse-") + QString::number(user));
        if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return {};
        struct stat status = {};
        if (lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user)
            return {};
        if ((status.st_mode & 077) != 0 && chmod(folder.constData(), 0700) != 0)
            return {};
        return QFile::decodeName(folder);
    }

    QString runtimeFolder()
    {
        const QString folder = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
            return QDir::cleanPath(folder);
        return privateRuntimeFolder();
    }
} // namespace

InstanceLock::InstanceLock(const QString& path)
    : m_path(path)
{
}

InstanceLock::~InstanceLock()
{
    unlock();
}

QString InstanceLock::userLockPath()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/Vorn Vuzoza Mouse.lock");
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    m_error = Error::Unavailable;
    if (m_path.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(m_path);
    // Close-on-exec: a program we start must not keep the lock after we end. Non-blocking: a pipe in its place
    // would wait for a writer.
    int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        // A folder, or a file we may only read: the lock needs neither writing nor the content.
        fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    if (fd < 0)
        return false;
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
    // Closing the only descriptor of this open releases the lock; the file stays for the next start.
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
