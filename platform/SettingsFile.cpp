#include "SettingsFile.h"

#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Beside the settings files; the program makes it and keeps nothing but scratch files in it.
    const char ScratchFolderName[] = ".vorn-vuzoza-mouse-scratch";

    using Values = QMap<QString, QVariant>;
    using Before = std::function<void(const QString& path)>;

    QMutex hookMutex;

    SettingsFile::SetAsideListener& listener()
    {
        static SettingsFile::SetAsideListener current;
        return current;
    }

    Before& beforeReplace()
    {
        static Before current;
        return current;
    }

    void tellSetAside(const QString& path, const QString& aside)
    {
        SettingsFile::SetAsideListener current;
        {
            QMutexLocker lock(&hookMutex);
            current = listener();
        }
        if (current)
            current(path, aside);
    }

    void runBeforeReplace(const QString& path)
    {
        Before current;
        {
            QMutexLocker lock(&hookMutex);
            current = beforeReplace();
        }
        if (current)
            current(path);
    }

    bool fail(QString* error, const QString& reason)
    {
        if (error)
            *error = reason;
        return false;
    }

    // The program's scratch folder beside path, made when missing; empty, with the reason, when what stands
    // at its place is not a folder of this user.
    QString scratchFolder(const QString& path, QString* error)
    {
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(ScratchFolderName);
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            fail(error, QStringLiteral("%1: %2").arg(folder, qt_error_string(errno)));
            return {};
        }
        struct stat status;
        if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
            fail(error, QStringLiteral("%1 is not a folder of this user").arg(folder));
            return {};
        }
        return folder;
    }

    // A file of bytes in the scratch folder, under a name of its own: QSettings keeps what it read of each path.
    bool scratchFile(QTemporaryFile& scratch, const QByteArray& bytes, QString* error)
    {
        if (!scratch.open())
            return fail(error, scratch.errorString());
        scratch.close();
        return WholeFile::write(scratch.fileName(), bytes, error);
    }

    // Every key with its value; sections are read when first asked for, so this reads them all.
    Values valuesOf(QSettings& settings)
    {
        Values values;
        const QStringList keys = settings.allKeys();
        for (const QString& key : keys)
            values.insert(key, settings.value(key));
        return values;
    }

    // What QSettings reads of bytes: its status and every key it read.
    bool readValues(const QString& pattern, const QByteArray& bytes, const char* codec, Values& values,
                    QSettings::Status& status, QString* error)
    {
        QTemporaryFile copy(pattern);
        if (!scratchFile(copy, bytes, error))
            return false;
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        if (codec)
            settings.setIniCodec(codec);
        values = valuesOf(settings);
        status = settings.status();
        if (status == QSettings::AccessError)
            return fail(error, QStringLiteral("%1 cannot be read").arg(copy.fileName()));
        return true;
    }

    // Applies change to a QSettings over a scratch copy of start, after the carried keys; bytes gets what
    // QSettings wrote and after what it reads back, checked by reading it again under a new name.
    bool changeCopy(const QString& pattern, const QByteArray& start, const Values& carried, const char* codec,
                    const std::function<void(QSettings&)>& change, QByteArray& bytes, Values& after, QString* error)
    {
        QTemporaryFile copy(pattern);
        if (!scratchFile(copy, start, error))
            return false;
        Values expected;
        {
            QSettings settings(copy.fileName(), QSettings::IniFormat);
            if (codec)
                settings.setIniCodec(codec);
            settings.allKeys();
            if (settings.status() != QSettings::NoError)
                return fail(error, QStringLiteral("%1 cannot be read").arg(copy.fileName()));
            for (auto value = carried.cbegin(); value != carried.cend(); ++value)
                settings.setValue(value.key(), value.value());
            change(settings);
            settings.sync();
            if (settings.status() != QSettings::NoError)
                return fail(error, QStringLiteral("%1 cannot be written").arg(copy.fileName()));
            expected = valuesOf(settings);
        }
        if (!RegularFile::read(copy.fileName(), bytes, error))
            return false;
        // The copy was written by QSettings itself: read back under a new name, it must hold every key with its value
        // (a file read with one codec, a byte-order mark's, is written without it).
        QSettings::Status status = QSettings::NoError;
        if (!readValues(pattern, bytes, codec, after, status, error))
            return false;
        if (status != QSettings::NoError || after != expected)
            return fail(error, QStringLiteral("the new settings do not read back whole"));
        return true;
    }

    // True when a UTF-8 byte-order mark is all of bytes that the carried keys do not hold: after it stands what
    // QSettings itself writes for the values read, byte for byte.
    bool onlyByteOrderMark(const QString& pattern, const QByteArray& bytes, const Values& read, const char* codec)
    {
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return false;
        QByteArray written;
        Values after;
        return changeCopy(
                   pattern, QByteArray(), read, codec, [](QSettings&) {}, written, after, nullptr)
               && written == bytes.mid(3);
    }

    struct Aside
    {
        QString name;
        bool moved = false; // else a second link to the original, which the replace unlinks from its place
    };

    // Gives the original at target a name of its own beside it, "<name>.damaged-<time>": a link, or a move
    // where the file system has none, that follows no link and never replaces anything.
    bool setAside(const QString& target, Aside& aside, QString* error)
    {
        const QByteArray from = QFile::encodeName(target);
        const QString stem = target + QStringLiteral(".damaged-")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        for (int n = 1; n <= 100; ++n) {
            const QString name = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
            const QByteArray to = QFile::encodeName(name);
            if (::link(from.constData(), to.constData()) == 0) {
                aside = {name, false};
                return true;
            }
            if (errno == EEXIST)
                continue;
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
                aside = {name, true};
                return true;
            }
            if (errno != EEXIST)
                return fail(error, QStringLiteral("%1 cannot be set aside: %2").arg(target, qt_error_string(errno)));
        }
        return fail(error, QStringLiteral("%1 cannot be set aside: every name for it is taken").arg(target));
    }

    void undoSetAside(const QString& target, const Aside& aside)
    {
        const QByteArray name = QFile::encodeName(aside.name);
        if (aside.moved)
            ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, QFile::encodeName(target).constData(), RENAME_NOREPLACE);
        else
            ::unlink(name.constData());
    }

    // Puts bytes in the place of the regular file at path (or at the end of a link there), by a rename from the
    // scratch folder; the original is set aside first when keepOriginal.
    bool replace(const QString& path, const QString& pattern, const QByteArray& bytes, bool keepOriginal,
                 QString* error)
    {
        QTemporaryFile staged(pattern);
        if (!scratchFile(staged, bytes, error))
            return false;
        struct stat status;
        const bool existed = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
        const QString target = existed && S_ISLNK(status.st_mode) ? QFileInfo(path).canonicalFilePath() : path;
        if (target.isEmpty())
            return fail(error, QStringLiteral("%1 leads to no file").arg(path));
        Aside aside;
        if (keepOriginal && existed && !setAside(target, aside, error))
            return false;
        runBeforeReplace(path);
        // Something else may have taken the file's place meanwhile.
        bool replaced = WholeFile::replaceable(path, error);
        if (replaced
            && ::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(target).constData()) == 0)
            staged.setAutoRemove(false);
        else if (replaced && errno == EXDEV)
            replaced = WholeFile::write(path, bytes, error); // a link's end on another file system
        else if (replaced)
            replaced = fail(error, QStringLiteral("%1: %2").arg(path, qt_error_string(errno)));
        if (!replaced) {
            if (!aside.name.isEmpty())
                undoSetAside(target, aside);
            return false;
        }
        if (!aside.name.isEmpty())
            tellSetAside(path, aside.name);
        return true;
    }

    void removeLeftoversIn(const QString& folder)
    {
        const int parent = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0)
            return;
        const int scratch = ::openat(parent, ScratchFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(parent);
        if (scratch < 0)
            return;
        struct stat status;
        DIR* entries = nullptr;
        if (::fstat(scratch, &status) != 0 || status.st_uid != ::geteuid() || !(entries = ::fdopendir(scratch))) {
            ::close(scratch);
            return;
        }
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(entries)) {
            struct stat file;
            if (::fstatat(scratch, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode))
                names << QByteArray(entry->d_name);
        }
        for (const QByteArray& name : names)
            ::unlinkat(scratch, name.constData(), 0);
        ::closedir(entries);
    }
} // namespace

namespace SettingsFile
{
    bool change(const QString& path, const char* codec, const std::function<void(QSettings&)>& change, QString* error)
    {
        if (error)
            error->clear();
        // Read only what a write may replace: a pipe or a device would be read without end.
        if (!WholeFile::replaceable(path, error))
            return false;
        struct stat status;
        const bool existed = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
        QByteArray old;
        bool readable = true;
        if (existed && !RegularFile::read(path, old, error)) {
            // Nothing is read from, nor written through, what is not a regular file.
            if (!RegularFile::isRegular(path))
                return false;
            readable = false;
        }
        const QString folder = scratchFolder(path, error);
        if (folder.isEmpty())
            return false;
        const QString pattern = folder + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX");

        Values read;
        QSettings::Status readStatus = QSettings::NoError;
        if (readable && !readValues(pattern, old, codec, read, readStatus, error))
            return false;
        // A file QSettings read with an error starts afresh with every key it read; the original is kept when it
        // held more than those keys.
        const bool carry = !readable || readStatus != QSettings::NoError;
        const bool keepOriginal = !readable || (carry && !onlyByteOrderMark(pattern, old, read, codec));
        QByteArray bytes;
        Values after;
        if (!changeCopy(pattern, carry ? QByteArray() : old, carry ? read : Values(), codec, change, bytes, after,
                        error))
            return false;
        // Nothing to write: the same bytes, or the same keys of a file that is best left as it stands.
        if (readable && (carry ? after == read : bytes == old))
            return true;
        const qint64 size = existed ? QFileInfo(path).size() : -1;
        const QDateTime modified = existed ? QFileInfo(path).lastModified() : QDateTime();
        if (!replace(path, pattern, bytes, keepOriginal, error))
            return false;
        // QSettings reads a file again only when its size or time changed; within a millisecond neither may.
        const QFileInfo now(path);
        if (existed && now.size() == size && now.lastModified() == modified) {
            QFile stamped(path);
            if (stamped.open(QIODevice::ReadWrite))
                stamped.setFileTime(modified.addMSecs(1), QFileDevice::FileModificationTime);
        }
        return true;
    }

    SetAsideListener setSetAsideListener(SetAsideListener listener)
    {
        QMutexLocker lock(&hookMutex);
        return std::exchange(::listener(), std::move(listener));
    }

    void removeLeftovers(const QStringList& paths)
    {
        QSet<QString> folders;
        for (const QString& path : paths)
            folders.insert(QFileInfo(path).absolutePath());
        for (const QString& folder : folders)
            removeLeftoversIn(folder);
    }

    BeforeReplace::BeforeReplace(std::function<void(const QString& path)> before)
    {
        QMutexLocker lock(&hookMutex);
        m_previous = std::exchange(beforeReplace(), std::move(before));
    }

    BeforeReplace::~BeforeReplace()
    {
        QMutexLocker lock(&hookMutex);
        beforeReplace() = std::move(m_previous);
    }
} // namespace SettingsFile
