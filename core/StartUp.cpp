#include "StartUp.h"

#include "platform/InstanceLock.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    const qint64 secondsPerDay = 86400;
    const qint64 keepDays = 7;
    const int scaleStep = 1920;

    // The names the program gives the files of that kind: the logs StartUp::WriteLogMessage writes, the dumps
    // of the crash handler (a number before ".dmp" when the name was taken) and the firmware-update log.
    bool isOwnFileName(const QString& name, StartUp::OldFiles kinds)
    {
        if (kinds == StartUp::OldFiles::Logs) {
            static const QRegularExpression log(
                QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4}-[0-9]{2}-[0-9]{2})\\.txt")));
            const QRegularExpressionMatch match = log.match(name);
            return match.hasMatch() && QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd")).isValid();
        }
        if (name == QLatin1String("UpDateLog.txt"))
            return true;
        static const QRegularExpression dump(QRegularExpression::anchoredPattern(
            QStringLiteral("(?:([0-9]{4}_[0-9]{2}_[0-9]{2})_([0-9]{2}_[0-9]{2}_[0-9]{2})(?:Test)?|[0-9]{1,20}_core)"
                           "(?:-[1-9][0-9]?)?\\.dmp")));
        const QRegularExpressionMatch match = dump.match(name);
        if (!match.hasMatch())
            return false;
        // A core dump is named by its seconds alone.
        if (match.captured(1).isEmpty())
            return true;
        return QDate::fromString(match.captured(1), QStringLiteral("yyyy_MM_dd")).isValid()
               && QTime::fromString(match.captured(2), QStringLiteral("hh_mm_ss")).isValid();
    }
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

void StartUp::RemoveOldFiles(const QString& folder, OldFiles kinds)
{
    // The folder itself is not followed when it is a link: it may lead anywhere outside our files.
    const int dir = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR* listing = fdopendir(dir);
    if (!listing) {
        close(dir);
        return;
    }
    // Listed whole first, so a removal never makes the listing skip an entry.
    std::vector<QByteArray> names;
    while (const dirent* entry = readdir(listing)) {
        if (isOwnFileName(QFile::decodeName(entry->d_name), kinds))
            names.emplace_back(entry->d_name);
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const QByteArray& name : names) {
        struct stat status;
        if (fstatat(dir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (ageInDays(QDateTime::fromSecsSinceEpoch(status.st_mtime), now) > keepDays)
            unlinkat(dir, name.constData(), 0);
    }
    closedir(listing);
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
