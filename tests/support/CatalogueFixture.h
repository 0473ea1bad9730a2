#pragma once

#include "core/ConfigIni.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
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

    // Writes text to name in the folder and loads it; false when the file could not be written.
    bool load(const QByteArray& text, const QString& name = QStringLiteral("Config.ini"))
    {
        if (m_previous.isEmpty())
            m_previous = ConfigIni::Instance()->Path();
        const QString path = m_dir.filePath(name);
        if (!TestFiles::write(path, text))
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

    QString filePath(const QString& name) const
    {
        return m_dir.filePath(name);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_loaded = false;
};
