#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A small filesystem of its own, mounted in a mount namespace private to the calling thread, that fill()
// leaves without a free byte (writes below path() then fail with "No space left on device") and
// makeReadOnly() leaves unwritable until makeWritable(). Files a test wants kept are made before. Where the
// machine allows no such mount, available() is false and reason() says why, so the test can skip. Mounted on a
// new folder of its own, or over a folder that exists (the per-user folder), whose files it hides while it lives.
class FullDisk
{
public:
    explicit FullDisk(const QString& over = QString());
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool available() const;
    QString reason() const;
    QString path() const;
    // Takes every free block but the last spare bytes; false when the filesystem could not be filled.
    bool fill(qint64 spare = 0);
    bool makeReadOnly();
    bool makeWritable();

private:
    std::unique_ptr<QTemporaryDir> m_folder; // none when mounted over a folder given
    QString m_path;
    bool m_mounted = false;
    QString m_reason;
};
