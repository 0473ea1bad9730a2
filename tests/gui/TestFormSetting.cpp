/*
 * Drives the settings page through language passes, the device link's signals sent through
 * PostMsg, catalogue defaults and screen DPI, then reads back widget texts, positions and
 * visibility. Most tests build a new page in `page` so that state left by earlier signals does not
 * carry over, while init clears the process state and the HubLog of AllLanguage and LanguageSameA
 * broadcasts. rows() turns the two advanced groups and the contents geometry into a short code
 * such as "L-710", so a whole signal sequence is checked by comparing one string. Several tests
 * change shared globals such as FormSettingTexts, NetTexts, CurrentLanguage or the DPI override,
 * and put back the ones later tests read.
 */
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/ScreenDpi.h"
#include "settings/FormSetting.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/HubLog.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace
{
    // Widgets of the long-range group; rows() counts how many of them are not hidden to mark the
    // group "L", "-" or "?".
    const QStringList LongRangeRows{"TitleButton_6", "label_11", "checkBox_2", "textEdit"};
    // Widgets of the LED group, which rows() marks "E" when all eight show.
    const QStringList LedRows{"TitleButton_7", "label_14",   "ReUntil",    "ReUntil_2",
                              "ReUntil_3",     "textEdit_2", "textEdit_3", "textEdit_4"};

    // A language row whose item k reads "t<k>".
    QStringList numberedRow(int items)
    {
        QStringList row;
        // numberedRow(3) gives "t0", "t1", "t2", so a test can tell which item index reached which
        // widget.
        for (int k = 0; k < items; ++k)
            row << QStringLiteral("t%1").arg(k);
        return row;
    }

    // A press that reaches a widget's parent when the widget passes it on.
    class PressCounter : public QWidget
    {
    public:
        // Counts presses that reached this widget; pressStaysOnThePage expects it to stay 0.
        int presses = 0;

    protected:
        // Only counts the press; the widget does nothing else with it.
        void mousePressEvent(QMouseEvent*) override
        {
            ++presses;
        }
    };
} // namespace

// The settings page as the host and the device link see it: its texts, the advanced rows each device
// shows, the page's two layouts, the language pass and scrolling.
class TestFormSetting : public QObject
{
    Q_OBJECT

private:
    // The page under test; most tests replace it, which destroys the previous one.
    std::unique_ptr<FormSetting> page;
    // Records the hub's broadcasts; init empties it so each test sees only its own entries.
    std::unique_ptr<HubLog> hubEvents;

    template <typename T> T* child(const char* name)
    {
        // Looks a child up by its designer object name, so the tests can address widgets the page
        // does not expose.
        return DialogProbe::child<T>(page.get(), QString::fromLatin1(name));
    }

    // "L" when the long-range rows show, "E" when the LED rows do, "-" for a hidden group, "?" for a group
    // shown in part; then the contents height, and "?" when the page-bottom buttons are not where it puts them.
    QString rows()
    {
        // The marker when every named widget shows, "-" when none does, "?" otherwise: two of the
        // four long-range rows shown gives "?".
        const auto group = [this](const QStringList& names, const char* shown) {
            int visible = 0;
            for (const QString& name : names)
                visible += DialogProbe::child<QWidget>(page.get(), name)->isHidden() ? 0 : 1;
            return visible == names.size() ? QString::fromLatin1(shown)
                   : visible == 0          ? QStringLiteral("-")
                                           : QStringLiteral("?");
        };
        auto* contents = child<QWidget>("scrollAreaWidgetContents");
        // The layout fixes the contents height: 710 for the short layout and 860 once the LED rows
        // show, as the expected codes in advancedRows read.
        const int height = contents->minimumHeight();
        // Both buttons sit 170 pixels lower in the 860 layout than in the 710 one, and the
        // contents must be fixed at 880 wide and at its own height.
        const bool placed = contents->maximumHeight() == height && contents->minimumWidth() == 880
                            && contents->maximumWidth() == 880
                            && child<QPushButton>("pushButton_3")->pos() == QPoint(610, height == 860 ? 790 : 620)
                            && child<QPushButton>("pushButton_4")->pos() == QPoint(490, height == 860 ? 810 : 640);
        // Long-range rows shown, LED rows hidden, height 710 and the buttons in place give
        // "L-710".
        return group(LongRangeRows, "L") + group(LedRows, "E") + QString::number(height) + (placed ? "" : "?");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The language files are loaded once; every test's language pass reads the tables they
        // fill.
        LanguageLoader().LoadLanguageFiles();
        // One company row, read by language: English maker, Chinese maker, Chinese link, English
        // link.
        NetTexts = {{"Maker", "MakerCn", "https://maker.example/cn", "https://maker.example/en"}};
        page = std::make_unique<FormSetting>(nullptr);
        // Listens for the two broadcasts a language choice sends out.
        hubEvents = std::make_unique<HubLog>(QStringList{"AllLanguage", "LanguageSameA"});
    }
    void cleanupTestCase()
    {
        page.reset();
    }
    void init()
    {
        // Clears the process-wide state before each test, so one test's device or language choice
        // does not leak into the next.
        ResetProcessState();
        hubEvents->clear();
    }

    void languageChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("English") << 0;
        QTest::newRow("Traditional Chinese") << 2;
    }
    void languageChoice()
    {
        QFETCH(int, index);
        // Starting from 5, which is neither data index, proves the choice changed the language.
        CurrentLanguage = 5;
        // Emitting activated stands in for the user's pick; it must be stored as text in MacroIni,
        // set CurrentLanguage and broadcast both signals in that order.
        emit child<QComboBox>("comboBox")->activated(index);
        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QString::number(index));
        QCOMPARE(CurrentLanguage.load(), index);
        QCOMPARE(hubEvents->entries(),
                 (QStringList{QString("AllLanguage(%1)").arg(index), QString("LanguageSameA(%1)").arg(index)}));
        // Back to English with a full pass, so later tests start from English texts.
        CurrentLanguage = 0;
        emit PostMsg::Instance()->SigAllLanguage(0);
    }

    void otherListFollowsWithoutAnotherChange_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("shown");
        QTest::newRow("the one item") << 0 << 0;
        QTest::newRow("an item the list lacks") << 3 << -1;
    }
    void otherListFollowsWithoutAnotherChange()
    {
        QFETCH(int, index);
        QFETCH(int, shown);
        // A marker value: it must survive, which shows that following the other list stores
        // nothing.
        MacroIni::Instance()->SetValue("Language", "Language", "9");
        // The box starts away from the target index, so following it is a visible change.
        child<QComboBox>("comboBox")->setCurrentIndex(index == 0 ? -1 : 0);
        emit PostMsg::Instance()->SigLanguageSameB(index);
        // For index 3, an item the box does not have, the box ends with no item selected (-1).
        QCOMPARE(child<QComboBox>("comboBox")->currentIndex(), shown);
        // Following the other list sends no broadcast of its own.
        QVERIFY(hubEvents->entries().isEmpty());
        QCOMPARE(MacroIni::Instance()->GetValue("Language", "Language"), QStringLiteral("9"));
        child<QComboBox>("comboBox")->setCurrentIndex(0);
    }

    void companyTextsByLanguage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("link");
        // Languages 1 and 2 take the Chinese maker and link; 0 and 3 take the English ones.
        QTest::newRow("English") << 0 << "Maker"
                                 << "https://maker.example/en";
        QTest::newRow("Simplified Chinese") << 1 << "MakerCn"
                                            << "https://maker.example/cn";
        QTest::newRow("Traditional Chinese") << 2 << "MakerCn"
                                             << "https://maker.example/cn";
        QTest::newRow("Korean") << 3 << "Maker"
                                << "https://maker.example/en";
    }
    void companyTextsByLanguage()
    {
        QFETCH(int, index);
        QFETCH(QString, maker);
        QFETCH(QString, link);
        emit PostMsg::Instance()->SigAllLanguage(index);
        // pushButton_4 carries the maker's name, pushButton_3 its link.
        QCOMPARE(child<QPushButton>("pushButton_4")->text(), maker);
        QCOMPARE(child<QPushButton>("pushButton_3")->text(), link);
        emit PostMsg::Instance()->SigAllLanguage(0);
    }

    void versionLabels_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("emptied");
        // SigSetver with index 6 empties both version labels; indexes 4 and 0 leave them.
        QTest::newRow("tile click empties them") << 6 << true;
        QTest::newRow("wait dialog's step leaves them") << 4 << false;
        QTest::newRow("version event leaves them") << 0 << false;
    }
    void versionLabels()
    {
        QFETCH(int, index);
        QFETCH(bool, emptied);
        // A version event shows the current device's texts again: an online receiver's here.
        DeviceAllInfo receiver;
        // An online receiver with both versions, so a version event that shows the device's texts
        // again brings back the same values.
        receiver.online = true;
        receiver.mode = 1;
        receiver.version = "v1.5";
        receiver.firmwareVersion = "v2.0";
        SetCurrentDeviceInfo(receiver);
        // No bin folder: the update check stays out of this.
        SetFirmwareFolder(QDir::temp().filePath("no-such-folder-for-versionLabels"));
        // Sets the receiver's version label; the mouse's label_7 is set by hand.
        emit PostMsg::Instance()->SigLabelTextB("v1.5", "false");
        child<QLabel>("label_7")->setText("v2.0");
        QCOMPARE(child<QLabel>("label_5")->text(), QString("v1.5"));
        emit PostMsg::Instance()->SigSetver(index);
        // Device and folder are reset before the checks, so the labels show only what SigSetver
        // left.
        SetFirmwareFolder(QString());
        SetCurrentDeviceInfo(DeviceAllInfo());
        QCOMPARE(child<QLabel>("label_5")->text().isEmpty(), emptied);
        QCOMPARE(child<QLabel>("label_7")->text().isEmpty(), emptied);
    }

    // What the constructor leaves before any device record: the lower rows in place, both advanced
    // groups hidden in the short layout, the update marks hidden, the timers made but stopped.
    void constructed()
    {
        // A page local to this test; the timer globals point at this page's timers, as their
        // parent shows.
        FormSetting fresh(nullptr);
        const auto at = [&fresh](const char* name) {
            return DialogProbe::child<QWidget>(&fresh, QString::fromLatin1(name))->pos();
        };
        // Designer places of the lower rows in the short layout, before any device record moves
        // them.
        QCOMPARE(at("TitleButton_5"), QPoint(40, 430));
        QCOMPARE(at("checkBox"), QPoint(40, 460));
        QCOMPARE(at("label_9"), QPoint(70, 423));
        QCOMPARE(at("ReUntil_3"), QPoint(70, 740));
        QCOMPARE(at("textEdit_4"), QPoint(90, 740));
        for (const char* hidden : {"NewLabel", "Receive_2", "toolButton_2", "toolButton_3"})
            QVERIFY2(DialogProbe::child<QWidget>(&fresh, hidden)->isHidden(), hidden);
        QCOMPARE(DialogProbe::child<QScrollArea>(&fresh, "scrollArea")->frameShape(), QFrame::NoFrame);
        // The constructor creates both timers with a one second interval but does not start them.
        QVERIFY(DongleCheckTimer && MouseCheckTimer);
        QCOMPARE(DongleCheckTimer->parent(), &fresh);
        QCOMPARE(DongleCheckTimer->interval(), 1000);
        QCOMPARE(MouseCheckTimer->interval(), 1000);
        QVERIFY(!DongleCheckTimer->isActive() && !MouseCheckTimer->isActive());
    }

    // The stored start-up choice, not the desktop's entry, decides the box.
    void startUpBoxFromMacroIni_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("on") << "1" << true;
        QTest::newRow("off") << "0" << false;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("other number") << "2" << false;
        QTest::newRow("no number") << "yes" << false;
    }
    void startUpBoxFromMacroIni()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        // Written before the page is built, since the constructor reads it; only "1" checks the
        // box.
        MacroIni::Instance()->SetValue("AutoStart", "Enable", stored);
        FormSetting fresh(nullptr);
        QCOMPARE(DialogProbe::child<QCheckBox>(&fresh, "checkBox")->isChecked(), checked);
    }

    // The advanced rows over the model's Adveanced defaults and the connection, after each sequence of the
    // device link's signals; each sequence starts on a new page.
    void advancedRows_data()
    {
        QTest::addColumn<QString>("adveanced");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wired");
        // One entry per sequence: Form | Form RGB | Form RGB Form | FormB | Form RGB FormB | Form RGB FormReset
        QTest::addColumn<QStringList>("expected");
        // Both groups hidden and the short layout after every sequence.
        const QStringList none{"--710", "--710", "--710", "--710", "--710", "--710"};
        // Long-range rows show except after FormB alone and after FormReset.
        const QStringList longRangeOnly{"L-710", "L-710", "L-710", "--710", "L-710", "--710"};
        QTest::newRow("neither, cable") << "-1,-1" << 2 << true << none;
        QTest::newRow("neither, 4 kHz") << "-1,-1" << 1 << false << none;
        QTest::newRow("neither, 1 kHz") << "-1,-1" << 0 << false << none;
        // A cable connection shows neither group even when the model has both features.
        QTest::newRow("long range, cable") << "1,-1" << 2 << true << none;
        QTest::newRow("long range, 4 kHz") << "1,-1" << 1 << false << longRangeOnly;
        QTest::newRow("long range, 1 kHz") << "1,-1" << 0 << false << longRangeOnly;
        QTest::newRow("both, cable") << "0,2" << 2 << true << none;
        // The LED rows a report showed stay through the record's SigForm and SigFormB that follow it.
        QTest::newRow("both, 4 kHz") << "0,2" << 1 << false
                                     << QStringList{"L-710", "LE860", "LE860", "--710", "LE860", "--710"};
        // On 1 kHz (mode 0) the LED rows never show, even when the model has them.
        QTest::newRow("both, 1 kHz") << "0,2" << 0 << false << longRangeOnly;
        // A missing item is no such feature.
        QTest::newRow("long range item only, 4 kHz") << "0" << 1 << false << longRangeOnly;
        // An empty Adveanced value reads like "-1,-1".
        QTest::newRow("empty Adveanced, 4 kHz") << "" << 1 << false << none;
    }
    void advancedRows()
    {
        QFETCH(QString, adveanced);
        QFETCH(int, mode);
        QFETCH(bool, wired);
        QFETCH(QStringList, expected);
        CatalogueFixture catalogue;
        // One model, id 0x11, whose drive value Adveanced is the row's string.
        QVERIFY(catalogue.load(CatalogueText::models({0x11}).drive(1, "Adveanced", adveanced)));
        DeviceAllInfo info;
        info.mode = uint8_t(mode);
        info.wired = wired;
        info.driveIndex = 0;
        SetCurrentDeviceInfo(info);
        EditDongleRGB([](DongleRGB& rgb) { rgb.meaning = 2; });

        const QStringList sequences{"Form",  "Form RGB",       "Form RGB Form",
                                    "FormB", "Form RGB FormB", "Form RGB FormReset"};
        QStringList seen;
        PostMsg* hub = PostMsg::Instance();
        for (const QString& sequence : sequences) {
            // A new page for each sequence, so visibility from one sequence cannot carry into the
            // next.
            page = std::make_unique<FormSetting>(nullptr);
            for (const QString& step : sequence.split(' ')) {
                // Form, RGB and FormReset are emitted from LibraryThread, as the device library
                // would; FormB is emitted on the test thread.
                if (step == "Form")
                    LibraryThread::run([hub] { hub->EmitForm(); });
                else if (step == "RGB")
                    LibraryThread::run([hub] { hub->EmitRGBValue(&DongleRGBBuffer); });
                else if (step == "FormReset")
                    LibraryThread::run([hub] { hub->EmitFormReset(); });
                else
                    hub->EmitFormB();
            }
            // Only the state after the whole sequence is recorded.
            seen << rows();
        }
        QCOMPARE(seen, expected);
    }

    // SigFormB never shows the long-range rows, and leaves them as they were while the model has long range.
    void formBKeepsLongRange()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(CatalogueText::models({0x11}).drive(1, "Adveanced", "1,-1")));
        DeviceAllInfo info;
        info.mode = 1;
        SetCurrentDeviceInfo(info);
        page = std::make_unique<FormSetting>(nullptr);
        // A long-range report with the mode off shows the long-range rows with their box
        // unchecked.
        LibraryThread::run([] { PostMsg::Instance()->EmitLongRangeMode(false); });
        QCOMPARE(rows(), QStringLiteral("L-710"));
        // FormB must leave both the rows and the unchecked box as they were.
        PostMsg::Instance()->EmitFormB();
        QCOMPARE(rows(), QStringLiteral("L-710"));
        QVERIFY(!child<QCheckBox>("checkBox_2")->isChecked());
    }

    // Where the version values stand for each language, and the update button's font.
    void versionPlaces_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("receiverValue");
        QTest::addColumn<QPoint>("updateButton");
        QTest::addColumn<QPoint>("mouseValue");
        QTest::addColumn<qreal>("updatePoints");
        // The receiver and mouse values share an x and move together; only language 7 raises the
        // update button to y 155.
        QTest::newRow("0") << 0 << QPoint(200, 155) << QPoint(280, 170) << QPoint(200, 185) << 10.0;
        QTest::newRow("1") << 1 << QPoint(150, 155) << QPoint(280, 170) << QPoint(150, 185) << 10.0;
        QTest::newRow("2") << 2 << QPoint(150, 155) << QPoint(330, 170) << QPoint(150, 185) << 10.0;
        QTest::newRow("3") << 3 << QPoint(170, 155) << QPoint(280, 170) << QPoint(170, 185) << 10.0;
        QTest::newRow("4") << 4 << QPoint(280, 155) << QPoint(330, 170) << QPoint(280, 185) << 10.0;
        // Left where language 4 put it.
        QTest::newRow("5") << 5 << QPoint(280, 155) << QPoint(330, 170) << QPoint(280, 185) << 7.0;
        QTest::newRow("7, any other") << 7 << QPoint(235, 155) << QPoint(285, 155) << QPoint(235, 185) << 10.0;
    }
    void versionPlaces()
    {
        QFETCH(int, index);
        QFETCH(QPoint, receiverValue);
        QFETCH(QPoint, updateButton);
        QFETCH(QPoint, mouseValue);
        QFETCH(qreal, updatePoints);
        // At 96 dpi the scale is 1, so a designer size of 10 pt stays 10.
        setLogicalDpiXOverride(96);
        page = std::make_unique<FormSetting>(nullptr);
        // Language 4 runs first, so the language 5 row checks what a pass keeps from the one
        // before.
        emit PostMsg::Instance()->SigAllLanguage(4);
        emit PostMsg::Instance()->SigAllLanguage(index);
        QCOMPARE(child<QLabel>("label_5")->pos(), receiverValue);
        QCOMPARE(child<QToolButton>("Receive_2")->pos(), updateButton);
        QCOMPARE(child<QLabel>("label_7")->pos(), mouseValue);
        QCOMPARE(child<QToolButton>("toolButton_2")->pos(), QPoint(460, 160));
        QCOMPARE(child<QToolButton>("toolButton_3")->pos(), QPoint(460, 190));
        QCOMPARE(child<QToolButton>("Receive_2")->font().pointSizeF(), updatePoints);
    }

    // The constructor's own pass keeps the designer size; every later pass scales it to the screen.
    void updateFontScaledFromTheSecondPass()
    {
        // At 192 dpi a later pass halves the size: 10 pt becomes 5, and language 5's 7 pt becomes
        // 3.5.
        setLogicalDpiXOverride(192);
        page = std::make_unique<FormSetting>(nullptr);
        QCOMPARE(child<QToolButton>("Receive_2")->font().pointSizeF(), 10.0);
        emit PostMsg::Instance()->SigAllLanguage(0);
        QCOMPARE(child<QToolButton>("Receive_2")->font().pointSizeF(), 5.0);
        emit PostMsg::Instance()->SigAllLanguage(5);
        QCOMPARE(child<QToolButton>("Receive_2")->font().pointSizeF(), 3.5);
        // Clears the override so later pages use the real screen.
        setLogicalDpiXOverride(0);
    }

    // Each item of the row goes to its widget or text; "1.2" shows as "1.3" however often the pass runs.
    void languageTexts()
    {
        // The real table, put back at the end.
        const LanguageTable saved = FormSettingTexts;
        QStringList row = numberedRow(41);
        // Every "1.2" in item 0 must read "1.3"; the text shown after the first pass holds no
        // "1.2", so the second and third passes must leave it unchanged.
        row[0] = QStringLiteral("Driver version: v1.2.1.2 (1.20)");
        FormSettingTexts = {row};
        page = std::make_unique<FormSetting>(nullptr);
        for (int pass = 0; pass < 3; ++pass) {
            emit PostMsg::Instance()->SigAllLanguage(0);
            QCOMPARE(child<QLabel>("label")->text(), QStringLiteral("Driver version: v1.3.1.3 (1.30)"));
        }
        // Pairs of label and item index; the indexes are not in widget order, e.g. label_12 reads
        // item 39.
        const QList<QPair<const char*, int>> labels{
            {"label_2", 1},   {"label_3", 2},   {"label_4", 3},   {"label_6", 4},   {"label_8", 5},  {"label_9", 9},
            {"label_10", 10}, {"label_11", 12}, {"label_12", 39}, {"label_13", 40}, {"label_14", 19}};
        for (const auto& [name, item] : labels)
            QCOMPARE(child<QLabel>(name)->text(), QStringLiteral("t%1").arg(item));
        QCOMPARE(child<QPushButton>("pushButton_2")->text(), QStringLiteral("t6"));
        QCOMPARE(child<QToolButton>("Receive_2")->text(), QStringLiteral("t7"));
        QCOMPARE(child<QPushButton>("pushButton")->text(), QStringLiteral("t11"));
        QCOMPARE(child<QTextEdit>("textEdit")->toPlainText(), QStringLiteral("t13"));
        QCOMPARE(child<QTextEdit>("NewLabel")->toPlainText(), QStringLiteral("t16"));
        QCOMPARE(child<QTextEdit>("textEdit_2")->toPlainText(), QStringLiteral("t20"));
        QCOMPARE(child<QTextEdit>("textEdit_4")->toPlainText(), QStringLiteral("t22"));
        // Item 14 goes to a global text, not to a widget.
        QCOMPARE(WiredModeText, QStringLiteral("t14"));
        // The language box keeps its single "English" item whatever the row holds.
        QCOMPARE(child<QComboBox>("comboBox")->itemText(0), QStringLiteral("English"));
        QCOMPARE(child<QComboBox>("comboBox")->count(), 1);

        // A short row is never read past its end: what it lacks keeps the text shown.
        FormSettingTexts = {numberedRow(5)};
        // A five-item row: label_6 gets "t4" again, while label_8's "t5", label_13's "t40" and
        // textEdit_3's "t21" stay from the earlier passes.
        emit PostMsg::Instance()->SigAllLanguage(0);
        QCOMPARE(child<QLabel>("label_6")->text(), QStringLiteral("t4"));
        QCOMPARE(child<QLabel>("label_8")->text(), QStringLiteral("t5"));
        QCOMPARE(child<QLabel>("label_13")->text(), QStringLiteral("t40"));
        QCOMPARE(child<QTextEdit>("textEdit_3")->toPlainText(), QStringLiteral("t21"));
        QCOMPARE(WiredModeText, QStringLiteral("t14"));
        FormSettingTexts = saved;
        WiredModeText.clear();
    }

    // A short company row keeps the texts shown.
    void shortCompanyRow()
    {
        const LanguageTable saved = NetTexts;
        // Only the two makers, no links: language 1 sets the maker, and the link button keeps the
        // empty text the new page has.
        NetTexts = {{"Maker", "MakerCn"}};
        page = std::make_unique<FormSetting>(nullptr);
        emit PostMsg::Instance()->SigAllLanguage(1);
        QCOMPARE(child<QPushButton>("pushButton_4")->text(), QStringLiteral("MakerCn"));
        QCOMPARE(child<QPushButton>("pushButton_3")->text(), QString());
        NetTexts = {};
        // With no row at all the maker button keeps "MakerCn" from the pass before.
        emit PostMsg::Instance()->SigAllLanguage(0);
        QCOMPARE(child<QPushButton>("pushButton_4")->text(), QStringLiteral("MakerCn"));
        NetTexts = saved;
    }

    // The driver version follows the scrolled contents, so it stays in the visible corner.
    void versionTextFollowsTheScroll()
    {
        page = std::make_unique<FormSetting>(nullptr);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The label starts at the designer's y of 20; once the bar moves, y is 30 plus the scroll
        // value: 105 gives 135, 0 gives 30.
        QCOMPARE(child<QLabel>("label")->pos(), QPoint(600, 20));
        QScrollBar* bar = child<QScrollArea>("scrollArea")->verticalScrollBar();
        QTRY_COMPARE(bar->maximum(), 105);
        bar->setValue(105);
        QCOMPARE(child<QLabel>("label")->pos(), QPoint(600, 135));
        bar->setValue(0);
        QCOMPARE(child<QLabel>("label")->pos(), QPoint(600, 30));
    }

    // A press on the page stays there: the top window's dragging never starts from this page.
    void pressStaysOnThePage()
    {
        PressCounter host;
        page = std::make_unique<FormSetting>(&host);
        // Presses on the page itself and on one of its labels must not reach the parent.
        QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(child<QLabel>("label_9"), Qt::LeftButton);
        QCOMPARE(host.presses, 0);
        // The page is deleted before the host goes out of scope; otherwise the host would delete
        // its child and the unique_ptr would delete it again.
        page.reset();
    }
};

VVM_TEST_MAIN(TestFormSetting)
#include "TestFormSetting.moc"
