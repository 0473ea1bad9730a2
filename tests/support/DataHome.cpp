/*
 * Points both XDG variables at folder while the object lives, restoring the saved values when it
 * is destroyed.
 */
#include "DataHome.h"

#include <QFile>

DataHome::DataHome(const QString& folder)
    : m_data(qgetenv("XDG_DATA_HOME"))
    , m_config(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

DataHome::~DataHome()
{
    qputenv("XDG_DATA_HOME", m_data);
    qputenv("XDG_CONFIG_HOME", m_config);
}
