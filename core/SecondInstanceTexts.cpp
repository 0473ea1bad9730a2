/*
 * Parses a language file with a streaming XML reader. Read walks the top-level elements, enters
 * each Total, passes every EXEIsRun section to readSection and skips the other sections.
 * readSection maps each known child element name to one field and stores that element's text. All
 * sections write into the same struct, so a later section overwrites what an earlier one set. Any
 * error makes the reader's atEnd true, which ends the loop in Read.
 */
#include "SecondInstanceTexts.h"

#include "core/LanguageLoader.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace
{
    void readSection(QXmlStreamReader& reader, SecondInstanceTexts& texts)
    {
        LanguageLoader::ReadChildren(reader, [&reader, &texts] {
            const QStringRef name = reader.name();
            // The names are compared exactly, so label and label_2 fill different fields; a name
            // not in the chain gives nullptr.
            std::optional<QString>* text = name == QLatin1String("label")        ? &texts.label
                                           : name == QLatin1String("NewHong")    ? &texts.button
                                           : name == QLatin1String("label_2")    ? &texts.selectFirst
                                           : name == QLatin1String("PleaseStop") ? &texts.stopFirst
                                           : name == QLatin1String("NotKept")    ? &texts.notKept
                                           : name == QLatin1String("SaveFail")   ? &texts.saveFail
                                           : name == QLatin1String("RenameFail") ? &texts.renameFail
                                           : name == QLatin1String("CreateFail") ? &texts.createFail
                                           : name == QLatin1String("DeleteFail") ? &texts.deleteFail
                                           : name == QLatin1String("SetAside")   ? &texts.setAside
                                           : name == QLatin1String("LeftOut")    ? &texts.leftOut
                                                                                 : nullptr;
            if (!text) {
                // An element with no field leaves every text unchanged.
                LanguageLoader::SkipElement(reader);
                return;
            }
            // With this flag, a child element inside a text element is a reader error, not text.
            const QString read = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (reader.hasError())
                return; // a broken element keeps its previous text; the reading ends here
            *text = read;
            // Steps past the end tag that readElementText stops on.
            reader.readNext();
        });
    }
} // namespace

SecondInstanceTexts SecondInstanceTexts::Read(QIODevice& file)
{
    SecondInstanceTexts texts;
    QXmlStreamReader reader(&file);
    // Moves the reader off its initial empty token before the loop tests it.
    reader.readNext();
    while (!reader.atEnd()) {
        if (!reader.isStartElement()) {
            // Tokens that are not start tags, such as the document start, comments and end tags,
            // are stepped over.
            reader.readNext();
        } else if (reader.name() == QLatin1String("Total")) {
            LanguageLoader::ReadChildren(reader, [&reader, &texts] {
                if (reader.name() == QLatin1String("EXEIsRun"))
                    readSection(reader, texts);
                else
                    LanguageLoader::SkipElement(reader);
            });
        } else {
            // Any top-level element other than Total stops the reading here, so a file with
            // another root gives all texts empty.
            reader.raiseError(QStringLiteral("Not a labels file"));
        }
    }
    return texts;
}
