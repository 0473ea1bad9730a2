// Language files: the same bytes as 0-English.xml and as Net.xml, read into the tables, then every
// text looked up as the windows look them up.

#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "fuzz/FuzzInput.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::setUp();
    static const QString english = FuzzInput::scratchPath(QStringLiteral("Language/0-English.xml"));
    static const QString net = FuzzInput::scratchPath(QStringLiteral("Language/Net.xml"));
    FuzzInput::write(english, data, size);
    FuzzInput::write(net, data, size);
    ClearLanguageTables();
    LanguageLoader().LoadLanguageFiles(QFileInfo(english).absolutePath());
    for (const LanguageSection& section : LanguageSections()) {
        for (int language = -1; language <= 2; ++language) {
            for (int position = -1; position <= section.elements.size(); ++position)
                LanguageText(*section.table, language, position, QString());
        }
    }
    return 0;
}
