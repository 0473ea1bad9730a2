/*
 * Reads and writes the DPI level count kept in a small text file. The first line is parsed as a
 * decimal number, and writing replaces the whole file with the count's digits.
 */
#include "LevelCountFile.h"

#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QFile>

int ReadLevelCountFile(const QString& path)
{
    QFile file(path);
    if (!RegularFile::open(file, QIODevice::ReadOnly | QIODevice::Text))
        return 1;
    const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
    if (line.isEmpty())
        return 1;
    bool ok = false;
    const int count = line.toInt(&ok, 10);
    // A first line that is text, such as "abc", gives 0 rather than the default of 1.
    return ok ? count : 0;
}

bool WriteLevelCountFile(const QString& path, int count)
{
    return WholeFile::write(path, QByteArray::number(count));
}
