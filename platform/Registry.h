#pragma once

#include <QString>
#include <QVariant>

// The per-user registry values the program keeps, under HKEY_CURRENT_USER. Stored in one INI file,
// AppDataFolder()/registry.ini; a key path becomes a group. Safe to call from any thread.
// Key paths may carry the "HKEY_CURRENT_USER\" prefix or not; both name the same key. Only a regular file is read:
// anything else at the path holds no values, and nothing is written through it.
namespace Registry
{
    // A missing value gives an invalid QVariant (reads as empty text or 0).
    QVariant value(const QString& keyPath, const QString& name);
    // False when the file was left as it was.
    bool setValue(const QString& keyPath, const QString& name, const QVariant& data);
    // True when the value is gone (or was never there).
    bool remove(const QString& keyPath, const QString& name);
    QString filePath();
} // namespace Registry
