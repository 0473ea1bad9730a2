/*
 * Registers installed CJK fonts as substitutes for the YaHei family names the forms use, so Qt
 * falls back to them.
 */
#include "CjkFonts.h"

#include <QFont>
#include <QStringList>

void installCjkFontSubstitutions()
{
    // Ordered by preference; fontconfig skips families that are not installed.
    const QStringList installed{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Droid Sans Fallback")};
    const QStringList designFamilies{QString::fromUtf8("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                                     QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei UI Light"),
                                     QStringLiteral("Microsoft YaHei Light")};
    // Every design name gets the same list, in the same order.
    for (const QString& family : designFamilies)
        QFont::insertSubstitutions(family, installed);
}
