#pragma once

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariant>

// The shipped device catalogue and colour theme, <program folder>/usersetting/Config.ini.
// Read from the GUI thread, the device thread and the library's thread at once: the file is parsed
// once into a snapshot and every read takes a shared lock, so no settings object is shared by threads.
class ConfigIni
{
public:
    static ConfigIni* Instance();

    // A key of the Base64 set is decoded; a missing key gives an empty text.
    QString GetValue(const QString& group, const QString& key) const;
    // The INI text split at commas; items of a Base64-set key are decoded one by one.
    QStringList GetValueList(const QString& group, const QString& key) const;
    // The names of the groups the file holds.
    QStringList Groups() const;
    // Counts every change of the values (a load, a write or a removal); readers compare it to keep snapshots.
    quint64 Generation() const;
    void SetValue(const QString& group, const QString& key, const QString& value);
    void RemoveKey(const QString& group, const QString& key);

    // Decodes leniently (characters outside the alphabet are skipped), then drops line feeds and blanks.
    static QString DecodeBase64(const QString& stored);
    // The same through the local 8-bit code page (LocalCodec) in place of UTF-8; nothing reads with it.
    static QString DecodeBase64Local(const QString& stored);
    static bool IsBase64Key(const QString& key);

    // Tests point the one store at a fixture file.
    void LoadFrom(const QString& path);
    QString Path() const;

private:
    explicit ConfigIni(const QString& path);
    QVariant RawValue(const QString& group, const QString& key) const;
    void ParseLocked();

    mutable QReadWriteLock m_lock;
    QString m_path;
    QHash<QString, QVariant> m_values;
    quint64 m_generation = 0;
};
