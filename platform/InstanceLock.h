#pragma once

#include <QString>

// One running instance per per-user folder: an advisory lock (flock) on the folder itself, opened read-only.
// The system drops it when its holder ends, however it ends; it needs no file and no right to write, and two
// paths to one folder (a link) lock the same folder. Nothing is written, deleted or read to decide.
class InstanceLock
{
public:
    enum class Error
    {
        None,
        Held,        // another open of the folder holds the lock: a running instance
        Unavailable, // the folder cannot be opened or locked
    };

    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Never waits: false when the lock is held elsewhere or cannot be had (error() says which). A folder of
    // this user's that others may open loses its group and other rights first, so no other user can open it
    // to hold the lock; one reached through a link at the folder's name keeps its rights.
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
