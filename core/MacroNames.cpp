/*
 * Keeps macro names within what fits the block's name field and what can name a file. It offers a
 * prefix that counts UTF-8 bytes, a cleanup for edited names, and checks against fixed sets of
 * refused characters.
 */
#include "MacroNames.h"

#include <algorithm>

namespace
{
    const QString& refusedKeyTexts()
    {
        static const QString refused = QStringLiteral("-=[];',./`\u3010\\\uFF1B\u2019\uFF0C\u3002*+");
        return refused;
    }

    const QString& refusedCommits()
    {
        static const QString refused = QStringLiteral("\u3010\u3011-=\u3001\uFF1B\u2019\uFF0C\u3002/*\u00B7\u2018");
        return refused;
    }

    bool namesNoFile(QChar c)
    {
        return c == QLatin1Char('/') || c.category() == QChar::Other_Control;
    }
} // namespace

QString Utf8Prefix(const QString& text, int maxBytes)
{
    int bytes = 0;
    int end = 0;
    while (end < text.size()) {
        const QChar unit = text.at(end);
        int units = 1;
        int size = 0;
        // A valid surrogate pair is one character of four UTF-8 bytes, so it is kept or cut whole.
        if (unit.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        } else {
            const ushort code = unit.unicode();
            // A lone surrogate is written as U+FFFD, three bytes.
            size = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        }
        // Stops at the first character that would not fit: "aé" with maxBytes 2 gives "a", since é
        // needs 2 more bytes after the 1 byte of a.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

QString FitMacroName(const QString& edited)
{
    QString name;
    for (const QChar c : edited) {
        if (!namesNoFile(c))
            name.append(c);
    }
    // Only a trailing blank triggers this, and then every blank goes: "a b " becomes "ab".
    if (name.endsWith(QLatin1Char(' ')))
        name.remove(QLatin1Char(' '));
    return Utf8Prefix(name, MacroNameBytes);
}

bool RefusedNameKeyText(const QString& text)
{
    // Only a one-character text can match, so longer texts are never refused.
    return text.size() == 1 && refusedKeyTexts().contains(text.at(0));
}

bool RefusedNameCommit(const QString& commit)
{
    return commit.size() == 1 && refusedCommits().contains(commit.at(0));
}

bool MacroFileNameAllowed(const QString& name)
{
    // Uses the same test for '/' and control characters that FitMacroName applies.
    return name != QLatin1String(".") && name != QLatin1String("..")
           && std::none_of(name.begin(), name.end(), namesNoFile);
}
