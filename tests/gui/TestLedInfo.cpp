/*
 * Tests the LED information panel, LedInfo, against a simulated USB device layer and a loaded
 * model catalogue. Each test starts from a reset process state and builds its own panel. It then
 * drives the panel with a record posted from the library thread, with clicks or with a language
 * signal, and reads back which rows are hidden and which of the three check boxes is ticked. The
 * data-driven test crosses the reported meaning with the device's mode, wired flag and driver
 * index and with the "Adveanced" catalogue entry, to show when the rows are revealed. The tests
 * also check that no call reached the simulated device.
 */
#include "HIDUsbSim.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "settings/FormSetting.h"
#include "settings/LedInfo.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/HubLog.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace
{
    // Every widget the panel can reveal. hiddenRows reports them in this order, so a result equal
    // to Rows means all of them stayed hidden.
    const QStringList Rows{"TitleButton_7", "label_14",   "ReUntil",    "ReUntil_2",
                           "ReUntil_3",     "textEdit_2", "textEdit_3", "textEdit_4"};
    // The three exclusive check boxes the reported meaning chooses between. tickedBoxes reads them
    // in this order.
    const QStringList Boxes{"ReUntil", "ReUntil_2", "ReUntil_3"};
    const QString DesignerTitle = QStringLiteral("选择接收器上的LED指示灯所传达的信息");
    const QString DesignerText =
        QStringLiteral("远距离模式（远距离模式下，距离会更远抗干扰能力更强，相应工作电流会加大，使用时间减少）");
    // Sentinel for the data table: when a row's adveanced column equals it, no "Adveanced" key is
    // written for the device's model.
    const QString Missing = QStringLiteral("<missing>");

    // The record arrives on the library's thread and waits for the panel, as the device link sends it.
    void meaningFromTheLibrary(int meaning)
    {
        // Only the meaning byte of the shared record changes. An int such as 255 still fits the
        // uint8_t unchanged.
        EditDongleRGB([meaning](DongleRGB& record) { record.meaning = uint8_t(meaning); });
        // The buffer's address is emitted, so the slot reads the record that was just edited.
        LibraryThread::run([] { PostMsg::Instance()->EmitRGBValue(&DongleRGBBuffer); });
    }

    // Returns the names in Rows that are hidden, in Rows order. isHidden reflects each widget's
    // own hide flag, so it works while the panel itself is never shown.
    QStringList hiddenRows(const LedInfo& panel)
    {
        QStringList hidden;
        for (const QString& name : Rows) {
            if (DialogProbe::child<QWidget>(&panel, name)->isHidden())
                hidden << name;
        }
        return hidden;
    }

    // Returns the ticked names among Boxes. Because the boxes are exclusive, every test expects at
    // most one.
    QStringList tickedBoxes(const LedInfo& panel)
    {
        QStringList ticked;
        for (const QString& name : Boxes) {
            if (DialogProbe::child<QCheckBox>(&panel, name)->isChecked())
                ticked << name;
        }
        return ticked;
    }
} // namespace

// Each private slot is a Qt Test function. init runs before every one of them, so the globals each
// test sets do not carry over.
class TestLedInfo : public QObject
{
    Q_OBJECT

private slots:
    // Done once for the whole suite. init only clears process state and the simulator's records
    // between tests.
    void initTestCase()
    {
        LanguageLoader().LoadLanguageFiles();
        HIDUsbSim::resetEmpty();
    }
    void init()
    {
        ResetProcessState();
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }

    // Shared expectations for every row: reporting a meaning never calls the device, and the panel
    // starts with every row hidden and ReUntil ticked.
    void reportedMeaning_data()
    {
        QTest::addColumn<int>("meaning");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wired");
        QTest::addColumn<int>("driveIndex");
        QTest::addColumn<QString>("adveanced"); // of the device's model; Missing: no key
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<QString>("ticked");
        // In this table the rows are revealed only with mode 1, not wired, and a list whose second
        // item is 1 or 2. The "x" and "-1" first items show that the first item does not matter.
        // Meanings 1 to 3 tick ReUntil, ReUntil_2 and ReUntil_3.
        QTest::newRow("2, 4 kHz receiver") << 2 << 1 << false << 0 << "x,1" << true << "ReUntil_2";
        QTest::newRow("1") << 1 << 1 << false << 0 << "x,1" << true << "ReUntil";
        QTest::newRow("3") << 3 << 1 << false << 0 << "x,1" << true << "ReUntil_3";
        // Meanings outside 1 to 3 still reveal the rows under the same conditions, but they leave
        // the starting tick on ReUntil.
        QTest::newRow("0 shows the rows, keeps the tick") << 0 << 1 << false << 0 << "x,1" << true << "ReUntil";
        QTest::newRow("4 shows the rows, keeps the tick") << 4 << 1 << false << 0 << "x,1" << true << "ReUntil";
        QTest::newRow("255 keeps the tick") << 255 << 1 << false << 0 << "x,1" << true << "ReUntil";
        QTest::newRow("long range -1 does not matter") << 3 << 1 << false << 0 << "-1,2" << true << "ReUntil_3";
        QTest::newRow("second model's list") << 2 << 1 << false << 1 << "0,1" << true << "ReUntil_2";
        // Being wired hides the rows even with a list that would reveal them otherwise.
        QTest::newRow("wired") << 2 << 1 << true << 0 << "x,1" << false << "ReUntil";
        QTest::newRow("mode 0, 1 kHz") << 2 << 0 << false << 0 << "x,1" << false << "ReUntil";
        QTest::newRow("mode 4, 2 kHz") << 2 << 4 << false << 0 << "x,1" << false << "ReUntil";
        QTest::newRow("mode 5, 8 kHz") << 2 << 5 << false << 0 << "x,1" << false << "ReUntil";
        // A second item of -1, or a list with only one item, keeps the rows hidden.
        QTest::newRow("item 1 -1") << 2 << 1 << false << 0 << "1,-1" << false << "ReUntil";
        QTest::newRow("one-item list") << 2 << 1 << false << 0 << "1" << false << "ReUntil";
        QTest::newRow("no Adveanced key") << 2 << 1 << false << 0 << Missing << false << "ReUntil";
        QTest::newRow("other model's list") << 2 << 1 << false << 1 << Missing << false << "ReUntil";
    }
    // The rows start hidden and ReUntil ticked, so the table sees what the slot reveals and moves.
    void reportedMeaning()
    {
        QFETCH(int, meaning);
        QFETCH(int, mode);
        QFETCH(bool, wired);
        QFETCH(int, driveIndex);
        QFETCH(QString, adveanced);
        QFETCH(bool, revealed);
        QFETCH(QString, ticked);
        // Two models are registered, and driveIndex chooses which of them the current device uses.
        CatalogueText text = CatalogueText::models({0x11, 0x12});
        // The other model always shows its rows, so reading the wrong group would show up.
        text.drive(driveIndex == 0 ? 2 : 1, "Adveanced", "1,1");
        // drive takes a 1-based position, so driveIndex 0 writes model 1. When the key is missing,
        // only the other model carries the "1,1" list.
        if (adveanced != Missing)
            text.drive(driveIndex + 1, "Adveanced", adveanced);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(text));
        DeviceAllInfo device;
        device.mode = uint8_t(mode);
        device.wired = wired;
        device.driveIndex = driveIndex;
        SetCurrentDeviceInfo(device);

        // Declared after the fixture and the device, so the panel is destroyed before them at
        // scope exit.
        LedInfo panel(nullptr);
        for (const QString& name : Rows)
            DialogProbe::child<QWidget>(&panel, name)->hide();
        DialogProbe::child<QCheckBox>(&panel, "ReUntil")->setChecked(true);
        meaningFromTheLibrary(meaning);

        QCOMPARE(hiddenRows(panel), revealed ? QStringList{} : Rows);
        QCOMPARE(tickedBoxes(panel), QStringList{ticked});
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // A second report moves the tick and never clears it.
    void laterReportsMoveTheTick()
    {
        // Model 0x11 with list "1,2" and mode 1, the same conditions under which the table reveals
        // the rows.
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({0x11}).drive(1, "Adveanced", "1,2")));
        DeviceAllInfo device;
        device.mode = 1;
        SetCurrentDeviceInfo(device);
        LedInfo panel(nullptr);
        meaningFromTheLibrary(3);
        QCOMPARE(tickedBoxes(panel), QStringList{"ReUntil_3"});
        meaningFromTheLibrary(1);
        QCOMPARE(tickedBoxes(panel), QStringList{"ReUntil"});
        // 0 is not one of the three choices, so the tick stays where meaning 1 put it.
        meaningFromTheLibrary(0);
        QCOMPARE(tickedBoxes(panel), QStringList{"ReUntil"});
    }

    // The boxes are exclusive and connected to nothing: a tick by hand sends and emits nothing.
    void tickByHandSendsNothing()
    {
        LedInfo panel(nullptr);
        HubLog hub;
        int checks = 0;
        connect(PostMsg::Instance(), &PostMsg::SigButtonCheck, &panel, [&checks] { ++checks; });
        // Calls made while the panel was built are cleared, so only the clicks are counted.
        HIDUsbSim::clearCalls();
        // This order moves the tick from each box to the next and back to ReUntil, which shows the
        // exclusivity.
        for (const QString& name : QStringList{"ReUntil_3", "ReUntil", "ReUntil_2"}) {
            DialogProbe::child<QCheckBox>(&panel, name)->click();
            QCOMPARE(tickedBoxes(panel), QStringList{name});
        }
        // Flushes queued events, so a deferred send or signal would be counted before the checks
        // run.
        QCoreApplication::processEvents();
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QCOMPARE(HIDUsbSim::sentRecords().size(), 0);
        QCOMPARE(hub.entries(), QStringList{});
        QCOMPARE(checks, 0);
    }

    // Close tells the hub first, while the panel is still shown, then hides it; the object lives on.
    void closeEmitsButtonCheckFirst()
    {
        LedInfo panel(nullptr);
        panel.show();
        // Waiting for exposure means isVisible really reflects an on-screen window when the signal
        // arrives.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QList<bool> shownAtSignal;
        // The lambda records the visibility at each emission. A single true entry means one
        // emission, made before the hide.
        connect(PostMsg::Instance(), &PostMsg::SigButtonCheck, &panel, [&] { shownAtSignal << panel.isVisible(); });
        QTest::mouseClick(DialogProbe::child<QToolButton>(&panel, "CloseButton"), Qt::LeftButton);
        QCOMPARE(shownAtSignal, QList<bool>{true});
        QVERIFY(!panel.isVisible());
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void designerTextsStay_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("simplified Chinese") << 1;
        QTest::newRow("Japanese") << 5;
    }
    // No language row is ever applied: a language change leaves the designer's texts.
    void designerTextsStay()
    {
        QFETCH(int, language);
        // The global language and the signal's argument match, as they would after a real language
        // change.
        CurrentLanguage = language;
        LedInfo panel(nullptr);
        PostMsg::Instance()->EmitAllLanguage(language);
        QCOMPARE(DialogProbe::child<QLabel>(&panel, "label_14")->text(), DesignerTitle);
        for (const char* name : {"textEdit_2", "textEdit_3", "textEdit_4"})
            QCOMPARE(DialogProbe::child<QTextEdit>(&panel, name)->toPlainText(), DesignerText);
    }

    // The settings page holds one of each panel, hidden and without a parent, for its own lifetime; the
    // LED panel follows the receiver's report beside the page.
    void settingsPageHoldsThePanels()
    {
        // Lists the class names of top-level widgets among the four panel classes, adding "shown"
        // for any that is not hidden. Sorting removes any dependence on the application's window
        // order.
        const auto held = [] {
            QStringList names;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                const QString name = window->metaObject()->className();
                if (QStringList{"LedInfo", "InputPicA", "InputPicB", "LightModeSet"}.contains(name)) {
                    names << name;
                    if (!window->isHidden())
                        names << QStringLiteral("shown");
                }
            }
            names.sort();
            return names;
        };
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({0x11}).drive(1, "Adveanced", "1,2")));
        DeviceAllInfo device;
        device.mode = 1;
        SetCurrentDeviceInfo(device);
        auto page = std::make_unique<FormSetting>(nullptr);
        // One of each class is present, and no "shown" entry appears, so all four are hidden.
        QCOMPARE(held(), (QStringList{"InputPicA", "InputPicB", "LedInfo", "LightModeSet"}));
        LedInfo* panel = nullptr;
        // The LED panel has no parent, so it is found among the top-level windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<LedInfo*>(window))
                panel = found;
        }
        QVERIFY(panel);
        // The report reaches the page's panel even though that panel stays hidden.
        meaningFromTheLibrary(3);
        QCOMPARE(tickedBoxes(*panel), QStringList{"ReUntil_3"});
        QVERIFY(panel->isHidden());
        // Destroying the page removes all four windows, so their lifetime ends with the page.
        page.reset();
        QCOMPARE(held(), QStringList{});
    }

    // Flags without the bypass hint (keyboard focus on X11), and the sheets in the label colour.
    void look()
    {
        CatalogueFixture catalogue;
        // The "LabelColor" value "1,2,3" appears verbatim inside each sheet checked below.
        QVERIFY(catalogue.load(CatalogueText::models({0x11}).option("LabelColor", "1,2,3")));
        LedInfo panel(nullptr);
        const Qt::WindowFlags flags = panel.windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::BypassWindowManagerHint));
        // picturePath is the application directory plus the settings picture folder. The check box
        // images below are built from it.
        QCOMPARE(panel.picturePath, QCoreApplication::applicationDirPath() + "/Picture/FormSetting/");
        QCOMPARE(DialogProbe::child<QLabel>(&panel, "label_14")->styleSheet(),
                 QStringLiteral("QLabel{color: rgb(1,2,3;);}"));
        QCOMPARE(DialogProbe::child<QCheckBox>(&panel, "ReUntil_2")->styleSheet(),
                 "QCheckBox{color: rgb(1,2,3;);}QCheckBox:indicator::checked {image: url(" + panel.picturePath
                     + "CheckBoxCheck.png);}QCheckBox::indicator::unchecked {image: url(" + panel.picturePath
                     + "CheckBox2.png);}");
        QCOMPARE(DialogProbe::child<QTextEdit>(&panel, "textEdit_4")->styleSheet(),
                 QStringLiteral("#textEdit_4{border: transparent;background-color: transparent;color: rgb(1,2,3;);}"));
    }
};

VVM_TEST_MAIN(TestLedInfo)
#include "TestLedInfo.moc"
