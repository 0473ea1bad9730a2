#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Fixture files a test writes before the code under test reads them, and what the code left behind.
namespace TestFiles
{
    // Writes bytes to path, replacing what was there; false when the file could not be opened or written whole.
    bool write(const QString& path, const QByteArray& bytes);
    // The same, then stamps the file with that modification time.
    bool write(const QString& path, const QByteArray& bytes, const QDateTime& modified);
    // The file's bytes; "<missing>" when it cannot be read, so an absent file and an empty one differ.
    QByteArray read(const QString& path);
    // Makes path a file that is listed as one but that no user can open for reading, root included (chmod
    // does not stop root): a link to the kernel's write-only sysctl file. False when that cannot be made.
    bool makeUnreadable(const QString& path);
    // The process that holds a whole-file lock (flock) on path, from the kernel's list of locks; 0 when none
    // does. Reading it takes no lock, so it never turns a starting program away.
    qint64 lockHolder(const QString& path);
    // Every file below folder, hidden ones included, relative to it and sorted: a write in the wrong
    // place shows.
    QStringList filesUnder(const QString& folder);
    // The same files with their bytes: what a failed operation must leave as it was.
    QMap<QString, QByteArray> contentsUnder(const QString& folder);
    // The same files, each as "<name>: inode <n>, changed <time>, bytes <hash>": what any write of one changes,
    // the same bytes written again included.
    QStringList writeStampsUnder(const QString& folder);
    // A file of the source tree by its path from the tree's top; empty when the tree is not found.
    QString sourceFile(const QString& relative);
    // The README's first indented block after the first line that contains lead, without its indent; empty
    // when there is none.
    QByteArray readmeBlock(const QString& lead);
} // namespace TestFiles
