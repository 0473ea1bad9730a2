#include "core/FirmwareFiles.h"
#include "core/MacroIni.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SettingsFile.h"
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
            return {MacroIni::Instance()->Path(), "UTF-8",
                    [](const QString& value) { return MacroIni::Instance()->SetValue("Language", "Language", value); },
                    [] { return MacroIni::Instance()->GetValue("Language", "Language"); }, readMacroIni};
        case FailedUpdateRecord:
            return {Registry::filePath(), nullptr,
                    [](const QString& value) { return WriteUpdateFailInfo(value.toInt(), 4, 43, 17); },
                    [] { return ReadUpdateFailInfo().section(',', 0, 0); }, readRegistry};
        default:
            return {Registry::filePath(), nullptr,
                    [](const QString& value) { return Registry::setValue(MouseDriveTestKey(), "MouseVer2B11", value); },
                    [] { return Registry::value(MouseDriveTestKey(), "MouseVer2B11").toString(); }, readRegistry};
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

    QMap<QString, QVariant> valuesIn(const QString& path, const char* codec, QSettings::Status* status = nullptr)
    {
        QSettings settings(path, QSettings::IniFormat);
        if (codec)
            settings.setIniCodec(codec);
        QMap<QString, QVariant> values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
        if (status)
            *status = settings.status();
        return values;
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
    };
    QList<Told> told;

private Q_SLOTS:
    void initTestCase()
    {
        // Child mode: a change of the file VVM_SETTINGS_FILE that is killed at the step VVM_SETTINGS_KILL.
        const QString step = qEnvironmentVariable("VVM_SETTINGS_KILL");
        if (!step.isEmpty()) {
            const auto kill = [] { ::kill(::getpid(), SIGKILL); };
            SettingsFile::BeforeReplace atReplace([&](const QString&) {
                if (step == QLatin1String("replace"))
                    kill();
            });
            SettingsFile::change(qEnvironmentVariable("VVM_SETTINGS_FILE"), "UTF-8", [&](QSettings& settings) {
                settings.setValue("Language/Language", "4");
                if (step == QLatin1String("change")) {
                    settings.sync(); // QSettings' own write of the scratch copy
                    kill();
                }
            });
            ::_exit(3); // not killed
        }
        QVERIFY(QDir().mkpath(AppDataFolder()));
        SettingsFile::setSetAsideListener([this](const QString& path, const QString& aside) {
            told << Told{path, aside};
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

    // A file QSettings reads with an error (noise from a damaged disk) is kept aside with its bytes; the change
    // is kept with every key QSettings read, and it is told once.
    void unreadableFileSetAside_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        const QList<QPair<const char*, QByteArray>> contents = {
            {"noise", noiseBytes()},
            {"a line that is neither key nor section", "[Language]\nLanguage=1\n\x01\x7f garbage line\n"},
            {"a section never closed", "[Software\nVersion=1\n"},
        };
        for (const auto& content : contents) {
            QTest::newRow(qPrintable(QStringLiteral("Macro.ini, %1").arg(content.first)))
                << int(MacroLanguage) << content.second;
            QTest::newRow(qPrintable(QStringLiteral("failed-update record, %1").arg(content.first)))
                << int(FailedUpdateRecord) << content.second;
            QTest::newRow(qPrintable(QStringLiteral("mouse version, %1").arg(content.first)))
                << int(MouseVersion) << content.second;
        }
    }
    void unreadableFileSetAside()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        const Store file = store(kind);
        QVERIFY(TestFiles::write(file.path, content));
        MacroIni::Instance()->Reload();

        QVERIFY(file.set("3"));
        QCOMPARE(file.get(), QStringLiteral("3"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().path, file.path);
        QVERIFY(told.first().aside.startsWith(file.path + ".damaged-"));
        QCOMPARE(TestFiles::read(told.first().aside), content);
        QCOMPARE(setAsideFiles(file.path).size(), 1);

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
        QVERIFY(SettingsFile::change(file.path, file.codec,
                                     [](QSettings& settings) { settings.setValue("Other/Key", "1"); }));
        MacroIni::Instance()->Reload();

        QCOMPARE(file.get(), value);
        QCOMPARE(told.size(), 0);
        QCOMPARE(setAsideFiles(file.path), QStringList());
        QSettings::Status status = QSettings::FormatError;
        QCOMPARE(valuesIn(file.path, file.codec, &status).value("Other/Key").toString(), QStringLiteral("1"));
        QCOMPARE(status, QSettings::NoError);
    }

    // A file whose values QSettings would not read back as they were once it wrote them (a byte-order mark makes it
    // read UTF-8, and without a codec it writes no mark): the change fails and says so, and the file keeps its bytes.
    void changeThatAltersAValueFails()
    {
        const Store file = store(MouseVersion);
        const QByteArray content("\xEF\xBB\xBFName=\"caf\xC3\xA9\"\n");
        QVERIFY(TestFiles::write(file.path, content));
        QString error;
        QVERIFY(!SettingsFile::change(
            file.path, file.codec, [](QSettings& settings) { settings.setValue("Other/Key", "1"); }, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestFiles::read(file.path), content);
        QCOMPARE(told.size(), 0);
    }

    // A file QSettings reads whole but for a note, a byte-order mark or a stray line keeps every setting it holds;
    // the original is set aside only when it held something the new file does not carry.
    void readSettingsKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("setAside");
        const QByteArray bom("\xEF\xBB\xBF");
        const struct
        {
            const char* name;
            QByteArray before;
            QByteArray after;
            bool setAside;
        } flaws[] = {
            {"a # note line", "# my settings\n", "", true},
            {"a UTF-8 byte-order mark", bom, "", false},
            {"a stray line of text", "", "stray text\n", true},
            {"a byte-order mark and a # note", bom + "# my settings\n", "", true},
            {"a byte-order mark and a ; comment", bom + "; my settings\n", "", true},
            {"a ; comment, read without error", "; my settings\n", "", false},
        };
        for (const auto& flaw : flaws) {
            QTest::newRow(qPrintable(QStringLiteral("Macro.ini, %1").arg(flaw.name)))
                << int(MacroLanguage) << flaw.before << flaw.after << flaw.setAside;
            QTest::newRow(qPrintable(QStringLiteral("registry.ini, %1").arg(flaw.name)))
                << int(MouseVersion) << flaw.before << flaw.after << flaw.setAside;
        }
    }
    void readSettingsKept()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, setAside);
        const Store file = store(kind);
        const QMap<QString, QString> others = otherSettings(kind);
        const QByteArray content = before + iniBytes(others, file.codec) + after;
        QVERIFY(TestFiles::write(file.path, content));
        MacroIni::Instance()->Reload();
        for (auto other = others.cbegin(); other != others.cend(); ++other)
            QCOMPARE(file.read(other.key()), other.value());

        QVERIFY(file.set("v1.3"));
        QCOMPARE(file.get(), QStringLiteral("v1.3"));
        for (auto other = others.cbegin(); other != others.cend(); ++other)
            QCOMPARE(file.read(other.key()), other.value());
        QSettings::Status status = QSettings::FormatError;
        const QMap<QString, QVariant> now = valuesIn(file.path, file.codec, &status);
        QCOMPARE(status, QSettings::NoError);
        QCOMPARE(now.size(), others.size() + 1);
        const QStringList asides = setAsideFiles(file.path);
        if (setAside) {
            QCOMPARE(asides.size(), 1);
            const QString aside = QFileInfo(file.path).absoluteDir().filePath(asides.first());
            QCOMPARE(TestFiles::read(aside), content);
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first().path, file.path);
            QCOMPARE(told.first().aside, aside);
        } else {
            QCOMPARE(asides, QStringList());
            QCOMPARE(told.size(), 0);
        }
    }

    // A change that leaves a file as it stands writes nothing, however often it comes (a profile switch writes the
    // mouse's version each time): no file of the user's folder is replaced or touched. A real change is written.
    // A file with a note QSettings cannot parse is left as it stands, note and all, until a real change.
    void unchangedContentWritesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("note");
        QTest::newRow("Macro.ini") << int(MacroLanguage) << false;
        QTest::newRow("registry.ini, a mouse's version") << int(MouseVersion) << false;
        QTest::newRow("registry.ini, a failed update's record") << int(FailedUpdateRecord) << false;
        QTest::newRow("Macro.ini with a # note") << int(MacroLanguage) << true;
        QTest::newRow("registry.ini with a # note") << int(MouseVersion) << true;
    }
    void unchangedContentWritesNothing()
    {
        QFETCH(int, kind);
        QFETCH(bool, note);
        const Store file = store(kind);
        QVERIFY(file.set("7"));
        if (note) {
            QVERIFY(TestFiles::write(file.path, "# my settings\n" + TestFiles::read(file.path)));
            MacroIni::Instance()->Reload();
        }
        const QStringList before = TestFiles::writeStampsUnder(AppDataFolder());
        QVERIFY(!before.filter(QFileInfo(file.path).fileName() + ":").isEmpty());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(file.set("7"));
            QCOMPARE(TestFiles::writeStampsUnder(AppDataFolder()), before);
        }
        QCOMPARE(told.size(), 0);
        QVERIFY(file.set("8"));
        QCOMPARE(file.get(), QStringLiteral("8"));
        QVERIFY(TestFiles::writeStampsUnder(AppDataFolder()) != before);
        QCOMPARE(told.size(), note ? 1 : 0);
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
        QString error;
        QVERIFY(!SettingsFile::change(
            path, "UTF-8",
            [&path](QSettings& settings) {
                settings.setValue("Language/Language", "2");
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
            },
            &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestFiles::read(path), content);
        QCOMPARE(QFileInfo(path).ownerId(), 65534u);
        QCOMPARE(setAsideFiles(path), QStringList());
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
