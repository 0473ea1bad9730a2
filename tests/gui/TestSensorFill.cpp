#include "HIDUsbSim.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "sensor/Sensor.h"
#include "sensor/SensorDPI.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/HubLog.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
    const char* const LevelButtons[8] = {"BlueButton",  "BrightRedButton", "RedButton",       "YellowButton",
                                         "GreenButton", "PurpleButton",    "LightBlueButton", "LightYellowButton"};

    // Level i at (i + 2) x 800 DPI: code 16i + 31 on the formula of a sensor without a code table.
    FlashDataMap levelsRecord(int count, int current)
    {
        FlashDataMap record = zeroRecord();
        record.dpiLevelCount = uint8_t(count);
        record.currentDpiLevel = uint8_t(current);
        for (int i = 0; i < 8; ++i) {
            const auto code = uint8_t(16 * i + 31);
            record.dpiLevels[i] = DpiLevel{{code, code, 0}, uint8_t(i), 0x80, 0xFF};
        }
        return record;
    }

    // One model with the shipped 3395 sensor; a null value leaves its key out.
    CatalogueText catalogue(const QString& maxGrade, const QString& range)
    {
        CatalogueText text = CatalogueText::models({HIDUsbSim::Model1Mid});
        text.drive(1, "Sensor", "3395").drive(1, "XIn1", "1");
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

    // The device link hands over and waits until the page has taken it.
    static void fromAnotherThread(const std::function<void()>& emitter)
    {
        std::atomic<bool> returned{false};
        std::thread library([&] {
            emitter();
            returned = true;
        });
        QTRY_VERIFY(returned.load());
        library.join();
    }
    static void deliverRecord(const FlashDataMap& record)
    {
        fromAnotherThread([&] { PostMsg::Instance()->EmitUpDataLightSensor(record); });
    }

    // The live mouse, online, as the selected device of catalogue model 1 on a 4 kHz receiver.
    void resetDevice(uint8_t mode = 1, bool wired = false)
    {
        mouse.reset();
        EditCurrentDeviceInfo([&](DeviceAllInfo& info) {
            info.driveIndex = 0;
            info.mode = mode;
            info.wired = wired;
        });
    }

    static QToolButton* levelButton(const Sensor& page, int level)
    {
        return DialogProbe::child<QToolButton>(&page, LevelButtons[level]);
    }
    static QComboBox* levelCombo(const Sensor& page)
    {
        return DialogProbe::child<QComboBox>(&page, "ChooseEvent");
    }
    static QSlider* slider(const Sensor& page)
    {
        return DialogProbe::child<QSlider>(&page, "horizontalSliderC");
    }
    static int checkedLevel(const Sensor& page)
    {
        for (int i = 0; i < 8; ++i) {
            if (levelButton(page, i)->isChecked())
                return i;
        }
        return -1;
    }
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
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }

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
        CatalogueFixture fixture;
        QVERIFY(fixture.load(catalogue(maxGrade, "50,26000,50,0x00")));
        resetDevice();
        Sensor page(nullptr);
        auto* editor = DialogProbe::child<SensorDPI>(&page, "frameDpi");
        const int levelBefore = editor->currentLevel();

        deliverRecord(levelsRecord(count, current));

        QCOMPARE(levelCombo(page)->count(), entries);
        for (int i = 0; i < entries; ++i)
            QCOMPARE(levelCombo(page)->itemText(i), QString::number(i + 1));
        QCOMPARE(levelCombo(page)->currentIndex(), countEntry);
        QCOMPARE(shownLevels(page), shown);
        QCOMPARE(checkedLevel(page), selected);
        QCOMPARE(editor->currentLevel(), selected >= 0 ? selected : levelBefore);
        for (int i = 0; i < 8; ++i) {
            const QString dpi = QString::number((i + 2) * 800);
            if (i < entries) {
                QCOMPARE(levelButton(page, i)->text(), dpi);
                QCOMPARE(editor->levelColour(i), QStringLiteral("%1,128,255").arg(i));
            } else {
                QVERIFY(levelButton(page, i)->text() != dpi);
            }
        }
        if (selected >= 0) {
            QCOMPARE(slider(page)->value(), (selected + 2) * 800);
            QCOMPARE(DialogProbe::child<QSpinBox>(&page, "spinBoxA")->value(), (selected + 2) * 800);
        }
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QVERIFY(SensorApplied);
        QVERIFY(!SensorFilling);
    }

    void dpiRange_data()
    {
        QTest::addColumn<QString>("range"); // null: no DPIRange key
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("lows");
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
        deliverRecord(levelsRecord(4, 1));
        QVERIFY(fixture.load(catalogue("8", range)));

        deliverRecord(levelsRecord(4, 1));

        QCOMPARE(slider(page)->minimum(), minimum);
        QCOMPARE(slider(page)->maximum(), maximum);
        QCOMPARE(page.DpiMinText, QString::number(minimum));
        QCOMPARE(page.DpiMaxText, QString::number(maximum));
        QCOMPARE(DpiRangeMode, mode);
        QCOMPARE(DpiRangeLows, lows);
        QCOMPARE(levelButton(page, 3)->text(), QStringLiteral("4000"));
    }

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
        deliverRecord(levelsRecord(6, 1));
        LiveMouse::clearLogs();

        fromAnotherThread([&] { PostMsg::Instance()->EmitUpDataDPI(index); });

        QCOMPARE(checkedLevel(page), selected);
        QCOMPARE(editor->currentLevel(), selected);
        QCOMPARE(DialogProbe::child<QLabel>(&page, "label_8")->pos(), marker);
        QCOMPARE(slider(page)->value(), (selected + 2) * 800);
        QVERIFY(UiMaySend);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
    }
};

VVM_TEST_MAIN(TestSensorFill)
#include "TestSensorFill.moc"
