#pragma once

#include "core/ConfigIni.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Points the one ConfigIni store at a Config.ini text in a temporary folder and back at the file it read
// before. Inline, so vvm_testsupport stays free of vvm_core: only core and gui tests include it.
// Nothing is asked of the store before the first load(), so a test may still be the first to ask.
class CatalogueFixture
{
public:
    CatalogueFixture() = default;
    ~CatalogueFixture()
    {
        if (m_loaded)
            restore();
    }
    CatalogueFixture(const CatalogueFixture&) = delete;
    CatalogueFixture& operator=(const CatalogueFixture&) = delete;

    // Writes text to name in a folder of its own and loads it; false when the file could not be written.
    // Each load gets a new path: QSettings keeps what it read of a path and reads it again only when the
    // file's size or time changed, which two texts of one size written within a millisecond do not show.
    bool load(const QByteArray& text, const QString& name = QStringLiteral("Config.ini"))
    {
        if (m_previous.isEmpty())
            m_previous = ConfigIni::Instance()->Path();
        const QString folder = QString::number(++m_loads);
        const QString path = m_dir.filePath(folder + QLatin1Char('/') + name);
        if (!QDir(m_dir.path()).mkpath(folder) || !TestFiles::write(path, text))
            return false;
        ConfigIni::Instance()->LoadFrom(path);
        m_loaded = true;
        return true;
    }

    bool load(const CatalogueText& text, const QString& name = QStringLiteral("Config.ini"))
    {
        return load(text.text(), name);
    }

    // Loads the file the store read before the first load(), if there was one.
    void restore()
    {
        if (!m_previous.isEmpty())
            ConfigIni::Instance()->LoadFrom(m_previous);
        m_loaded = false;
    }

    // A path in the fixture's folder that no load() writes.
    QString filePath(const QString& name) const
    {
        return m_dir.filePath(name);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    int m_loads = 0;
    bool m_loaded = false;
};
