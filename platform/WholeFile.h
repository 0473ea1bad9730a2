#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QFileDevice;
class QIODevice;

// Files the program writes whole. The old file stays as it was unless every byte of the new one reached the
// disk: a full disk or any other write error leaves it untouched and the call returns false, with the
// system's reason in error when one is given. Only a regular file of this user is replaced, at the path or at
// the end of a link there: a device, a pipe, a folder, another user's file or a link to none of ours fails
// the write.
namespace WholeFile
{
    // True when path names nothing, a regular file of this user or a link to one, so a write may replace it;
    // false with the reason in error otherwise.
    bool replaceable(const QString& path, QString* error = nullptr);
    bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // True when path names a regular file (a link's end included) holding exactly these bytes: a write of
    // them would change nothing. Nothing else at the path is opened, so a pipe holds nothing up.
    bool holds(const QString& path, const QByteArray& bytes);
    // For writers that stream into the file: fill writes through the device and returns false on any failed
    // write, which cancels the file.
    bool write(const QString& path, const std::function<bool(QIODevice&)>& fill, QString* error = nullptr);
    // Gives a file this process has just written the time a FrozenFileTime holds, if one lives.
    void stampAsWritten(const QString& path);
    // Writes bytes into a scratch file this process made for itself and holds open (no other file is replaced,
    // nothing is synced to the disk); false with the system's reason otherwise.
    bool writeScratch(QFileDevice& file, const QByteArray& bytes, QString* error = nullptr);

    // While one lives, every write of this process fails as on a full disk, after the data was handed over.
    class FailingWrites
    {
    public:
        FailingWrites();
        ~FailingWrites();
        FailingWrites(const FailingWrites&) = delete;
        FailingWrites& operator=(const FailingWrites&) = delete;
    };

    // While one lives, every file this process writes whole is left with the given modification time, as on a
    // file system whose clock has not moved since.
    class FrozenFileTime
    {
    public:
        explicit FrozenFileTime(const QDateTime& time);
        ~FrozenFileTime();
        FrozenFileTime(const FrozenFileTime&) = delete;
        FrozenFileTime& operator=(const FrozenFileTime&) = delete;

    private:
        qint64 m_before;
    };
} // namespace WholeFile
