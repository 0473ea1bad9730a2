#include "Registry.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStringList>

namespace
{
    QMutex registryMutex;

    QString settingsKey(QString keyPath, const QString& name)
    {
        keyPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QString hive = QStringLiteral("HKEY_CURRENT_USER\\");
        if (keyPath.startsWith(hive, Qt::CaseInsensitive))
            keyPath.remove(0, hive.size());
        QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        // A "/" in a value name would open a sub-group in the file.
        QString valueName = name;
        valueName.replace(QLatin1Char('/'), QLatin1Char('|'));
        parts << (valueName.isEmpty() ? QStringLiteral("@Default") : valueName);
        return parts.join(QLatin1Char('/'));
    }
} // namespace

namespace Registry
{
    QString filePath()
    {
        return AppDataFolder() + QStringLiteral("/registry.ini");
    }

    QVariant value(const QString& keyPath, const QString& name)
    {
        QMutexLocker lock(&registryMutex);
        // QSettings opens the file to read it, and would wait for ever on a fifo there.
        if (!RegularFile::isRegular(filePath()))
            return {};
        QSettings settings(filePath(), QSettings::IniFormat);
        const QVariant data = settings.value(settingsKey(keyPath, name));
        // An unquoted "a,b" in the file reads as a list; the value is the whole text.
        if (data.type() == QVariant::StringList)
            return data.toStringList().join(QLatin1Char(','));
        return data;
    }

    bool setValue(const QString& keyPath, const QString& name, const QVariant& data)
    {
        QMutexLocker lock(&registryMutex);
        QDir().mkpath(AppDataFolder());
        return SettingsFile::setValue(filePath(), nullptr, settingsKey(keyPath, name), data);
    }

    bool remove(const QString& keyPath, const QString& name)
    {
        QMutexLocker lock(&registryMutex);
        // Nothing is written through what cannot be read.
        if (!RegularFile::isRegular(filePath()))
            return true;
        return SettingsFile::remove(filePath(), nullptr, settingsKey(keyPath, name));
    }
} // namespace Registry
