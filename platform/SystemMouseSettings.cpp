/*
 * Tries each known settings tool in order and starts the first one found on PATH, detached, with
 * its arguments.
 */
#include "SystemMouseSettings.h"

#include <QProcess>
#include <QStandardPaths>

QList<QStringList> SystemMouseSettings::candidates()
{
    return {
        {QStringLiteral("gnome-control-center"), QStringLiteral("mouse")},
        {QStringLiteral("systemsettings5"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("xfce4-mouse-settings")},
        {QStringLiteral("mate-mouse-properties")},
        {QStringLiteral("lxqt-config-input")},
    };
}

QString SystemMouseSettings::open()
{
    for (const QStringList& candidate : candidates()) {
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (program.isEmpty())
            continue;
        // The first tool found ends the search: if it fails to start, empty comes back and later
        // candidates are not tried.
        return QProcess::startDetached(program, candidate.mid(1)) ? program : QString();
    }
    return {};
}
