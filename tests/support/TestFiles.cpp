#include "TestFiles.h"

#include <QFile>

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
