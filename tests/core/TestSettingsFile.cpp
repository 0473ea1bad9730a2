#include "core/FirmwareFiles.h"
#include "core/MacroIni.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SettingsFile.h"
#include "tests/support/FolderEvents.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    struct Store
    {
        QString path;
        const char* codec;
        std::function<bool(const QString&)> set;
        std::function<QString()> get;
        // A value of the file by its QSettings key, through the program's own reader.
        std::function<QString(const QString& key)> read;
        // The last part of the key set changes.
        QString name;
    };

    enum StoreKind
    {
        MacroLanguage,
        FailedUpdateRecord,
        MouseVersion,
    };

    QString readMacroIni(const QString& key)
    {
        return MacroIni::Instance()->GetValue(key.section('/', 0, 0), key.section('/', 1));
    }

    QString readRegistry(const QString& key)
    {
        return Registry::value(key.section('/', 0, -2), key.section('/', -1)).toString();
    }

    Store store(int kind)
    {
        switch (kind) {
        case MacroLanguage:
            return {MacroIni::Instance()->Path(),
                    "UTF-8",
                    [](const QString& value) { return MacroIni::Instance()->SetValue("Language", "Language", value); },
                    [] { return MacroIni::Instance()->GetValue("Language", "Language"); },
                    readMacroIni,
                    "Language"};
        case FailedUpdateRecord:
            return {Registry::filePath(),
                    nullptr,
                    [](const QString& value) { return WriteUpdateFailInfo(value.toInt(), 4, 43, 17); },
                    [] { return ReadUpdateFailInfo().section(',', 0, 0); },
                    readRegistry,
                    "UpdateFailInfo"};
        default:
            return {Registry::filePath(),
                    nullptr,
                    [](const QString& value) { return Registry::setValue(MouseDriveTestKey(), "MouseVer2B11", value); },
                    [] { return Registry::value(MouseDriveTestKey(), "MouseVer2B11").toString(); },
                    readRegistry,
                    "MouseVer2B11"};
        }
    }

    // Settings of the user's beside the one a test changes: the start choice, the new-version notice's choice,
    // another mouse's firmware record.
    QMap<QString, QString> otherSettings(int kind)
    {
        if (kind == MacroLanguage)
            return {{"AutoStart/Enable", "1"}, {"FindNew/IsShow", "0"}};
        const QString drive = QStringLiteral("Software/Vorn Vuzoza Mouse/Vorn Vuzoza Mouse/");
        return {{drive + "Mouse Drive Test/MouseVer2B12", "v1.1"}, {drive + "LanguageIndex", "2"}};
    }

    // What QSettings itself writes for these values.
    QByteArray iniBytes(const QMap<QString, QString>& values, const char* codec)
    {
        QTemporaryFile file;
        if (!file.open())
            return {};
        file.close();
        {
            QSettings settings(file.fileName(), QSettings::IniFormat);
            if (codec)
                settings.setIniCodec(codec);
            for (auto value = values.cbegin(); value != values.cend(); ++value)
                settings.setValue(value.key(), value.value());
        }
        return TestFiles::read(file.fileName());
    }

    // What a reader reads of the file: every key it can ask for, read whole from a copy under a name of its own,
    // as QSettings keeps what it parsed of a name.
    QMap<QString, QVariant> valuesIn(const QString& path, const char* codec, QSettings::Status* status = nullptr)
    {
        QTemporaryFile copy;
        if (!copy.open() || copy.write(TestFiles::read(path)) < 0 || !copy.flush())
            return {};
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        if (codec)
            settings.setIniCodec(codec);
        QMap<QString, QVariant> values;
        for (const QString& key : settings.allKeys()) {
            if (!key.isEmpty() && settings.contains(key))
                values.insert(key, settings.value(key));
        }
        if (status)
            *status = settings.status();
        return values;
    }

    // Keys of before the file no longer holds with their value, but for the one its store changes: a key gone as
    // itself, a key whose value changed as "<key> altered". A change may leave a value out, never alter it.
    QStringList notKept(const QMap<QString, QVariant>& before, const Store& file)
    {
        const QMap<QString, QVariant> now = valuesIn(file.path, file.codec);
        QStringList missing;
        for (auto value = before.cbegin(); value != before.cend(); ++value) {
            if (value.key().section('/', -1) == file.name || now.value(value.key()) == value.value())
                continue;
            missing << (now.contains(value.key()) ? value.key() + " altered" : value.key());
        }
        return missing;
    }

    QByteArray noiseBytes()
    {
        QByteArray noise;
        quint32 state = 12345;
        for (int i = 0; i < 600; ++i) {
            state = state * 1103515245u + 12345u;
            noise.append(char(state >> 24));
        }
        return noise;
    }

    QString scratchFolder()
    {
        return AppDataFolder() + "/.vorn-vuzoza-mouse-scratch";
    }

    // The regular files in the program's scratch folder.
    QStringList scratchFiles()
    {
        return QDir(scratchFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QStringList setAsideFiles(const QString& path)
    {
        const QFileInfo info(path);
        return info.absoluteDir().entryList({info.fileName() + ".damaged-*"}, QDir::Files | QDir::Hidden);
    }

    void removeFilesOf(const QString& path)
    {
        QFile::remove(path);
        for (const QString& aside : setAsideFiles(path))
            QFile::remove(QFileInfo(path).absoluteDir().filePath(aside));
    }

    bool isLink(const QString& path)
    {
        struct stat status;
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
    }

    bool isFifo(const QString& path)
    {
        struct stat status;
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    }

    // Names a person may give copies of the settings files, in every shape a scratch name of the program's
    // could take.
    const QStringList UserCopies = {"Macro.ini.backup",     ".Macro.ini.mycopy",        "registry.ini.saved1",
                                    ".registry.ini.aBcDeF", ".Macro.ini.aBcDeF.GhIjKl", ".registry.ini.aBcDeF.lock",
                                    "Macro.ini.QwErTy"};

    // A reader stopped on a fifo is let go after a while, so that a read that waits fails the test instead of
    // hanging it.
    class FifoWatchdog
    {
    public:
        explicit FifoWatchdog(const QString& fifo)
            : m_fifo(QFile::encodeName(fifo))
            , m_thread([this] { watch(); })
        {
        }
        ~FifoWatchdog()
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
        bool fired() const
        {
            return m_fired;
        }

    private:
        void watch()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; }))
                return;
            while (!m_done) {
                // Opening the writing end lets a reader waiting in open() through, to an empty file.
                const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_fired = true;
                    ::close(fd);
                }
                m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
            }
        }

        const QByteArray m_fifo;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        bool m_done = false;
        std::atomic<bool> m_fired{false};
        std::thread m_thread;
    };
} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

    struct Told
    {
        QString path;
        QString aside;
        SettingsFile::Aside why;
    };
    QList<Told> told;

private Q_SLOTS:
    void initTestCase()
    {
        // Child mode: a change of the file VVM_SETTINGS_FILE that is killed at the step VVM_SETTINGS_KILL.
        const QString step = qEnvironmentVariable("VVM_SETTINGS_KILL");
        if (!step.isEmpty()) {
            const auto kill = [] { ::kill(::getpid(), SIGKILL); };
            SettingsFile::AtStep atStep([&](SettingsFile::Step at, const QString&) {
                if (at
                    == (step == QLatin1String("replace") ? SettingsFile::Step::Replace : SettingsFile::Step::Written))
                    kill();
            });
            SettingsFile::setValue(qEnvironmentVariable("VVM_SETTINGS_FILE"), "UTF-8", "Language/Language", "4");
            ::_exit(3); // not killed
        }
        QVERIFY(QDir().mkpath(AppDataFolder()));
        SettingsFile::setSetAsideListener([this](const QString& path, const QString& aside, SettingsFile::Aside why) {
            told << Told{path, aside, why};
        });
    }
    void cleanupTestCase()
    {
        SettingsFile::setSetAsideListener({});
    }
    void init()
    {
        removeFilesOf(MacroIni::Instance()->Path());
        removeFilesOf(Registry::filePath());
        MacroIni::Instance()->Reload();
        told.clear();
    }
    void cleanup()
    {
        // A change leaves nothing in the scratch folder; a program the test started and ended may have.
        const QStringList left = scratchFiles();
        QDir(scratchFolder()).removeRecursively();
        if (QTest::currentTestFunction() != QByteArray("nextStartRemovesWhatAKillLeft"))
            QCOMPARE(left, QStringList());
    }

    // A file QSettings reads with an error (noise from a damaged disk) is kept aside with its bytes and told once;
    // the change is kept, every value read either reads the same or was left out (and then it is told so), and
    // later changes tell nothing more.
    void damagedFileKeptAside_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("why"); // a SettingsFile::Aside; -1 for either
        const QList<std::tuple<const char*, QByteArray, int>> contents = {
            {"noise", noiseBytes(), -1},
            {"a line that is neither key nor section", "[Language]\nLanguage=1\n\x01\x7f garbage line\n",
             int(SettingsFile::Aside::Rewritten)},
            {"a section never closed", "[Software\nVersion=1\n", int(SettingsFile::Aside::Rewritten)},
        };
        for (const auto& [name, content, why] : contents) {
            QTest::newRow(qPrintable(QStringLiteral("Macro.ini, %1").arg(name)))
                << int(MacroLanguage) << content << why;
            QTest::newRow(qPrintable(QStringLiteral("failed-update record, %1").arg(name)))
                << int(FailedUpdateRecord) << content << why;
            QTest::newRow(qPrintable(QStringLiteral("mouse version, %1").arg(name)))
                << int(MouseVersion) << content << why;
        }
    }
    void damagedFileKeptAside()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(int, why);
        const Store file = store(kind);
        QVERIFY(TestFiles::write(file.path, content));
        MacroIni::Instance()->Reload();
        const QMap<QString, QVariant> before = valuesIn(file.path, file.codec);

        QVERIFY(file.set("3"));
        QCOMPARE(file.get(), QStringLiteral("3"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().path, file.path);
        QVERIFY(told.first().aside.startsWith(file.path + ".damaged-"));
        QCOMPARE(TestFiles::read(told.first().aside), content);
        QCOMPARE(setAsideFiles(file.path).size(), 1);
        if (why >= 0)
            QCOMPARE(int(told.first().why), why);
        const QStringList lost = notKept(before, file);
        for (const QString& key : lost)
            QVERIFY2(!key.endsWith(" altered"), qPrintable(key));
        if (!lost.isEmpty())
            QCOMPARE(told.first().why, SettingsFile::Aside::ValuesLeftOut);

        // The new file reads whole: later changes are kept, with nothing more to tell.
        QVERIFY(file.set("5"));
        QCOMPARE(file.get(), QStringLiteral("5"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(setAsideFiles(file.path).size(), 1);
        QSettings::Status status = QSettings::FormatError;
        valuesIn(file.path, file.codec, &status);
        QCOMPARE(status, QSettings::NoError);
    }

    // What the program itself writes, whatever the value holds (a version text the mouse gives, a record), reads
    // back whole: a later change keeps it, sets nothing aside and tells nothing.
    void ownWritesReadBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        const QList<QPair<const char*, QString>> values = {
            {"plain", "v1.2"},
            {"commas", "1,4,43,17"},
            {"a # at the start", "# not a note"},
            {"a ; at the start", "; not a comment"},
            {"an equals sign", "x=y"},
            {"quotes", "\"quoted\""},
            {"a backslash", "back\\slash"},
            {"a line break", "two\nlines"},
            {"a group header", "[Language]"},
            {"percent signs", "%41%"},
            {"blanks around", "  padded  "},
            {"a byte-order mark", QString(QChar(0xFEFF)) + "marked"},
            {"other scripts", QStringLiteral("ünicöde 中文")},
            {"empty", ""},
        };
        for (const auto& value : values) {
            // Qt's UTF-8 reading drops a mark that starts a value; Macro.ini holds numbers and choices only.
            if (!value.second.startsWith(QChar(0xFEFF)))
                QTest::newRow(qPrintable(QStringLiteral("Macro.ini, %1").arg(value.first)))
                    << int(MacroLanguage) << value.second;
            QTest::newRow(qPrintable(QStringLiteral("registry.ini, %1").arg(value.first)))
                << int(MouseVersion) << value.second;
        }
    }
    void ownWritesReadBack()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        const Store file = store(kind);

        QVERIFY(file.set(value));
        QCOMPARE(file.get(), value);
        QVERIFY(SettingsFile::setValue(file.path, file.codec, "Other/Key", "1"));
        MacroIni::Instance()->Reload();

        QCOMPARE(file.get(), value);
        QCOMPARE(told.size(), 0);
        QCOMPARE(setAsideFiles(file.path), QStringList());
        QSettings::Status status = QSettings::FormatError;
        QCOMPARE(valuesIn(file.path, file.codec, &status).value("Other/Key").toString(), QStringLiteral("1"));
        QCOMPARE(status, QSettings::NoError);
    }

    // A file with a value Qt cannot write back as it read it (a character beyond the Basic Multilingual Plane in
    // UTF-8, a value read under a byte-order mark's codec, random damage) never blocks a change: the change is
    // kept, a value that cannot be carried is left out, never altered, the original is kept aside and told once,
    // and the next change goes through with nothing more to tell.
    void whatQtCannotWriteBackNeverBlocks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<int>("why");
        const QByteArray macros = iniBytes(otherSettings(MacroLanguage), "UTF-8");
        const QByteArray registry = iniBytes(otherSettings(MouseVersion), nullptr);
        QTest::newRow("Macro.ini, a value beyond the BMP added in an editor")
            << int(MacroLanguage) << macros + "\n[Setting]\nText=my mouse \xF0\x9F\x98\x80\n"
            << QStringList{"Setting/Text"} << int(SettingsFile::Aside::ValuesLeftOut);
        QTest::newRow("Macro.ini, random damage")
            << int(MacroLanguage) << macros + "\"\"=\"\"\"\xF0\x9F\x98\x80\n"
            << QStringList{"FindNew/\"\""} << int(SettingsFile::Aside::ValuesLeftOut);
        QTest::newRow("registry.ini, a mark, then a top-level key with a value not in ASCII")
            << int(MouseVersion) << "\xEF\xBB\xBFName=\"caf\xC3\xA9\"\n" + registry << QStringList()
            << int(SettingsFile::Aside::Rewritten);
        QTest::newRow("registry.ini, a mark, a failed-update record")
            << int(FailedUpdateRecord) << "\xEF\xBB\xBFName=\"caf\xC3\xA9\"\n" + registry << QStringList()
            << int(SettingsFile::Aside::Rewritten);
    }
    void whatQtCannotWriteBackNeverBlocks()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, leftOut);
        QFETCH(int, why);
        const Store file = store(kind);
        QVERIFY(TestFiles::write(file.path, content));
        MacroIni::Instance()->Reload();
        const QMap<QString, QVariant> before = valuesIn(file.path, file.codec);
        for (const QString& key : leftOut)
            QVERIFY2(before.contains(key), qPrintable(key));

        QVERIFY(file.set("3"));
        QCOMPARE(file.get(), QStringLiteral("3"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(int(told.first().why), why);
        QCOMPARE(TestFiles::read(told.first().aside), content);
        QCOMPARE(notKept(before, file), leftOut);

        QVERIFY(file.set("4"));
        QCOMPARE(file.get(), QStringLiteral("4"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(setAsideFiles(file.path).size(), 1);
        QCOMPARE(notKept(before, file), leftOut);
    }

    // One rule for keeping the original: whenever the new file would not hold every line of the old one as it was,
    // but for the key changed. A note (# or ;), a byte-order mark, CR LF line ends, a stray line, a byte not in
    // UTF-8, a key QSettings names after the mark: the original is kept aside and told as a rewrite that kept
    // every setting. What QSettings wrote itself is kept as it stands, with no copy.
    void readSettingsKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("setAside");
        const QByteArray bom("\xEF\xBB\xBF");
        const struct
        {
            const char* name;
            QByteArray before;
            QByteArray after;
            bool crlf;
            bool setAside;
        } flaws[] = {
            {"nothing but what QSettings writes", "", "", false, false},
            {"a # note line", "# my settings\n", "", false, true},
            {"a ; note line, read without error", "; my settings\n", "", false, true},
            {"a ; note line at the end", "", "; my settings\n", false, true},
            {"a UTF-8 byte-order mark", bom, "", false, true},
            {"CR LF line ends", "", "", true, true},
            {"a stray line of text", "", "stray text\n", false, true},
            {"a byte-order mark and a # note", bom + "# my settings\n", "", false, true},
            {"a byte-order mark, then a key of no section", bom + "Top=1\n", "", false, true},
        };
        for (const auto& flaw : flaws) {
            QTest::newRow(qPrintable(QStringLiteral("Macro.ini, %1").arg(flaw.name)))
                << int(MacroLanguage) << flaw.before << flaw.after << flaw.crlf << flaw.setAside;
            QTest::newRow(qPrintable(QStringLiteral("registry.ini, %1").arg(flaw.name)))
                << int(MouseVersion) << flaw.before << flaw.after << flaw.crlf << flaw.setAside;
        }
        QTest::newRow("Macro.ini, a Latin-1 name from an old editor")
            << int(MacroLanguage) << QByteArray() << QByteArray("\n[User]\nName=M\xFCller\n") << false << true;
    }
    void readSettingsKept()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, crlf);
        QFETCH(bool, setAside);
        const Store file = store(kind);
        const QMap<QString, QString> others = otherSettings(kind);
        QByteArray content = before + iniBytes(others, file.codec) + after;
        if (crlf)
            content.replace("\n", "\r\n");
        QVERIFY(TestFiles::write(file.path, content));
        MacroIni::Instance()->Reload();
        for (auto other = others.cbegin(); other != others.cend(); ++other)
            QCOMPARE(file.read(other.key()), other.value());
        const QMap<QString, QVariant> read = valuesIn(file.path, file.codec);

        QVERIFY(file.set("v1.3"));
        QCOMPARE(file.get(), QStringLiteral("v1.3"));
        for (auto other = others.cbegin(); other != others.cend(); ++other)
            QCOMPARE(file.read(other.key()), other.value());
        QSettings::Status status = QSettings::FormatError;
        const QMap<QString, QVariant> now = valuesIn(file.path, file.codec, &status);
        QCOMPARE(status, QSettings::NoError);
        QCOMPARE(now.size(), read.size() + 1);
        QCOMPARE(notKept(read, file), QStringList());
        const QStringList asides = setAsideFiles(file.path);
        if (setAside) {
            QCOMPARE(asides.size(), 1);
            const QString aside = QFileInfo(file.path).absoluteDir().filePath(asides.first());
            QCOMPARE(TestFiles::read(aside), content);
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first().path, file.path);
            QCOMPARE(told.first().aside, aside);
            QCOMPARE(told.first().why, SettingsFile::Aside::Rewritten);
        } else {
            QCOMPARE(asides, QStringList());
            QCOMPARE(told.size(), 0);
        }
    }

    // An empty file, as another program may leave one, holds no line to keep: it is written with no copy.
    void emptyFileNeedsNoCopy()
    {
        for (int kind : {MacroLanguage, MouseVersion}) {
            const Store file = store(kind);
            QVERIFY(TestFiles::write(file.path, {}));
            MacroIni::Instance()->Reload();
            QVERIFY(file.set("1"));
            QCOMPARE(file.get(), QStringLiteral("1"));
        }
        QCOMPARE(told.size(), 0);
        QCOMPARE(setAsideFiles(MacroIni::Instance()->Path()) + setAsideFiles(Registry::filePath()), QStringList());
    }

    // A change that leaves a file's values as they are makes, writes and removes no file anywhere, the scratch
    // folder included, however often it comes (a profile switch writes the mouse's version each time), and whatever
    // else the file holds. A real change is written.
    void unchangedContentWritesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("removal");
        QTest::newRow("Macro.ini") << int(MacroLanguage) << QByteArray() << false;
        QTest::newRow("registry.ini, a mouse's version") << int(MouseVersion) << QByteArray() << false;
        QTest::newRow("registry.ini, a failed update's record") << int(FailedUpdateRecord) << QByteArray() << false;
        QTest::newRow("Macro.ini with a # note") << int(MacroLanguage) << QByteArray("# my settings\n") << false;
        QTest::newRow("registry.ini with a ; note") << int(MouseVersion) << QByteArray("; my settings\n") << false;
        QTest::newRow("registry.ini with a byte-order mark")
            << int(MouseVersion) << QByteArray("\xEF\xBB\xBF") << false;
        QTest::newRow("Macro.ini, a key removed that is not there") << int(MacroLanguage) << QByteArray() << true;
        QTest::newRow("registry.ini, a record removed that is not there")
            << int(FailedUpdateRecord) << QByteArray("# my settings\n") << true;
    }
    void unchangedContentWritesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, extra);
        QFETCH(bool, removal);
        const Store file = store(kind);
        QVERIFY(file.set("7"));
        if (!extra.isEmpty()) {
            QVERIFY(TestFiles::write(file.path, extra + TestFiles::read(file.path)));
            MacroIni::Instance()->Reload();
        }
        QVERIFY(QDir(scratchFolder()).removeRecursively());
        const QStringList before = TestFiles::writeStampsUnder(AppDataFolder());
        FolderEvents events(AppDataFolder());
        QVERIFY(events.watching());
        for (int i = 0; i < 3; ++i) {
            if (removal) {
                QVERIFY(kind == MacroLanguage ? MacroIni::Instance()->RemoveKey("Language", "Other")
                                              : Registry::remove(MouseDriveTestKey(), "NotThere"));
            } else {
                QVERIFY(file.set("7"));
            }
            QCOMPARE(events.take(), QStringList());
        }
        QCOMPARE(TestFiles::writeStampsUnder(AppDataFolder()), before);
        QVERIFY(!QFileInfo::exists(scratchFolder()));
        QCOMPARE(told.size(), 0);
        QVERIFY(file.set("8"));
        QCOMPARE(file.get(), QStringLiteral("8"));
        QVERIFY(!events.take().isEmpty());
        QCOMPARE(told.size(), extra.isEmpty() ? 0 : 1);
    }

    // Only the system's refusal fails a change (a full disk, a read-only disk), and then the reason names the file
    // and says why; the file keeps its bytes and nothing is left behind. A change that leaves the values as they
    // are goes through there, silently, since it writes nothing.
    void refusalNamesTheFile_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("spare");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray saved("[Language]\nLanguage=2\n");
        QTest::newRow("full disk") << false << 0 << saved << "No space left on device";
        // QSettings' lock file takes the free block, and QSettings puts a short file in place as written.
        QTest::newRow("room for a lock file alone, an empty file")
            << false << 4096 << QByteArray() << "No space left on device";
        QTest::newRow("read-only disk") << true << 0 << saved << "Read-only file system";
    }
    void refusalNamesTheFile()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, spare);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        FullDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.reason()));
        const QString path = disk.path() + "/Macro.ini";
        QVERIFY(TestFiles::write(path, content));
        QVERIFY(readOnly ? disk.makeReadOnly() : disk.fill(spare));
        FolderEvents events(disk.path());

        QString error = "not cleared";
        if (!content.isEmpty()) {
            QVERIFY(SettingsFile::setValue(path, "UTF-8", "Language/Language", "2", &error));
            QCOMPARE(error, QString());
            QCOMPARE(events.take(), QStringList());
        }
        QVERIFY(!SettingsFile::setValue(path, "UTF-8", "Language/Language", "3", &error));
        QCOMPARE(error, path + ": " + reason);
        QCOMPARE(TestFiles::read(path), content);
        QCOMPARE(QDir(disk.path() + "/.vorn-vuzoza-mouse-scratch").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(told.size(), 0);
    }

    // Only the final replace fails (another user's file took the place of the file while the change was made):
    // the caller is told, and the file holds what it held.
    void failedReplaceIsTold()
    {
        if (::geteuid() != 0)
            QSKIP("files of another user can only be made by root");
        const QString path = MacroIni::Instance()->Path();
        const QByteArray content("[Language]\nLanguage=1\n");
        QVERIFY(TestFiles::write(path, content));
        const auto restore = qScopeGuard([&] { QFile::remove(path); });
        const SettingsFile::AtStep taken([&path](SettingsFile::Step step, const QString&) {
            if (step == SettingsFile::Step::Written)
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        });
        QString error;
        QVERIFY(!SettingsFile::setValue(path, "UTF-8", "Language/Language", "2", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestFiles::read(path), content);
        QCOMPARE(QFileInfo(path).ownerId(), 65534u);
        QCOMPARE(setAsideFiles(path), QStringList());
        QCOMPARE(told.size(), 0);
    }

    // Settings files kept elsewhere and linked into the per-user folder (a dotfile manager) are read, changed and
    // cleared through the link: the saved language and a failed update's record are found, and the record's
    // removal takes it from the file at the link's end, which stays a link's end.
    void linkedFilesReadAndChanged()
    {
        QTemporaryDir dotfiles;
        QVERIFY(dotfiles.isValid());
        const QString macros = dotfiles.filePath("Macro.ini");
        const QString registry = dotfiles.filePath("registry.ini");
        QVERIFY(TestFiles::write(macros, "[Language]\nLanguage=4\n"));
        QVERIFY(QFile::link(macros, MacroIni::Instance()->Path()));
        QVERIFY(TestFiles::write(registry, "[Software]\nOther=1\n"));
        QVERIFY(QFile::link(registry, Registry::filePath()));
        QVERIFY(WriteUpdateFailInfo(211, 4, 43, 17));
        MacroIni::Instance()->Reload();

        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QStringLiteral("4"));
        QCOMPARE(ReadUpdateFailInfo(), QStringLiteral("211,4,43,17"));
        QVERIFY(TestFiles::read(registry).contains("UpdateFailInfo"));
        QVERIFY(RemoveUpdateFailInfo());
        QCOMPARE(ReadUpdateFailInfo(), QString());
        QVERIFY(!TestFiles::read(registry).contains("UpdateFailInfo"));
        QVERIFY(MacroIni::Instance()->SetValue("Language", "Language", "5"));
        QCOMPARE(valuesIn(macros, "UTF-8").value("Language/Language").toString(), QStringLiteral("5"));
        QVERIFY(isLink(MacroIni::Instance()->Path()) && isLink(Registry::filePath()));
        QCOMPARE(told.size(), 0);
    }

    // Files already set aside keep their bytes: the next one takes a name of its own.
    void setAsideNeverReplaces()
    {
        const QString path = MacroIni::Instance()->Path();
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        for (int second = 0; second < 3; ++second) {
            const QString stem = path + ".damaged-" + now.addSecs(second).toString("yyyyMMdd-hhmmss");
            for (const QString& name : {stem, stem + "-2"}) {
                QVERIFY(TestFiles::write(name, name.toUtf8()));
                taken << name;
            }
        }
        QVERIFY(TestFiles::write(path, noiseBytes()));
        QVERIFY(MacroIni::Instance()->SetValue("Language", "Language", "2"));
        QCOMPARE(told.size(), 1);
        QVERIFY(!taken.contains(told.first().aside));
        QCOMPARE(TestFiles::read(told.first().aside), noiseBytes());
        for (const QString& name : taken)
            QCOMPARE(TestFiles::read(name), name.toUtf8());
    }

    // A link to nowhere at a set-aside name is passed over, never written through: the original is moved, never
    // copied. With every name taken so, the change fails and says so, and the file stays as it was.
    void setAsideWritesThroughNoLink_data()
    {
        QTest::addColumn<int>("linkedNames");
        QTest::newRow("the first name a link to nowhere") << 1;
        QTest::newRow("every name a link to nowhere") << 100;
    }
    void setAsideWritesThroughNoLink()
    {
        QFETCH(int, linkedNames);
        const QString path = MacroIni::Instance()->Path();
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QStringList links;
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = 0; second < 4; ++second) {
            const QString stem = path + ".damaged-" + now.addSecs(second).toString("yyyyMMdd-hhmmss");
            for (int n = 1; n <= linkedNames; ++n) {
                const QString name = n == 1 ? stem : stem + "-" + QString::number(n);
                QVERIFY(QFile::link(elsewhere.filePath(QString::number(links.size())), name));
                links << name;
            }
        }
        const auto removeLinks = qScopeGuard([&links] {
            for (const QString& link : links)
                QFile::remove(link);
        });
        const QByteArray content("# my settings\n[AutoStart]\nEnable=1\n");
        QVERIFY(TestFiles::write(path, content));
        MacroIni::Instance()->Reload();

        QString error;
        const bool changed = MacroIni::Instance()->SetValue("Language", "Language", "3", &error);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        for (const QString& link : links)
            QVERIFY2(isLink(link) && !QFileInfo::exists(link), qPrintable(link));
        QCOMPARE(MacroIni::Instance()->GetValue("AutoStart", "Enable"), QStringLiteral("1"));
        if (linkedNames == 1) {
            QVERIFY(changed);
            QCOMPARE(told.size(), 1);
            QVERIFY(told.first().aside.endsWith("-2"));
            QCOMPARE(TestFiles::read(told.first().aside), content);
            QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QStringLiteral("3"));
        } else {
            QVERIFY(!changed);
            QVERIFY(!error.isEmpty());
            QCOMPARE(told.size(), 0);
            QCOMPARE(TestFiles::read(path), content);
            QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QString());
        }
    }

    // A fifo at a settings file's place, or a link to one, is a file that cannot be read: every reader goes on at
    // once, finding no values, and no change is written through it.
    void fifoIsNotRead_data()
    {
        QTest::addColumn<bool>("registry");
        QTest::addColumn<bool>("linked");
        QTest::newRow("Macro.ini, a fifo") << false << false;
        QTest::newRow("Macro.ini, a link to a fifo") << false << true;
        QTest::newRow("registry.ini, a fifo") << true << false;
        QTest::newRow("registry.ini, a link to a fifo") << true << true;
    }
    void fifoIsNotRead()
    {
        QFETCH(bool, registry);
        QFETCH(bool, linked);
        const QString path = registry ? Registry::filePath() : MacroIni::Instance()->Path();
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString fifo = linked ? elsewhere.filePath("fifo") : path;
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (linked)
            QVERIFY(QFile::link(fifo, path));
        const FifoWatchdog watchdog(fifo);

        QString error;
        if (registry) {
            QVERIFY(!Registry::value(MouseDriveTestKey(), "MouseVer2B11").isValid());
            QVERIFY(ReadUpdateFailInfo().isEmpty());
            QVERIFY(!Registry::setValue(MouseDriveTestKey(), "MouseVer2B11", "v1.3"));
            QVERIFY(RemoveUpdateFailInfo());
        } else {
            MacroIni::Instance()->Reload();
            QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QString());
            QVERIFY(MacroIni::Instance()->GetValueList("AutoStart", "Enable").isEmpty());
            QVERIFY(!MacroIni::Instance()->SetValue("Language", "Language", "2", &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(!MacroIni::Instance()->RemoveKey("AutoStart", "Enable"));
        }
        QVERIFY(!watchdog.fired());
        QCOMPARE(isLink(path), linked);
        QVERIFY(isFifo(path));
        QCOMPARE(setAsideFiles(path), QStringList());
    }

    // The start's clean-up removes regular files in the program's scratch folder, and nothing else: not a link
    // there nor its end, not a folder or a fifo, nothing through a link at the scratch folder's place.
    void leftoversRemoved_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a scratch file") << "file" << true;
        QTest::newRow("a link to a file of the user's") << "link" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a fifo") << "fifo" << false;
        QTest::newRow("the scratch folder a link to a folder of the user's") << "linked folder" << false;
    }
    void leftoversRemoved()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString users = elsewhere.filePath("user.ini");
        QVERIFY(TestFiles::write(users, "mine"));
        QDir(scratchFolder()).removeRecursively();
        const auto restore = qScopeGuard([] {
            QFile::remove(scratchFolder());
            QDir(scratchFolder()).removeRecursively();
        });
        // Through a link at the folder's place, the user's own file.
        const QString entry =
            scratchFolder() + (kind == QLatin1String("linked folder") ? "/user.ini" : "/Macro.ini.aBcDeF");
        if (kind == QLatin1String("linked folder")) {
            QVERIFY(QFile::link(elsewhere.path(), scratchFolder()));
        } else {
            QVERIFY(QDir().mkpath(scratchFolder()));
            if (kind == QLatin1String("file"))
                QVERIFY(TestFiles::write(entry, "left"));
            else if (kind == QLatin1String("link"))
                QVERIFY(QFile::link(users, entry));
            else if (kind == QLatin1String("folder"))
                QVERIFY(QDir().mkpath(entry));
            else
                QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        }
        for (const QString& name : UserCopies)
            QVERIFY(TestFiles::write(AppDataFolder() + "/" + name, name.toUtf8()));

        SettingsFile::removeLeftovers({MacroIni::Instance()->Path(), Registry::filePath()});
        QCOMPARE(!QFileInfo::exists(entry) && !isLink(entry), removed);
        QCOMPARE(TestFiles::read(users), QByteArray("mine"));
        for (const QString& name : UserCopies) {
            QCOMPARE(TestFiles::read(AppDataFolder() + "/" + name), name.toUtf8());
            QFile::remove(AppDataFolder() + "/" + name);
        }
    }

    // A change killed at any step leaves nothing after the program's next start, which keeps every copy the user
    // made of the settings files, whatever its name.
    void nextStartRemovesWhatAKillLeft_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("killed while the change is made") << "change" << QByteArray("[Language]\nLanguage=2\n");
        QTest::newRow("killed at the replace") << "replace" << QByteArray("[Language]\nLanguage=2\n");
        QTest::newRow("killed at the replace, the original set aside")
            << "replace" << QByteArray("# my settings\n[Language]\nLanguage=2\n");
    }
    void nextStartRemovesWhatAKillLeft()
    {
        QFETCH(QString, step);
        QFETCH(QByteArray, content);
        const QString path = MacroIni::Instance()->Path();
        QVERIFY(TestFiles::write(path, content));
        QVERIFY(TestFiles::write(Registry::filePath(), "[Software]\nx=1\n"));
        for (const QString& name : UserCopies)
            QVERIFY(TestFiles::write(AppDataFolder() + "/" + name, name.toUtf8()));
        const auto removeCopies = qScopeGuard([] {
            for (const QString& name : UserCopies)
                QFile::remove(AppDataFolder() + "/" + name);
        });

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VVM_SETTINGS_KILL", step);
        env.insert("VVM_SETTINGS_FILE", path);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!scratchFiles().isEmpty(), "the kill left nothing to remove");

        QProcess program;
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationDirPath() + "/VornVuzozaMouse", QStringList());
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(scratchFiles().isEmpty(), 30000);
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(TestFiles::read(path), content);
        for (const QString& name : UserCopies)
            QCOMPARE(TestFiles::read(AppDataFolder() + "/" + name), name.toUtf8());
    }
};

VVM_TEST_GUILESS_MAIN(TestSettingsFile)
#include "TestSettingsFile.moc"
