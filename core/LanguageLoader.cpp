#include "LanguageLoader.h"

#include "core/LanguageTables.h"
#include "platform/Paths.h"

#include <QFile>

#include <memory>

void LanguageLoader::LoadLanguageFiles(const QString& languageFolder)
{
    const QString folder = languageFolder.isEmpty() ? ProgramFile(QStringLiteral("Language")) : languageFolder;
    // Without the English file nothing is read, Net.xml included.
    if (!ReadFile(folder + QStringLiteral("/0-English.xml"), QStringLiteral("Total")))
        return;
    ReadFile(folder + QStringLiteral("/Net.xml"), QStringLiteral("Profile"));
}

bool LanguageLoader::ReadFile(const QString& path, const QString& rootName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    m_reader.setDevice(&file);
    m_reader.readNext();
    while (!m_reader.atEnd()) {
        if (m_reader.isStartElement()) {
            if (m_reader.name() == rootName)
                ReadLanguageSections(); // leaves the reader on the token after the root
            else
                m_reader.raiseError(QStringLiteral("Not a labels file"));
        } else {
            m_reader.readNext();
        }
    }
    m_reader.setDevice(nullptr);
    file.close();
    return true;
}

void LanguageLoader::ReadLanguageSections()
{
    ReadChildren(m_reader, [this] {
        for (const LanguageSection& section : LanguageSections()) {
            if (m_reader.name() == section.name) {
                ReadSection(section);
                return;
            }
        }
        SkipElement(m_reader);
    });
}

void LanguageLoader::ReadSection(const LanguageSection& section)
{
    const QString& closingName = section.elements.last();
    // A row not stored by its closing element is dropped. The row is kept and may go on growing: each
    // row stored is a prefix of the same list, so storing one costs nothing of its length.
    const auto row = std::make_shared<QStringList>();
    ReadChildren(m_reader, [&] {
        const QString name = m_reader.name().toString();
        if (!section.elements.contains(name)) {
            SkipElement(m_reader);
            return;
        }
        // On an error inside the element this still gives the text read up to that point.
        row->append(m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        if (name == closingName)
            section.table->appendPrefix(row, row->size());
        m_reader.readNext();
    });
}

void LanguageLoader::ReadChildren(QXmlStreamReader& reader, const std::function<void()>& readChild)
{
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isEndElement()) {
            reader.readNext();
            return;
        }
        if (reader.isStartElement())
            readChild();
        else
            reader.readNext();
    }
}

void LanguageLoader::SkipElement(QXmlStreamReader& reader)
{
    // Counted rather than recursive, so a deeply nested file cannot exhaust the stack.
    int depth = 1;
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isEndElement()) {
            reader.readNext();
            if (--depth == 0)
                return;
        } else if (reader.isStartElement()) {
            ++depth;
            reader.readNext();
        } else {
            reader.readNext();
        }
    }
}
