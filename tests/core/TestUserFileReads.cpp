/*
 * Checks that each file the program reads is read only when a regular file stands at its path, or
 * at the end of a link there. For each reader in readers(), a Fixture builds a fresh data folder
 * and places one Target at the reader's path. answerAt first runs the read in this process against
 * a missing file and against a regular one, and the two answers must differ. The read against the
 * odd target then runs in a ChildRead, a forked child that is killed if it has not ended within
 * three seconds. Its text must equal the missing-file answer, or the regular-file answer for a
 * link to the user's own file.
 */
#include "core/ButtonMacroFile.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceInfoCache.h"
#include "core/LevelCountFile.h"
#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "tests/support/DataHome.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // The content written for the three macro readers; it only has to give an answer other than a
    // missing file's, which onlyRegularFileRead checks first.
    const QByteArray Macro("1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n");

    // Zeroes the whole record first so that padding and unset fields are fixed bytes, and
    // recordText's hex dump compares equal from run to run.
    FlashDataMap plausibleRecord()
    {
        FlashDataMap record;
        std::memset(&record, 0, sizeof record);
        record.dpiLevelCount = 4;
        record.currentDpiLevel = 1;
        setOfferedValues(record);
        return record;
    }

    // QDataStream::writeBytes puts a length prefix before the raw record bytes, so the cache file
    // holds the length, then the record.
    QByteArray cacheBytes()
    {
        const FlashDataMap record = plausibleRecord();
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.writeBytes(reinterpret_cast<const char*>(&record), sizeof record);
        return bytes;
    }

    // Runs the program's own export writer into a temporary folder and reads the bytes back before
    // the folder is removed on return; gives an empty array if the write fails.
    QByteArray exportBytes()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("export.bin");
        return WriteConfigExportFile(path, "3395", plausibleRecord()) ? TestFiles::read(path) : QByteArray();
    }

    // Joins the success flag with the record's hex dump, so every byte the reader filled in shows
    // in the comparison, even on failure.
    QString recordText(bool read, const FlashDataMap& record)
    {
        return QStringLiteral("%1 %2").arg(read).arg(QString::fromLatin1(recordBytes(record).toHex()));
    }

    // Same form as recordText, dumping the block's raw bytes.
    QString blockText(bool ok, const MacroBlock& block)
    {
        return QStringLiteral("%1 %2").arg(ok).arg(
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&block), sizeof block).toHex()));
    }

    // A zeroed block with a single event, passed as the mouse's block in the keep row; zeroing
    // keeps its bytes fixed.
    MacroBlock otherBlock()
    {
        MacroBlock block;
        std::memset(&block, 0, sizeof block);
        block.count = 1;
        block.events[0] = KeyEvent{0, 1, 0x04, 0};
        return block;
    }

    // A file the program reads and how it reads it; the answer shows what the reader made of the file.
    struct Reader
    {
        // The row label, joined with the target's label in each test row name.
        const char* name;
        std::function<QString()> path; // with XDG_DATA_HOME set
        QByteArray content;            // a regular file the reader takes
        // Performs the read and renders its whole outcome as text; it runs both in this process
        // and in a forked child.
        std::function<QString()> read;
    };

    // Paths are functions because they depend on XDG_DATA_HOME, which each Fixture sets; they must
    // be called only after the fixture exists.
    QVector<Reader> readers()
    {
        const QString cacheName = QStringLiteral("Device_CID2B_MID11.bin");
        return {
            {"device cache", [cacheName] { return DeviceCacheFile(cacheName); }, cacheBytes(),
             [cacheName] {
                 FlashDataMap record;
                 std::memset(&record, 0, sizeof record);
                 // The record is zeroed first, so fields the reader leaves alone read the same in
                 // every run.
                 const bool read = ReadDeviceInfoFile(cacheName, record);
                 return recordText(read, record);
             }},
            {"level count", [] { return AppDataFolder() + "/usersetting/SensorPage/Level.ini"; }, "5",
             [] { return QString::number(ReadLevelCountFile(AppDataFolder() + "/usersetting/SensorPage/Level.ini")); }},
            {"configuration import", [] { return qEnvironmentVariable("XDG_DATA_HOME") + "/import.bin"; },
             exportBytes(),
             [] {
                 FlashDataMap record;
                 std::memset(&record, 0, sizeof record);
                 const int result =
                     ReadConfigExportFile(qEnvironmentVariable("XDG_DATA_HOME") + "/import.bin", "3395", 8, record);
                 // The result code is appended, so the reason for a rejection shows as well as
                 // whether the import was accepted.
                 return recordText(result == ImportAccepted, record) + QStringLiteral(" %1").arg(result);
             }},
            {"macro file events", [] { return MacroFilePath("m"); }, Macro,
             [] {
                 bool ok = false;
                 const MacroBlock block = ReadMacroFileBlock("m", ok);
                 return blockText(ok, block);
             }},
            {"macro file head", [] { return MacroFilePath("m"); }, Macro, [] { return ReadMacroFileHeadText("m"); }},
            {"user's macro kept beside the mouse's", [] { return MacroFilePath("m"); }, Macro,
             [] {
                 QString kept;
                 const bool done = KeepUserMacroFile("m", otherBlock(), kept);
                 return QStringLiteral("%1 %2").arg(done).arg(kept);
             }},
        };
    }

    // What stands at the path a reader reads.
    enum Target
    {
        Missing,
        File,
        Fifo,
        LinkToFifo,
        // /dev/zero yields zero bytes without end, so a reader that followed the link and read to
        // the end would never stop.
        LinkToZeroDevice,
        Folder,
        // The only target that must be read through.
        LinkToOwnFile,
    };

    // A folder of its own standing for the per-user folder, with target at the reader's path.
    struct Fixture
    {
        QTemporaryDir folder;
        // Declared after folder, so it is built once the folder exists and destroyed before the
        // folder is removed.
        DataHome home{folder.path()};

        // Creates the parent folders of the reader's path and of elsewhere/end, then places the
        // target; any failing step returns false, so a broken fixture is never taken for a
        // reader's answer.
        bool make(const Reader& reader, Target target)
        {
            const QString path = reader.path();
            // Kept outside the reader's folder, so every link points out of it.
            const QString end = folder.filePath("elsewhere/end");
            if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QDir().mkpath(QFileInfo(end).absolutePath()))
                return false;
            switch (target) {
            case Missing:
                return true;
            case File:
                return TestFiles::write(path, reader.content);
            case Fifo:
                return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
            case LinkToFifo:
                return ::mkfifo(QFile::encodeName(end).constData(), 0600) == 0 && QFile::link(end, path);
            case LinkToZeroDevice:
                return QFile::link(QStringLiteral("/dev/zero"), path);
            case Folder:
                return QDir().mkpath(path) && TestFiles::write(path + "/inside", reader.content);
            case LinkToOwnFile:
                // The link's end holds the reader's own content, so reading through the link must
                // give the regular-file answer.
                return TestFiles::write(end, reader.content) && QFile::link(end, path);
            }
            // Reached only by a value outside the enum.
            return false;
        }
    };

    // Runs a read in a child process, so a read that waits or never ends is killed rather than holding up
    // the test.
    class ChildRead
    {
    public:
        // In the child, runs read and sends its UTF-8 answer down the pipe, exiting 0 only if
        // every byte went out. In the parent, closes the write end so that reads reach end-of-file
        // once the child exits. If pipe or fork fails, m_pid stays -1 and started() is false.
        explicit ChildRead(const std::function<QString()>& read)
        {
            if (::pipe(m_answer) != 0)
                return;
            m_pid = ::fork();
            if (m_pid == 0) {
                ::close(m_answer[0]);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
                // A read without end fails on memory rather than filling the machine's.
                const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
                ::setrlimit(RLIMIT_AS, &limit);
#endif
                const QByteArray answer = read().toUtf8();
                // A short write counts as failure, so a partial answer is never taken for a whole
                // one.
                const bool written = ::write(m_answer[1], answer.constData(), size_t(answer.size())) == answer.size();
                ::_exit(written ? 0 : 1);
            }
            ::close(m_answer[1]);
            // Marked closed so the destructor does not close it a second time.
            m_answer[1] = -1;
        }
        // A child still running, such as one stuck on a fifo or reading /dev/zero, is killed and
        // reaped; then every pipe end still open is closed.
        ~ChildRead()
        {
            if (m_pid > 0 && !m_ended) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
            for (int end : m_answer) {
                if (end >= 0)
                    ::close(end);
            }
        }
        ChildRead(const ChildRead&) = delete;
        ChildRead& operator=(const ChildRead&) = delete;

        bool started() const
        {
            return m_pid > 0;
        }
        // True once the child has ended.
        bool ended()
        {
            // WNOHANG makes this a poll that QTRY_VERIFY can repeat; the status is kept for
            // answer().
            if (!m_ended && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
                m_ended = true;
            return m_ended;
        }
        // What the child answered; empty unless it ended normally.
        QString answer()
        {
            // Read only after the child has ended, so the loop below stops at end-of-file rather
            // than waiting.
            if (!m_ended || !WIFEXITED(m_status) || WEXITSTATUS(m_status) != 0)
                return {};
            QByteArray bytes;
            char buffer[4096];
            ssize_t count = 0;
            while ((count = ::read(m_answer[0], buffer, sizeof buffer)) > 0)
                bytes.append(buffer, int(count));
            return QString::fromUtf8(bytes);
        }

    private:
        // [0] is the parent's read end and [1] the write end; -1 means closed or never opened.
        int m_answer[2] = {-1, -1};
        // -1 before a fork or after a failed one, 0 in the child, and the child's pid in the
        // parent.
        pid_t m_pid = -1;
        int m_status = 0;
        bool m_ended = false;
    };

    // Runs the read in this process; it is used only for Missing and File, which cannot block.
    QString answerAt(const Reader& reader, Target target)
    {
        Fixture fixture;
        if (!fixture.make(reader, target))
            return QStringLiteral("<fixture failed>");
        return reader.read();
    }
} // namespace

class TestUserFileReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Clears process-wide state before each row, so a value left behind by one read cannot
        // change the next read's answer.
        ResetProcessState();
    }

    // A file the program reads is read only when it is a regular file, at the path or at the end of a link
    // there: a fifo, a device or a folder is a file that cannot be read, as a missing one, at once.
    void onlyRegularFileRead_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("target");
        const QList<QPair<const char*, Target>> targets = {
            {"a fifo", Fifo},
            {"a link to a fifo", LinkToFifo},
            {"a link to /dev/zero", LinkToZeroDevice},
            {"a folder", Folder},
            {"a link to a file of the user's", LinkToOwnFile},
        };
        // Six readers times five targets gives thirty rows, each carrying indexes rather than the
        // reader itself.
        const QVector<Reader> all = readers();
        for (int n = 0; n < all.size(); ++n) {
            for (const auto& target : targets)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(all[n].name, target.first)))
                    << n << int(target.second);
        }
    }
    void onlyRegularFileRead()
    {
        QFETCH(int, reader);
        QFETCH(int, target);
        const Reader row = readers().at(reader);
        const QString missing = answerAt(row, Missing);
        const QString regular = answerAt(row, File);
        // Without this difference the test could not tell a refused target from one that was read.
        QVERIFY2(regular != missing, "the fixture's file is one the reader takes");
        // Only a link to the user's own file is read through; every other target must look
        // missing.
        const QString expected = target == LinkToOwnFile ? regular : missing;

        Fixture fixture;
        QVERIFY(fixture.make(row, Target(target)));
        ChildRead child(row.read);
        QVERIFY(child.started());
        // The child has 3000 ms; a read blocked on a fifo fails here, and the destructor kills it.
        QTRY_VERIFY2_WITH_TIMEOUT(child.ended(), "the read ends", 3000);
        QCOMPARE(child.answer(), expected);
        // Reading through the link must leave the user's file at its end unchanged.
        if (target == LinkToOwnFile)
            QCOMPARE(TestFiles::read(fixture.folder.filePath("elsewhere/end")), row.content);
    }
};

VVM_TEST_GUILESS_MAIN(TestUserFileReads)
#include "TestUserFileReads.moc"
