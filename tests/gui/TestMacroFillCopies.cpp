#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "buttons/Buttoninterface.h"
#include "common/mytoolButtonEnter.h"
#include "core/ButtonMacroFile.h"
#include "core/DeviceInfoCache.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/MacroFiles.h"
#include "core/StartUp.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "macro/Macro.h"
#include "platform/Paths.h"
#include "tests/support/DataHome.h"
#include "tests/support/FolderEvents.h"
#include "tests/support/FullDisk.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>

#include <sys/stat.h>

#include <utility>

namespace
{
    constexpr int BackKey = 2;

    // A, B pressed and released in turn, as the macro page saves them.
    const QByteArray SavedM5 = "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n10ms\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n";
    // The same with its last key row deleted.
    const QByteArray EditedM5 = "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n10ms\r\n0x05 1 0\r\n";
    // What a fill writes for each: the device's repeat value, then its events.
    const QByteArray FilledM5 = "1\r\n0x04 1 0\n10ms\n0x04 1 1\n10ms\n0x05 1 0\n10ms\n0x05 1 1\n";
    const QByteArray FilledEditedM5 = "1\r\n0x04 1 0\n10ms\n0x04 1 1\n10ms\n0x05 1 0\n";

    QString macroFile(const QString& name)
    {
        return MacroFolderPath() + "/" + name + ".ini";
    }

    // A block of that name: one key pressed and released.
    MacroBlock keyBlock(const QString& name, uint16_t code)
    {
        MacroBlock block{};
        SetMacroBlockName(block, name);
        block.count = 2;
        block.events[0] = KeyEvent{0, 1, code, 10};
        block.events[1] = KeyEvent{1, 1, code, 0};
        return block;
    }

    // The file itself and its last change: a write, whole through a new file or in place, changes one.
    struct FileStamp
    {
        qint64 inode = -1;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool operator==(const FileStamp& other) const
        {
            return inode == other.inode && seconds == other.seconds && nanoseconds == other.nanoseconds;
        }
    };

    FileStamp stampOf(const QString& path)
    {
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return {qint64(info.st_ino), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
    }

    // What a fill leaves for keyBlock(name, code) with a repeat count of 1.
    QByteArray filledKeyMacro(uint16_t code)
    {
        const QByteArray key = MacroText(code).toUtf8();
        return "1\r\n" + key + " 1 0\n10ms\n" + key + " 1 1\n";
    }
} // namespace

// The macro files as the button page's fills from the simulated mouse leave them, driven through the real
// windows: profile switches and openings bring the mouse's copy of each macro into its file, and a copy of
// the user's file is kept only for an edit the mouse never received.
class TestMacroFillCopies : public QObject
{
    Q_OBJECT

private:
    DialogMain* window = nullptr;
    QStackedWidget* stack = nullptr;
    Buttoninterface* buttons = nullptr;
    Macro* macros = nullptr;
    ModalRecorder modal;
    QStringList notices; // texts of the notices shown
    int waitsEnded = 0;
    int handle = -1;

    template <typename T = QWidget> T* child(QWidget* parent, const QString& name) const
    {
        return DialogProbe::child<T>(parent, name);
    }

    HIDUsbSim::Device mouse() const
    {
        return HIDUsbSim::device(handle);
    }

    void click(QWidget* parent, const QString& name)
    {
        QTest::mouseClick(child(parent, name), Qt::LeftButton);
    }

    // Opens the cable mouse's tile and waits for the wait dialog the opening raises to end.
    void openMouse()
    {
        const int ended = waitsEnded;
        for (int i = 0; i < FoundDevices.size(); ++i) {
            if (FoundDevices.at(i).path.toUtf8() == HIDUsbSim::path(handle))
                QTest::mouseClick(TileButtons.at(i), Qt::LeftButton);
        }
        QTRY_COMPARE(stack->currentIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(waitsEnded > ended && !TheWorker->isRunning(), 10000);
        QVERIFY(HIDUsbSim::waitIdle());
    }

    void backToSelection()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!TheWorker->isRunning(), 10000);
        if (stack->currentIndex() == 1)
            click(stack->widget(1), "UpArrow");
        QTRY_COMPARE(stack->currentIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!TheWorker->isRunning(), 10000);
    }

    // Picks a profile in the button page's list and waits for the re-read it brings to end.
    void switchProfile(int profile)
    {
        // Switches closer together than the re-read gap give one re-read.
        QTRY_VERIFY(!ReReadThrottle.isValid() || ReReadThrottle.elapsed() > Timing::scaled(3000));
        const int ended = waitsEnded;
        auto* profiles = child<QComboBox>(buttons, "ProjectChoose");
        QVERIFY(profile < profiles->count());
        profiles->setCurrentIndex(profile);
        emit profiles->activated(profile);
        QTRY_VERIFY_WITH_TIMEOUT(waitsEnded > ended && !TheWorker->isRunning(), 10000);
        QCOMPARE(int(mouse().activeProfile), profile);
        QVERIFY(HIDUsbSim::waitIdle());
    }

    // On the button page: the selector, the macro option, then the macro's button.
    void giveMacro(const QString& selector, const QString& name)
    {
        click(window, "ButtonMain");
        click(buttons, selector);
        click(buttons, "DPI_10");
        QToolButton* macro = nullptr;
        for (QToolButton* button : qAsConst(buttons->MacroButtons)) {
            if (button->isEnabled() && button->text() == name)
                macro = button;
        }
        QVERIFY(macro);
        QTest::mouseClick(macro, Qt::LeftButton);
    }

    QStringList macroFiles() const
    {
        return QDir(MacroFolderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The mouse's own switch (its button), as a status change; waits for the re-read it brings to end.
    void switchOnMouse(int profile)
    {
        QTRY_VERIFY(!ReReadThrottle.isValid() || ReReadThrottle.elapsed() > Timing::scaled(3000));
        const int ended = waitsEnded;
        HIDUsbSim::switchProfile(handle, uint8_t(profile));
        QTRY_VERIFY_WITH_TIMEOUT(waitsEnded > ended && !TheWorker->isRunning(), 10000);
        QCOMPARE(int(mouse().activeProfile), profile);
        QVERIFY(HIDUsbSim::waitIdle());
    }

    QHash<QString, FileStamp> macroStamps() const
    {
        QHash<QString, FileStamp> stamps;
        for (const QString& file : macroFiles())
            stamps.insert(file, stampOf(MacroFolderPath() + "/" + file));
        return stamps;
    }

    // Each macro file of the mouse's buttons holds its block of button b: "k<b>", key code 0x04 + b, unless
    // codes names another.
    void verifyFilled(const QHash<int, uint16_t>& codes = {})
    {
        const QStringList files = macroFiles();
        QVERIFY(files.size() > 1);
        for (const QString& file : files) {
            const int button = file.mid(1, file.size() - 5).toInt();
            QCOMPARE(file, QStringLiteral("k%1.ini").arg(button));
            QCOMPARE(TestFiles::read(MacroFolderPath() + "/" + file),
                     filledKeyMacro(codes.value(button, uint16_t(0x04 + button))));
        }
    }


private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.05);
        modal.answerWith("UpDataParam", [this](QDialog& dialog) {
            const int result = dialog.exec();
            ++waitsEnded;
            return result;
        });
        modal.inspect = [this](QDialog& dialog) {
            auto* label = dialog.findChild<QLabel*>("label");
            if (label && QLatin1String(dialog.metaObject()->className()) == QLatin1String("UpDateWarning"))
                notices << label->text();
        };
        HIDUsbSim::resetToDefaults();
        handle = SimDevices::handleOfPid(HIDUsbSim::CablePidModel1);
        QVERIFY(handle >= 0);

        StartUp::prepareUserFolders();
        // The user's macro, saved before this run.
        QVERIFY(TestFiles::write(macroFile("m5"), SavedM5));
        window = new DialogMain(nullptr); // kept for the process, as in the program
        stack = window->findChild<QStackedWidget*>("stackedWidgetMain");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(stack->count(), 2);
        buttons = stack->widget(1)->findChild<Buttoninterface*>();
        macros = stack->widget(1)->findChild<Macro*>();
        QVERIFY(buttons && macros);
        QTRY_VERIFY(!FoundDevices.isEmpty());
    }

    void cleanup()
    {
        backToSelection();
    }

    // One macro, one edit received by the mouse in another profile: each profile's fill brings its own copy
    // into the file and keeps nothing, however often the user switches.
    void profileSwitchesKeepNothing()
    {
        openMouse();
        QCOMPARE(int(mouse().activeProfile), 0);
        giveMacro("BackKey", "m5");
        QCOMPARE(MacroBlockName(mouse().profiles[0].macroBlocks[BackKey]), "m5");
        QCOMPARE(int(mouse().profiles[0].macroBlocks[BackKey].count), 4);
        switchProfile(1);

        // The edit: the last key row deleted and saved, then the macro given to the same button here.
        click(window, "MacroButton");
        MacroRows::click(child<QListWidget>(macros, "listWidgetHong"), "m5");
        auto* events = child<QListWidget>(macros, "listWidgetKey");
        events->setCurrentRow(events->count() - 1);
        click(macros, "DeleteKey");
        click(macros, "Save");
        QCOMPARE(TestFiles::read(macroFile("m5")), EditedM5);
        giveMacro("BackKey", "m5");
        QCOMPARE(int(mouse().profiles[1].macroBlocks[BackKey].count), 3);

        notices.clear();
        const QList<std::pair<int, QByteArray>> switches{{0, FilledM5}, {1, FilledEditedM5}, {0, FilledM5}};
        for (const auto& [profile, file] : switches) {
            switchProfile(profile);
            QCOMPARE(TestFiles::read(macroFile("m5")), file);
            QCOMPARE(macroFiles(), QStringList{"m5.ini"});
        }
        QCOMPARE(notices, QStringList());
        QCOMPARE(int(mouse().profiles[0].macroBlocks[BackKey].count), 4);
        QCOMPARE(int(mouse().profiles[1].macroBlocks[BackKey].count), 3);
    }

    // Two buttons of the mouse hold blocks of one name with other events: each opening writes the file from
    // both and keeps nothing.
    void oneNameOnTwoButtonsKeepsNothing()
    {
        for (const QString& file : macroFiles())
            QVERIFY(QFile::remove(MacroFolderPath() + "/" + file));
        QVERIFY(HIDUsbSim::modify(handle, [](HIDUsbSim::Device& device) {
            FlashDataMap& record = device.profiles[device.activeProfile];
            for (int button : {2, 3}) {
                record.keyFunctions[button] = KeyFunction{KeyMacro, uint8_t(button), 1};
                record.macroBlocks[button] = keyBlock("dup", button == 2 ? 0x04 : 0x05);
            }
        }));
        const QByteArray before = recordBytes(mouse().profiles[0]);
        notices.clear();
        for (int opening = 0; opening < 2; ++opening) {
            if (opening > 0)
                backToSelection();
            openMouse();
            QCOMPARE(macroFiles(), QStringList{"dup.ini"});
            QCOMPARE(TestFiles::read(macroFile("dup")), QByteArray("1\r\n0x05 1 0\n10ms\n0x05 1 1\n"));
        }
        QCOMPARE(notices, QStringList());
        QCOMPARE(recordBytes(mouse().profiles[0]), before);
    }

    // A macro on every button but the left one, the same in every profile: switches on the mouse and openings
    // with nothing edited leave every file of the user's folder as it was (macro files, the device cache, the
    // settings files), not written again; a block the mouse changed still reaches its file, and only its file.
    void unchangedFillsWriteNothing()
    {
        for (const QString& file : macroFiles())
            QVERIFY(QFile::remove(MacroFolderPath() + "/" + file));
        QVERIFY(HIDUsbSim::modify(handle, [](HIDUsbSim::Device& device) {
            for (FlashDataMap& record : device.profiles) {
                for (int button = 1; button < 16; ++button) {
                    record.keyFunctions[button] = KeyFunction{KeyMacro, uint8_t(button), 1};
                    record.macroBlocks[button] = keyBlock(QStringLiteral("k%1").arg(button), uint16_t(0x04 + button));
                }
            }
        }));
        notices.clear();
        openMouse();
        verifyFilled();
        const QHash<QString, FileStamp> filled = macroStamps();
        const QStringList everyFile = TestFiles::writeStampsUnder(AppDataFolder());
        // Not even a scratch file is made and removed meanwhile.
        FolderEvents events(AppDataFolder());
        QVERIFY(events.watching());
        for (int profile : {1, 2, 0}) {
            switchOnMouse(profile);
            verifyFilled();
            QCOMPARE(macroStamps(), filled);
            QCOMPARE(TestFiles::writeStampsUnder(AppDataFolder()), everyFile);
            QCOMPARE(events.take(), QStringList());
        }

        // Button 1's macro in profile 1 changed on the mouse: its file alone is written.
        QVERIFY(HIDUsbSim::modify(handle, [](HIDUsbSim::Device& device) {
            device.profiles[1].macroBlocks[1] = keyBlock(QStringLiteral("k1"), 0x1D);
        }));
        switchOnMouse(1);
        verifyFilled({{1, 0x1D}});
        QHash<QString, FileStamp> changed = filled;
        changed.remove(QStringLiteral("k1.ini"));
        QHash<QString, FileStamp> now = macroStamps();
        QVERIFY(!(now.take(QStringLiteral("k1.ini")) == filled.value(QStringLiteral("k1.ini"))));
        QCOMPARE(now, changed);
        const QString k1 = QStringLiteral("usersetting/MacroPage/k1.ini:");
        QStringList othersNow = TestFiles::writeStampsUnder(AppDataFolder());
        QStringList othersBefore = everyFile;
        QCOMPARE(othersNow.filter(k1).size(), 1);
        othersNow.removeOne(othersNow.filter(k1).first());
        othersBefore.removeOne(othersBefore.filter(k1).first());
        QCOMPARE(othersNow, othersBefore);

        // Leaving writes the device cache; leaving again after an opening with nothing edited does not.
        backToSelection();
        const QStringList caches = QDir(AppDataFolder() + "/Device_Info").entryList(QDir::Files);
        QCOMPARE(caches.size(), 1);
        const QString cache = AppDataFolder() + "/Device_Info/" + caches.first();
        const FileStamp cached = stampOf(cache);
        const QHash<QString, FileStamp> left = macroStamps();
        openMouse();
        verifyFilled({{1, 0x1D}});
        backToSelection();
        QCOMPARE(stampOf(cache), cached);
        QCOMPARE(macroStamps(), left);
        QCOMPARE(notices, QStringList());
    }

    // Fills that cannot write the macro files (a read-only macro folder) say so with the system's reason: once
    // for the failing fills in a row, again for a failing fill after one that wrote them.
    void failedFillIsToldOnce()
    {
        FullDisk disk;
        if (!disk.available())
            QSKIP(qPrintable(disk.reason()));
        const DataHome home(disk.path());
        StartUp::prepareUserFolders();
        // Buttons 2 and 3 hold macros f2 and f3, the only ones: key A + b in profile 0, key Z in profile 1.
        QVERIFY(HIDUsbSim::modify(handle, [](HIDUsbSim::Device& device) {
            for (int profile : {0, 1}) {
                FlashDataMap& record = device.profiles[profile];
                record = HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid);
                for (int button : {2, 3}) {
                    record.keyFunctions[button] = KeyFunction{KeyMacro, uint8_t(button), 1};
                    record.macroBlocks[button] = keyBlock(QStringLiteral("f%1").arg(button),
                                                          profile == 0 ? uint16_t(0x04 + button) : uint16_t(0x1D));
                }
            }
            device.activeProfile = 0;
        }));
        const auto told = [this] {
            QStringList texts;
            for (const ModalRecorder::Shown& shown : qAsConst(modal.shown)) {
                if (shown.className == QLatin1String("ExeIsRun"))
                    texts << shown.label;
            }
            return texts;
        };
        const QString failed = QStringLiteral("The file could not be saved\nRead-only file system");
        modal.clear();
        QVERIFY(disk.makeReadOnly());
        openMouse();
        QTRY_COMPARE(told(), QStringList{failed});
        QCOMPARE(macroFiles(), QStringList());
        for (int profile : {1, 0}) {
            switchOnMouse(profile);
            QCoreApplication::processEvents(); // a notice the fill left to tell
            QCOMPARE(told(), QStringList{failed});
        }

        QVERIFY(disk.makeWritable());
        switchOnMouse(1);
        QCOMPARE(macroFiles(), (QStringList{"f2.ini", "f3.ini"}));
        QCOMPARE(TestFiles::read(macroFile("f2")), filledKeyMacro(0x1D));
        QCoreApplication::processEvents();
        QCOMPARE(told(), QStringList{failed});

        QVERIFY(disk.makeReadOnly());
        switchOnMouse(0);
        QTRY_COMPARE(told(), (QStringList{failed, failed}));
        QCOMPARE(TestFiles::read(macroFile("f2")), filledKeyMacro(0x1D));
        QCOMPARE(TestFiles::read(macroFile("f3")), filledKeyMacro(0x1D));
        backToSelection();
        QVERIFY(disk.makeWritable());
    }
};

VVM_TEST_MAIN(TestMacroFillCopies)
#include "TestMacroFillCopies.moc"
