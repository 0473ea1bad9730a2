/*
 * Gives tests small file helpers: writing with an optional modification time, reading, making an
 * unreadable path, finding the holder of a flock, locating source files and README blocks, and
 * taking snapshots of a folder. read() returns "<missing>" when a file cannot be opened, so a
 * missing file shows up in a comparison instead of reading as empty. contentsUnder() and
 * writeStampsUnder() both build on the sorted relative list from filesUnder() and on read().
 */
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// Truncates an existing file; true only when every byte was written and flushed.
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

// Puts a symbolic link at path pointing to a proc file that nobody can read. The call is true only
// when the link was made, it resolves to a file, and opening it for reading fails. QFile::link
// fails if something already exists at path.
bool TestFiles::makeUnreadable(const QString& path)
{
    // Write-only for every user: the sysctl files check their own mode bits, also for root.
    const QString writeOnly = QStringLiteral("/proc/sys/vm/drop_caches");
    if (!QFile::link(writeOnly, path) || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    return !file.open(QIODevice::ReadOnly);
}

// Returns the pid of the first flock holder of the file, or 0 when the file cannot be stat'ed or
// no holder is listed.
qint64 TestFiles::lockHolder(const QString& path)
{
    struct stat status = {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 4321 fd:01:1234 0 EOF"; a waiter's line starts with "->".
    const QByteArray file = QByteArray::number(major(status.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor(status.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(quint64(status.st_ino));
    for (const QByteArray& line : read(QStringLiteral("/proc/locks")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A waiter's "->" takes field 1, so only holders match. The key is hex major and minor
        // plus the decimal inode: device 253:1 with inode 1234 gives "fd:01:1234".
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == file)
            return fields.at(4).toLongLong();
    }
    return 0;
}

// Sorted paths relative to folder, with hidden entries and System entries such as fifos and
// sockets included, so two snapshots compare line by line.
QStringList TestFiles::filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString TestFiles::sourceFile(const QString& relative)
{
    // The build folder sits in the source tree or beside it (a relative __FILE__ under ccache finds nothing).
    const QString found = QFINDTESTDATA(QStringLiteral("../../") + relative);
    if (!found.isEmpty())
        return found;
    // Walks up from the executable's folder to the first folder that holds
    // platform/hidusb/HIDUsb.h and treats it as the source root; an empty string means none was
    // found.
    for (QDir dir(QCoreApplication::applicationDirPath()); dir.cdUp();) {
        if (QFile::exists(dir.filePath(QStringLiteral("platform/hidusb/HIDUsb.h"))))
            return dir.filePath(relative);
    }
    return {};
}

// Returns the first run of four-space-indented lines after the first line that contains lead, with
// the indent removed. Unindented lines before the run are skipped, and the first unindented line
// after it ends the block. So "Run:", "", "    make", "    make test", "" gives "make\nmake
// test\n", while a blank line inside the block cuts it short.
QByteArray TestFiles::readmeBlock(const QString& lead)
{
    QByteArray block;
    bool afterLead = false;
    for (const QByteArray& line : read(sourceFile(QStringLiteral("README.md"))).split('\n')) {
        const bool indented = line.startsWith("    ");
        if (!afterLead)
            afterLead = line.contains(lead.toUtf8());
        else if (indented)
            block += line.mid(4) + '\n';
        else if (!block.isEmpty())
            break;
    }
    return block;
}

QMap<QString, QByteArray> TestFiles::contentsUnder(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString& file : filesUnder(folder))
        contents.insert(file, read(folder + QLatin1Char('/') + file));
    return contents;
}

// One line per file with its inode, change time and content hash. A rewrite changes the change
// time, and a file replaced by a rename changes its inode.
QStringList TestFiles::writeStampsUnder(const QString& folder)
{
    QStringList stamps;
    for (const QString& name : filesUnder(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        // Zeroed, so a file whose lstat fails shows zeros; lstat describes a symbolic link itself,
        // while the hash is taken from what read() opens through it.
        struct stat status = {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        stamps << QStringLiteral("%1: inode %2, changed %3.%4, bytes %5")
                      .arg(name)
                      .arg(status.st_ino)
                      .arg(status.st_ctim.tv_sec)
                      .arg(status.st_ctim.tv_nsec)
                      .arg(QString::fromLatin1(QCryptographicHash::hash(read(path), QCryptographicHash::Sha1).toHex()));
    }
    return stamps;
}
