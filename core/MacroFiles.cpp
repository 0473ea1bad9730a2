#include "MacroFiles.h"

#include "core/MacroFile.h"
#include "core/MacroNames.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>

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
    return WholeFile::write(path, text.toUtf8() + "\r\n");
}

QString KeepUserMacroFile(const QString& name, const MacroBlock& block)
{
    const QString path = MacroFilePath(name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QVector<MacroItem> items = MacroFile::Parse(bytes).items;
    // Compared as the mouse would hold them.
    if (items.isEmpty() || MacroFile::BlockItems(MacroFile::BuildBlock(name, items)) == MacroFile::BlockItems(block))
        return {};
    for (int n = 1; n < 100; ++n) {
        const QString suffix = QStringLiteral("-%1").arg(n);
        const QString kept = Utf8Prefix(name, MacroNameBytes - suffix.size()) + suffix;
        const QString keptPath = MacroFilePath(kept);
        if (QFileInfo::exists(keptPath))
            continue;
        return WholeFile::write(keptPath, bytes) ? kept : QString();
    }
    return {};
}

QString MacroBlockName(const MacroBlock& block)
{
    const void* end = std::memchr(block.name, 0, sizeof(block.name));
    const int length = end ? static_cast<int>(static_cast<const uint8_t*>(end) - block.name)
                           : static_cast<int>(sizeof(block.name));
    return QString::fromUtf8(reinterpret_cast<const char*>(block.name), length);
}
