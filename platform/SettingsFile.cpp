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
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
    // Lines the old and the new file may differ in before no closer look is taken (the original is then kept aside).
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

    bool isList(const QVariant& value)
    {
        return value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList;
    }

    // The same for a reader: equal, or the same text where one of them is that text, or lists of the same texts (a
    // text with a NUL comes back in a list of variants).
    bool sameValue(const QVariant& a, const QVariant& b)
    {
        if (a.userType() == b.userType())
            return a == b;
        if (isList(a) && isList(b))
            return a.toStringList() == b.toStringList();
        return !isContainer(a) && !isContainer(b) && a.toString() == b.toString();
    }

    bool isNormalized(const QString& key)
    {
        return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
               && !key.contains(QLatin1String("//"));
    }

    // Calls use with every key of the settings a reader can ask for, as a reader asks for it, and its value:
    // QSettings lists keys it cannot find again (the empty key, "/", "a//b").
    void forEachAskable(QSettings& settings, const std::function<void(const QString&, const QVariant&)>& use)
    {
        const QStringList keys = settings.allKeys();
        for (const QString& key : keys) {
            if (isNormalized(key)) {
                use(key, settings.value(key));
                continue;
            }
            // A key of slashes alone is no key: QSettings refuses to be asked for it.
            const QString normalized = normalizedKey(key);
            if (!normalized.isEmpty() && settings.contains(key))
                use(normalized, settings.value(key));
        }
    }

    // A QSettings over bytes in memory: a file in no folder, under a time of its own, since QSettings keeps what it
    // parsed of a name while the file's size and time stay.
    bool withSettings(const QByteArray& bytes, const char* codec, const std::function<void(QSettings&)>& use,
                      QString* reason)
    {
        const int fd = ::memfd_create("settings", MFD_CLOEXEC);
        if (fd < 0)
            return fail(reason, qt_error_string(errno));
        const auto close = qScopeGuard([fd] { ::close(fd); });
        {
            QFile memory;
            if (!memory.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
                || memory.write(bytes) != bytes.size() || !memory.flush())
                return fail(reason, memory.errorString());
        }
        static std::atomic<qint64> parses{0};
        const qint64 stamp = ++parses;
        const struct timespec times[2] = {{0, UTIME_OMIT}, {946684800 + stamp / 1000, (stamp % 1000) * 1000000}};
        const QString name = QStringLiteral("/proc/self/fd/%1").arg(fd);
        if (::futimens(fd, times) != 0 || QFileInfo(name).size() != bytes.size())
            return fail(reason, QStringLiteral("settings cannot be read from memory"));
        QSettings settings(name, QSettings::IniFormat);
        if (codec)
            settings.setIniCodec(codec);
        use(settings);
        return true;
    }

    // Every value QSettings reads of bytes that a reader can ask for.
    bool parse(const QByteArray& bytes, const char* codec, Values& values, QString* reason)
    {
        return withSettings(
            bytes, codec,
            [&values](QSettings& settings) {
                forEachAskable(settings,
                               [&values](const QString& key, const QVariant& value) { values.insert(key, value); });
            },
            reason);
    }

    // The keys whose value a reader of bytes gets otherwise than read, with the edit and without the keys left out,
    // says: missing, with another value, or not expected at all.
    bool astrayKeys(const QByteArray& bytes, const char* codec, const Values& read, const Edit& edit,
                    const QSet<QString>& leftOut, QSet<QString>& astray, QString* reason)
    {
        const auto expected = [&](const QString& key, QVariant& value) {
            if (leftOut.contains(key))
                return false;
            if (edit.changes(key)) {
                if (!edit.value)
                    return false;
                value = asRead(*edit.value);
                return true;
            }
            const auto found = read.constFind(key);
            if (found == read.cend())
                return false;
            value = found.value();
            return true;
        };
        int found = 0;
        const bool parsed = withSettings(
            bytes, codec,
            [&](QSettings& now) {
                forEachAskable(now, [&](const QString& key, const QVariant& value) {
                    QVariant wanted;
                    if (!expected(key, wanted) || !sameValue(wanted, value))
                        astray.insert(key);
                    else
                        ++found;
                });
                // Keys expected that the new file lacks.
                int expectedCount = 0;
                QVariant unused;
                for (auto value = read.cbegin(); value != read.cend(); ++value)
                    expectedCount += expected(value.key(), unused);
                if (edit.value && !read.contains(edit.key))
                    ++expectedCount;
                if (found == expectedCount)
                    return;
                for (auto value = read.cbegin(); value != read.cend(); ++value) {
                    if (expected(value.key(), unused) && !now.contains(value.key()))
                        astray.insert(value.key());
                }
                if (edit.value && !now.contains(edit.key))
                    astray.insert(edit.key);
            },
            reason);
        return parsed;
    }

    // What the edited key holds in bytes: QSettings parses the key's section alone.
    struct Current
    {
        bool present = false;
        QVariant value;
        bool below = false; // keys below it
    };

    bool lookUp(const QByteArray& bytes, const char* codec, const Edit& edit, Current& current, QString* reason)
    {
        return withSettings(
            bytes, codec,
            [&](QSettings& settings) {
                current.present = settings.contains(edit.key);
                current.value = settings.value(edit.key);
                settings.beginGroup(edit.key);
                current.below = !settings.allKeys().isEmpty();
                settings.endGroup();
            },
            reason);
    }

    bool unchanged(const Current& current, const Edit& edit)
    {
        if (edit.value)
            return current.present && sameValue(current.value, asRead(*edit.value));
        return !current.present && !current.below;
    }

    // The lines of bytes without their line feeds (a carriage return stays), as views into bytes.
    std::vector<QByteArray> linesOf(const QByteArray& bytes)
    {
        std::vector<QByteArray> lines;
        int start = 0;
        while (start < bytes.size()) {
            int end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            lines.push_back(QByteArray::fromRawData(bytes.constData() + start, end - start));
            start = end + 1;
        }
        return lines;
    }

    bool isHeader(const QByteArray& line)
    {
        return line.trimmed().startsWith('[');
    }

    QString sectionOf(const QString& key)
    {
        return key.contains(QLatin1Char('/')) ? key.section(QLatin1Char('/'), 0, 0) : QString();
    }

    // What a line defines under its section's header line (none for a line before any header).
    Values valuesOfLine(const QByteArray& header, const QByteArray& line, const char* codec)
    {
        Values values;
        parse(header + '\n' + line + '\n', codec, values, nullptr);
        return values;
    }

    // The section of the key "x" a header line was read with: empty for none (a header QSettings reads as
    // "[General]", or as no section at all); "/" when the key is not found.
    QString sectionOfProbe(const QString& key)
    {
        if (key == QLatin1String("x"))
            return QString();
        return key.endsWith(QLatin1String("/x")) ? key.chopped(2) : QStringLiteral("/");
    }

    // The section a header line opens; "/" when it opens none that QSettings reads.
    QString sectionOfHeader(const QByteArray& header, const char* codec)
    {
        const QStringList keys = valuesOfLine(header, QByteArrayLiteral("x=1"), codec).keys();
        return keys.size() == 1 ? sectionOfProbe(keys.first()) : QStringLiteral("/");
    }

    // How the lines of a new file stand to those of the old one it was made from by an edit.
    struct LineDiff
    {
        // Every line of the old file is in the new one as it was, in order, apart from the edited key's lines
        // (and where a removal emptied its section, the section's header and the blank line beside it).
        bool oldHeld = false;
        // Besides, the new file holds nothing else but the edited key's new line (and a new section for it).
        bool onlyEdit = false;
    };

    LineDiff compareLines(const QByteArray& old, const QByteArray& now, const char* codec, const Edit& edit)
    {
        const std::vector<QByteArray> before = linesOf(old);
        const std::vector<QByteArray> after = linesOf(now);
        const QString section = sectionOf(edit.key);
        int looked = 0; // lines looked at closer, a few at most
        int headersGone = 0;
        int blanksGone = 0;
        int headersNew = 0;
        int blanksNew = 0;
        bool onlyEdit = true;
        bool editSeen = false; // the new value's line, or a line of the removed key not held
        QStringList sectionsNow;
        bool sectionsRead = false;
        QByteArray header;    // of the old file
        QByteArray newHeader; // of the new file
        // A line of the new file the old one does not hold.
        const auto added = [&](const QByteArray& line) {
            if (!onlyEdit)
                return;
            if (++looked > MaxLinesNotHeld) {
                onlyEdit = false;
            } else if (line.isEmpty()) {
                ++blanksNew;
            } else if (isHeader(line)) {
                onlyEdit = edit.value && sectionOfHeader(line, codec) == section;
                ++headersNew;
            } else {
                const Values values = valuesOfLine(newHeader, line, codec);
                onlyEdit = edit.value && values.size() == 1 && values.firstKey() == edit.key
                           && sameValue(values.first(), asRead(*edit.value));
                editSeen = onlyEdit;
            }
        };
        const auto passed = [&](const QByteArray& line) {
            if (isHeader(line))
                newHeader = line;
        };
        size_t at = 0;
        for (const QByteArray& line : before) {
            size_t found = at;
            while (found < after.size() && after[found] != line)
                ++found;
            const QByteArray under = header;
            if (isHeader(line))
                header = line;
            if (found < after.size()) {
                for (; at < found; ++at) {
                    added(after[at]);
                    passed(after[at]);
                }
                passed(after[at++]);
                continue;
            }
            if (++looked > MaxLinesNotHeld)
                return {};
            if (line.isEmpty()) {
                ++blanksGone;
            } else if (isHeader(line)) {
                // A header the new file lacks: the removal emptied the section.
                const QString gone = sectionOfHeader(line, codec);
                if (!sectionsRead) {
                    QByteArray headers;
                    for (const QByteArray& kept : after) {
                        if (isHeader(kept))
                            headers += kept + "\nx=1\n";
                    }
                    for (const QString& key : valuesOfLine(QByteArray(), headers, codec).keys())
                        sectionsNow << sectionOfProbe(key);
                    sectionsRead = true;
                }
                if (edit.value || (gone != section && gone != edit.key) || sectionsNow.contains(gone))
                    return {};
                ++headersGone;
            } else {
                const Values values = valuesOfLine(under, line, codec);
                if (values.isEmpty())
                    return {};
                for (auto value = values.cbegin(); value != values.cend(); ++value) {
                    if (!edit.changes(value.key()))
                        return {};
                }
                editSeen = editSeen || !edit.value;
            }
        }
        for (; at < after.size(); ++at) {
            added(after[at]);
            passed(after[at]);
        }
        LineDiff diff;
        diff.oldHeld = blanksGone <= headersGone;
        // A short file QSettings left on a full disk lacks the edit.
        diff.onlyEdit = diff.oldHeld && onlyEdit && editSeen && blanksNew <= headersNew;
        return diff;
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

    // The system's reason, if it has one, that QSettings could not write a file of about size bytes in folder
    // (QSettings gives none, and on a full disk may even leave a short file as written): what a write there of as
    // many bytes and QSettings' lock file is told. Empty when the system takes such a write.
    QString writeRefusal(const QString& folder, qint64 size)
    {
        QTemporaryFile probe(folder + QStringLiteral("/probe.XXXXXX"));
        if (!probe.open())
            return probe.errorString();
        probe.close();
        QString reason;
        if (!WholeFile::write(probe.fileName(), QByteArray(int(size + 8192), '\n'), &reason))
            return reason;
        return {};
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

        // From the old file's bytes, or from the values read alone, with left out taken out of it, then the edit.
        bool make(const QByteArray* old, const Values& values, const QSet<QString>& leftOut, const char* codec,
                  const Edit& edit, QString* reason)
        {
            if (!m_file.open())
                return fail(reason, m_file.errorString());
            // A scratch copy QSettings reads: written, not synced.
            if (old && !WholeFile::writeScratch(m_file, *old, reason))
                return false;
            m_file.close();
            const ino_t before = inodeOf(name());
            {
                QSettings settings(name(), QSettings::IniFormat);
                if (codec)
                    settings.setIniCodec(codec);
                settings.setAtomicSyncRequired(true);
                if (old) {
                    // Every section parsed first: a key of no section with a slash in its name is found by its
                    // removal only so.
                    settings.allKeys();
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
            if (inodeOf(name()) == before) {
                const QString refused = writeRefusal(QFileInfo(name()).absolutePath(), old ? old->size() : 0);
                return fail(reason, refused.isEmpty() ? QStringLiteral("QSettings could not write it") : refused);
            }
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
        Current current;
        QString reason;
        if (readable && !lookUp(old, codec, edit, current, &reason))
            return fail(error, about(path, reason));
        // Nothing to change: no file is made, written or removed. A key of a file that cannot be read is gone
        // for every reader already.
        if (readable ? unchanged(current, edit) : !edit.value)
            return true;

        const QString folder = scratchFolder(path, error);
        if (folder.isEmpty())
            return false;
        const QString pattern = folder + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX");
        // QSettings made from the bytes keeps the file's order; a file it cannot read, or one whose byte-order mark
        // it would write no more (its values would come back in another codec), is made from the values read.
        bool fromBytes = readable && (codec || !old.startsWith(ByteOrderMark));
        // Every value read, parsed whole only when the new file is more than the old one with the edit.
        Values read;
        bool readWhole = !readable;
        QSet<QString> leftOut;
        std::unique_ptr<NewFile> staged;
        QByteArray bytes;
        LineDiff lines;
        for (int round = 0;; ++round) {
            if (round == MaxRounds)
                return fail(error, about(path, QStringLiteral("the new settings do not read back")));
            if (!readWhole && (!fromBytes || !leftOut.isEmpty())) {
                if (!parse(old, codec, read, &reason))
                    return fail(error, about(path, reason));
                readWhole = true;
            }
            staged = std::make_unique<NewFile>(pattern);
            if (!staged->make(fromBytes ? &old : nullptr, read, leftOut, codec, edit, &reason))
                return fail(error, about(path, reason));
            runStep(SettingsFile::Step::Written, path);
            if (!RegularFile::read(staged->name(), bytes, &reason))
                return fail(error, about(path, reason));
            lines = compareLines(old, bytes, codec, edit);
            // The old file's lines as they were and the edited key's: it reads back what was read, and the edit.
            if (fromBytes && lines.onlyEdit)
                break;
            QSet<QString> astray;
            if ((!readWhole && !parse(old, codec, read, &reason))
                || !astrayKeys(bytes, codec, read, edit, leftOut, astray, &reason))
                return fail(error, about(path, reason));
            readWhole = true;
            if (astray.isEmpty())
                break;
            // What QSettings wrote may have been cut short by the system.
            const QString refused = writeRefusal(folder, std::max(old.size(), bytes.size()));
            if (!refused.isEmpty())
                return fail(error, about(path, refused));
            if (astray.contains(edit.key))
                return fail(error, about(path, QStringLiteral("%1 cannot be written as it is").arg(edit.key)));
            // A value that does not read back as it was is left out; a key that comes from nowhere, or stays though
            // left out, asks for a file made from the values alone.
            for (const QString& key : astray) {
                if (read.contains(key) && !leftOut.contains(key))
                    leftOut.insert(key);
                else
                    fromBytes = false;
            }
        }
        const bool valuesLeftOut = !readable || !leftOut.isEmpty();
        std::optional<SettingsFile::Aside> keep;
        if (existed && (valuesLeftOut || !lines.oldHeld))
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
