/*
 * Mounts a 256 KiB tmpfs, either on a new folder under the home folder or over a folder the caller
 * gives, from a mount namespace private to the calling thread. The constructor checks the folder,
 * enters the namespace and then mounts, stopping at the first failure with m_reason set and
 * m_mounted false. fill() writes until the filesystem reports ENOSPC and can then give some bytes
 * back. makeReadOnly() and makeWritable() remount the filesystem in place, and the destructor
 * detaches the mount.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
    // True only when every byte of text was written.
    bool writeProcFile(const char* path, const QByteArray& text)
    {
        QFile file(QString::fromLatin1(path));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    // Once per thread: a mount namespace of its own whose mounts never reach the machine's.
    QString enterPrivateMounts()
    {
        // thread_local, so the namespace is entered once per thread and later calls return the
        // first outcome: an empty string on success, or the reason it failed.
        static thread_local QString result = [] {
            const uid_t uid = getuid();
            const gid_t gid = getgid();
            if (unshare(CLONE_NEWNS) != 0) {
                // Without the right to mount, a user namespace gives it; only a single-threaded process gets one.
                if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                    return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(strerror(errno)));
                // The kernel wants setgroups denied before an unprivileged gid_map is written;
                // each map makes the caller root inside the namespace, so uid 1000 writes "0 1000
                // 1".
                if (!writeProcFile("/proc/self/setgroups", "deny")
                    || !writeProcFile("/proc/self/uid_map",
                                      QByteArray::number(0) + ' ' + QByteArray::number(uid) + " 1")
                    || !writeProcFile("/proc/self/gid_map",
                                      QByteArray::number(0) + ' ' + QByteArray::number(gid) + " 1"))
                    return QStringLiteral("no user namespace mapping");
            }
            // Makes every mount private, so the tmpfs below is not carried back to the machine's
            // mounts through shared propagation.
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("mounts stay shared: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return QString();
        }();
        return result;
    }
} // namespace

// An empty argument gets a new folder under the home folder, with XXXXXX replaced by the
// temporary-folder template; otherwise m_folder stays null and the given folder is used.
FullDisk::FullDisk(const QString& over)
    : m_folder(over.isEmpty() ? std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/full-disk-XXXXXX"))
                              : nullptr)
    , m_path(m_folder ? m_folder->path() : over)
{
    if (m_folder ? !m_folder->isValid() : !QFileInfo(over).isDir()) {
        m_reason = QStringLiteral("no folder for the mount");
        return;
    }
    m_reason = enterPrivateMounts();
    if (!m_reason.isEmpty())
        return;
    const QByteArray target = QFile::encodeName(m_path);
    // The size option caps the filesystem at 256 KiB, so fill() needs only a few dozen 4 KiB
    // writes.
    if (mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0) {
        m_reason = QStringLiteral("tmpfs not mounted: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool FullDisk::available() const
{
    return m_mounted;
}

QString FullDisk::reason() const
{
    return m_reason;
}

QString FullDisk::path() const
{
    return m_path;
}

bool FullDisk::makeReadOnly()
{
    const QByteArray target = QFile::encodeName(m_path);
    // A remount sets its flags anew, so nosuid and nodev are repeated here to keep them.
    return mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool FullDisk::makeWritable()
{
    const QByteArray target = QFile::encodeName(m_path);
    // The same remount without MS_RDONLY, which makes the filesystem writable again.
    return mount(nullptr, target.constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool FullDisk::fill(qint64 spare)
{
    const QByteArray filler = QFile::encodeName(m_path + QStringLiteral("/.filler"));
    const int fd = open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'F');
    ssize_t written = 0;
    do
        written = ::write(fd, block.constData(), size_t(block.size()));
    while (written > 0);
    // Only a stop on ENOSPC counts as full; a zero-byte write or any other error leaves full
    // false.
    const bool full = written < 0 && errno == ENOSPC;
    const off_t size = lseek(fd, 0, SEEK_END);
    // Frees the spare bytes by shortening the filler: a 200704-byte filler with spare 4096 is cut
    // to 196608 bytes, and a spare larger than the file makes the call return false.
    const bool spared = spare == 0 || (size >= spare && ftruncate(fd, size - spare) == 0);
    close(fd);
    return full && spared;
}
