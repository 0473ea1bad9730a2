#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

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

QString TestFiles::sourceFile(const QString& relative)
{
    // The build folder sits in the source tree or beside it (a relative __FILE__ under ccache finds nothing).
    const QString found = QFINDTESTDATA(QStringLiteral("../../") + relative);
    if (!found.isEmpty())
        return found;
    for (QDir dir(QCoreApplication::applicationDirPath()); dir.cdUp();) {
        if (QFile::exists(dir.filePath(QStringLiteral("platform/hidusb/HIDUsb.h"))))
            return dir.filePath(relative);
    }
    return {};
}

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
