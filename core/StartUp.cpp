#include "StartUp.h"

#include "platform/InstanceLock.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    const qint64 secondsPerDay = 86400;
    const qint64 keepDays = 7;
    const int scaleStep = 1920;
} // namespace

void StartUp::prepareUserFolders()
{
    const QString folder = AppDataFolder();
    // Private from the start: no other user can open it, so none can hold its instance lock.
    QDir().mkpath(QFileInfo(folder).path());
    mkdir(QFile::encodeName(folder).constData(), 0700);
    const QDir base(folder);
    static const char* const folders[] = {
        "Log",
        "Device_Info",
        "Exception",
        "usersetting",
        "usersetting/MainPage",
        "usersetting/MacroPage",
        "usersetting/SensorPage",
    };
    for (const char* folder : folders)
        base.mkpath(QLatin1String(folder));

    const QString macroIni = base.filePath(QStringLiteral("Macro.ini"));
    if (!QFileInfo::exists(macroIni)) {
        // NewOnly: never truncate one that appeared meanwhile.
        QFile file(macroIni);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly))
            file.close();
    }
}

QByteArray StartUp::scaleFactorFor(int desktopWidth)
{
    if (desktopWidth <= scaleStep)
        return {};
    return QByteArray::number(desktopWidth / scaleStep);
}

void StartUp::applyScaleFactor(int desktopWidth)
{
    const QByteArray factor = scaleFactorFor(desktopWidth);
    if (!factor.isEmpty())
        qputenv("QT_SCALE_FACTOR", factor);
}

qint64 StartUp::ageInDays(const QDateTime& lastModified, const QDateTime& now)
{
    const qint64 seconds = now.toSecsSinceEpoch() - lastModified.toSecsSinceEpoch();
    // Floor, so a file dated in the future gets a negative age and is kept.
    return seconds >= 0 ? seconds / secondsPerDay : -((-seconds + secondsPerDay - 1) / secondsPerDay);
}

void StartUp::RemoveOldFiles(const QString& folder)
{
    // QDir takes an empty name for the working folder, whose files are not ours to delete.
    if (folder.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        if (ageInDays(entry.lastModified(), now) > keepDays)
            QFile::remove(entry.absoluteFilePath());
    }
}

StartUp::InstanceClaim StartUp::claimInstance(InstanceLock& lock)
{
    if (lock.tryLock())
        return InstanceClaim::Claimed;
    return lock.error() == InstanceLock::Error::Held ? InstanceClaim::HeldElsewhere : InstanceClaim::NoLock;
}

bool StartUp::userFolderWritable()
{
    // A read-only disk answers too (EROFS), also to root.
    return access(QFile::encodeName(AppDataFolder()).constData(), W_OK | X_OK) == 0;
}

void StartUp::WriteLogMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only a debug message is written; the other kinds leave the file alone.
    if (type != QtDebugMsg)
        return;
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QDateTime now = QDateTime::currentDateTime();
    const QString where =
        QStringLiteral("File:(%1) Line:(%2)").arg(QString::fromUtf8(context.file), QString::number(context.line));
    const QString time = QStringLiteral("(%1)").arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    const QString line = QStringLiteral("%1 %2 %3 %4").arg(QStringLiteral("Debug:"), where, message, time);
    const QString day = now.toString(QStringLiteral("yyyy-MM-dd"));
    QFile file(QDir(AppDataFolder()).filePath(QStringLiteral("Log/") + day + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8() + "\r\n");
}
