#pragma once

#include <QByteArray>
#include <QString>

// Points XDG_DATA_HOME and XDG_CONFIG_HOME (the per-user folder, the autostart entry) at folder while it
// lives; the values before come back when it goes.
class DataHome
{
public:
    explicit DataHome(const QString& folder);
    ~DataHome();
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    const QByteArray m_data;
    const QByteArray m_config;
};
