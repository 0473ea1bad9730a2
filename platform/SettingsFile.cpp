#include "SettingsFile.h"

#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Beside the settings files; the program makes it and keeps nothing but scratch files in it.
    const char ScratchFolderName[] = ".vorn-vuzoza-mouse-scratch";
    const char ByteOrderMark[] = "\xEF\xBB\xBF";
    // Lines of the old file the new one may lack before it is kept aside without a closer look.
    constexpr int MaxLinesNotHeld = 16;
    // Rounds of leaving out values that do not read back, before the change gives up.
    constexpr int MaxRounds = 8;

    using Values = QMap<QString, QVariant>;
    using Hook = std::function<void(SettingsFile::Step, const QString&)>;

    QMutex hookMutex;

    SettingsFile::SetAsideListener& listener()
    {
        static SettingsFile::SetAsideListener current;
        return current;
    }

    Hook& stepHook()
    {
        static Hook current;
        return current;
    }

    void tellSetAside(const QString& path, const QString& aside, SettingsFile::Aside why)
    {
        SettingsFile::SetAsideListener current;
        {
            QMutexLocker lock(&hookMutex);
            current = listener();
        }
        if (current)
            current(path, aside, why);
    }

    void runStep(SettingsFile::Step step, const QString& path)
    {
        Hook current;
        {
            QMutexLocker lock(&hookMutex);
            current = stepHook();
        }
        if (current)
            current(step, path);
    }

    bool fail(QString* error, const QString& reason)
    {
        if (error)
            *error = reason;
        return false;
    }

    // The reason of a failed change names the file it was for.
    QString about(const QString& path, const QString& reason)
    {
        return reason.startsWith(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
    }

    // One key's change: a value set, or the key removed with every key below it.
    struct Edit
    {
        QString key;
        std::optional<QVariant> value;

        // True when the change sets or removes other, a key of the file.
        bool changes(const QString& other) const
        {
            return other == key || (!value && other.startsWith(key + QLatin1Char('/')));
        }
    };

    // A key as a reader asks for it: QSettings drops the slashes at either end and doubled ones.
    QString normalizedKey(const QString& key)
    {
        return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    }

    // The value a reader gets back once QSettings wrote value: the simple types come back as their text.
    QVariant asRead(const QVariant& value)
    {
        switch (value.userType()) {
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
        case QMetaType::Double:
            return value.toString();
        default:
            return value;
        }
    }

    bool isContainer(const QVariant& value)
    {
        switch (value.userType()) {
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return true;
        default:
            return false;
        }
    }

    // The same for a reader: equal, or the same text where one of them is that text.
    bool sameValue(const QVariant& a, const QVariant& b)
    {
        if (a.userType() == b.userType())
            return a == b;
        return !isContainer(a) && !isContainer(b) && a.toString() == b.toString();
    }

    // The keys that differ between a and b: missing from one of them, or with another value.
    QSet<QString> differing(const Values& a, const Values& b)
    {
        QSet<QString> keys;
        for (auto value = a.cbegin(); value != a.cend(); ++value) {
            const auto other = b.constFind(value.key());
            if (other == b.cend() || !sameValue(value.value(), other.value()))
                keys.insert(value.key());
        }
        for (auto value = b.cbegin(); value != b.cend(); ++value) {
            if (!a.contains(value.key()))
                keys.insert(value.key());
        }
        return keys;
    }

    Values applied(Values values, const Edit& edit)
    {
        if (edit.value) {
            values.insert(edit.key, asRead(*edit.value));
            return values;
        }
        for (auto value = values.begin(); value != values.end();)
            value = edit.changes(value.key()) ? values.erase(value) : std::next(value);
        return values;
    }

    // Every key of the settings a reader can ask for, with its value: QSettings lists keys it cannot find again
    // (the empty key, "a//b").
    Values askable(QSettings& settings)
    {
        Values values;
        const QStringList keys = settings.allKeys();
        for (const QString& key : keys) {
            if (!key.isEmpty() && settings.contains(key))
                values.insert(normalizedKey(key), settings.value(key));
        }
        return values;
    }

    bool writeAll(int fd, const QByteArray& bytes)
    {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
        return true;
    }

    // What QSettings reads of bytes, parsed from memory: a file in no folder, under a time of its own, since
    // QSettings keeps what it parsed of a name while the file's size and time stay.
    bool parse(const QByteArray& bytes, const char* codec, Values& values, QString* reason)
    {
        const int fd = ::memfd_create("settings", MFD_CLOEXEC);
        if (fd < 0)
            return fail(reason, qt_error_string(errno));
        const auto close = qScopeGuard([fd] { ::close(fd); });
        if (!writeAll(fd, bytes))
            return fail(reason, qt_error_string(errno));
        static std::atomic<qint64> parses{0};
        const qint64 stamp = ++parses;
        const struct timespec times[2] = {{0, UTIME_OMIT}, {946684800 + stamp / 1000, (stamp % 1000) * 1000000}};
        const QString name = QStringLiteral("/proc/self/fd/%1").arg(fd);
        if (::futimens(fd, times) != 0 || QFileInfo(name).size() != bytes.size())
            return fail(reason, QStringLiteral("settings cannot be read from memory"));
        QSettings settings(name, QSettings::IniFormat);
        if (codec)
            settings.setIniCodec(codec);
        values = askable(settings);
        return true;
    }

    QList<QByteArray> linesOf(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return {};
        QList<QByteArray> lines = bytes.split('\n');
        if (bytes.endsWith('\n'))
            lines.removeLast();
        return lines;
    }

    bool isHeader(const QByteArray& line)
    {
        const QByteArray trimmed = line.trimmed();
        return trimmed.startsWith('[');
    }

    // The keys a line defines under its section's header line (none for a line before any header).
    QStringList keysOfLine(const QByteArray& header, const QByteArray& line, const char* codec)
    {
        Values values;
        if (!parse(header + '\n' + line + '\n', codec, values, nullptr))
            return {};
        return values.keys();
    }

    bool hasSection(const Values& values, const QString& section)
    {
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            if (section.isEmpty() ? !value.key().contains(QLatin1Char('/'))
                                  : value.key().startsWith(section + QLatin1Char('/')))
                return true;
        }
        return false;
    }

    // True when the new file (now, whose values are nowValues) holds every line of the old one as it was, in order,
    // apart from the lines of the edited key (and, where a removal emptied its section, the section's header and
    // the blank line before it).
    bool linesHeld(const QByteArray& old, const QByteArray& now, const Values& nowValues, const char* codec,
                   const Edit& edit)
    {
        const QList<QByteArray> before = linesOf(old);
        const QList<QByteArray> after = linesOf(now);
        const QString section =
            edit.key.contains(QLatin1Char('/')) ? edit.key.section(QLatin1Char('/'), 0, 0) : QString();
        int at = 0;
        int notHeld = 0;
        int headersGone = 0;
        int blanksGone = 0;
        QByteArray header;
        for (const QByteArray& line : before) {
            int found = at;
            while (found < after.size() && after.at(found) != line)
                ++found;
            const bool header_ = isHeader(line);
            const QByteArray under = header;
            if (header_)
                header = line;
            if (found < after.size()) {
                at = found + 1;
                continue;
            }
            if (++notHeld > MaxLinesNotHeld)
                return false;
            if (line.isEmpty()) {
                ++blanksGone;
            } else if (header_) {
                // A header the new file lacks: the removal emptied the section.
                const QStringList keys = keysOfLine(line, QByteArrayLiteral("x=1"), codec);
                if (edit.value || keys.size() != 1)
                    return false;
                const QString gone = keys.first().chopped(2);
                if ((gone != section && gone != edit.key) || hasSection(nowValues, gone))
                    return false;
                ++headersGone;
            } else {
                const QStringList keys = keysOfLine(under, line, codec);
                if (keys.isEmpty())
                    return false;
                for (const QString& key : keys) {
                    if (!edit.changes(key))
                        return false;
                }
            }
        }
        return blanksGone <= headersGone;
    }

    // The program's scratch folder beside path, made when missing; empty, with the reason, when what stands
    // at its place is not a folder of this user.
    QString scratchFolder(const QString& path, QString* error)
    {
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(ScratchFolderName);
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            fail(error, about(path, qt_error_string(errno)));
            return {};
        }
        struct stat status;
        if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
            fail(error, QStringLiteral("%1 is not a folder of this user").arg(folder));
            return {};
        }
        return folder;
    }

    ino_t inodeOf(const QString& path)
    {
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    }

    // The system's reason QSettings could not write a file of about size bytes in folder (it gives none): what a
    // write of as many bytes there is told.
    QString writeRefusal(const QString& folder, qint64 size)
    {
        QTemporaryFile probe(folder + QStringLiteral("/probe.XXXXXX"));
        if (!probe.open())
            return probe.errorString();
        probe.close();
        QString reason;
        if (!WholeFile::write(probe.fileName(), QByteArray(int(std::max<qint64>(size, 1)), '\n'), &reason))
            return reason;
        return QStringLiteral("QSettings could not write the settings");
    }

    // The new file of a change, made by QSettings in the scratch folder.
    class NewFile
    {
    public:
        explicit NewFile(const QString& pattern)
            : m_file(pattern)
        {
        }

        QString name() const
        {
            return m_file.fileName();
        }
        void keep()
        {
            m_file.setAutoRemove(false);
        }

        // From the old file's bytes, or from the values alone, with left out taken out of it, then the edit.
        bool make(const QByteArray* old, const Values& values, const QSet<QString>& leftOut, const char* codec,
                  const Edit& edit, QString* reason)
        {
            if (!m_file.open())
                return fail(reason, m_file.errorString());
            m_file.close();
            if (old && !WholeFile::write(name(), *old, reason))
                return false;
            const ino_t before = inodeOf(name());
            {
                QSettings settings(name(), QSettings::IniFormat);
                if (codec)
                    settings.setIniCodec(codec);
                settings.setAtomicSyncRequired(true);
                if (old) {
                    for (const QString& key : leftOut)
                        settings.remove(key);
                    // A key removed takes those below it along.
                    for (auto value = values.cbegin(); value != values.cend(); ++value) {
                        for (const QString& key : leftOut) {
                            if (value.key().startsWith(key + QLatin1Char('/')) && !leftOut.contains(value.key()))
                                settings.setValue(value.key(), value.value());
                        }
                    }
                } else {
                    for (auto value = values.cbegin(); value != values.cend(); ++value) {
                        if (!leftOut.contains(value.key()))
                            settings.setValue(value.key(), value.value());
                    }
                }
                if (edit.value)
                    settings.setValue(edit.key, *edit.value);
                else
                    settings.remove(edit.key);
                settings.sync();
            }
            // QSettings writes a new file and renames it over the name; its status keeps an earlier parse error.
            if (inodeOf(name()) == before)
                return fail(reason, writeRefusal(QFileInfo(name()).absolutePath(), old ? old->size() : 0));
            WholeFile::stampAsWritten(name());
            return true;
        }

    private:
        QTemporaryFile m_file;
    };

    struct Original
    {
        QString name;
        bool moved = false; // else a second link to the original, which the replace unlinks from its place
    };

    // Gives the original at target a name of its own beside it, "<name>.damaged-<time>": a link, or a move
    // where the file system has none, that follows no link and never replaces anything.
    bool setAside(const QString& target, Original& aside, QString* error)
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

    void undoSetAside(const QString& target, const Original& aside)
    {
        const QByteArray name = QFile::encodeName(aside.name);
        if (aside.moved)
            ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, QFile::encodeName(target).constData(), RENAME_NOREPLACE);
        else
            ::unlink(name.constData());
    }

    // Puts the new file in the place of the regular file at path (or at the end of a link there) by a rename
    // from the scratch folder; the original is set aside first when keep says why.
    bool replace(const QString& path, NewFile& staged, const QByteArray& bytes, std::optional<SettingsFile::Aside> keep,
                 QString* error)
    {
        struct stat status;
        const bool existed = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
        const QString target = existed && S_ISLNK(status.st_mode) ? QFileInfo(path).canonicalFilePath() : path;
        if (target.isEmpty())
            return fail(error, QStringLiteral("%1 leads to no file").arg(path));
        // QSettings reads a file again only when its size or time changed; within a millisecond neither may.
        if (existed) {
            const QFileInfo was(path);
            const QFileInfo made(staged.name());
            QFile now(staged.name());
            if (made.size() == was.size() && made.lastModified() == was.lastModified() && now.open(QIODevice::Append))
                now.setFileTime(was.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
        }
        Original aside;
        if (keep && existed && !setAside(target, aside, error))
            return false;
        runStep(SettingsFile::Step::Replace, path);
        // Something else may have taken the file's place meanwhile.
        bool replaced = WholeFile::replaceable(path, error);
        if (replaced
            && ::rename(QFile::encodeName(staged.name()).constData(), QFile::encodeName(target).constData()) == 0)
            staged.keep();
        else if (replaced && errno == EXDEV)
            replaced = WholeFile::write(path, bytes, error); // a link's end on another file system
        else if (replaced)
            replaced = fail(error, about(path, qt_error_string(errno)));
        if (!replaced) {
            if (!aside.name.isEmpty())
                undoSetAside(target, aside);
            return false;
        }
        if (!aside.name.isEmpty())
            tellSetAside(path, aside.name, *keep);
        return true;
    }

    bool change(const QString& path, const char* codec, const Edit& edit, QString* error)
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
        if (existed) {
            QString reason;
            if (!RegularFile::read(path, old, &reason)) {
                // Nothing is read from, nor written through, what is not a regular file.
                if (!RegularFile::isRegular(path))
                    return fail(error, about(path, reason));
                readable = false;
            }
        }
        Values read;
        QString reason;
        if (readable && !parse(old, codec, read, &reason))
            return fail(error, about(path, reason));
        // Nothing to change: no file is made, written or removed. A key of a file that cannot be read is gone
        // for every reader already.
        const Values wanted = applied(read, edit);
        if (readable ? differing(read, wanted).isEmpty() : !edit.value)
            return true;

        const QString folder = scratchFolder(path, error);
        if (folder.isEmpty())
            return false;
        const QString pattern = folder + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX");
        // QSettings made from the bytes keeps the file's order; a file it cannot read, or one whose byte-order mark
        // it would write no more (its values would come back in another codec), is made from the values read.
        bool fromBytes = readable && (codec || !old.startsWith(ByteOrderMark));
        QSet<QString> leftOut;
        std::unique_ptr<NewFile> staged;
        QByteArray bytes;
        Values now;
        for (int round = 0;; ++round) {
            if (round == MaxRounds)
                return fail(error, about(path, QStringLiteral("the new settings do not read back")));
            staged = std::make_unique<NewFile>(pattern);
            if (!staged->make(fromBytes ? &old : nullptr, fromBytes ? wanted : read, leftOut, codec, edit, &reason))
                return fail(error, about(path, reason));
            runStep(SettingsFile::Step::Written, path);
            if (!RegularFile::read(staged->name(), bytes, &reason) || !parse(bytes, codec, now, &reason))
                return fail(error, about(path, reason));
            Values expected = wanted;
            for (const QString& key : qAsConst(leftOut))
                expected.remove(key);
            const QSet<QString> astray = differing(expected, now);
            if (astray.isEmpty())
                break;
            if (astray.contains(edit.key))
                return fail(error, about(path, QStringLiteral("%1 cannot be written as it is").arg(edit.key)));
            // A value that does not read back as it was is left out; a key that comes from nowhere asks for a
            // file made from the values alone.
            for (const QString& key : astray) {
                if (wanted.contains(key))
                    leftOut.insert(key);
                else
                    fromBytes = false;
            }
        }
        const bool valuesLeftOut = !readable || !leftOut.isEmpty();
        std::optional<SettingsFile::Aside> keep;
        if (existed && (valuesLeftOut || !linesHeld(old, bytes, now, codec, edit)))
            keep = valuesLeftOut ? SettingsFile::Aside::ValuesLeftOut : SettingsFile::Aside::Rewritten;
        return replace(path, *staged, bytes, keep, error);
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
    bool setValue(const QString& path, const char* codec, const QString& key, const QVariant& value, QString* error)
    {
        return change(path, codec, Edit{normalizedKey(key), value}, error);
    }

    bool remove(const QString& path, const char* codec, const QString& key, QString* error)
    {
        return change(path, codec, Edit{normalizedKey(key), std::nullopt}, error);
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

    AtStep::AtStep(std::function<void(Step step, const QString& path)> hook)
    {
        QMutexLocker lock(&hookMutex);
        m_previous = std::exchange(stepHook(), std::move(hook));
    }

    AtStep::~AtStep()
    {
        QMutexLocker lock(&hookMutex);
        stepHook() = std::move(m_previous);
    }
} // namespace SettingsFile
