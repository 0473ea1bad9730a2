#pragma once

#include <QString>

// One running instance per user: an advisory lock (flock) on an open file in the user's runtime folder. The
// system drops it when its holder ends, however it ends. The file is never deleted and its content never read,
// so nothing left on the disk keeps a start out.
class InstanceLock
{
public:
    enum class Error
    {
        None,
        Held,        // another open of the file holds the lock: a running instance
        Unavailable, // no file to lock: no runtime folder, or something at the file's place that cannot be opened
    };

    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // <runtime folder>/Vorn Vuzoza Mouse.lock, empty without a runtime folder. The runtime folder is
    // $XDG_RUNTIME_DIR; when that is unset (or relative) a private folder of ours under the temporary folder,
    // made here, and none when that name is taken by anything but a folder of this user's.
    static QString userLockPath();

    // Never waits: false when the lock is held elsewhere or cannot be made (error() says which).
    bool tryLock();
    void unlock();
    bool isLocked() const;
    Error error() const;
    QString path() const;

private:
    QString m_path;
    int m_fd = -1;
    Error m_error = Error::None;
};
