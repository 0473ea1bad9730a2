#include "WindowLook.h"

#include "platform/Paths.h"

QString WindowLook::pictureFolder(const QString& page)
{
    return ProgramFile(QStringLiteral("Picture/") + page + QLatin1Char('/'));
}
