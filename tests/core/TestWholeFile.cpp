/*
 * Checks the program's writers of whole files: on a full disk or a failed write, each must leave
 * the old file's bytes in place with no extra file beside it, and each must replace only a regular
 * file of this user. oldFileKept runs every Writer row twice, once on a FullDisk filled down to
 * the row's spare bytes and once while a WholeFile::FailingWrites object lives.
 * onlyRegularFileReplaced puts a link, a pipe, a folder or another user's file at each
 * PathWriter's path, and compares lstat descriptions before and after the write. failureReason
 * checks the error text WholeFile::write hands back, and that nothing of a cancelled file stays.
 */
#include "core/ConfigExportFile.h"
#include "core/DeviceInfoCache.h"
#include "core/FirmwareFiles.h"
#include "core/LevelCountFile.h"
#include "core/MacroFiles.h"
#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/WholeFile.h"
#include "tests/support/DataHome.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct Writer
    {
        const char* name;
        QString file; // below the root, which stands for XDG_DATA_HOME and XDG_CONFIG_HOME
        // Bytes placed at the file before the write; afterwards the file must still hold exactly
        // these.
        QByteArray old;
        bool reports; // the writer returns whether it wrote
        // Builds its path inside the call, so the path follows the DataHome of the row that is
        // running.
        std::function<bool()> write;
        qint64 spare = 0; // left free on the full disk
    };

    const QByteArray OldMacro("1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n");

    // Every byte is 0x5A, so any of the record that reached a file would differ from the old
    // bytes.
    FlashDataMap patternRecord()
    {
        FlashDataMap record;
        std::memset(&record, 0x5A, sizeof record);
        return record;
    }

    // A zeroed single-event block, passed to KeepUserMacroFile as the mouse's block.
    MacroBlock otherBlock()
    {
        MacroBlock block;
        std::memset(&block, 0, sizeof block);
        block.count = 1;
        block.events[0] = KeyEvent{0, 1, 0x04, 0};
        return block;
    }

    // A fresh list on each call; oldFileKept picks a row by its index.
    QVector<Writer> writers()
    {
        // The folder below the root where AppDataFolder and the macro files land, as the level
        // count row's two paths show.
        const QString data = QStringLiteral("Vorn Vuzoza Mouse/");
        return {
            {"bytes", "file.bin", "old bytes", true,
             [] { return WholeFile::write(qEnvironmentVariable("XDG_DATA_HOME") + "/file.bin", "new bytes"); }},
            {"stream", "file.bin", "old bytes", true,
             [] {
                 // The lambda's false on a stream error must fail the whole write.
                 return WholeFile::write(qEnvironmentVariable("XDG_DATA_HOME") + "/file.bin", [](QIODevice& file) {
                     QDataStream out(&file);
                     out << QByteArray("new bytes");
                     return out.status() == QDataStream::Ok;
                 });
             }},
            {"macro file", data + "usersetting/MacroPage/m.ini", OldMacro, true,
             [] { return WriteMacroFile("m", "254"); }},
            {"kept macro copy", data + "usersetting/MacroPage/m.ini", OldMacro, true,
             [] {
                 QString kept;
                 // Counts as written only when it reports success and also names the kept copy.
                 return KeepUserMacroFile("m", otherBlock(), kept) && !kept.isEmpty();
             }},
            {"level count", data + "usersetting/SensorPage/Level.ini", "4", true,
             [] { return WriteLevelCountFile(AppDataFolder() + "/usersetting/SensorPage/Level.ini", 6); }},
            {"configuration export", "export.bin", QByteArray(10464, 'E'), true,
             [] {
                 return WriteConfigExportFile(qEnvironmentVariable("XDG_DATA_HOME") + "/export.bin", "3395",
                                              patternRecord());
             }},
            {"device cache", data + "Device_Info/Device_CID2B_MID11.bin", QByteArray(10432, 'C'), false,
             [] {
                 // WriteDeviceInfoFile returns nothing to check, so the row returns false with
                 // reports unset, and only the file's bytes are compared.
                 WriteDeviceInfoFile(QStringLiteral("Device_CID2B_MID11.bin"), patternRecord());
                 return false;
             }},
            {"update log", data + "Exception/UpDateLog.txt", "old log\n", false,
             [] {
                 // Like the device cache row: only the file's content is checked.
                 WriteUpdateLog({QStringLiteral("new log")});
                 return false;
             }},
            // QSettings' lock file takes the one free block, and nothing is left for the file itself.
            {"registry value", data + "registry.ini", "[Software]\nVersion=1.2\n", true,
             [] { return Registry::setValue("HKEY_CURRENT_USER\\Software", "Version", "1.3"); }, 4096},
            // Copied without a byte to write, so only reading QSettings' own write back shows the failure.
            {"registry value into an empty file", data + "registry.ini", "", true,
             [] { return Registry::setValue("HKEY_CURRENT_USER\\Software", "Version", "1.3"); }, 4096},
            {"autostart entry", "autostart/vorn-vuzoza-mouse.desktop", "[Desktop Entry]\nExec=old\n", true,
             [] { return Autostart::enable(QStringLiteral("/usr/bin/new")); }},
        };
    }
    // What stands at a path the program writes, other than a regular file of its user.
    enum Target
    {
        LinkToPipe,
        LinkToFolder,
        // The one target that is written through rather than refused.
        LinkToOwnFile,
        LinkToOthersFile,
        Pipe,
        Folder,
        OthersFile,
    };

    struct PathWriter
    {
        const char* name;
        std::function<QString()> path;
        std::function<bool()> write; // false when the writer says it failed or reports nothing
        bool readsFirst;             // reads the old file: a pipe would hold it up
    };

    // Only the registry row reads first, so pipe targets are skipped for it.
    QVector<PathWriter> pathWriters()
    {
        return {
            {"bytes", [] { return qEnvironmentVariable("XDG_DATA_HOME") + "/file.bin"; },
             [] { return WholeFile::write(qEnvironmentVariable("XDG_DATA_HOME") + "/file.bin", "new bytes"); }, false},
            {"device cache", [] { return AppDataFolder() + "/Device_Info/Device_CID2B_MID11.bin"; },
             [] {
                 WriteDeviceInfoFile(QStringLiteral("Device_CID2B_MID11.bin"), patternRecord());
                 // Always false, so for this row only the descriptions compared afterwards test
                 // anything.
                 return false;
             },
             false},
            {"registry value", [] { return Registry::filePath(); },
             [] { return Registry::setValue("HKEY_CURRENT_USER\\Software", "Version", "1.3"); }, true},
        };
    }

    bool giveToAnotherUser(const QString& path)
    {
        // lchown changes the link or file itself without following it, and it fails when this
        // process may not change ownership.
        return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    }

    // What a path is, and what it holds or leads to, without following a link.
    QString describe(const QString& path)
    {
        // lstat describes a link as a link, with its target, rather than as what it leads to; the
        // owner uid is in the text, so a change of ownership also shows.
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return QStringLiteral("missing");
        const QString owner = QStringLiteral(" of %1").arg(status.st_uid);
        if (S_ISLNK(status.st_mode))
            return QStringLiteral("link to ") + QFile::symLinkTarget(path) + owner;
        if (S_ISFIFO(status.st_mode))
            return QStringLiteral("pipe") + owner;
        // A folder is described with its files, so a file added, removed or renamed inside it
        // breaks the comparison.
        if (S_ISDIR(status.st_mode))
            return QStringLiteral("folder") + owner + ": " + TestFiles::filesUnder(path).join(',');
        // A file's whole content as hex, so any byte written shows.
        return QStringLiteral("file") + owner + ": " + QString::fromLatin1(TestFiles::read(path).toHex());
    }
} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On a full disk or a failed write, every file the program writes whole keeps its old bytes and no
    // half-written file is left beside it.
    void oldFileKept_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("fullDisk");
        const QVector<Writer> all = writers();
        // Eleven writers, each once under failing writes and once on a full disk: twenty-two rows.
        for (bool fullDisk : {false, true}) {
            for (int n = 0; n < all.size(); ++n)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    all[n].name, fullDisk ? QStringLiteral("full disk") : QStringLiteral("failing write"))))
                    << n << fullDisk;
        }
    }
    void oldFileKept()
    {
        QFETCH(int, writer);
        QFETCH(bool, fullDisk);
        const Writer row = writers().at(writer);
        QTemporaryDir folder;
        // Made only for full-disk rows.
        std::unique_ptr<FullDisk> disk;
        QString root = folder.path();
        if (fullDisk) {
            disk = std::make_unique<FullDisk>();
            // A FullDisk that cannot be set up on this machine skips the row with its own reason.
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            // Moves the root onto the full disk, so both the old file and any temporary file of
            // the writer land there.
            root = disk->path();
        }
        const DataHome home(root);
        const QString path = root + QLatin1Char('/') + row.file;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // The old file is written before the disk is filled, so it exists in full.
        QVERIFY(TestFiles::write(path, row.old));
        // Taken before the fill, so the comparison at the end catches any file the writer leaves
        // behind.
        const QStringList files = TestFiles::filesUnder(root);
        std::unique_ptr<WholeFile::FailingWrites> failing;
        if (fullDisk)
            QVERIFY(disk->fill(row.spare));
        else
            failing = std::make_unique<WholeFile::FailingWrites>();
        const bool written = row.write();
        // Writers that report must report the failure; the others are judged only by the files
        // they leave.
        if (row.reports)
            QVERIFY(!written);
        QCOMPARE(TestFiles::read(path), row.old);
        QStringList after = TestFiles::filesUnder(root);
        // The fill's own file appears after the snapshot, so it is dropped before comparing.
        after.removeAll(QStringLiteral(".filler"));
        QCOMPARE(after, files);
    }

    // Only a regular file of this user is replaced: a link at the path is not followed, and a pipe, a folder
    // or another user's file fails the write as any other failure, leaving everything as it was.
    void onlyRegularFileReplaced_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("target");
        const QList<QPair<const char*, Target>> targets = {
            {"link to a pipe", LinkToPipe},
            {"link to a folder", LinkToFolder},
            {"link to a file of ours", LinkToOwnFile},
            {"link to another user's file", LinkToOthersFile},
            {"a pipe", Pipe},
            {"a folder", Folder},
            {"another user's file", OthersFile},
        };
        const QVector<PathWriter> all = pathWriters();
        for (int n = 0; n < all.size(); ++n) {
            for (const auto& target : targets) {
                // A writer that reads the old file first would block opening a pipe, so rows
                // pairing it with a pipe are not made.
                if (all[n].readsFirst && (target.second == LinkToPipe || target.second == Pipe))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(all[n].name, target.first)))
                    << n << int(target.second);
            }
        }
    }
    void onlyRegularFileReplaced()
    {
        QFETCH(int, writer);
        QFETCH(int, target);
        const PathWriter row = pathWriters().at(writer);
        QTemporaryDir folder;
        const DataHome home(folder.path());
        const QString path = row.path();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Link ends sit outside the data folder, so a write that followed a link would change
        // something there.
        const QString outside = folder.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        const QString end = outside + "/end";
        switch (target) {
        case LinkToPipe:
        case Pipe:
            // One fifo, at the path itself or at the link's end.
            QCOMPARE(::mkfifo(QFile::encodeName(target == Pipe ? path : end).constData(), 0600), 0);
            break;
        case LinkToFolder:
        case Folder:
            QVERIFY(QDir().mkpath(target == Folder ? path : end));
            // The file inside puts the folder's listing into describe, so any change to it shows.
            QVERIFY(TestFiles::write((target == Folder ? path : end) + "/inside", "inside"));
            break;
        default:
            QVERIFY(TestFiles::write(target == OthersFile ? path : end, "[Software]\nVersion=1.2\n"));
            // Changing the owner needs privileges; without them the row is skipped rather than
            // failed.
            if ((target == OthersFile || target == LinkToOthersFile)
                && !giveToAnotherUser(target == OthersFile ? path : end))
                QSKIP("files of another user can only be made by root");
        }
        // Every Link target turns path into a symbolic link to end.
        if (target == LinkToPipe || target == LinkToFolder || target == LinkToOwnFile || target == LinkToOthersFile)
            QVERIFY(QFile::link(end, path));
        const QString atPath = describe(path);
        const QString atEnd = describe(end);
        // The snapshots taken before the write; every check below compares against them.
        const QStringList files = TestFiles::filesUnder(folder.path());

        if (target == LinkToOwnFile) {
            // Written through, as a user's link to a file kept elsewhere expects (the cache reports nothing).
            row.write();
            // The link itself stays as it was; only the file at its end changes.
            QCOMPARE(describe(path), atPath);
            QVERIFY(describe(end) != atEnd);
            // Still a regular file owned by this process's effective user, not swapped for another
            // file or a link.
            QVERIFY(describe(end).startsWith(QStringLiteral("file of %1").arg(::geteuid())));
            QCOMPARE(TestFiles::filesUnder(folder.path()), files);
            return;
        }
        // For the device cache row this holds by construction, so the comparisons below are what
        // test it.
        QVERIFY(!row.write());
        QCOMPARE(describe(path), atPath);
        QCOMPARE(describe(end), atEnd);
        QCOMPARE(TestFiles::filesUnder(folder.path()), files);
    }

    // The reason comes with the failure; nothing is left of the new file.
    void failureReason()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("new.bin");
        QString error;
        {
            // FailingWrites lives only within this block, so the writes after it run normally.
            const WholeFile::FailingWrites failing;
            QVERIFY(!WholeFile::write(path, "bytes", &error));
        }
        // The error text is the system's message for ENOSPC, the failure FailingWrites produces.
        QCOMPARE(error, qt_error_string(ENOSPC));
        QVERIFY(TestFiles::filesUnder(folder.path()).isEmpty());
        // A missing parent folder fails the write, with some message.
        QVERIFY(!WholeFile::write(folder.filePath("missing/new.bin"), "bytes", &error));
        QVERIFY(!error.isEmpty());
        // A writer's own failure cancels the file as well.
        QVERIFY(!WholeFile::write(path, [](QIODevice& file) {
            file.write("part");
            return false;
        }));
        QVERIFY(TestFiles::filesUnder(folder.path()).isEmpty());
        QVERIFY(WholeFile::write(path, "bytes", &error));
        QCOMPARE(TestFiles::read(path), QByteArray("bytes"));
        // A path it will not replace says so.
        QVERIFY(QFile::link(folder.filePath("gone.bin"), folder.filePath("link.bin")));
        error.clear();
        QVERIFY(!WholeFile::write(folder.filePath("link.bin"), "other", &error));
        // The error names the path that was refused.
        QVERIFY(error.contains(folder.filePath("link.bin")));
        // gone.bin was not created, so the write did not follow the link.
        QVERIFY(!QFile::exists(folder.filePath("gone.bin")));
    }
};

VVM_TEST_GUILESS_MAIN(TestWholeFile)
#include "TestWholeFile.moc"
