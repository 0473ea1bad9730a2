#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

// The user's Macro.ini in the per-user folder: language index, start-with-Windows choice, notice flag.
// Every write is flushed at once, so it survives the tray's immediate exit. Only a regular file is read: anything
// else at the path reads as a file without values.
class MacroIni
{
public:
    static MacroIni* Instance();

    QString GetValue(const QString& group, const QString& key);
    QStringList GetValueList(const QString& group, const QString& key);
    // False, with the reason in error when one is given, when the file was left as it was.
    bool SetValue(const QString& group, const QString& key, const QString& value, QString* error = nullptr);
    bool RemoveKey(const QString& group, const QString& key, QString* error = nullptr);

    QString Path() const;
    // Reads the file again when something else changed it since (another instance of the program).
    void Reload();

private:
    explicit MacroIni(const QString& path);
    // Reads the file again, under m_lock.
    void read();

    QMutex m_lock;
    const QString m_path;
    std::unique_ptr<QSettings> m_settings; // none while no regular file stands at m_path
};
