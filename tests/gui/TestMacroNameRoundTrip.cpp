#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "buttons/Buttoninterface.h"
#include "common/FilePicker.h"
#include "common/KeyboardHook.h"
#include "common/mytoolButtonEnter.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/MacroFiles.h"
#include "core/StartUp.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "macro/Macro.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/MenuRecorder.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
    constexpr int BackKey = 2;

    // Where a macro's name comes from.
    enum class Source
    {
        Pasted,   // pasted into the name prompt of New, two keys recorded and saved, given to a button
        Mouse,    // on a button of the mouse, set on another computer
        KeptCopy, // the copy an opening kept of the user's edit of a macro the mouse holds, given to a button
    };

    MacroBlock keyBlock(const QByteArray& name, uint16_t code)
    {
        MacroBlock block{};
        std::memcpy(block.name, name.constData(), std::size_t(std::min(30, int(name.size()))));
        block.nameLength = uint8_t(name.size());
        block.count = 2;
        block.events[0] = KeyEvent{0, 1, code, 10};
        block.events[1] = KeyEvent{1, 1, code, 0};
        return block;
    }

    // Answers the file dialogs with one path while it lives.
    class PickerAnswer
    {
    public:
        explicit PickerAnswer(const QString& path)
            : m_previous(
                FilePicker::setAnswer([path](FilePicker::Mode, const QString&, const QString&) { return path; }))
        {
        }
        ~PickerAnswer()
        {
            FilePicker::setAnswer(m_previous);
        }

    private:
        FilePicker::Answer m_previous;
    };
} // namespace

Q_DECLARE_METATYPE(Source)

// A macro's name from each of its sources through the program's own exports, driven through the real windows
// on the simulated mouse: the configuration export imports again and reaches the mouse, the macro export imports
// again as the same macro. A name that names no macro file comes only from a mouse set elsewhere; its exports
// are refused.
class TestMacroNameRoundTrip : public QObject
{
    Q_OBJECT

private:
    DialogMain* window = nullptr;
    QStackedWidget* stack = nullptr;
    Buttoninterface* buttons = nullptr;
    Macro* macros = nullptr;
    ModalRecorder modal;
    int handle = -1;
    std::unique_ptr<QTemporaryDir> outside;

    template <typename T = QWidget> T* child(QWidget* parent, const QString& name) const
    {
        return DialogProbe::child<T>(parent, name);
    }
    void click(QWidget* parent, const QString& name)
    {
        QTest::mouseClick(child(parent, name), Qt::LeftButton);
    }
    FlashDataMap held() const
    {
        const HIDUsbSim::Device device = HIDUsbSim::device(handle);
        return device.profiles.at(device.activeProfile);
    }
    QListWidget* macroList() const
    {
        return child<QListWidget>(macros, "listWidgetHong");
    }
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!TheWorker->isRunning(), 10000);
        QVERIFY(HIDUsbSim::waitIdle());
    }

    void openMouse()
    {
        for (int i = 0; i < FoundDevices.size(); ++i) {
            if (FoundDevices.at(i).path.toUtf8() == HIDUsbSim::path(handle))
                QTest::mouseClick(TileButtons.at(i), Qt::LeftButton);
        }
        QTRY_COMPARE(stack->currentIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(RecordLoaded && !TheWorker->isRunning(), 10000);
        settle();
    }

    // New on the macro page, the name pasted into the prompt; two keys recorded and saved.
    void newMacro(const QString& pasted)
    {
        click(window, "MacroButton");
        modal.answerWith("QuestionDialog", [pasted](QDialog& dialog) {
            QGuiApplication::clipboard()->setText(pasted);
            dialog.findChild<QLineEdit*>("lineEdit")->paste();
            QTest::mouseClick(dialog.findChild<QToolButton*>("NewHong"), Qt::LeftButton);
            return dialog.result();
        });
        click(macros, "NewHong");
        click(macros, "StartRecord");
        for (const int key : {'A', 'B'}) {
            macros->KeyHook->FeedKey(key, WM_KEYDOWN);
            macros->KeyHook->FeedKey(key, WM_KEYUP);
        }
        click(macros, "StopRecord");
        click(macros, "Save");
    }

    // On the button page: the selector, the macro option, then the macro's button.
    void giveMacro(const QString& name)
    {
        click(window, "ButtonMain");
        click(buttons, "BackKey");
        click(buttons, "DPI_10");
        QToolButton* macro = nullptr;
        for (QToolButton* button : qAsConst(buttons->MacroButtons)) {
            if (button->isEnabled() && button->text() == name)
                macro = button;
        }
        QVERIFY2(macro, qPrintable(name));
        QTest::mouseClick(macro, Qt::LeftButton);
        settle();
    }

    void macroMenu(const QString& entry, const QPoint& at)
    {
        MenuRecorder menus;
        menus.choose(entry);
        emit macroList()->customContextMenuRequested(at);
        QCOMPARE(menus.picked, QStringList{entry});
    }

private Q_SLOTS:
    void initTestCase()
    {
        Timing::setScale(0.05);
        modal.runForReal("UpDataParam");
        modal.answer("DeleteConfirm", "NewHong");
        HIDUsbSim::resetToDefaults();
        handle = SimDevices::handleOfPid(HIDUsbSim::CablePidModel1);
        QVERIFY(handle >= 0);
        StartUp::prepareUserFolders();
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
    void init()
    {
        outside = std::make_unique<QTemporaryDir>();
        for (const QString& file : QDir(MacroFolderPath()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(MacroFolderPath() + "/" + file));
    }
    void cleanup()
    {
        settle();
        if (stack->currentIndex() == 1)
            click(stack->widget(1), "UpArrow");
        QTRY_COMPARE(stack->currentIndex(), 0);
        settle();
    }

    void roundTrip_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QByteArray>("text"); // pasted, or the bytes of the mouse's block name
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("imports");
        for (const char* name : {"a-b", "Ctrl+C", "x=y", "a.b"}) {
            QTest::addRow("pasted %s", name) << Source::Pasted << QByteArray(name) << QString(name) << true;
            QTest::addRow("held by the mouse: %s", name) << Source::Mouse << QByteArray(name) << QString(name) << true;
        }
        QTest::newRow("pasted a/b, kept without the slash") << Source::Pasted << QByteArray("a/b") << "ab" << true;
        QTest::newRow("pasted with a line break, kept without it")
            << Source::Pasted << QByteArray("a\nb") << "ab" << true;
        QTest::newRow("kept copy of a 30-byte name ending in -10")
            << Source::KeptCopy << QByteArray(27, 'k') + "-10" << QString(27, 'k') + "--1" << true;
        QTest::newRow("held by the mouse: a/b") << Source::Mouse << QByteArray("a/b") << "a/b" << false;
        QTest::newRow("held by the mouse: a line break") << Source::Mouse << QByteArray("a\nb") << "a\nb" << false;
        QTest::newRow("held by the mouse: .") << Source::Mouse << QByteArray(".") << "." << false;
        QTest::newRow("held by the mouse: ..") << Source::Mouse << QByteArray("..") << ".." << false;
    }
    void roundTrip()
    {
        QFETCH(Source, source);
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(bool, imports);
        QVERIFY(HIDUsbSim::modify(handle, [&](HIDUsbSim::Device& device) {
            FlashDataMap& record = device.profiles[device.activeProfile];
            record = device.factory;
            if (source != Source::Pasted) {
                record.keyFunctions[BackKey] = KeyFunction{KeyMacro, BackKey, 1};
                record.macroBlocks[BackKey] = keyBlock(text, 0x05);
            }
        }));
        // The user's edit of the macro the mouse holds, never sent: the opening keeps it under a name of its own.
        if (source == Source::KeptCopy)
            QVERIFY(TestFiles::write(MacroFolderPath() + "/" + QString(text) + ".ini", "1\r\n0x04 1 0\r\n"));
        openMouse();
        if (source == Source::Pasted)
            newMacro(QString(text));
        if (source != Source::Mouse)
            giveMacro(name);
        const FlashDataMap exported = held();
        QCOMPARE(MacroBlockName(exported.macroBlocks[BackKey]), name);

        // The configuration: exported, the mouse set back to its factory state, imported.
        const QString configFile = outside->filePath("config.bin");
        click(window, "ButtonMain");
        {
            PickerAnswer picker(configFile);
            click(buttons, "OutputData");
        }
        QVERIFY(QFile::exists(configFile));
        QVERIFY(HIDUsbSim::modify(
            handle, [](HIDUsbSim::Device& device) { device.profiles[device.activeProfile] = device.factory; }));
        HIDUsbSim::clearSentRecords();
        modal.clear();
        {
            PickerAnswer picker(configFile);
            click(buttons, "ImportData");
        }
        settle();
        if (imports) {
            QVERIFY(!modal.classNames().contains("InportFail"));
            QCOMPARE(held(), exported);
        } else {
            QCOMPARE(modal.classNames(), (QStringList{"UpDataParam", "InportFail"}));
            QVERIFY(HIDUsbSim::sentRecords().isEmpty());
            QCOMPARE(held(), HIDUsbSim::device(handle).factory);
        }

        // The macro: exported from the macro page, deleted, imported.
        click(window, "MacroButton");
        MacroRows::click(macroList(), name);
        auto* events = child<QListWidget>(macros, "listWidgetKey");
        const QStringList rows = MacroRows::events(events);
        QVERIFY(!imports || !rows.isEmpty());
        const QString macroFile = outside->filePath("macro.ini");
        const QPoint onMacro = macroList()->visualItemRect(macroList()->currentItem()).center();
        {
            PickerAnswer picker(macroFile);
            macroMenu("Export", onMacro);
        }
        QVERIFY(QFile::exists(macroFile));
        // As the user's save or the mouse's fill left it; the import writes every line end as CR LF.
        const QByteArray saved = imports ? TestFiles::read(MacroFilePath(name)).replace("\r\n", "\n") : QByteArray();
        macroMenu("Delete", onMacro);
        QVERIFY(macroList()->findItems(name, Qt::MatchExactly).isEmpty());
        modal.clear();
        {
            PickerAnswer picker(macroFile);
            macroMenu("Import", QPoint(10, macroList()->viewport()->height() - 5));
        }
        if (imports) {
            QVERIFY(modal.shown.isEmpty());
            QCOMPARE(macroList()->currentItem()->text(), name);
            QCOMPARE(MacroRows::events(events), rows);
            QCOMPARE(TestFiles::read(MacroFilePath(name)).replace("\r\n", "\n"), saved);
        } else {
            QCOMPARE(modal.classNames(), QStringList{"InportFail"});
            QVERIFY(macroList()->findItems(name, Qt::MatchExactly).isEmpty());
        }
    }
};

VVM_TEST_MAIN(TestMacroNameRoundTrip)
#include "TestMacroNameRoundTrip.moc"
