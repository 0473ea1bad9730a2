#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool TestFiles::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

bool TestFiles::write(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    // Flushed before the stamp: a later flush would stamp the file again.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush()
           && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray TestFiles::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool TestFiles::makeUnreadable(const QString& path)
{
    // Write-only for every user: the sysctl files check their own mode bits, also for root.
    const QString writeOnly = QStringLiteral("/proc/sys/vm/drop_caches");
    if (!QFile::link(writeOnly, path) || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return !file.open(QIODevice::ReadOnly);
}

QStringList TestFiles::filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
