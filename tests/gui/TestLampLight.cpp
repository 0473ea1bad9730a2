/*
 * Tests the lighting settings page against a simulated mouse. openOn loads the mouse with a chosen
 * lighting record, builds and shows the page while UiMaySend is off, fills it through the
 * device-thread signal and clears the send log. Each test then clicks or sets widgets, or emits
 * further PostMsg signals. It compares the records the mouse logged, described as tagged byte
 * strings, along with widget values, visibility, focus and the current data map. The mouse is
 * opened once for the whole run, and cleanup drops the page and the screen-pixel source so the
 * next test starts bare.
 */
#include "HIDUsbSim.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "platform/ScreenPixel.h"
#include "settings/LampLight.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <memory>

namespace
{
    // What a record's lighting bytes say, as the tests name them.
    struct Light
    {
        // Filled in field order by brace lists, so {2, 1, 7, 8, 9, 2, 2, 0} is mode 2, on, colour
        // 7,8,9, brightness 2, speed 2 and not moving; fields left out are zero.
        int mode = 0;
        int on = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        int brightness = 0;
        int speed = 0;
        int moving = 0;
    };

    QString describe(const FlashDataMap& map)
    {
        // Tags each lighting field with the label the format string gives it: mode 1, on, black
        // and brightness 6 read "0x43=1 0x49=1 rgb=0,0,0 0x48=6 0x47=0 0x0B=0".
        return QStringLiteral("0x43=%1 0x49=%2 rgb=%3,%4,%5 0x48=%6 0x47=%7 0x0B=%8")
            .arg(map.lightMode)
            .arg(map.lightOn)
            .arg(map.lightRed)
            .arg(map.lightGreen)
            .arg(map.lightBlue)
            .arg(map.lightBrightness)
            .arg(map.lightSpeed)
            .arg(map.lightOffWhileMoving);
    }
} // namespace

// Registered so that a test column can hold a Light.
Q_DECLARE_METATYPE(Light)

// The lighting page on a simulated mouse whose whole image has arrived; no window creates it.
class TestLampLight : public QObject
{
    Q_OBJECT

private:
    // Opened once in initTestCase and closed in cleanupTestCase; each test loads its own record
    // through reset.
    LiveMouse mouse;
    // Rebuilt by each test and dropped in cleanup, so no page outlives the test that made it.
    std::unique_ptr<LampLight> page;

    template <typename T> T* child(const QString& name) const
    {
        return DialogProbe::child<T>(page.get(), name);
    }
    QSpinBox* box(const char* name) const
    {
        return child<QSpinBox>(QLatin1String(name));
    }
    QSlider* slider(const char* name) const
    {
        return child<QSlider>(QLatin1String(name));
    }
    QComboBox* modes() const
    {
        return child<QComboBox>(QStringLiteral("LightMod"));
    }
    QString colour() const
    {
        return QStringLiteral("%1,%2,%3")
            .arg(box("RSpinBox")->value())
            .arg(box("GSpinBox")->value())
            .arg(box("BSpinBox")->value());
    }
    static QStringList sent()
    {
        // Describes every record the mouse has logged since the last clearLogs, in order.
        QStringList maps;
        for (const FlashDataMap& map : LiveMouse::sentMaps())
            maps << describe(map);
        return maps;
    }
    static QStringList sentColours()
    {
        // The same log, reduced to red, green and blue, for tests that follow only the colour.
        QStringList colours;
        for (const FlashDataMap& map : LiveMouse::sentMaps())
            colours << QStringLiteral("%1,%2,%3").arg(map.lightRed).arg(map.lightGreen).arg(map.lightBlue);
        return colours;
    }
    static FlashDataMap record(const Light& light)
    {
        // Starts from a factory record so that the bytes outside lighting are filled, then
        // truncates each Light field to a byte.
        FlashDataMap map = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
        map.lightMode = uint8_t(light.mode);
        map.lightOn = uint8_t(light.on);
        map.lightRed = uint8_t(light.red);
        map.lightGreen = uint8_t(light.green);
        map.lightBlue = uint8_t(light.blue);
        map.lightBrightness = uint8_t(light.brightness);
        map.lightSpeed = uint8_t(light.speed);
        map.lightOffWhileMoving = uint8_t(light.moving);
        return map;
    }
    // The device's record and the page filled from it, nothing sent yet; the page shown, so it takes clicks.
    void openOn(const Light& light)
    {
        mouse.reset(record(light));
        // UiMaySend is off while the page is built, so construction sends nothing, and it is
        // turned on again before the fill so that later changes are sent.
        UiMaySend = false;
        page = std::make_unique<LampLight>(nullptr);
        page->show();
        UiMaySend = true;
        // The record is copied and captured by value because the emission runs on the library
        // thread.
        const FlashDataMap device = CurrentDataMap();
        // run returns only after the page has filled from the record, so the test can read the
        // widgets straight away.
        LibraryThread::run([device] { emit PostMsg::Instance()->SigUpDataLightLight(device); });
        // Clearing after the fill leaves the log holding only what the test itself causes.
        LiveMouse::clearLogs();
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
    void cleanup()
    {
        page.reset();
        // colourPick installs a pixel source; an empty one here keeps it from reaching later
        // tests.
        setScreenPixelSource({});
    }

    // The form binds every slot but the idle-time one, which no object carries; the frame keeps its name.
    void slotsBound()
    {
        // The mouse is reset to no record, since only the form itself is checked.
        mouse.reset();
        QCOMPARE(BindingWarnings::capture([this] { page = std::make_unique<LampLight>(nullptr); }),
                 QStringList{"on_StopCloseTime_activated(int)"});
        const QMetaObject* meta = page->metaObject();
        // Counts only the methods LampLight declares itself, leaving inherited ones out.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 39);
        QVERIFY(child<QFrame>(QStringLiteral("frameClose")));
        QVERIFY(!page->findChild<QObject*>(QStringLiteral("StopCloseTime")));
        QCOMPARE(page->size(), QSize(883, 605));
        QCOMPARE(page->maximumSize(), QSize(883, 605));
        QCOMPARE(DialogProbe::missingPictures(page.get()), QStringList{});
        // Only the colour boxes take the keyboard focus, by click.
        const QList<QWidget*> formWidgets =
            child<QFrame>(QStringLiteral("LightPage"))->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(formWidgets.size(), 45);
        for (QWidget* w : formWidgets) {
            const bool colourBox = QStringList{"RSpinBox", "GSpinBox", "BSpinBox"}.contains(w->objectName());
            QCOMPARE(w->focusPolicy(), colourBox ? Qt::ClickFocus : Qt::NoFocus);
        }
    }

    // Built while the pages may send, it switches the light off as it always has; otherwise it sends nothing.
    void construction_data()
    {
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<QStringList>("records");
        // While sending is allowed, the page sends the device's record with only the on byte
        // cleared: mode 4, colour 1,2,3, brightness 5 and speed 6 pass through as they were.
        QTest::newRow("pages may send") << true << QStringList{"0x43=4 0x49=0 rgb=1,2,3 0x48=5 0x47=6 0x0B=0"};
        QTest::newRow("pages may not send") << false << QStringList{};
    }
    void construction()
    {
        QFETCH(bool, maySend);
        QFETCH(QStringList, records);
        mouse.reset(record({4, 1, 1, 2, 3, 5, 6, 0}));
        UiMaySend = maySend;
        page = std::make_unique<LampLight>(nullptr);
        QCOMPARE(sent(), records);
        // The widgets keep their defaults because no fill signal has been emitted: mode 0,
        // brightness and speed 1, and black.
        QCOMPARE(modes()->currentIndex(), 0);
        QCOMPARE(slider("horizontalLight")->value(), 1);
        QCOMPARE(box("SpeedSpinBox_2")->value(), 1);
        QCOMPARE(colour(), QStringLiteral("0,0,0"));
        QVERIFY(child<QToolButton>(QStringLiteral("RippeControl"))->isEnabled());
    }

    // Mode 0 only switches the light off; the effect chosen before survives it.
    void modeOffThenOn()
    {
        openOn({5, 1, 10, 20, 30, 4, 4, 0});
        // Choosing mode 2 first makes it the effect that has to survive; its own record is cleared
        // from the log.
        modes()->setCurrentIndex(2);
        LiveMouse::clearLogs();
        modes()->setCurrentIndex(0);
        modes()->setCurrentIndex(3);
        // Mode 0 sends mode byte 2 with on 0, then mode 3 sends mode 3 with on 1; colour,
        // brightness and speed pass through unchanged.
        QCOMPARE(sent(), (QStringList{"0x43=2 0x49=0 rgb=10,20,30 0x48=4 0x47=4 0x0B=0",
                                      "0x43=3 0x49=1 rgb=10,20,30 0x48=4 0x47=4 0x0B=0"}));
    }

    void modeVisibility_data()
    {
        QTest::addColumn<int>("mode");
        // colour group, brightness slider and value, speed slider and value, upper line, lower line
        QTest::addColumn<QString>("shown");
        QTest::newRow("off") << 0 << "00011";
        QTest::newRow("colour flow") << 1 << "01100";
        // Worked case: single-colour breathing shows the colour group, brightness and speed, and
        // hides both lines.
        QTest::newRow("single-colour breathing") << 2 << "11100";
        QTest::newRow("mixed-colour steady") << 3 << "11001";
        QTest::newRow("neon") << 4 << "01100";
        QTest::newRow("mixed-colour breathing") << 5 << "01100";
    }
    void modeVisibility()
    {
        QFETCH(int, mode);
        QFETCH(QString, shown);
        // Off is a record with mode 1 and the on byte 0; every other mode comes with on 1, and the
        // combo shows the mode as its index.
        openOn({mode == 0 ? 1 : mode, mode == 0 ? 0 : 1, 0, 0, 0, 0, 0, 0});
        QCOMPARE(modes()->currentIndex(), mode);
        const auto visible = [this](const QStringList& names) {
            int count = 0;
            for (const QString& name : names)
                count += child<QWidget>(name)->isVisible() ? 1 : 0;
            // A '?' marks a group that is only partly shown, which matches no expected string, so
            // the test fails.
            return count == names.size() ? '1' : count == 0 ? '0' : '?';
        };
        QStringList colourGroup{"label_6",  "label_7",  "label_8",  "labelPreView", "label_11", "label_10",
                                "label_12", "RSpinBox", "GSpinBox", "BSpinBox",     "AddR",     "AddG",
                                "AddB",     "ReduceR",  "ReduceG",  "ReduceB",      "label_13"};
        // Adds the fourteen preset buttons, named with the suffixes A to N.
        for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMN"))
            colourGroup << QStringLiteral("toolButtonColor") + letter;
        QString actual;
        actual += QLatin1Char(visible(colourGroup));
        actual += QLatin1Char(visible({"horizontalLight", "LightSpinBox_2"}));
        actual += QLatin1Char(visible({"horizontalSpeed", "SpeedSpinBox_2"}));
        actual += QLatin1Char(visible({"line"}));
        actual += QLatin1Char(visible({"line_2"}));
        QCOMPARE(actual, shown);
        for (const char* always :
             {"label", "LightMod", "label_2", "label_3", "label_4", "RippeControl", "label_5", "frameClose"})
            QVERIFY2(child<QWidget>(QLatin1String(always))->isVisible(), always);
    }

    // A preset sets red, green and blue in turn; each box that changes sends its own record.
    void presetSendsEachChange()
    {
        openOn({2, 1, 0, 255, 0, 4, 4, 0});
        // From 0,255,0 the preset sets red to 255, sending 255,255,0, then green to 0, sending
        // 255,0,0; blue is already 0, so it sends nothing.
        QTest::mouseClick(child<QToolButton>(QStringLiteral("toolButtonColorA")), Qt::LeftButton);
        QCOMPARE(sentColours(), (QStringList{"255,255,0", "255,0,0"}));
        QCOMPARE(colour(), QStringLiteral("255,0,0"));
        QVERIFY(child<QLabel>(QStringLiteral("labelPreView"))->styleSheet().contains("rgb(255,0,0)"));
    }

    void colourSteps_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Light>("light");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("colours");
        // A step that would pass 255 or go below 0 changes nothing and sends nothing; a step
        // inside the range moves that one value by one and sends it.
        QTest::newRow("plus at 255") << "AddR" << Light{2, 1, 255, 9, 9} << "255,9,9" << QStringList{};
        QTest::newRow("minus at 0") << "ReduceB" << Light{2, 1, 9, 9, 0} << "9,9,0" << QStringList{};
        QTest::newRow("plus green") << "AddG" << Light{2, 1, 9, 9, 9} << "9,10,9" << QStringList{"9,10,9"};
        QTest::newRow("minus red") << "ReduceR" << Light{3, 1, 9, 9, 9} << "8,9,9" << QStringList{"8,9,9"};
    }
    void colourSteps()
    {
        QFETCH(QString, button);
        QFETCH(Light, light);
        QFETCH(QString, shown);
        QFETCH(QStringList, colours);
        openOn(light);
        QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
        QCOMPARE(colour(), shown);
        QCOMPARE(sentColours(), colours);
    }

    // Offline, the page's own test raises the notice before a colour change and changes nothing.
    void offlineColourStep()
    {
        openOn({2, 1, 40, 50, 60, 4, 4, 0});
        const QString preview = child<QLabel>(QStringLiteral("labelPreView"))->styleSheet();
        // With the mouse offline, each click raises the offline signal instead of changing
        // anything.
        mouse.setOnline(false);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        QTest::mouseClick(child<QToolButton>(QStringLiteral("AddB")), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(QStringLiteral("toolButtonColorG")), Qt::LeftButton);
        // One signal per click, the first one carrying 0.
        QCOMPARE(offline.count(), 2);
        QCOMPARE(offline.at(0).at(0).toInt(), 0);
        QCOMPARE(colour(), QStringLiteral("40,50,60"));
        QCOMPARE(child<QLabel>(QStringLiteral("labelPreView"))->styleSheet(), preview);
        QCOMPARE(sent(), QStringList{});
    }

    // A fill shows the bytes plus one and sends nothing; the user's next value is sent less one.
    void fillThenBrightness()
    {
        openOn({1, 1, 0, 0, 0, 4, 0, 0});
        // The device bytes are brightness 4 and speed 0, shown as 5 and 1.
        QCOMPARE(slider("horizontalLight")->value(), 5);
        QCOMPARE(box("LightSpinBox_2")->value(), 5);
        QCOMPARE(slider("horizontalSpeed")->value(), 1);
        QCOMPARE(box("SpeedSpinBox_2")->value(), 1);
        QCOMPARE(sent(), QStringList{});
        slider("horizontalLight")->setValue(7);
        QCOMPARE(box("LightSpinBox_2")->value(), 7);
        // The slider's 7 is written as 6, and the box follows the slider.
        QCOMPARE(sent(), QStringList{"0x43=1 0x49=1 rgb=0,0,0 0x48=6 0x47=0 0x0B=0"});
    }

    // An imported or cached record leaves only the sliders disabled, until the next device record.
    void fillFromImport()
    {
        openOn({3, 1, 0, 0, 0, 0, 0, 1});
        // The import brings mode 2, colour 7,8,9 and a switch byte of 0, all taking the place of
        // the device's mode 3 and switch 1.
        emit PostMsg::Instance()->SigUpDataLightUIA(record({2, 1, 7, 8, 9, 2, 2, 0}));
        QVERIFY(!slider("horizontalLight")->isEnabled());
        QVERIFY(!slider("horizontalSpeed")->isEnabled());
        for (const char* name : {"LightMod", "RippeControl", "frameClose", "RSpinBox", "AddR", "toolButtonColorA"})
            QVERIFY2(child<QWidget>(QLatin1String(name))->isEnabled(), name);
        QCOMPARE(colour(), QStringLiteral("7,8,9"));
        QCOMPARE(modes()->currentIndex(), 2);
        QVERIFY(!child<QToolButton>(QStringLiteral("RippeControl"))->isChecked());
        QCOMPARE(sent(), QStringList{});
    }

    // The device thread's record and the factory look arrive blocking queued; neither sends anything.
    void fromTheDeviceThread()
    {
        openOn({0, 0, 0, 0, 0, 0, 0, 0});
        // This import disables the sliders, so the device record that follows has to enable them
        // again.
        emit PostMsg::Instance()->SigUpDataLightUIA(CurrentDataMap());
        FlashDataMap device = record({3, 1, 11, 22, 33, 8, 2, 1});
        device.lightOffTime = 30; // five minutes: item 3 of the idle-time list
        LibraryThread::run([device] { emit PostMsg::Instance()->SigUpDataLightLight(device); });
        QCOMPARE(modes()->currentIndex(), 3);
        QCOMPARE(child<QComboBox>(QStringLiteral("StopClose"))->currentIndex(), 3);
        QCOMPARE(colour(), QStringLiteral("11,22,33"));
        // A brightness byte of 8 shows as 9.
        QCOMPARE(box("LightSpinBox_2")->value(), 9);
        QVERIFY(slider("horizontalLight")->isEnabled());
        QVERIFY(child<QToolButton>(QStringLiteral("RippeControl"))->isChecked());

        // The form reset changes mode, idle time, brightness and speed, but keeps the colour and
        // the switch as the device record left them.
        LibraryThread::run([] { emit PostMsg::Instance()->SigFormReset(); });
        QCOMPARE(modes()->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(QStringLiteral("StopClose"))->currentIndex(), 2); // 60 s
        QCOMPARE(slider("horizontalLight")->value(), 10);
        QCOMPARE(box("LightSpinBox_2")->value(), 10);
        QCOMPARE(slider("horizontalSpeed")->value(), 8);
        QCOMPARE(box("SpeedSpinBox_2")->value(), 8);
        QVERIFY(child<QToolButton>(QStringLiteral("RippeControl"))->isChecked());
        QCOMPARE(colour(), QStringLiteral("11,22,33"));
        QCOMPARE(sent(), QStringList{});
        // After the fills and the reset, the filling flag is clear.
        QVERIFY(!LightFilling);
    }

    // The switch writes 0x0B on a click; the idle-time slot maps its index, but nothing binds it.
    void switchAndIdleTime()
    {
        openOn({1, 1, 0, 0, 0, 0, 0, 0});
        // The record held 0, so one click sets the switch byte to 1.
        QTest::mouseClick(child<QToolButton>(QStringLiteral("RippeControl")), Qt::LeftButton);
        QCOMPARE(CurrentDataMap().lightOffWhileMoving, uint8_t(1));
        // Called by name, since no widget's signal is connected to it.
        QVERIFY(QMetaObject::invokeMethod(page.get(), "on_StopCloseTime_activated", Q_ARG(int, 3)));
        QCOMPARE(CurrentDataMap().lightOffTime, uint8_t(30));
        // Index 11 writes 0 as the idle time.
        QVERIFY(QMetaObject::invokeMethod(page.get(), "on_StopCloseTime_activated", Q_ARG(int, 11)));
        QCOMPARE(CurrentDataMap().lightOffTime, uint8_t(0));
    }

    // A row gives every text it has; one too short for the idle-time items leaves the rest as shown.
    void languageRows()
    {
        mouse.reset();
        // The real table is kept and then restored right after the emission, before any check can
        // fail and return early.
        const LanguageTable saved = LightTexts;
        QStringList row;
        // With twenty-nine texts, the idle list takes t12 to t22 and label_12 takes the last one,
        // t28.
        for (int i = 0; i < 29; ++i)
            row << QStringLiteral("t%1").arg(i);
        LightTexts = {row};
        page = std::make_unique<LampLight>(nullptr);
        auto* idle = child<QComboBox>(QStringLiteral("StopClose"));
        const auto idleTexts = [idle] {
            QStringList texts;
            for (int i = 0; i < idle->count(); ++i)
                texts << idle->itemText(i);
            return texts;
        };
        QCOMPARE(idleTexts(), row.mid(12, 11));
        QCOMPARE(child<QLabel>(QStringLiteral("label_12"))->text(), QStringLiteral("t28"));

        // A row of fourteen texts: the page uses what it has, so the first two idle items become
        // s12 and s13 and label_5 becomes s11, while later items and label_6 keep the first row's
        // texts.
        LightTexts = {QStringList{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11", "s12",
                                  "s13"}};
        emit PostMsg::Instance()->SigAllLanguage(0);
        LightTexts = saved;
        QCOMPARE(idleTexts(), (QStringList{"s12", "s13"} + row.mid(14, 9)));
        QCOMPARE(child<QLabel>(QStringLiteral("label_5"))->text(), QStringLiteral("s11"));
        QCOMPARE(child<QLabel>(QStringLiteral("label_6"))->text(), QStringLiteral("t23"));
    }

    void colourPick_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pixel");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a pixel") << 2 << true << "12,34,56";
        QTest::newRow("no image") << 2 << false << "1,2,3";
        QTest::newRow("board hidden") << 1 << true << "1,2,3";
    }
    // A press on the colour board takes the screen pixel under the cursor.
    void colourPick()
    {
        QFETCH(int, mode);
        QFETCH(bool, pixel);
        QFETCH(QString, shown);
        openOn({mode, 1, 1, 2, 3, 0, 0, 0});
        // The pixel source answers every point with 12,34,56, or with no colour when the row has
        // no image.
        setScreenPixelSource([pixel](const QPoint&) -> std::optional<QColor> {
            if (!pixel)
                return std::nullopt;
            return QColor(12, 34, 56);
        });
        // label_7 belongs to the colour group, which mode 1 hides, so that row leaves the colour
        // as it was.
        QTest::mousePress(child<QLabel>(QStringLiteral("label_7")), Qt::LeftButton);
        QCOMPARE(colour(), shown);
        // The blue byte of the current record follows the boxes: 56 after a pick, 3 otherwise.
        QCOMPARE(CurrentDataMap().lightBlue, uint8_t(shown.section(',', 2).toInt()));
    }

    // A press outside the colour boxes takes the keyboard focus from them.
    void pressTakesFocus()
    {
        openOn({2, 1, 0, 0, 0, 0, 0, 0});
        // The page must be the active window for the focus to move onto the box.
        QApplication::setActiveWindow(page.get());
        QSpinBox* red = box("RSpinBox");
        red->setFocus();
        QTRY_VERIFY(red->hasFocus());
        QTest::mouseClick(child<QLabel>(QStringLiteral("label_13")), Qt::LeftButton);
        // The click on label_13, a label outside the boxes, takes the focus away from the red box.
        QVERIFY(!red->hasFocus());
    }
};

VVM_TEST_MAIN(TestLampLight)
#include "TestLampLight.moc"
