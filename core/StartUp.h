#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class InstanceLock;

// The widget-free steps of start-up, in the order main runs them.
namespace StartUp
{
    // Creates the per-user folders (the top one private) and an empty Macro.ini when missing; failures are
    // passed over.
    void prepareUserFolders();

    // QT_SCALE_FACTOR for a desktop this many pixels wide: the whole multiples of 1920, empty up to 1920.
    QByteArray scaleFactorFor(int desktopWidth);
    // Sets QT_SCALE_FACTOR for that width; must run before the application object exists.
    void applyScaleFactor(int desktopWidth);

    // Whole days from lastModified to now; negative for a file dated in the future.
    qint64 ageInDays(const QDateTime& lastModified, const QDateTime& now);
    // The files the program writes in a folder that start-up ages out.
    enum class OldFiles
    {
        Logs,  // Log: the dated logs, <yyyy-MM-dd>.txt
        Dumps, // Exception: the crash, test and core dumps and UpDateLog.txt
    };
    // Deletes the program's own files of that kind in one folder that are older than 7 whole days. Only
    // regular files directly in the folder go: a link at the folder's place or in it, a sub-folder and any
    // other name are left alone.
    void RemoveOldFiles(const QString& folder, OldFiles kinds);

    // The one running instance per per-user folder.
    enum class InstanceClaim
    {
        Claimed,       // this process holds the lock
        HeldElsewhere, // a running instance holds it
        NoLock,        // the per-user folder cannot be opened to lock: we run anyway, removing nothing
    };
    // Only a running holder keeps the lock, taken on the per-user folder itself (lock's folder): whatever lies
    // in the folder, the runtime folder or the temporary folder decides nothing.
    InstanceClaim claimInstance(InstanceLock& lock);
    // Whether settings and macros can be kept: the per-user folder is there and may be written.
    bool userFolderWritable();

    // A message handler nothing installs (the program logs nothing to a file). A debug message is
    // appended, under a lock, to <per-user folder>/Log/<yyyy-MM-dd>.txt as
    // "Debug: File:(<file>) Line:(<line>) <message> (<yyyy-MM-dd hh:mm:ss.zzz>)" and CR LF; every other
    // kind writes nothing.
    void WriteLogMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
} // namespace StartUp
