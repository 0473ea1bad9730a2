#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <functional>

struct LanguageSection;

// Fills the language tables from "0-English.xml" (root Total) and then "Net.xml" (root Profile).
// Errors are reported nowhere: a reader error ends that file and keeps the rows stored before it.
class LanguageLoader
{
public:
    // languageFolder defaults to <program folder>/Language.
    void LoadLanguageFiles(const QString& languageFolder = {});

    // Passes over the element whose start the reader stands on, with all it contains, and leaves
    // the reader on the token after its end tag.
    static void SkipElement(QXmlStreamReader& reader);
    // Steps into the element the reader stands on and calls readChild on the start of each child,
    // which must consume that child; returns standing on the token after the element's end tag.
    static void ReadChildren(QXmlStreamReader& reader, const std::function<void()>& readChild);

private:
    // False when the file cannot be opened.
    bool ReadFile(const QString& path, const QString& rootName);
    void ReadLanguageSections();
    void ReadSection(const LanguageSection& section);

    QXmlStreamReader m_reader;
};
