#include "MacroFiles.h"

#include "platform/Paths.h"

#include <QDir>
#include <QSaveFile>

#include <cstring>

QString MacroFolderPath()
{
    return AppDataFolder() + QStringLiteral("/usersetting/MacroPage");
}

QFileInfoList MacroFolderEntries()
{
    return QDir(MacroFolderPath())
        .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

QString MacroFilePath(const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    return MacroFolderPath() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

bool WriteMacroFile(const QString& name, const QString& text)
{
    const QString path = MacroFilePath(name);
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8() + "\r\n");
    return file.commit();
}

QString MacroBlockName(const MacroBlock& block)
{
    const void* end = std::memchr(block.name, 0, sizeof(block.name));
    const int length = end ? static_cast<int>(static_cast<const uint8_t*>(end) - block.name)
                           : static_cast<int>(sizeof(block.name));
    return QString::fromUtf8(reinterpret_cast<const char*>(block.name), length);
}
