#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Fixture files a test writes before the code under test reads them.
namespace TestFiles
{
    // Writes bytes to path, replacing what was there; false when the file could not be opened or written whole.
    bool write(const QString& path, const QByteArray& bytes);
    // The same, then stamps the file with that modification time.
    bool write(const QString& path, const QByteArray& bytes, const QDateTime& modified);
} // namespace TestFiles
