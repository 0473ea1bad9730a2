/*
 * Checks how the sensor page shows device records, the mouse's reports and the factory look
 * without writing anything back. Each test follows the same order: it loads a one-model catalogue
 * through a CatalogueFixture and resets the live mouse and the current device info. It then builds
 * a Sensor page and delivers records or reports, mostly by emitting PostMsg signals from a
 * LibraryThread, and reads the widgets through DialogProbe by object name. Tests share the open
 * LiveMouse and global state the code reads: SensorFilling, SensorApplied, UiMaySend,
 * DpiRangeMode, DpiRangeLows, the current device info and the current data map. Most tests end by
 * asserting that LiveMouse logged no sent map.
 */
#include "HIDUsbSim.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "sensor/Sensor.h"
#include "sensor/SensorDPI.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/HubLog.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace
{
    // Object names of the eight level buttons, indexed by level. checkedLevel, shownLevels and
    // levelButton all read this order, so index i stands for level i.
    const char* const LevelButtons[8] = {"BlueButton",  "BrightRedButton", "RedButton",       "YellowButton",
                                         "GreenButton", "PurpleButton",    "LightBlueButton", "LightYellowButton"};

    // Level i at (i + 2) x 800 DPI: code 16i + 31 on the formula of a sensor without a code table.
    FlashDataMap levelsRecord(int count, int current)
    {
        // Any field not set below keeps the value zeroRecord gives it, so each test sets every
        // byte it checks.
        FlashDataMap record = zeroRecord();
        record.dpiLevelCount = uint8_t(count);
        record.currentDpiLevel = uint8_t(current);
        for (int i = 0; i < 8; ++i) {
            // Worked example: level 3 gets code 16 x 3 + 31 = 79, and the levels test expects its
            // button to read (3 + 2) x 800 = 4000. The last three values are the level's colour:
            // levelColour(i) is expected to read "i,128,255", since 0x80 is 128 and 0xFF is 255.
            const auto code = uint8_t(16 * i + 31);
            record.dpiLevels[i] = DpiLevel{{code, code, 0}, uint8_t(i), 0x80, 0xFF};
        }
        return record;
    }

    // Rate buttons from 125 Hz at index 0 to 8000 Hz at index 6. The rows map record rate codes
    // onto them: 2 is 500 Hz (index 2), 1 is 1000 Hz (3), 16 is 2000 Hz (4), 32 is 4000 Hz (5) and
    // 64 is 8000 Hz (6).
    const char* const RateButtons[7] = {"Button125HZ",  "Button250HZ",  "Button500HZ", "Button1000HZ",
                                        "Button2000HZ", "Button4000HZ", "Button8000HZ"};

    // One model; a null value leaves its key out. The shipped capability file gives the 3395 and the 3950
    // every option and the 3327 none.
    CatalogueText catalogue(const QString& maxGrade, const QString& range, const QString& sensor = "3395")
    {
        // Only model 1 is in the text, and every drive call edits that model. A null QString omits
        // the key, while an empty one, as in the dpiRange rows, writes the key with no value.
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        text.drive(1, "Sensor", sensor).drive(1, "XIn1", "1");
        if (!maxGrade.isNull())
            text.drive(1, "DPIMaxGrade", maxGrade);
        if (!range.isNull())
            text.drive(1, "DPIRange", range);
        return text;
    }
} // namespace

// The sensor page takes device records, reports and the factory look onto its widgets, as the device link
// hands them over from its own threads, and never writes anything back on their account.
class TestSensorFill : public QObject
{
    Q_OBJECT

private:
    LiveMouse mouse;

    // Emits the record from a LibraryThread so that the page receives it as it would from the
    // device link's thread. The lambda captures the record by reference, so the caller's record
    // must live through the run.
    static void deliverRecord(const FlashDataMap& record)
    {
        LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataLightSensor(record); });
    }

    // The live mouse, online, as the selected device of catalogue model 1 on a 4 kHz receiver.
    void resetDevice(uint8_t mode = 1, bool wired = false)
    {
        // Resets the live mouse to its default record, then edits the selected device's info. Mode
        // 1 is the 4 kHz receiver, per the rateLayout rows; they also read 0 as 1 kHz, 4 as 2 kHz,
        // 5 and 3 as 8 kHz, and 2 as 1 kHz.
        mouse.reset();
        EditCurrentDeviceInfo([&](DeviceAllInfo& info) {
            info.driveIndex = 0;
            info.mode = mode;
            info.wired = wired;
        });
    }

    // Looks up a level button on the page by its name in LevelButtons; level must be within 0 to
    // 7.
    static QToolButton* levelButton(const Sensor& page, int level)
    {
        return DialogProbe::child<QToolButton>(&page, LevelButtons[level]);
    }
    // The level-count choice; entry n offers n + 1 levels.
    static QComboBox* levelCombo(const Sensor& page)
    {
        return DialogProbe::child<QComboBox>(&page, "ChooseEvent");
    }
    static QSlider* slider(const Sensor& page)
    {
        return DialogProbe::child<QSlider>(&page, "horizontalSliderC");
    }
    // Returns the first checked level button, or -1 when no button is checked, which the rows use
    // for "nothing selected".
    static int checkedLevel(const Sensor& page)
    {
        for (int i = 0; i < 8; ++i) {
            if (levelButton(page, i)->isChecked())
                return i;
        }
        return -1;
    }
    // Same scan over the seven rate buttons; -1 means that no rate is checked.
    static int checkedRate(const Sensor& page)
    {
        for (int i = 0; i < 7; ++i) {
            if (DialogProbe::child<QToolButton>(&page, RateButtons[i])->isChecked())
                return i;
        }
        return -1;
    }
    // Looks only at indices 4 to 6 (2000, 4000 and 8000 Hz): 'x' when shown and '-' when hidden.
    // For example, "xx-" means 2000 and 4000 Hz are offered.
    static QString fastRatesShown(const Sensor& page)
    {
        QString shown;
        for (int i = 4; i < 7; ++i)
            shown += DialogProbe::child<QToolButton>(&page, RateButtons[i])->isHidden() ? '-' : 'x';
        return shown;
    }
    static QComboBox* modeChoice(const Sensor& page)
    {
        // The sensor-mode choice. Its entry 2 is the Corded row that cordedRowHidden reads from
        // the page's ModelListView.
        return DialogProbe::child<QComboBox>(&page, "ModelChoose");
    }
    static bool cordedRowHidden(const Sensor& page)
    {
        return page.ModelListView->isRowHidden(2);
    }
    // The switch buttons share names across frames, so the lookup is made inside the named frame
    // rather than across the whole page.
    static bool switchOn(const Sensor& page, const char* frame, const char* name)
    {
        return DialogProbe::child<QToolButton>(DialogProbe::child<QWidget>(&page, frame), name)->isChecked();
    }
    // Adds one for each level button that is not hidden, because a bool converts to 0 or 1.
    static int shownLevels(const Sensor& page)
    {
        int shown = 0;
        for (int i = 0; i < 8; ++i)
            shown += !levelButton(page, i)->isHidden();
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The mouse is opened once for the whole case; each test resets it instead of reopening
        // it.
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }

    // Worked rows: DPIMaxGrade "12" still offers only 8 entries, because a record holds eight
    // levels. "0" is taken as 1. A count of 0 or 9, or a current level of 9, leaves the count
    // entry at -1 and checks no level.
    void levels_data()
    {
        QTest::addColumn<QString>("maxGrade"); // the catalogue's DPIMaxGrade
        QTest::addColumn<int>("count");        // record byte 0x01
        QTest::addColumn<int>("current");      // record byte 0x02
        QTest::addColumn<int>("entries");      // level counts offered
        QTest::addColumn<int>("countEntry");   // the level-count entry shown
        QTest::addColumn<int>("shown");        // level buttons shown
        QTest::addColumn<int>("selected");     // the checked level, -1 none
        QTest::newRow("four offered, two in use") << "4" << 2 << 1 << 4 << 1 << 2 << 1;
        QTest::newRow("eight offered, all in use") << "8" << 8 << 7 << 8 << 7 << 8 << 7;
        QTest::newRow("more offered than a record holds") << "12" << 8 << 2 << 8 << 7 << 8 << 2;
        QTest::newRow("no level offered is taken as one") << "0" << 1 << 0 << 1 << 0 << 1 << 0;
        QTest::newRow("no count and a current level past the eight") << "8" << 0 << 9 << 8 << -1 << 8 << -1;
        QTest::newRow("a count past the eight") << "8" << 9 << 8 << 8 << -1 << 8 << -1;
    }
    // The catalogue decides how many levels are offered and read, the record how many are in use and which
    // is current; values outside the eight levels show nothing rather than reach past them.
    void levels()
    {
        QFETCH(QString, maxGrade);
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, entries);
        QFETCH(int, countEntry);
        QFETCH(int, shown);
        QFETCH(int, selected);
        // The fixture is scoped to the test, so each test loads its own catalogue before it builds
        // the page.
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue(maxGrade, "50,26000,50,0x00")));
        resetDevice();
        Sensor page(nullptr);
        auto* editor = DialogProbe::child<SensorDPI>(&page, "frameDpi");
        // Taken before the fill, so rows that select nothing can check that the editor keeps its
        // earlier level.
        const int levelBefore = editor->currentLevel();

        deliverRecord(levelsRecord(count, current));

        QCOMPARE(levelCombo(page)->count(), entries);
        // Entries read "1" to "n", one per level count offered.
        for (int i = 0; i < entries; ++i)
            QCOMPARE(levelCombo(page)->itemText(i), QString::number(i + 1));
        QCOMPARE(levelCombo(page)->currentIndex(), countEntry);
        QCOMPARE(shownLevels(page), shown);
        QCOMPARE(checkedLevel(page), selected);
        QCOMPARE(editor->currentLevel(), selected >= 0 ? selected : levelBefore);
        // Levels beyond those offered must not take the record's value. With 4 entries, level 4
        // must not read "4800".
        for (int i = 0; i < 8; ++i) {
            const QString dpi = QString::number((i + 2) * 800);
            if (i < entries) {
                QCOMPARE(levelButton(page, i)->text(), dpi);
                // Only levels read from the catalogue's count get the record's colour; i, 128 and
                // 255 come straight from levelsRecord.
                QCOMPARE(editor->levelColour(i), QStringLiteral("%1,128,255").arg(i));
            } else {
                QVERIFY(levelButton(page, i)->text() != dpi);
            }
        }
        if (selected >= 0) {
            // The slider and the spin box sit at the selected level's DPI. Selected 1 gives 3 x
            // 800 = 2400.
            QCOMPARE(slider(page)->value(), (selected + 2) * 800);
            QCOMPARE(DialogProbe::child<QSpinBox>(&page, "spinBoxA")->value(), (selected + 2) * 800);
        }
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        // The fill leaves SensorApplied set and SensorFilling cleared; a flag left set here would
        // silence later user changes.
        QVERIFY(SensorApplied);
        QVERIFY(!SensorFilling);
    }

    // A range string holds groups of low, high and step, with a hex mode last. With four segments
    // the lows are 50, 1100, 2200 and 4400, the last high (8000) is the top and the mode is 0x33.
    // With fifteen numbers, the slider and texts stay at 100 to 26000, while the rows expect mode
    // 0x33 and an empty list of lows.
    void dpiRange_data()
    {
        QTest::addColumn<QString>("range"); // null: no DPIRange key
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("lows");
        // Lows of the first fill's range "100,12000,50,12100,26000,100,0x22": two segments
        // starting at 100 and 12100, topping out at 26000 with mode 0x22.
        const QList<int> before{100, 12100};
        QTest::newRow("no key keeps the range") << QString() << 100 << 26000 << 0x22 << before;
        QTest::newRow("a key without a value keeps the range") << "" << 100 << 26000 << 0x22 << before;
        QTest::newRow("one segment") << "50,30000,50,0x00" << 50 << 30000 << 0 << QList<int>{50};
        QTest::newRow("four segments, the last high is the top")
            << "50,1000,50,1100,2000,100,2200,4000,200,4400,8000,400,0x33" << 50 << 8000 << 0x33
            << QList<int>{50, 1100, 2200, 4400};
        QTest::newRow("five segments keep the texts and the slider")
            << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0x33" << 100 << 26000 << 0x33 << QList<int>{};
    }
    // Each fill reads the catalogue's range after the one a first fill left; one that cannot be read
    // changes nothing the editor and the encoder work with.
    void dpiRange()
    {
        QFETCH(QString, range);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, mode);
        QFETCH(QList<int>, lows);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "100,12000,50,12100,26000,100,0x22")));
        resetDevice();
        Sensor page(nullptr);
        // The first fill, on the fixed two-segment range, sets the "before" state that the
        // keep-the-range rows expect.
        deliverRecord(levelsRecord(4, 1));
        // Reloads the catalogue with the row's range, so the second fill below reads it after the
        // first fill's values.
        QVERIFY(fixture.load(catalogue("8", range)));

        deliverRecord(levelsRecord(4, 1));

        QCOMPARE(slider(page)->minimum(), minimum);
        QCOMPARE(slider(page)->maximum(), maximum);
        QCOMPARE(page.DpiMinText, QString::number(minimum));
        QCOMPARE(page.DpiMaxText, QString::number(maximum));
        QCOMPARE(DpiRangeMode, mode);
        QCOMPARE(DpiRangeLows, lows);
        // Level 3's code of 79 reads 4000 in every row, whatever range the catalogue gives.
        QCOMPARE(levelButton(page, 3)->text(), QStringLiteral("4000"));
    }

    // The markers follow x = 27 + 91n at y = 154: level 0 is at 27, level 1 at 118 and level 3 at
    // 300. Level 2 lands at 209, as in factoryLook. An index of 9 or -1 leaves the record's
    // current level 1 in place.
    void levelReport_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QPoint>("marker");
        QTest::newRow("level 4") << 3 << 3 << QPoint(300, 154);
        QTest::newRow("the first level") << 0 << 0 << QPoint(27, 154);
        QTest::newRow("level 10 selects nothing") << 9 << 1 << QPoint(118, 154);
        QTest::newRow("no level") << -1 << 1 << QPoint(118, 154);
    }
    // The mouse switched its level: the page moves its selection and marker there and sends nothing back.
    void levelReport()
    {
        QFETCH(int, index);
        QFETCH(int, selected);
        QFETCH(QPoint, marker);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00")));
        resetDevice();
        Sensor page(nullptr);
        auto* editor = DialogProbe::child<SensorDPI>(&page, "frameDpi");
        // Six levels with level 1 current. Logs are cleared so that only what the report causes is
        // counted.
        deliverRecord(levelsRecord(6, 1));
        LiveMouse::clearLogs();

        LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataDPI(index); });

        QCOMPARE(checkedLevel(page), selected);
        QCOMPARE(editor->currentLevel(), selected);
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_8")->pos(), marker);
        // The slider moves to the selected level's DPI. Level 3 gives 5 x 800 = 4000.
        QCOMPARE(slider(page)->value(), (selected + 2) * 800);
        // UiMaySend is still set after the report, so later user changes are still sent.
        QVERIFY(UiMaySend);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
    }

    // On a cable, or on a receiver of 2 kHz or more at 2000 Hz or faster, the rows expect the
    // choice at entry 2, disabled, with the Corded row shown. Otherwise the record's sensor mode
    // is shown, the choice is enabled and the Corded row is hidden. A 1 kHz receiver keeps the
    // mode even at a fast rate. Model 3327 stays at entry 0, disabled.
    void modeAndRate_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<int>("mode");       // connection mode byte
        QTest::addColumn<int>("rate");       // record byte 0x00
        QTest::addColumn<QString>("sensor"); // 3327: no mode choice
        QTest::addColumn<int>("sensorMode"); // record byte 0x0E
        QTest::addColumn<int>("button");     // the checked rate, -1 none
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("cordedHidden");
        // Wired at code 32 (4000 Hz), the page checks the 1000 Hz button (index 3), not the 4000
        // Hz one.
        QTest::newRow("cable at 4000 Hz shows 1000 Hz and Corded")
            << true << 2 << 32 << "3395" << 1 << 3 << 2 << false << false;
        QTest::newRow("cable at 2000 Hz likewise") << true << 2 << 16 << "3395" << 0 << 3 << 2 << false << false;
        QTest::newRow("cable at 8000 Hz shows it") << true << 2 << 64 << "3395" << 1 << 6 << 2 << false << false;
        QTest::newRow("cable at 500 Hz") << true << 2 << 2 << "3395" << 1 << 2 << 2 << false << false;
        QTest::newRow("4 kHz receiver at 2000 Hz forces Corded")
            << false << 1 << 16 << "3395" << 1 << 4 << 2 << false << false;
        QTest::newRow("4 kHz receiver at 500 Hz shows the mode")
            << false << 1 << 2 << "3395" << 1 << 2 << 1 << true << true;
        QTest::newRow("2 kHz receiver at 2000 Hz") << false << 4 << 16 << "3395" << 0 << 4 << 2 << false << false;
        QTest::newRow("8 kHz receiver at 8000 Hz") << false << 5 << 64 << "3950" << 0 << 6 << 2 << false << false;
        QTest::newRow("8 kHz receiver at 1000 Hz") << false << 5 << 1 << "3950" << 1 << 3 << 1 << true << true;
        QTest::newRow("1 kHz receiver at a fast rate keeps the mode")
            << false << 0 << 16 << "3395" << 1 << 4 << 1 << true << true;
        QTest::newRow("a model without the choice keeps the entry")
            << false << 1 << 2 << "3327" << 1 << 2 << 0 << false << false;
        QTest::newRow("a rate code outside the table checks nothing")
            << false << 0 << 3 << "3395" << 1 << -1 << 1 << true << true;
        // Sensor mode 7 names no entry, so the choice stays at entry 0 while the rate still checks
        // 1000 Hz.
        QTest::newRow("a mode byte naming no entry keeps the entry")
            << false << 0 << 1 << "3395" << 7 << 3 << 0 << true << true;
    }
    // The rate button and the sensor-mode choice a record shows, by connection, rate and sensor.
    void modeAndRate()
    {
        QFETCH(bool, wired);
        QFETCH(int, mode);
        QFETCH(int, rate);
        QFETCH(QString, sensor);
        QFETCH(int, sensorMode);
        QFETCH(int, button);
        QFETCH(int, entry);
        QFETCH(bool, enabled);
        QFETCH(bool, cordedHidden);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00", sensor)));
        // The connection mode and cable flag must be set before the page is built and filled,
        // since the fill reads them.
        resetDevice(uint8_t(mode), wired);
        Sensor page(nullptr);
        FlashDataMap record = levelsRecord(4, 1);
        record.reportRate = uint8_t(rate);
        record.sensorMode = uint8_t(sensorMode);

        deliverRecord(record);

        QCOMPARE(checkedRate(page), button);
        QCOMPARE(modeChoice(page)->currentIndex(), entry);
        QCOMPARE(modeChoice(page)->isEnabled(), enabled);
        QCOMPARE(cordedRowHidden(page), cordedHidden);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
    }

    // Mode 7 is not in the list the rows give, so the page keeps the "xx-" layout of the first
    // fill on the 4 kHz receiver.
    void rateLayout_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fast"); // 2000, 4000, 8000 Hz shown (x) or hidden (-)
        QTest::newRow("1 kHz receiver") << 0 << "---";
        QTest::newRow("2 kHz receiver") << 4 << "x--";
        QTest::newRow("4 kHz receiver") << 1 << "xx-";
        QTest::newRow("8 kHz receiver") << 5 << "xxx";
        QTest::newRow("mode 3 counts as 8 kHz") << 3 << "xxx";
        QTest::newRow("mode 2 counts as 1 kHz") << 2 << "---";
        QTest::newRow("any other mode keeps the layout") << 7 << "xx-";
    }
    // The fast rates a record fill offers follow the connection; each row follows a fill on a 4 kHz receiver.
    void rateLayout()
    {
        QFETCH(int, mode);
        QFETCH(QString, fast);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00")));
        resetDevice(1);
        Sensor page(nullptr);
        // The first fill, on mode 1, lays out the rates. The device mode is then changed and the
        // page filled again, so each row shows how the layout moves from the 4 kHz one.
        deliverRecord(levelsRecord(4, 1));
        EditCurrentDeviceInfo([&](DeviceAllInfo& info) { info.mode = uint8_t(mode); });

        deliverRecord(levelsRecord(4, 1));

        QCOMPARE(fastRatesShown(page), fast);
    }

    // A "report" passes a rate code to EmitUpDataReportRate. A "notice" passes 1 for a fast rate,
    // 0 for 1000 Hz or less, or any other value, which moves nothing; the "a notice of neither"
    // row passes 2. A report on a cable moves only the rate button. Code 3 leaves the 1000 Hz
    // button from the first record checked.
    void rateEvents_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("firstRate"); // the record shown before
        QTest::addColumn<QString>("event"); // a rate report from the mouse, or the rate frame's notice
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("cordedHidden");
        QTest::newRow("report of 2000 Hz on a 4 kHz receiver")
            << false << 1 << 1 << "report" << 16 << 4 << 2 << false << false;
        QTest::newRow("report of 500 Hz after 2000 Hz") << false << 1 << 16 << "report" << 2 << 2 << 1 << true << true;
        QTest::newRow("report of 8000 Hz on a 1 kHz receiver")
            << false << 0 << 1 << "report" << 64 << 6 << 2 << false << false;
        QTest::newRow("a report on a cable moves only the button")
            << true << 2 << 1 << "report" << 32 << 5 << 2 << false << false;
        QTest::newRow("a report of a code outside the table")
            << false << 1 << 1 << "report" << 3 << 3 << 0 << true << true;
        QTest::newRow("notice of a fast rate on a 4 kHz receiver")
            << false << 1 << 1 << "notice" << 1 << 3 << 2 << false << false;
        QTest::newRow("notice of a fast rate on a 1 kHz receiver")
            << false << 0 << 1 << "notice" << 1 << 3 << 0 << true << true;
        QTest::newRow("notice of 1000 Hz or less after a fast rate")
            << false << 1 << 16 << "notice" << 0 << 4 << 1 << true << true;
        QTest::newRow("notice on a cable") << true << 2 << 1 << "notice" << 0 << 3 << 2 << false << false;
        QTest::newRow("a notice of neither") << false << 1 << 16 << "notice" << 2 << 4 << 2 << false << false;
    }
    // After a fill, the mouse's rate reports and the rate frame's notices move the rate and the mode choice;
    // the mode shown is the live record's.
    void rateEvents()
    {
        QFETCH(bool, wired);
        QFETCH(int, mode);
        QFETCH(int, firstRate);
        QFETCH(QString, event);
        QFETCH(int, value);
        QFETCH(int, button);
        QFETCH(int, entry);
        QFETCH(bool, enabled);
        QFETCH(bool, cordedHidden);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00")));
        resetDevice(uint8_t(mode), wired);
        Sensor page(nullptr);
        FlashDataMap record = levelsRecord(4, 1);
        record.reportRate = uint8_t(firstRate);
        // The shown record has sensor mode 0 and the live record is then set to 1. An entry of 1
        // after the event therefore proves the mode came from the live record, not from the one
        // last shown.
        record.sensorMode = 0;
        deliverRecord(record);
        EditCurrentDataMap([](FlashDataMap& live) { live.sensorMode = 1; });

        // Reports come from the device link's thread; the rate frame's notice is emitted directly
        // from the test's own thread.
        if (event == QLatin1String("report"))
            LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataReportRate(value); });
        else
            PostMsg::Instance()->EmitHideModel(value);

        QCOMPARE(checkedRate(page), button);
        QCOMPARE(modeChoice(page)->currentIndex(), entry);
        QCOMPARE(modeChoice(page)->isEnabled(), enabled);
        QCOMPARE(cordedRowHidden(page), cordedHidden);
    }

    // Going by the row names, the time byte counts tens of seconds: 3 is 30 seconds (entry 0), 6
    // is one minute (entry 1), 30 is 5 minutes (entry 3) and 90 is 15 minutes (entry 5). 120, or
    // 20 minutes, has no entry, so the earlier record's entry 3 stays. A lift-off value of 0
    // leaves the LOD choice with no text.
    void options_data()
    {
        QTest::addColumn<int>("lod");         // record byte 0x05
        QTest::addColumn<int>("performance"); // 0x0C
        QTest::addColumn<int>("time");        // 0x0D
        QTest::addColumn<int>("switches");    // 0x0A, 0x09, 0x07 all this
        QTest::addColumn<QString>("lodShown");
        QTest::addColumn<int>("timeEntry");
        QTest::newRow("everything on, 15 minutes") << 2 << 1 << 90 << 1 << "2mm" << 5;
        QTest::newRow("everything off, 30 seconds") << 1 << 0 << 3 << 0 << "1mm" << 0;
        QTest::newRow("20 minutes leaves the time") << 1 << 1 << 120 << 1 << "1mm" << 3;
        QTest::newRow("a lift-off value of 0 selects no distance") << 0 << 1 << 6 << 1 << "" << 1;
    }
    // The sensor options of a record, shown over those of an earlier one (2 mm, 5 minutes).
    void options()
    {
        QFETCH(int, lod);
        QFETCH(int, performance);
        QFETCH(int, time);
        QFETCH(int, switches);
        QFETCH(QString, lodShown);
        QFETCH(int, timeEntry);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00")));
        resetDevice();
        Sensor page(nullptr);
        FlashDataMap record = levelsRecord(4, 1);
        // The earlier record shows 2 mm and 5 minutes, so a row whose value has no entry is seen
        // to keep them.
        record.liftOffDistance = 2;
        record.performanceTime = 30;
        deliverRecord(record);
        record.liftOffDistance = uint8_t(lod);
        record.performanceMode = uint8_t(performance);
        record.performanceTime = uint8_t(time);
        // One value drives all three switches, which are checked in their three frames.
        record.rippleControl = record.angleSnapping = record.motionSync = uint8_t(switches);

        deliverRecord(record);

        QCOMPARE(DialogProbe::child<QComboBox>(&page, "LOD")->currentText(), lodShown);
        QCOMPARE(DialogProbe::child<QCheckBox>(&page, "Performance")->isChecked(), performance != 0);
        // The time choice is enabled only while performance mode is on.
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "PerformanceOpen")->isEnabled(), performance != 0);
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "PerformanceOpen")->currentIndex(), timeEntry);
        QCOMPARE(switchOn(page, "frame", "RippeControl_2"), switches != 0);
        QCOMPARE(switchOn(page, "frame_4", "StraightLine_2"), switches != 0);
        QCOMPARE(switchOn(page, "frame_3", "MotionSync_2"), switches != 0);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
    }

    // Worked rows: brightness 255 shows step 10 and 16 shows step 1. Speed 9 shows 5, the speed
    // slider's top. Off shows entry 0 whatever the mode byte. Mode 3 keeps breathing (entry 2)
    // from the earlier record. Each row is checked both as a DPI-light report and as a whole
    // record.
    void dpiLight_data()
    {
        QTest::addColumn<bool>("report");    // the mouse's DPI-light report, or a whole record
        QTest::addColumn<int>("on");         // 0x42
        QTest::addColumn<int>("lightMode");  // 0x3F
        QTest::addColumn<int>("brightness"); // 0x40
        QTest::addColumn<int>("speed");      // 0x41
        QTest::addColumn<int>("shownMode");
        QTest::addColumn<int>("shownLight");
        QTest::addColumn<int>("shownSpeed");
        for (const bool report : {true, false}) {
            const char* via = report ? "report" : "record";
            QTest::addRow("%s: steady at the top step", via) << report << 1 << 1 << 255 << 3 << 1 << 10 << 3;
            QTest::addRow("%s: brightness outside the table", via) << report << 1 << 1 << 100 << 3 << 1 << 10 << 3;
            QTest::addRow("%s: breathing faster than 5", via) << report << 1 << 2 << 128 << 9 << 2 << 5 << 5;
            QTest::addRow("%s: off whatever the mode", via) << report << 0 << 2 << 16 << 1 << 0 << 1 << 1;
            QTest::addRow("%s: a mode outside the list keeps it", via) << report << 1 << 3 << 30 << 2 << 2 << 2 << 2;
        }
    }
    // The DPI light is shown as the mouse has it and never written back, even where the frame cannot show
    // the value; each row follows breathing at speed 4 and step 5.
    void dpiLight()
    {
        QFETCH(bool, report);
        QFETCH(int, on);
        QFETCH(int, lightMode);
        QFETCH(int, brightness);
        QFETCH(int, speed);
        QFETCH(int, shownMode);
        QFETCH(int, shownLight);
        QFETCH(int, shownSpeed);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00")));
        resetDevice();
        Sensor page(nullptr);
        // The earlier state is breathing at speed 4 with brightness 128, which shows step 5.
        FlashDataMap record = levelsRecord(4, 1);
        record.dpiLightOn = 1;
        record.dpiLightMode = 2;
        record.dpiLightSpeed = 4;
        record.dpiLightBrightness = 128;
        deliverRecord(record);
        // Taken after the first fill; the final check proves that neither the report nor the fill
        // changed the live record.
        const FlashDataMap live = CurrentDataMap();
        record.dpiLightOn = uint8_t(on);
        record.dpiLightMode = uint8_t(lightMode);
        record.dpiLightBrightness = uint8_t(brightness);
        record.dpiLightSpeed = uint8_t(speed);

        if (report)
            LibraryThread::run([&] { PostMsg::Instance()->EmitUpDataDPILed(record); });
        else
            deliverRecord(record);

        QCOMPARE(DialogProbe::child<QComboBox>(&page, "Model")->currentIndex(), shownMode);
        QCOMPARE(DialogProbe::child<QSlider>(&page, "LightH")->value(), shownLight);
        QCOMPARE(DialogProbe::child<QSlider>(&page, "SpeedH")->value(), shownSpeed);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(CurrentDataMap(), live);
        QVERIFY(!SensorFilling);
    }

    void factoryLook_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fast");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("entry");
        QTest::newRow("1 kHz receiver") << false << 0 << "---" << 3 << 0;
        QTest::newRow("2 kHz receiver shows Corded and 1000 Hz") << false << 4 << "x--" << 3 << 2;
        QTest::newRow("4 kHz receiver") << false << 1 << "xx-" << 3 << 2;
        QTest::newRow("8 kHz receiver at 8000 Hz") << false << 5 << "xxx" << 6 << 2;
        QTest::newRow("mode 3 as 8 kHz") << false << 3 << "xxx" << 6 << 2;
        QTest::newRow("cable") << true << 2 << "---" << 3 << 2;
        QTest::newRow("any other mode keeps rate and mode") << false << 7 << "xx-" << 2 << 1;
    }
    // With neither the mouse nor a cached image the page shows the factory look, over a record shown on a
    // 4 kHz receiver at 500 Hz with HP and every option on.
    void factoryLook()
    {
        QFETCH(bool, wired);
        QFETCH(int, mode);
        QFETCH(QString, fast);
        QFETCH(int, button);
        QFETCH(int, entry);
        // DPIColor gives three numbers per level, so level 6 takes numbers 19 to 21, which the
        // test checks as "19,20,21".
        CatalogueText text = catalogue("8", "100,12000,50,12100,26000,100,0x22");
        text.drive(1, "DPIColor", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24");
        text.drive(1, "DPIGrade", "400,800,1200,1600,3200,6400,12800,25600");
        CatalogueFixture fixture;
        QVERIFY(fixture.load(text));
        resetDevice(1);
        Sensor page(nullptr);
        // A record unlike the factory look in every checked widget: eight levels with level 5
        // current, 500 Hz, mode 1, 2 mm, performance on at 90, every switch on, and the light
        // breathing at speed 5 and brightness 255. Each check can therefore see the reset take
        // effect.
        FlashDataMap record = levelsRecord(8, 5);
        record.reportRate = 2;
        record.sensorMode = 1;
        record.liftOffDistance = 2;
        record.performanceMode = 1;
        record.performanceTime = 90;
        record.rippleControl = record.angleSnapping = record.motionSync = 1;
        record.dpiLightOn = 1;
        record.dpiLightMode = 2;
        record.dpiLightSpeed = 5;
        record.dpiLightBrightness = 255;
        deliverRecord(record);
        // The connection changes after the fill, so the reset uses the row's mode. Mode 7 keeps
        // the 500 Hz button and entry 1 from the record.
        EditCurrentDeviceInfo([&](DeviceAllInfo& info) {
            info.mode = uint8_t(mode);
            info.wired = wired;
        });
        // Offline and with its logs cleared, the mouse can supply nothing. The HubLog must stay
        // empty, meaning the reset raises no offline notice.
        mouse.setOnline(false);
        HubLog notices({"MouseOffLineo"});
        LiveMouse::clearLogs();

        LibraryThread::run([] { PostMsg::Instance()->EmitFormReset(); });

        QCOMPARE(fastRatesShown(page), fast);
        QCOMPARE(checkedRate(page), button);
        QCOMPARE(modeChoice(page)->currentIndex(), entry);
        QCOMPARE(slider(page)->minimum(), 50);
        QCOMPARE(slider(page)->maximum(), 24000);
        QCOMPARE(slider(page)->value(), 1600);
        QCOMPARE(DialogProbe::child<QSpinBox>(&page, "spinBoxA")->value(), 1600);
        QCOMPARE(levelCombo(page)->count(), 7);
        QCOMPARE(levelCombo(page)->currentIndex(), 6);
        QCOMPARE(shownLevels(page), 7);
        QCOMPARE(checkedLevel(page), 2);
        QCOMPARE(levelButton(page, 2)->text(), QStringLiteral("1600"));
        QCOMPARE(levelButton(page, 5)->text(), QStringLiteral("6400"));
        QCOMPARE(DialogProbe::child<SensorDPI>(&page, "frameDpi")->levelColour(6), QStringLiteral("19,20,21"));
        // Level 2's marker, at 27 + 91 x 2 = 209, matches the levels' marker spacing.
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_8")->pos(), QPoint(209, 154));
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "LOD")->currentText(), QStringLiteral("1mm"));
        QVERIFY(!DialogProbe::child<QCheckBox>(&page, "Performance")->isChecked());
        QVERIFY(!DialogProbe::child<QComboBox>(&page, "PerformanceOpen")->isEnabled());
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "PerformanceOpen")->currentIndex(), 1);
        QCOMPARE(DialogProbe::child<QComboBox>(&page, "Model")->currentIndex(), 0);
        QCOMPARE(DialogProbe::child<QSlider>(&page, "SpeedH")->value(), 3);
        QCOMPARE(DialogProbe::child<QSlider>(&page, "LightH")->value(), 5);
        QVERIFY(switchOn(page, "frame_3", "MotionSync_2"));
        QVERIFY(!switchOn(page, "frame_4", "StraightLine_2"));
        QVERIFY(!switchOn(page, "frame", "RippeControl_2"));
        QVERIFY(!SensorFilling);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(notices.entries(), QStringList());
    }

    // Five deliveries, each with the mouse online and offline, make ten rows.
    void nothingWritten_data()
    {
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<bool>("online");
        for (const char* delivery : {"record", "shown record", "level report", "DPI-light report", "factory look"}) {
            QTest::addRow("%s, mouse online", delivery) << QString(delivery) << true;
            QTest::addRow("%s, mouse offline", delivery) << QString(delivery) << false;
        }
    }
    // No fill, report or factory look sends a record or raises the offline notice, though each changes
    // what the page's and the frames' own handlers show.
    void nothingWritten()
    {
        QFETCH(QString, delivery);
        QFETCH(bool, online);
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue("8", "50,26000,50,0x00", "3950")));
        resetDevice(1);
        Sensor page(nullptr);
        // The first fill shows two levels with level 0 current. The record that follows differs in
        // every group, so each delivery changes something on screen.
        deliverRecord(levelsRecord(2, 0));
        FlashDataMap record = levelsRecord(6, 4);
        record.reportRate = 2;
        record.sensorMode = 1;
        record.liftOffDistance = 3;
        record.performanceMode = 1;
        record.performanceTime = 60;
        record.rippleControl = record.angleSnapping = record.motionSync = 1;
        record.dpiLightOn = 1;
        record.dpiLightMode = 2;
        // Speed 9 and brightness 100 are values the light frame cannot show as they are, which
        // tests that its clamping writes nothing.
        record.dpiLightSpeed = 9;
        record.dpiLightBrightness = 100;
        mouse.setOnline(online);
        HubLog notices({"MouseOffLineo"});
        LiveMouse::clearLogs();
        // Captured after the logs are cleared; the live record must come out of any delivery
        // unchanged.
        const FlashDataMap live = CurrentDataMap();

        PostMsg* hub = PostMsg::Instance();
        if (delivery == QLatin1String("record"))
            deliverRecord(record);
        else if (delivery == QLatin1String("shown record"))
            emit hub->SigUpDataSensorUIB(record);
        else if (delivery == QLatin1String("level report"))
            LibraryThread::run([&] { hub->EmitUpDataDPI(4); });
        else if (delivery == QLatin1String("DPI-light report"))
            LibraryThread::run([&] { hub->EmitUpDataDPILed(record); });
        else
            LibraryThread::run([&] { hub->EmitFormReset(); });

        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(CurrentDataMap(), live);
        QCOMPARE(notices.entries(), QStringList());
        // Every delivery must leave SensorFilling cleared and UiMaySend set, or later user changes
        // on the page would not be sent.
        QVERIFY(!SensorFilling);
        QVERIFY(UiMaySend);
    }
};

// TestSensorFill is a Q_OBJECT class defined in this .cpp, so its meta-object code comes from the
// moc include that follows.
VVM_TEST_MAIN(TestSensorFill)
#include "TestSensorFill.moc"
