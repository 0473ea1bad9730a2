#include "MacroIni.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFileInfo>

namespace
{
    QMutex instanceMutex;
    MacroIni* instance = nullptr;

    QString keyPath(const QString& group, const QString& key)
    {
        return group + QLatin1Char('/') + key;
    }
} // namespace

MacroIni* MacroIni::Instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!instance) {
        // Kept until the process ends.
        instance = new MacroIni(AppDataFolder() + QStringLiteral("/Macro.ini"));
    }
    return instance;
}

MacroIni::MacroIni(const QString& path)
    : m_path(path)
{
    read();
}

void MacroIni::read()
{
    // QSettings opens the file to read it, and would wait for ever on a fifo there.
    if (!RegularFile::isRegular(m_path)) {
        m_settings.reset();
        return;
    }
    if (m_settings) {
        m_settings->sync();
        return;
    }
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_settings->setIniCodec("UTF-8");
}

QString MacroIni::Path() const
{
    return m_path;
}

void MacroIni::Reload()
{
    QMutexLocker lock(&m_lock);
    read();
}

QString MacroIni::GetValue(const QString& group, const QString& key)
{
    QMutexLocker lock(&m_lock);
    return m_settings ? m_settings->value(keyPath(group, key)).toString() : QString();
}

QStringList MacroIni::GetValueList(const QString& group, const QString& key)
{
    QMutexLocker lock(&m_lock);
    return m_settings ? m_settings->value(keyPath(group, key)).toStringList() : QStringList();
}

bool MacroIni::SetValue(const QString& group, const QString& key, const QString& value, QString* error)
{
    QMutexLocker lock(&m_lock);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Written at once (the tray's exit ends the process without returning to the event loop), and whole;
    // m_settings only reads.
    if (!SettingsFile::setValue(m_path, "UTF-8", keyPath(group, key), value, error))
        return false;
    read();
    return true;
}

bool MacroIni::RemoveKey(const QString& group, const QString& key, QString* error)
{
    QMutexLocker lock(&m_lock);
    if (!SettingsFile::remove(m_path, "UTF-8", keyPath(group, key), error))
        return false;
    read();
    return true;
}
