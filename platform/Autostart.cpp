/*
 * Builds and removes the autostart entry under the XDG config folder. enable creates the autostart
 * folder and then writes the entry, with an Exec line built by execValue. disable deletes the
 * entry and treats an absent one as done.
 */
#include "Autostart.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
    QString configFolder()
    {
        QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
        // An empty or relative value is ignored, so both fall back to ~/.config.
        if (base.isEmpty() || QDir::isRelativePath(base))
            base = QDir::homePath() + QStringLiteral("/.config");
        return QDir::cleanPath(base);
    }
} // namespace

QString Autostart::entryPath()
{
    return configFolder() + QStringLiteral("/autostart/vorn-vuzoza-mouse.desktop");
}

QString Autostart::execValue(const QString& program)
{
    // Inside a quoted argument these four take a backslash.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Then the value's own string escapes, and "%" is a field code unless doubled.
    QString value;
    // Second pass over the quoted text. For example, /a b/x%y ends as "/a b/x%%y" in quotes, and a
    // single backslash in the path, already two after the first pass, becomes four here.
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

bool Autostart::enable(const QString& program)
{
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vorn Vuzoza Mouse\nExec=")
                         + execValue(program) + QStringLiteral("\nTerminal=false\n");
    return WholeFile::write(path, text.toUtf8());
}

bool Autostart::disable()
{
    const QString path = entryPath();
    // Checks for the file first, so an entry that is already gone counts as success rather than as
    // a failed remove.
    return !QFile::exists(path) || QFile::remove(path);
}
