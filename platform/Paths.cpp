/*
 * Builds the program and per-user folder paths from the executable's folder, the home folder and
 * XDG_DATA_HOME, worked out anew at each call.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString ProgramFile(const QString& relativePath)
{
    return QDir(ProgramFolder()).filePath(relativePath);
}

QString AppDataFolder()
{
    QString base = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    // An empty or relative XDG_DATA_HOME falls back to the home folder's default.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath folds the doubled slash: "/d/" gives "/d/<name>".
    return QDir::cleanPath(base + QStringLiteral("/Vorn Vuzoza Mouse"));
}

QString CoreDumpFolder()
{
    return AppDataFolder() + QStringLiteral("/Exception");
}
