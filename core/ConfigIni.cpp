/*
 * Keeps Config.ini as an in-memory snapshot of "group/key" values behind a read-write lock, in one
 * instance created on first use and never freed. Parsing empties the snapshot, refills it from the
 * file and bumps the generation counter. Reads look keys up in the snapshot and decode Base64-set
 * keys on the way out. Writes open a fresh settings object on the file, sync it, then update the
 * snapshot, all under the write lock. Readers therefore see either the old pair of file and
 * snapshot or the new one.
 */
#include "ConfigIni.h"

#include "platform/LocalCodec.h"
#include "protocol/ReceiverKinds.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QTextCodec>

namespace
{
    // Guards only the creation of the instance; the store's own lock guards its values.
    QMutex instanceMutex;
    ConfigIni* instance = nullptr;

    // Same "group/key" form QSettings::allKeys returns for keys inside a group, so lookups match
    // the parsed keys.
    QString keyPath(const QString& group, const QString& key)
    {
        return group + QLatin1Char('/') + key;
    }
} // namespace

ConfigIni* ConfigIni::Instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!instance) {
        // Kept until the process ends; read by every thread.
        instance = new ConfigIni(QCoreApplication::applicationDirPath() + QStringLiteral("/usersetting/Config.ini"));
    }
    return instance;
}

ConfigIni::ConfigIni(const QString& path)
    : m_path(path)
{
    ParseLocked();
}

void ConfigIni::LoadFrom(const QString& path)
{
    QWriteLocker lock(&m_lock);
    m_path = path;
    ParseLocked();
}

QString ConfigIni::Path() const
{
    QReadLocker lock(&m_lock);
    return m_path;
}

// The caller holds the write lock (LoadFrom), or the object is still unshared (the constructor,
// run inside Instance's mutex). The clear comes first, so keys gone from a reloaded file vanish; a
// missing file leaves an empty snapshot.
void ConfigIni::ParseLocked()
{
    ++m_generation;
    m_values.clear();
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    for (const QString& key : settings.allKeys())
        m_values.insert(key, settings.value(key));
}

QVariant ConfigIni::RawValue(const QString& group, const QString& key) const
{
    QReadLocker lock(&m_lock);
    return m_values.value(keyPath(group, key));
}

bool ConfigIni::IsBase64Key(const QString& key)
{
    // Built once, on first call; C++ makes this static initialisation thread-safe. It adds each
    // receiver kind's image key and pid-list key to the fixed names.
    static const QStringList base64Keys = [] {
        QStringList keys{QStringLiteral("MM"), QStringLiteral("Sensor"), QStringLiteral("CID"), QStringLiteral("VID"),
                         QStringLiteral("USB_PID")};
        for (const ReceiverKind& kind : ReceiverKinds::All)
            keys << QLatin1String(kind.imageKey) << QLatin1String(kind.pidListKey);
        return keys;
    }();
    return base64Keys.contains(key);
}

QString ConfigIni::DecodeBase64(const QString& stored)
{
    QString text = QString::fromUtf8(QByteArray::fromBase64(stored.toUtf8()));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString ConfigIni::DecodeBase64Local(const QString& stored)
{
    QTextCodec* codec = LocalCodec();
    // The stored text becomes bytes through the same local codec before decoding, so the UTF-8
    // path plays no part.
    QString text = codec->toUnicode(QByteArray::fromBase64(codec->fromUnicode(stored)));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString ConfigIni::GetValue(const QString& group, const QString& key) const
{
    // An unquoted list reads as an empty text, as the settings object gives it.
    const QString stored = RawValue(group, key).toString();
    // Whether to decode depends on the key name only, in any group.
    return IsBase64Key(key) ? DecodeBase64(stored) : stored;
}

QStringList ConfigIni::GetValueList(const QString& group, const QString& key) const
{
    QStringList items = RawValue(group, key).toStringList();
    if (IsBase64Key(key)) {
        for (QString& item : items)
            item = DecodeBase64(item);
    }
    return items;
}

QStringList ConfigIni::Groups() const
{
    QReadLocker lock(&m_lock);
    QSet<QString> groups;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // Keys without a slash (top-level entries) are skipped; only the first path segment counts
        // as the group. The result's order is not fixed, since it comes from a set.
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash > 0)
            groups.insert(it.key().left(slash));
    }
    return QStringList(groups.cbegin(), groups.cend());
}

quint64 ConfigIni::Generation() const
{
    QReadLocker lock(&m_lock);
    return m_generation;
}

// A new settings object reads the file first, so its other keys are written back unchanged; sync
// flushes before the lock is released.
void ConfigIni::SetValue(const QString& group, const QString& key, const QString& value)
{
    QWriteLocker lock(&m_lock);
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    settings.setValue(keyPath(group, key), value);
    settings.sync();
    m_values.insert(keyPath(group, key), value);
    ++m_generation;
}

// The generation rises even when the key was absent.
void ConfigIni::RemoveKey(const QString& group, const QString& key)
{
    QWriteLocker lock(&m_lock);
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    settings.remove(keyPath(group, key));
    settings.sync();
    m_values.remove(keyPath(group, key));
    ++m_generation;
}
