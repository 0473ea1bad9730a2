/*
 * Drives the SensorDPI level editor against a simulated receiver mouse, through its widgets and
 * its public setters, and checks what it shows and which records reach the device. initTestCase
 * starts the USB server on the simulated path once. Before every test, init puts a factory record
 * with eight levels and current level 1 into the process state, builds a fresh editor, fills it
 * the way the sensor page does, and then clears the simulator's call and sent-record logs, so each
 * test counts only its own traffic. The helpers find form widgets by object name, send synthetic
 * mouse events for the marker drag, and turn the recorded ProtocolDataUpdate payloads back into
 * FlashDataMap records for comparison.
 */
#include "HIDUsbSim.h"
#include "common/WindowLook.h"
#include "core/DeviceSetters.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "sensor/SensorDPI.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/SimDevices.h"
#include "ui_SensorDPI.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cstring>
#include <memory>

namespace
{
    // Object names of the eight level buttons in level order. A level's colour swatch has the same
    // name with 'A' appended, so level 3 is "YellowButton" and its swatch is "YellowButtonA".
    const QStringList LevelNames{"BlueButton",  "BrightRedButton", "RedButton",       "YellowButton",
                                 "GreenButton", "PurpleButton",    "LightBlueButton", "LightYellowButton"};
    // The x position of the marker label at each level. Drops and fills are checked against these
    // positions. Level 1's 118 is also the home position used in markerDragStartAndEnd.
    const QList<int> MarkerX{27, 118, 209, 300, 391, 483, 573, 664};
    // The colour text that levelColour returns for each level of a freshly built editor. It is the
    // baseline that the colour tests change one entry of, or expect back unchanged.
    const QStringList StartColours{"255,0,0",   "0,255,0",   "0,0,255",     "255,255,0",
                                   "0,255,255", "255,0,255", "255,255,255", "0,212,252"};
    // The opening that every swatch's style sheet has after UpDataLevelStyles, whichever look it
    // gets.
    const QString DesignedSwatch = QStringLiteral("QToolButton{border:0px;border-radius:3px;");

} // namespace

// The DPI level editor on a simulated cable mouse whose whole image has arrived.
class TestSensorDPI : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup. A few tests replace it with an unfilled editor, so
    // that no level is checked.
    std::unique_ptr<SensorDPI> frame;
    // Passed to HIDUsbSim::path for the device path and to HIDUsbSim::setPower, which tests use to
    // take the mouse offline.
    int mouse = -1; // a receiver with its mouse, which can be switched off

    template <typename T> T* child(const QString& name) const
    {
        // Every lookup is scoped to the current frame, so it must only be called while frame holds
        // an editor.
        return DialogProbe::child<T>(frame.get(), name);
    }
    QToolButton* levelButton(int level) const
    {
        return child<QToolButton>(LevelNames.at(level));
    }
    QToolButton* swatch(int level) const
    {
        // Swatch names are derived, not listed: level 6 gives "LightBlueButtonA".
        return child<QToolButton>(LevelNames.at(level) + QLatin1Char('A'));
    }
    QSlider* slider() const
    {
        // The DPI slider. Its form range is 50 to 32000, and fill narrows it to 50 to 24000.
        return child<QSlider>("horizontalSliderC");
    }
    QSpinBox* numberBox() const
    {
        // The number box that mirrors the slider. The form makes it read-only without buttons, so
        // only the editor writes it.
        return child<QSpinBox>("spinBoxA");
    }

    // What the sensor page does with a device record: levels, count and current level, filling.
    void fill(const QList<int>& values, int current, int count)
    {
        // Raised before any setter runs, so that the slots the setters trigger can tell a fill
        // from a user change. colourFromDialog shows that a colour confirmed while this flag is
        // set is neither sent nor noticed.
        SensorFilling = true;
        // The combo is emptied before its eight entries are inserted again. A cleared combo with
        // live signals would report index -1 to the count slot.
        frame->ClearLevelCombo();
        // Slider signals stay blocked until the very end, so setting the current level's value
        // below sends nothing. firstChangeAfterSelection relies on the user's next change still
        // being sent afterwards.
        frame->BlockSliderSignals(true);
        frame->SetLevelCount(count);
        frame->SetCurrentLevel(current);
        // Inserting entries would otherwise fire the level-count slot and rearrange or send levels
        // in the middle of the fill.
        frame->BlockLevelComboSignals(true);
        for (int i = 0; i < 8; ++i)
            frame->InsertLevelComboItem(i, QString::number(i + 1));
        frame->BlockLevelComboSignals(false);
        // The maximum is set before the minimum, so the range is never inverted on the way.
        frame->SetSliderMaximum(24000);
        frame->SetSliderMinimum(50);
        // values may hold fewer than eight numbers. Only the levels given get a text, and only the
        // current level's value goes to the slider and the number box.
        for (int i = 0; i < values.size(); ++i) {
            frame->SetLevelText(i, QString::number(values.at(i)));
            if (i == current) {
                frame->SetSliderValue(values.at(i));
                frame->SetSpinBoxValue(values.at(i));
            }
        }
        // Both calls take the zero-based index of the last level in use: count 5 passes 4, which
        // shows levels 0 to 4 and selects combo entry 4 (a count of five).
        frame->ShowLevels(count - 1);
        frame->SetLevelComboIndex(count - 1);
        // The marker call takes the level plus one. With current 2 it receives 3, and the marker
        // lands at MarkerX[2], which is 209, as markerBeyondLastLevel expects.
        frame->MoveLevelMarker(current + 1);
        // Selecting the level while slider signals are still blocked moves the slider without
        // sending. Only after that are the signals released.
        frame->SelectLevel(current);
        frame->BlockSliderSignals(false);
        // Lowered last, so every slot triggered during the fill saw the flag set.
        SensorFilling = false;
    }

    QLabel* marker() const
    {
        // label_8 is the draggable level marker. Its position is compared against MarkerX.
        return child<QLabel>("label_8");
    }
    QStringList colours() const
    {
        // Collects the stored colour text of all eight levels in order, for comparison against
        // StartColours.
        QStringList all;
        for (int n = 0; n < 8; ++n)
            all << frame->levelColour(n);
        return all;
    }
    QRect designedSwatch(int level) const
    {
        // Designer geometry of an unselected swatch, 91 pixels apart. Level 1 gives QRect(108,
        // 141, 50, 12), the rectangle selectionLooks checks for swatch 1.
        return QRect(17 + 91 * level, 141, 50, 12);
    }

    // A mouse event on the frame itself, as the marker's drag gets them.
    void pointer(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // A press or a release reports the left button as the one that changed. A move reports no
        // button and carries only what is held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The global position is derived from the local one, so the event is consistent wherever
        // the frame happens to sit.
        QMouseEvent event(type, at, frame->mapToGlobal(at), button, held, Qt::NoModifier);
        // The events go to the frame, not the label: the frame handles the marker's drag, and the
        // event is delivered synchronously before the call returns.
        QCoreApplication::sendEvent(frame.get(), &event);
    }
    // Takes the marker at its left edge and drops it d pixels right of where it was taken.
    void dragMarker(int d)
    {
        // Six pixels down from the marker's top-left corner, inside the label.
        // markerDragStartAndEnd shows that a press eight pixels left of it starts no drag.
        const QPoint grip = marker()->pos() + QPoint(0, 6);
        pointer(QEvent::MouseButtonPress, grip, Qt::LeftButton);
        // One intermediate move at half the distance comes before the final one, so the drag sees
        // the marker travel before the drop.
        pointer(QEvent::MouseMove, grip + QPoint(d / 2, 0), Qt::LeftButton);
        pointer(QEvent::MouseMove, grip + QPoint(d, 0), Qt::LeftButton);
        // The release holds no buttons. The drop is judged at the full distance d from the grip.
        pointer(QEvent::MouseButtonRelease, grip + QPoint(d, 0), Qt::NoButton);
    }
    // The device's current level in every record it received, in order.
    static QList<int> sentCurrentLevels()
    {
        QList<int> levels;
        // The order of records is kept, so a drop that sends twice shows up as a repeated level.
        for (const FlashDataMap& map : sentMaps())
            levels << map.currentDpiLevel;
        return levels;
    }

    int sends() const
    {
        // Counts every record-write call, whether or not its payload had the record's size.
        return HIDUsbSim::callNames().count(QStringLiteral("ProtocolDataUpdate"));
    }

    // The records that reached the device, as they went out.
    static QList<FlashDataMap> sentMaps()
    {
        QList<FlashDataMap> maps;
        for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords()) {
            // Other calls, and payloads of any other length, are skipped, so the memcpy below
            // always copies exactly one whole record.
            if (sent.call != QLatin1String("ProtocolDataUpdate") || sent.bytes.size() != int(sizeof(FlashDataMap)))
                continue;
            FlashDataMap map;
            // The payload is reinterpreted in the byte layout in which it went out, which lets
            // tests compare whole records with QCOMPARE.
            std::memcpy(&map, sent.bytes.constData(), sizeof map);
            maps << map;
        }
        return maps;
    }

    // The DPI value a level holds in the last record the device received; -1 when none arrived.
    static int sentValue(int level)
    {
        const QList<FlashDataMap> maps = sentMaps();
        // -1 lets callers tell that no record arrived from a real DPI value.
        if (maps.isEmpty())
            return -1;
        const DpiLevel& entry = maps.last().dpiLevels[level];
        // DecodeDpiValue turns the entry's first and third code bytes into the DPI value they
        // stand for. snapping's last row shows these codes count in steps of 50, so an unsnapped
        // 3187 arrives as 3150.
        return DecodeDpiValue(entry.code[0], entry.code[2]);
    }

    // A record as "0x01=<count> 0x02=<current> levels=<digits>": digit i names the level whose entry of
    // `before` stands at position i ("01534267": levels 2 and 5 exchanged), '?' for an entry of none.
    static QString describe(const FlashDataMap& map, const FlashDataMap& before)
    {
        QString levels;
        // Each of the record's eight entries is compared byte for byte with every entry of before.
        // If two entries of before were equal, the later index would win, which is why levelCount
        // gives every entry distinct bytes first.
        for (const DpiLevel& entry : map.dpiLevels) {
            QChar digit = QLatin1Char('?');
            for (int j = 0; j < 8; ++j) {
                if (std::memcmp(&entry, &before.dpiLevels[j], sizeof entry) == 0)
                    digit = QLatin1Char(char('0' + j));
            }
            levels += digit;
        }
        // For example, "0x01=3 0x02=2 levels=01534267" is a count of 3, a current level of 2, and
        // entries 2 and 5 swapped.
        return QStringLiteral("0x01=%1 0x02=%2 levels=%3").arg(map.dpiLevelCount).arg(map.currentDpiLevel).arg(levels);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Simulator state is reset once, before the receiver with its mouse is chosen. A negative
        // index means no simulated device matched.
        HIDUsbSim::resetToDefaults();
        mouse = SimDevices::selectPid(HIDUsbSim::Receiver4kPid);
        QVERIFY(mouse >= 0);
        const QByteArray path = HIDUsbSim::path(mouse);
        // The server is given the same path twice and a callback that ignores its events, so
        // device notifications do not disturb the tests. UsbServer_Exit in cleanupTestCase stops
        // it.
        UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent);
    }
    void cleanupTestCase()
    {
        UsbServer_Exit();
    }

    void init()
    {
        // A factory record widened to eight levels with level 1 current matches what fill below
        // puts on screen, so screen and stored record agree at the start of every test.
        FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
        record.dpiLevelCount = 8;
        record.currentDpiLevel = 1;
        ResetProcessState();
        SetCurrentDevicePath(HIDUsbSim::path(mouse));
        SetCurrentDataMap(record);
        // RecordLoaded and UiMaySend gate sending. levelCount's rows show that with either one
        // false nothing is sent, and with UiMaySend false nothing is asked of the device at all.
        RecordLoaded = true;
        UiMaySend = true;
        HIDUsbSim::setPower(mouse, true);
        // The sensor model and cleared define lists give each test the same sensor context.
        SensorModel = QStringLiteral("3950");
        SensorDefineNames.clear();
        SensorDefineValues.clear();
        // Two segments: 50 to 3200 in steps of 50, then 3300 to 24000 in steps of 100. The
        // snapping and step-button rows depend on these numbers.
        LoadDpiRange({"50", "3200", "50", "3300", "24000", "100", "0x00"});
        frame = std::make_unique<SensorDPI>(nullptr);
        // Level 1 holds 800. Levels 6 and 7 share 24000, which some tests replace through their
        // own fill.
        fill({400, 800, 1600, 3200, 6400, 12800, 24000, 24000}, 1, 8);
        // The fill's own traffic is cleared, so sends() and sentMaps() count only what the test
        // itself causes.
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }
    void cleanup()
    {
        frame.reset();
    }

    // Every by-name slot finds its widget and signal; nothing else warns; the colour slot is the 38th.
    void formBindsEverySlot()
    {
        std::unique_ptr<SensorDPI> built;
        // Construction runs under BindingWarnings::capture, which must collect no warning: no
        // by-name slot may fail to find its widget or signal.
        QCOMPARE(BindingWarnings::capture([&built] { built = std::make_unique<SensorDPI>(nullptr); }), QStringList{});
        SensorDPI& editor = *built;

        const QMetaObject* meta = editor.metaObject();
        // The methods SensorDPI declares itself, excluding those it inherits: 37 form slots plus
        // SetColor.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 38);
        int bound = 0;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod slot = meta->method(i);
            QCOMPARE(slot.methodType(), QMetaMethod::Slot);
            const QString name = QString::fromLatin1(slot.name());
            if (!name.startsWith(QLatin1String("on_"))) {
                QCOMPARE(name, QStringLiteral("SetColor"));
                continue;
            }
            // The object name and the signal are split at the last underscore.
            // "on_horizontalSliderC_valueChanged" gives the object "horizontalSliderC" and the
            // signal "valueChanged".
            const int split = name.lastIndexOf(QLatin1Char('_'));
            QObject* sender = editor.findChild<QObject*>(name.mid(3, split - 3));
            QVERIFY2(sender, qPrintable(name));
            // The signal string is built with the same code prefix the SIGNAL() macro adds, using
            // the slot's own parameter types. The slot string uses the SLOT() prefix, so the
            // string-based disconnect can match the form's auto-connection.
            const QByteArray signature = QByteArray::number(QSIGNAL_CODE) + name.mid(split + 1).toLatin1() + '('
                                         + slot.parameterTypes().join(',') + ')';
            const QByteArray slotSignature = QByteArray::number(QSLOT_CODE) + slot.methodSignature();
            // A connection exists exactly when it can be taken away.
            QVERIFY2(QObject::disconnect(sender, signature.constData(), &editor, slotSignature.constData()),
                     qPrintable(name));
            ++bound;
        }
        // One fewer than the declared count, since SetColor is skipped above.
        QCOMPARE(bound, 37);
    }

    void frameName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a named frame keeps its name") << "frameDpi"
                                                      << "frameDpi";
        QTest::newRow("an unnamed frame is named") << ""
                                                   << "SensorDPI";
    }
    void frameName()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        // setupUi is applied to a bare QFrame, so these checks see what the form alone sets,
        // before any editor code runs.
        QFrame bare;
        bare.setObjectName(given);
        Ui::SensorDPI form;
        form.setupUi(&bare);
        // setupUi names the frame "SensorDPI" only when it has no name yet, and keeps a name it
        // already has.
        QCOMPARE(bare.objectName(), kept);
        QCOMPARE(bare.size(), QSize(728, 194));
        QCOMPARE(form.ReduceLevelA->size(), QSize(14, 4));
        QCOMPARE(form.AddLevelA->size(), QSize(14, 14));
        // The form's slider range reaches 32000 and tracking is off. Its value therefore changes
        // only when the user releases the handle or a setter moves it.
        QCOMPARE(form.horizontalSliderC->minimum(), 50);
        QCOMPARE(form.horizontalSliderC->maximum(), 32000);
        QCOMPARE(form.horizontalSliderC->value(), 50);
        QVERIFY(!form.horizontalSliderC->hasTracking());
        QCOMPARE(form.spinBoxA->minimum(), 50);
        QCOMPARE(form.spinBoxA->maximum(), 100000);
        QVERIFY(form.spinBoxA->isReadOnly());
        QCOMPARE(form.spinBoxA->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QCOMPARE(form.spinBoxA->styleSheet().size(), 199);
        // Among the direct children, only label and the marker label_8 may take focus.
        for (QWidget* widget : bare.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(widget->focusPolicy() == Qt::NoFocus || widget == form.label || widget == form.label_8,
                     qPrintable(widget->objectName()));
        // Every tool button is checkable except the two step buttons, which act on click only.
        for (QToolButton* button : bare.findChildren<QToolButton*>())
            QCOMPARE(button->isCheckable(), button != form.ReduceLevelA && button != form.AddLevelA);
    }

    void looksNameShippedPictures()
    {
        // Swatch 3 is restyled first, so its selection look is also among the sheets checked.
        // Every picture named in any sheet must exist among the shipped files.
        frame->RestyleSwatch(3);
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});
        QVERIFY(DialogProbe::styleSheetUrls(frame.get()).size() >= 10);
    }

    void sheets_data()
    {
        QTest::addColumn<QString>("object");
        // Level 1 is selected after init. Clicking level 4 first is how the rows check looks that
        // are no longer selected.
        QTest::addColumn<int>("select"); // a level button clicked first, or -1
        QTest::addColumn<QString>("sheet");
        const QString rounded =
            QStringLiteral("border:0px;border-radius:3px;background-position:center;background-repeat:no-repeat;");
        // The text colour is compared letter for letter, so any change to the editor's sheet
        // string fails these rows.
        const QString text = QStringLiteral("color: rgb(230,232,236;);");
        QTest::newRow("title label") << "label" << -1 << "QLabel{" + text + "}";
        // LightYellowButton is never selected in these rows, and its look has no border-radius,
        // unlike a button that has been selected once.
        QTest::newRow("level button never selected")
            << "LightYellowButton" << -1
            << "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;" + text
                   + "background-image: url(%1MinA.png);}";
        QTest::newRow("selected level button")
            << "BrightRedButton" << -1 << "QToolButton{" + rounded + text + "background-image: url(%1MaxA.png);}";
        QTest::newRow("level button no longer selected")
            << "BrightRedButton" << 4 << "QToolButton{" + rounded + text + "background-image: url(%1MinA.png);}";
        // Level 1's swatch takes StartColours[1], which is 0,255,0, as its background.
        QTest::newRow("selected swatch in its level's colour")
            << "BrightRedButtonA" << -1
            << "QToolButton{" + rounded + "background-color:rgb(0,255,0);background-image: url(%1MaxB.png);}";
        QTest::newRow("swatch no longer selected")
            << "BrightRedButtonA" << 4
            << "QToolButton{" + rounded + "background-color:rgb(0,255,0);background-image: url(%1MinB.png);}";
    }
    // The looks the editor builds, letter for letter, with the shipped colours; %1 is the picture folder.
    void sheets()
    {
        QFETCH(QString, object);
        QFETCH(int, select);
        QFETCH(QString, sheet);
        if (select >= 0)
            QTest::mouseClick(levelButton(select), Qt::LeftButton);
        // %1 in each expected sheet becomes the picture folder WindowLook reports for "Sensor".
        QCOMPARE(child<QWidget>(object)->styleSheet(), sheet.arg(WindowLook::pictureFolder(QStringLiteral("Sensor"))));
    }

    // The selected level is drawn enlarged; the others keep their designer geometry.
    void selectionLooks()
    {
        // Clicking level 4 selects it, which enlarges the button by 14 by 14 around its designer
        // place and widens and lowers its swatch. Level 1 falls back to its designer geometry.
        QTest::mouseClick(levelButton(4), Qt::LeftButton);
        QCOMPARE(levelButton(4)->geometry(), QRect(379 - 7, 99 - 7, 68, 70));
        QCOMPARE(swatch(4)->geometry(), QRect(381 - 8, 141 + 6, 66, 14));
        QCOMPARE(levelButton(1)->geometry(), QRect(106, 99, 54, 56));
        QCOMPARE(swatch(1)->geometry(), QRect(108, 141, 50, 12));
        QVERIFY(levelButton(4)->styleSheet().contains("MaxA.png"));
        QVERIFY(swatch(4)->styleSheet().contains("MaxB.png"));
        QVERIFY(swatch(1)->styleSheet().contains("MinB.png"));
        QCOMPARE(frame->currentLevel(), 4);
        // The marker moves to MarkerX[4], and the slider shows level 4's 6400 from init's fill.
        QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(391, 154));
        QCOMPARE(slider()->value(), 6400);
    }

    void snapping_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<int>("received"); // the value the level's bytes on the device stand for
        // Three numbers per segment: low, high, step. A list of only "0x00" gives no segments, as
        // the last row shows.
        const QString two = QStringLiteral("50,3200,50,3300,24000,100,0x00");
        // Inside a segment the value is snapped down to a multiple of the step: 3187 becomes 3150
        // with step 50. A value between 3200 and 3300 goes to the next segment's low, 3300, and
        // 3350 goes down to 3300 in steps of 100.
        QTest::newRow("inside the first segment") << two << 3187 << 3150 << 50 << 3150;
        QTest::newRow("between the segments") << two << 3250 << 3300 << 100 << 3300;
        QTest::newRow("multiple of the second step") << two << 3350 << 3300 << 100 << 3300;
        QTest::newRow("the last high") << two << 24000 << 24000 << 100 << 24000;
        // Shown as it stands; the codes count in 50 DPI.
        QTest::newRow("no segments: unsnapped") << "0x00" << 3187 << 3187 << 50 << 3150;
    }
    // A slider change shows the snapped value on the level and in the number box, and sends that value.
    void snapping()
    {
        QFETCH(QString, range);
        QFETCH(int, value);
        QFETCH(int, shown);
        QFETCH(int, pageStep);
        QFETCH(int, received);
        LoadDpiRange(range.split(QLatin1Char(',')));
        // The page step is preset to 50, so the check below shows the slot itself sets it to the
        // step of the segment holding the value.
        slider()->setPageStep(50);
        slider()->setValue(value);
        QCOMPARE(levelButton(1)->text(), QString::number(shown));
        QCOMPARE(numberBox()->value(), shown);
        QCOMPARE(slider()->value(), value); // the slider keeps its own position
        QCOMPARE(slider()->pageStep(), pageStep);
        // One slider change sends exactly one record, holding level 1's snapped value.
        QCOMPARE(sends(), 1);
        QCOMPARE(sentValue(1), received);
    }

    void stepButtons_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("sent");
        // At a segment's edge, a step button crosses to the neighbouring segment's edge: up from
        // 3200 gives 3300, and down from 3300 gives 3200. At the outer edges it clamps and sends
        // nothing. Without segments neither button does anything.
        const QString two = QStringLiteral("50,3200,50,3300,24000,100,0x00");
        QTest::newRow("up at the first high") << two << 3200 << "AddLevelA" << 3300 << 1;
        QTest::newRow("down at the second low") << two << 3300 << "ReduceLevelA" << 3200 << 1;
        QTest::newRow("down at the first low: clamped, nothing sent") << two << 50 << "ReduceLevelA" << 50 << 0;
        QTest::newRow("up at the last high: clamped, nothing sent") << two << 24000 << "AddLevelA" << 24000 << 0;
        QTest::newRow("no segments, up: unchanged") << "0x00" << 1600 << "AddLevelA" << 1600 << 0;
        QTest::newRow("no segments, down: unchanged") << "0x00" << 1600 << "ReduceLevelA" << 1600 << 0;
    }
    void stepButtons()
    {
        QFETCH(QString, range);
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, shown);
        QFETCH(int, sent);
        LoadDpiRange(range.split(QLatin1Char(',')));
        // Level 1 starts at the row's value. The logs are cleared after the fill, so sends()
        // counts only the click.
        fill({400, start, 1600, 3200, 6400, 12800, 24000, 24000}, 1, 8);
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
        QTest::mouseClick(child<QToolButton>(button), Qt::LeftButton);
        QCOMPARE(numberBox()->value(), shown);
        QCOMPARE(levelButton(1)->text(), QString::number(shown));
        QCOMPARE(sends(), sent);
        // sentValue would return -1 when nothing went out, so it is only compared when a record
        // was sent.
        if (sent > 0)
            QCOMPARE(sentValue(1), shown);
    }

    // Offline, the step buttons only raise the notice; the value slot shows the raw value and raises it too.
    void offline()
    {
        // The mouse is switched off, so each change below should raise the offline notice instead
        // of sending.
        HIDUsbSim::setPower(mouse, false);
        QSignalSpy notices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        QTest::mouseClick(child<QToolButton>("AddLevelA"), Qt::LeftButton);
        // AddLevelA changes nothing while offline: the box keeps level 1's 800.
        QCOMPARE(numberBox()->value(), 800);
        slider()->setValue(3237);
        // The slider's value slot still shows the raw, unsnapped value in the number box, but
        // leaves the level's text alone. The button and the slider each raise one notice.
        QCOMPARE(numberBox()->value(), 3237);
        QCOMPARE(levelButton(1)->text(), QStringLiteral("800"));
        QCOMPARE(notices.count(), 2);
        QCOMPARE(sends(), 0);
    }

    // A selection moves the slider to the level's value without sending it.
    void selectionShowsWithoutSending()
    {
        // A swatch click selects its level and opens the colour dialog, without sending the
        // level's value.
        QTest::mouseClick(swatch(3), Qt::LeftButton);
        QCOMPARE(slider()->value(), 3200);
        QCOMPARE(numberBox()->value(), 3200);
        QCOMPARE(CurrentDataMap().currentDpiLevel, uint8_t(3));
        // The one record is the level selection. The slider move that follows from it is not sent.
        QCOMPARE(sends(), 1); // SetDPIIndex only
        // The dialog is non-modal and stays open, so it is hidden before the frame is replaced.
        frame->findChild<QColorDialog*>()->hide();
    }

    // No level checked: the change is shown and passes no level on, so nothing goes out.
    void noLevelChecked()
    {
        // A fresh editor without a fill has no level checked, and the slider keeps its form value.
        frame = std::make_unique<SensorDPI>(nullptr);
        HIDUsbSim::clearCalls();
        slider()->setValue(1600);
        slider()->setValue(3250);
        // Snapping still applies, using init's range: 3250 lies between the segments and is shown
        // as 3300.
        QCOMPARE(numberBox()->value(), 3300);
        QCOMPARE(sends(), 0);
    }

    void levelsOutsideTheEight_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("ninthEntry");
        // -1 is what a combo reports after being cleared while its signals are live. 8 would name
        // a ninth level.
        QTest::newRow("a cleared combo with live signals reports -1") << -1 << false;
        QTest::newRow("a ninth entry from a catalogue's grade count") << 8 << true;
    }
    // Levels are 0-7 whatever a record or the catalogue holds: the editor ignores others, and so does the
    // count slot, so no DpiLevel entry outside the eight is exchanged and no count is written.
    void levelsOutsideTheEight()
    {
        QFETCH(int, index);
        QFETCH(bool, ninthEntry);
        // Both calls are ignored, so level 1 from init's fill stays current.
        frame->SetCurrentLevel(9);
        frame->SetCurrentLevel(-1);
        QCOMPARE(frame->currentLevel(), 1);
        auto* combo = child<QComboBox>("ChooseEvent");
        if (ninthEntry) {
            // The ninth entry goes in with signals blocked, so only setCurrentIndex below reaches
            // the count slot.
            frame->BlockLevelComboSignals(true);
            frame->InsertLevelComboItem(8, QStringLiteral("9"));
            frame->BlockLevelComboSignals(false);
        }
        QSignalSpy notices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        const FlashDataMap before = CurrentDataMap();
        combo->setCurrentIndex(index);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(frame->currentLevel(), 1);
        QCOMPARE(levelButton(1)->text(), QStringLiteral("800"));
        // Level 7 staying visible shows that no count was applied. The unchanged record shows that
        // no entries were exchanged.
        QVERIFY(levelButton(7)->isVisibleTo(frame.get()));
        const FlashDataMap after = CurrentDataMap();
        QCOMPARE(after, before);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QCOMPARE(notices.count(), 0);
    }

    void colourFromDialog_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<bool>("filling");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("notices");
        // filling false with maySend true and online sends. An offline editor stores and shows the
        // colour but raises the notice. UiMaySend false sends nothing and raises nothing.
        // SensorFilling suppresses both the send and the notice.
        QTest::newRow("online: stored, shown and sent") << true << true << false << 1 << 0;
        QTest::newRow("offline: stored and shown, the notice instead") << false << true << false << 0 << 1;
        QTest::newRow("while the page shows a device change: not sent") << true << false << false << 0 << 0;
        QTest::newRow("while the page fills itself: not sent, no notice") << false << true << true << 0 << 0;
    }
    // A colour confirmed in the dialog goes to the selected level: its text, its swatch and the device.
    void colourFromDialog()
    {
        QFETCH(bool, online);
        QFETCH(bool, maySend);
        QFETCH(bool, filling);
        QFETCH(int, sent);
        QFETCH(int, notices);
        // Selecting level 3 through its swatch opens the dialog. It is non-modal and non-native,
        // so the test can emit its signal directly.
        QTest::mouseClick(swatch(3), Qt::LeftButton);
        auto* dialog = child<QColorDialog>("colorDialog");
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
        HIDUsbSim::setPower(mouse, online);
        UiMaySend = maySend;
        SensorFilling = filling;
        QSignalSpy offlineNotices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // The stored record is captured after the click, so the level selection the click sent is
        // already part of it.
        const FlashDataMap before = CurrentDataMap();

        // Emitting colorSelected stands in for the user confirming the dialog.
        emit dialog->colorSelected(QColor(5, 200, 16));
        // Cleared at once, so the checks and later tests run with the flag down.
        SensorFilling = false;

        QCOMPARE(frame->levelColour(3), QStringLiteral("5,200,16"));
        QStringList expected = StartColours;
        expected[3] = QStringLiteral("5,200,16");
        QCOMPARE(colours(), expected);
        QVERIFY(swatch(3)->styleSheet().contains("background-color:rgb(5,200,16);"));
        QVERIFY(swatch(3)->styleSheet().contains("MaxB.png"));
        QCOMPARE(sentMaps().size(), sent);
        QCOMPARE(offlineNotices.count(), notices);
        // changed differs from before only in entry 3's colour bytes, and only when a record went
        // out. Otherwise the stored record must stay exactly as before.
        FlashDataMap changed = before;
        if (sent > 0) {
            changed.dpiLevels[3].red = 5;
            changed.dpiLevels[3].green = 200;
            changed.dpiLevels[3].blue = 16;
            QCOMPARE(sentMaps().last(), changed);
        }
        QCOMPARE(CurrentDataMap(), changed);
        dialog->hide();
    }

    // The dialog stays open beside the editor: the colour goes to the level selected when it is confirmed.
    void colourGoesToTheLevelSelectedAtConfirmation()
    {
        QTest::mouseClick(swatch(2), Qt::LeftButton);
        // Level 5 is selected after the dialog opened for level 2. The colour follows the
        // selection at the time it is confirmed.
        QTest::mouseClick(levelButton(5), Qt::LeftButton);
        HIDUsbSim::clearSentRecords();
        emit child<QColorDialog>("colorDialog")->colorSelected(QColor(1, 2, 3));
        QCOMPARE(frame->levelColour(5), QStringLiteral("1,2,3"));
        QCOMPARE(frame->levelColour(2), StartColours.at(2));
        QCOMPARE(sentMaps().size(), 1);
        // Only the blue byte is checked, as proof that entry 5, not entry 2, carries the new
        // colour.
        QCOMPARE(sentMaps().last().dpiLevels[5].blue, uint8_t(3));
        child<QColorDialog>("colorDialog")->hide();
    }

    // The dialog is built at the first swatch click, and without a selected swatch a colour it confirms
    // has nowhere to go.
    void colourWithoutSelection()
    {
        frame = std::make_unique<SensorDPI>(nullptr);
        // No QColorDialog exists until the first swatch click.
        QVERIFY(!frame->findChild<QColorDialog*>());
        // SetColor is invoked through the meta-object as the dialog's signal would reach it. With
        // no level selected, nothing is stored and nothing is sent.
        QVERIFY(QMetaObject::invokeMethod(frame.get(), "SetColor", Q_ARG(QColor, QColor(1, 2, 3))));
        QCOMPARE(colours(), StartColours);
        QCOMPARE(sends(), 0);
    }

    void colourFromPage_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("stored"); // level 3's text afterwards
        // After '#' come three pairs of hexadecimal digits, in red, green, blue order, so
        // "#0a0b0c" stores 10,11,12.
        QTest::newRow("hash and six hexadecimal digits") << 3 << "#0a0b0c"
                                                         << "10,11,12";
        QTest::newRow("upper case") << 3 << "#FF80aB"
                                    << "255,128,171";
        // A pair that is not hexadecimal reads 0 without affecting the other pairs, and so does a
        // pair that starts with a sign.
        QTest::newRow("a pair that is not hexadecimal reads 0") << 3 << "#zz0b0c"
                                                                << "0,11,12";
        QTest::newRow("a sign is no hexadecimal digit") << 3 << "#+a0b0c"
                                                        << "0,11,12";
        // A text that ends early reads 0 for each pair it lacks.
        QTest::newRow("a short text: the missing pair reads 0") << 3 << "#0a0b"
                                                                << "10,11,0";
        // Levels outside 0 to 7 are ignored, so level 3 keeps its start colour.
        QTest::newRow("level 8 changes nothing") << 8 << "#0a0b0c" << StartColours.at(3);
        QTest::newRow("level -1 changes nothing") << -1 << "#0a0b0c" << StartColours.at(3);
    }
    // The page passes a record's colour bytes in; they are stored, not shown until restyled, not sent.
    void colourFromPage()
    {
        QFETCH(int, level);
        QFETCH(QString, colour);
        QFETCH(QString, stored);
        // The sheets are captured before the call, to show that SetLevelColour stores the colour
        // without restyling any swatch.
        QStringList sheets;
        for (int n = 0; n < 8; ++n)
            sheets << swatch(n)->styleSheet();
        frame->SetLevelColour(level, colour);
        QStringList expected = StartColours;
        expected[3] = stored;
        QCOMPARE(colours(), expected);
        for (int n = 0; n < 8; ++n)
            QCOMPARE(swatch(n)->styleSheet(), sheets.at(n));
        QCOMPARE(sends(), 0);
        // Only an explicit restyle shows the stored colour in the swatch.
        frame->RestyleSwatch(3);
        QVERIFY(swatch(3)->styleSheet().contains("background-color:rgb(" + stored + ");"));
    }

    void levelStyles_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("level 2") << 2;
        QTest::newRow("level 7") << 7;
        // Indexes outside 0 to 7 select no swatch, so every swatch gets the unselected look.
        QTest::newRow("level 8 marks none") << 8;
        QTest::newRow("level -1 marks none") << -1;
    }
    // Every swatch but the selected one goes back to its designer geometry and the unselected look, each
    // in its level's colour; the selected one keeps its geometry.
    void levelStyles()
    {
        QFETCH(int, selected);
        // Swatch 4 is enlarged first, so the rows show what happens to a previously selected
        // swatch that is no longer the selected one.
        QTest::mouseClick(levelButton(4), Qt::LeftButton); // swatch 4 enlarged
        HIDUsbSim::clearCalls();
        for (int n = 0; n < 8; ++n)
            frame->SetLevelColour(n, QStringLiteral("#0000%1").arg(n, 2, 16, QLatin1Char('0')));
        // The selected swatch's geometry is recorded beforehand: it must keep it, whether enlarged
        // or not.
        const QRect selectedGeometry = selected >= 0 && selected < 8 ? swatch(selected)->geometry() : QRect();

        frame->UpDataLevelStyles(selected);

        for (int n = 0; n < 8; ++n) {
            const QString sheet = swatch(n)->styleSheet();
            QVERIFY2(sheet.startsWith(DesignedSwatch), qPrintable(sheet));
            QVERIFY2(sheet.contains(QStringLiteral("background-color:rgb(0,0,%1);").arg(n)), qPrintable(sheet));
            if (n == selected) {
                QVERIFY(sheet.contains("MaxB.png"));
                QCOMPARE(swatch(n)->geometry(), selectedGeometry);
            } else {
                QVERIFY(sheet.contains("MinB.png"));
                QCOMPARE(swatch(n)->geometry(), designedSwatch(n));
            }
        }
        // Restyling sends nothing.
        QCOMPARE(sends(), 0);
    }

    void catalogueDefaults_data()
    {
        QTest::addColumn<QString>("colourList"); // DPIColor, or "-" for none
        QTest::addColumn<QString>("gradeList");  // DPIGrade, or "-" for none
        QTest::addColumn<QStringList>("coloursAfter");
        QTest::addColumn<bool>("texts"); // level texts and swatch looks taken from the catalogue

        QStringList numbers;
        QStringList all;
        for (int n = 0; n < 8; ++n) {
            // Level n's group is n,10+n,100+n, so eight groups make 24 numbers. Level 2 expects
            // "2,12,102".
            numbers << QString::number(n) << QString::number(10 + n) << QString::number(100 + n);
            all << QStringLiteral("%1,%2,%3").arg(n).arg(10 + n).arg(100 + n);
        }
        const QString grades = QStringLiteral("100,200,300,400,500,600,700,800");
        QStringList seven = all;
        seven[7] = StartColours.at(7);
        QTest::newRow("24 numbers, 8 values") << numbers.join(',') << grades << all << true;
        // 21 numbers are seven whole groups, so only levels 0 to 6 change. 22 or 23 numbers add an
        // incomplete eighth group, which is skipped as a whole.
        QTest::newRow("21 numbers: level 7 keeps its colour")
            << numbers.mid(0, 21).join(',') << grades << seven << true;
        QTest::newRow("23 numbers: the incomplete last group is skipped")
            << numbers.mid(0, 23).join(',') << grades << seven << true;
        QTest::newRow("22 numbers: the incomplete last group is skipped")
            << numbers.mid(0, 22).join(',') << grades << seven << true;
        // Numbers past the eighth group are ignored.
        QTest::newRow("27 numbers: those past the eighth level are ignored")
            << (numbers + QStringList{"1", "2", "3"}).join(',') << grades << all << true;
        // Colours still come from DPIColor, but with only seven DPIGrade values the level texts
        // and swatch looks stay as they were.
        QTest::newRow("7 values: no text, no swatch look changes")
            << numbers.join(',') << "100,200,300,400,500,600,700" << all << false;
        QTest::newRow("neither key: nothing changes") << "-"
                                                      << "-" << StartColours << false;
    }
    // The page's factory look takes the colours and level values of the device's catalogue entry.
    void catalogueDefaults()
    {
        QFETCH(QString, colourList);
        QFETCH(QString, gradeList);
        QFETCH(QStringList, coloursAfter);
        QFETCH(bool, texts);
        // A catalogue of one model, with the DPI keys written only when the row gives them.
        CatalogueText text = CatalogueText::models({2});
        if (colourList != QLatin1String("-"))
            text.drive(1, "DPIColor", colourList);
        if (gradeList != QLatin1String("-"))
            text.drive(1, "DPIGrade", gradeList);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.load(text));
        // The current device is pointed at the catalogue's first entry, so ResetDpiDefaults reads
        // the keys written above.
        EditCurrentDeviceInfo([](DeviceAllInfo& info) { info.driveIndex = 0; });
        // Level 4 is selected beforehand, to show that the reset returns every swatch, the
        // selected one included, to its designer place and unselected look.
        QTest::mouseClick(levelButton(4), Qt::LeftButton); // swatch 4 enlarged
        HIDUsbSim::clearCalls();
        QStringList textsBefore;
        QStringList sheetsBefore;
        for (int n = 0; n < 8; ++n) {
            textsBefore << levelButton(n)->text();
            sheetsBefore << swatch(n)->styleSheet();
        }

        frame->ResetDpiDefaults();

        QCOMPARE(colours(), coloursAfter);
        for (int n = 0; n < 8; ++n) {
            if (texts) {
                // DPIGrade's values become the level texts: level n shows 100 times (n + 1).
                QCOMPARE(levelButton(n)->text(), QString::number(100 * (n + 1)));
                QCOMPARE(swatch(n)->geometry(), designedSwatch(n));
                QVERIFY(swatch(n)->styleSheet().contains("MinB.png"));
                QVERIFY(swatch(n)->styleSheet().contains("rgb(" + coloursAfter.at(n) + ")"));
            } else {
                QCOMPARE(levelButton(n)->text(), textsBefore.at(n));
                QCOMPARE(swatch(n)->styleSheet(), sheetsBefore.at(n));
            }
        }
        // The selection itself survives the reset, and nothing is sent to the device.
        QVERIFY(levelButton(4)->isChecked());
        QCOMPARE(frame->currentLevel(), 4);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void markerDrop_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("level"); // the current level afterwards; the start level when put back
        // A window is the range of drag distances, in pixels, that moves the current level by
        // shift. Positive shifts start from level 0 and negative ones from level 7.
        struct Window
        {
            int from;
            int to;
            int shift;
        };
        // The windows are not mirror images: one level right is 78 to 129 pixels, one level left
        // is 51 to 102.
        const QList<Window> windows{{78, 129, 1},  {-102, -51, -1},  {168, 214, 2}, {-192, -144, -2},
                                    {264, 317, 3}, {-284, -236, -3}, {361, 389, 4}, {-369, -327, -4},
                                    {443, 495, 5}, {-465, -411, -5}, {538, 591, 6}, {-556, -504, -6},
                                    {623, 669, 7}, {-646, -599, -7}};
        for (const Window& w : windows) {
            const int start = w.shift > 0 ? 0 : 7;
            const QByteArray name = QByteArray::number(w.shift) + " level(s)";
            // The near edge is the end of the window closest to zero. For {-102, -51, -1} it is
            // -51, the far edge is -102, one pixel short is -50, and one pixel past is -103.
            QTest::newRow(name + ", near edge") << start << (w.shift > 0 ? w.from : w.to) << start + w.shift;
            QTest::newRow(name + ", far edge") << start << (w.shift > 0 ? w.to : w.from) << start + w.shift;
            QTest::newRow(name + ", short of it: back") << start << (w.shift > 0 ? w.from - 1 : w.to + 1) << start;
            QTest::newRow(name + ", past it: back") << start << (w.shift > 0 ? w.to + 1 : w.from - 1) << start;
        }
        // From level 0, a drag of 130 to 167 pixels falls between the windows for one and two
        // levels, and the marker goes back.
        QTest::newRow("gap from 130") << 0 << 130 << 0;
        QTest::newRow("gap to 167") << 0 << 167 << 0;
        QTest::newRow("gap, middle") << 3 << 150 << 3;
        // The same windows apply from a middle level: from level 4, -60 lands on level 3 and 180
        // lands on level 6.
        QTest::newRow("one left from the middle") << 4 << -60 << 3;
        QTest::newRow("two right from the middle") << 4 << 180 << 6;
    }
    // With all eight levels in use, a drop inside a window moves the current level by its shift and the
    // device hears of it twice (the selection and the drop); any other drop puts the marker back silently.
    void markerDrop()
    {
        QFETCH(int, start);
        QFETCH(int, d);
        QFETCH(int, level);
        // Levels 6 and 7 hold different values here, so the slider check below distinguishes them.
        fill({400, 800, 1600, 3200, 6400, 12800, 20000, 24000}, start, 8);
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
        QSignalSpy offlineNotices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

        dragMarker(d);

        QCOMPARE(frame->currentLevel(), level);
        QCOMPARE(marker()->pos(), QPoint(MarkerX.at(level), 154));
        QVERIFY(levelButton(level)->isChecked());
        // A successful drop sends the new current level twice, once for the selection and once for
        // the drop. A drop that puts the marker back sends no record.
        QCOMPARE(sentCurrentLevels(), (level == start ? QList<int>{} : QList<int>{level, level}));
        // The slider always ends on the value of the level the marker rests on.
        QCOMPARE(slider()->value(), levelButton(level)->text().toInt());
        QCOMPARE(offlineNotices.count(), 0);
    }

    // Five levels in use: 100 pixels right of level 2 is level 3; the slider shows its value unsent.
    void markerDropOneRight()
    {
        // Five levels are in use, with current level 2.
        fill({400, 800, 1600, 3200, 6400, 12800, 20000, 24000}, 2, 5);
        const FlashDataMap before = CurrentDataMap();
        HIDUsbSim::clearSentRecords();
        dragMarker(100);
        QCOMPARE(frame->currentLevel(), 3);
        // Level 3's marker position, MarkerX[3]. Its 3200 is shown but not sent.
        QCOMPARE(marker()->pos(), QPoint(300, 154));
        QCOMPARE(slider()->value(), 3200);
        QCOMPARE(numberBox()->value(), 3200);
        QCOMPARE(sentCurrentLevels(), (QList<int>{3, 3}));
        FlashDataMap expected = before;
        expected.currentDpiLevel = 3;
        // Both records carry only the new current level. All level entries stay as they were.
        QCOMPARE(sentMaps().last(), expected);
        // The drop left the editor ready to send the user's next value.
        HIDUsbSim::clearSentRecords();
        // The slider is not left blocked after the drop: 3500 is sent as level 3's value.
        slider()->setValue(3500);
        QCOMPARE(sentValue(3), 3500);
    }

    void markerBeyondLastLevel_data()
    {
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<QList<int>>("sent");
        // With sending allowed, the drop beyond the levels in use resends the unchanged level 2
        // once.
        QTest::newRow("the unchanged level is sent again") << true << QList<int>{2};
        QTest::newRow("while the page shows a device change: nothing") << false << QList<int>{};
    }
    // Five levels in use: a drop right of the fifth level's place puts the marker back.
    void markerBeyondLastLevel()
    {
        QFETCH(bool, maySend);
        QFETCH(QList<int>, sent);
        fill({400, 800, 1600, 3200, 6400, 12800, 20000, 24000}, 2, 5);
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
        UiMaySend = maySend;
        // 264 pixels is the start of the window for three levels to the right. From level 2 that
        // is level 5, beyond the five levels in use.
        dragMarker(264); // three levels right: level 5, not in use
        QCOMPARE(frame->currentLevel(), 2);
        QCOMPARE(marker()->pos(), QPoint(209, 154));
        QVERIFY(levelButton(2)->isChecked());
        QCOMPARE(sentCurrentLevels(), sent);
        // With UiMaySend false, not even a call reaches the simulator.
        if (!maySend)
            QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // Offline, a drop is undone: marker, current level and buttons all stay on the level shown.
    void markerDropOffline()
    {
        fill({400, 800, 1600, 3200, 6400, 12800, 20000, 24000}, 2, 5);
        HIDUsbSim::setPower(mouse, false);
        HIDUsbSim::clearSentRecords();
        QSignalSpy offlineNotices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // The offline drop moves nothing: marker, current level and checked buttons stay on level
        // 2, with one notice and no send.
        dragMarker(100);
        QCOMPARE(frame->currentLevel(), 2);
        QCOMPARE(marker()->pos(), QPoint(209, 154));
        QVERIFY(levelButton(2)->isChecked());
        QVERIFY(!levelButton(3)->isChecked());
        QCOMPARE(offlineNotices.count(), 1);
        QCOMPARE(sends(), 0);
        // Back online, the next drop starts from the level shown.
        HIDUsbSim::setPower(mouse, true);
        // Back online, the drop is measured from level 2, so -100 lands on level 1 and sends it
        // twice.
        dragMarker(-100);
        QCOMPARE(frame->currentLevel(), 1);
        QCOMPARE(sentCurrentLevels(), (QList<int>{1, 1}));
    }

    // Only a press on the marker starts a drag; a move that leaves the frame ends it as a release.
    void markerDragStartAndEnd()
    {
        // Level 1's marker position after init's fill.
        const QPoint home(118, 154);
        // The press lands eight pixels left of the marker, outside it, so the following move and
        // release do not move it.
        pointer(QEvent::MouseButtonPress, home + QPoint(-8, 6), Qt::LeftButton);
        pointer(QEvent::MouseMove, home + QPoint(100, 6), Qt::LeftButton);
        QCOMPARE(marker()->pos(), home);
        pointer(QEvent::MouseButtonRelease, home + QPoint(100, 6), Qt::NoButton);
        QCOMPARE(marker()->pos(), home);

        // A press five pixels inside the marker starts a drag, and a 40-pixel move carries the
        // marker 40 pixels.
        pointer(QEvent::MouseButtonPress, home + QPoint(5, 6), Qt::LeftButton);
        pointer(QEvent::MouseMove, home + QPoint(45, 6), Qt::LeftButton);
        QCOMPARE(marker()->pos(), home + QPoint(40, 0));
        // A move to a point below the frame ends the drag as a release would. A 40-pixel drop lies
        // in no window, so the marker returns home.
        pointer(QEvent::MouseMove, QPoint(200, 200), Qt::LeftButton); // below the frame
        QCOMPARE(marker()->pos(), home);
        // The drag has ended, so later moves with the button held do nothing.
        pointer(QEvent::MouseMove, home + QPoint(105, 6), Qt::LeftButton);
        QCOMPARE(marker()->pos(), home);
        QCOMPARE(frame->currentLevel(), 1);
        QCOMPARE(sends(), 0);
    }

    // The slots the form binds and the colour slot, in the order the editor declares them.
    void slotsInDeclaredOrder()
    {
        QStringList expected;
        // For each level, the button comes first and then its swatch, each with a toggled(bool)
        // slot followed by a clicked() slot: 32 slots before the five single widget slots and
        // SetColor.
        for (const QString& level : LevelNames) {
            for (const QString& object : QStringList{level, level + QLatin1Char('A')})
                expected << "on_" + object + "_toggled(bool)"
                         << "on_" + object + "_clicked()";
        }
        expected << "on_horizontalSliderC_valueChanged(int)"
                 << "on_horizontalSliderC_sliderMoved(int)"
                 << "on_ReduceLevelA_clicked()"
                 << "on_AddLevelA_clicked()"
                 << "on_ChooseEvent_currentIndexChanged(int)"
                 << "SetColor(QColor)";
        const QMetaObject* meta = frame->metaObject();
        QStringList declared;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            declared << QString::fromLatin1(meta->method(i).methodSignature());
        // The comparison covers the order too, not only the set of slots.
        QCOMPARE(declared, expected);
    }

    void levelCount_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<QStringList>("received"); // what reached the device, in order
        QTest::addColumn<QString>("texts");        // the level buttons' texts afterwards
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<int>("shown");   // level buttons still visible
        QTest::addColumn<int>("notices"); // offline notices: the index, the levels and the count

        // Lowering the count from current level 5 to three levels exchanges entries 2 and 5, so
        // 12800 and 1600 trade places on screen.
        const QString exchanged = QStringLiteral("400 800 12800 3200 6400 1600 24000 20000");
        const QString unchanged = QStringLiteral("400 800 1600 3200 6400 12800 24000 20000");
        // Three records reach the device: the current index changed to 2 with the count still 8,
        // then the exchanged entries with count 3, then the count again.
        QTest::newRow("current 5 down to three levels: index, exchanged entries, count")
            << 5 << 8 << 2 << true << true << true
            << QStringList{"0x01=8 0x02=2 levels=01234567", "0x01=3 0x02=2 levels=01534267",
                           "0x01=3 0x02=2 levels=01534267"}
            << exchanged << 2 << 3 << 0;
        // When the current level stays inside the new count, whether raised or lowered, only the
        // count goes out.
        QTest::newRow("current 1 up from three to six levels: only the count")
            << 1 << 3 << 5 << true << true << true << QStringList{"0x01=6 0x02=1 levels=01234567"} << unchanged << 1
            << 6 << 0;
        QTest::newRow("down to the current level's own count: only the count")
            << 5 << 8 << 5 << true << true << true << QStringList{"0x01=6 0x02=5 levels=01234567"} << unchanged << 5
            << 6 << 0;
        // Offline, the screen is still rearranged, and each of the three steps (index, levels,
        // count) raises its own notice.
        QTest::newRow("offline: rearranged on screen, nothing sent")
            << 5 << 8 << 2 << false << true << true << QStringList{} << exchanged << 2 << 3 << 3;
        // Before the device's image has arrived, nothing is sent and no notice is raised.
        QTest::newRow("before the device's image arrived: nothing sent")
            << 5 << 8 << 2 << true << false << true << QStringList{} << exchanged << 2 << 3 << 0;
        QTest::newRow("while the page shows a device change: nothing asked of the device")
            << 5 << 8 << 2 << true << true << false << QStringList{} << exchanged << 2 << 3 << 0;
    }
    // The level-count combo: a count below the current level moves the current level into the last one
    // in use; the device gets the index, the exchanged entries and the count, each through a setter.
    void levelCount()
    {
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(bool, online);
        QFETCH(bool, loaded);
        QFETCH(bool, maySend);
        QFETCH(QStringList, received);
        QFETCH(QString, texts);
        QFETCH(int, currentAfter);
        QFETCH(int, shown);
        QFETCH(int, notices);

        // Every entry different, so an exchange shows in the record.
        FlashDataMap record = CurrentDataMap();
        for (int i = 0; i < 8; ++i)
            record.dpiLevels[i] = DpiLevel{{uint8_t(10 + i), uint8_t(10 + i), 0}, uint8_t(i), uint8_t(2 * i), 7};
        record.dpiLevelCount = uint8_t(count);
        record.currentDpiLevel = uint8_t(current);
        // The stored record and the screen are set to the same count and current level before the
        // change.
        SetCurrentDataMap(record);
        fill({400, 800, 1600, 3200, 6400, 12800, 24000, 20000}, current, count);
        // Both colours are captured before the change, so that the swap of the two levels' colours
        // can be checked afterwards.
        const QString colourCurrent = frame->levelColour(current);
        const QString colourIndex = frame->levelColour(index);
        HIDUsbSim::setPower(mouse, online);
        RecordLoaded = loaded;
        UiMaySend = maySend;
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
        QSignalSpy offlineNotices(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

        // The combo index is the new count minus one: index 2 asks for three levels.
        child<QComboBox>("ChooseEvent")->setCurrentIndex(index);

        QStringList got;
        for (const FlashDataMap& map : sentMaps())
            got << describe(map, record);
        QCOMPARE(got, received);
        QCOMPARE(offlineNotices.count(), notices);
        for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords())
            QVERIFY(sent.accepted);
        if (!maySend)
            QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QStringList shownTexts;
        for (int i = 0; i < 8; ++i)
            shownTexts << levelButton(i)->text();
        QCOMPARE(shownTexts.join(QLatin1Char(' ')), texts);
        QCOMPARE(frame->currentLevel(), currentAfter);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(levelButton(i)->isVisibleTo(frame.get()), i < shown);
            QCOMPARE(swatch(i)->isVisibleTo(frame.get()), i < shown);
        }
        // Only the current-5-down-to-three cases move the current level. In those cases the two
        // levels' colours trade places, level 2 becomes checked, and the marker sits at
        // MarkerX[2].
        if (currentAfter != current) {
            QCOMPARE(frame->levelColour(currentAfter), colourCurrent);
            QCOMPARE(frame->levelColour(current), colourIndex);
            QVERIFY(levelButton(currentAfter)->isChecked());
            QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(209, 154));
        }
    }

    void firstChangeAfterSelection_data()
    {
        QTest::addColumn<int>("select"); // a level button clicked after the fill, or -1
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("sent");
        // Levels 1 and 2 both hold 800 in this fill. Selecting level 2 leaves the slider's value
        // unchanged, and the next change must still be sent.
        QTest::newRow("after a fill, whose slider signals were blocked") << -1 << 1650 << 1650;
        QTest::newRow("after selecting a level with the value the slider shows") << 2 << 1650 << 1650;
        QTest::newRow("after selecting a level with another value") << 3 << 2400 << 2400;
    }
    // A selection shows its level's value without sending it; the user's next change is sent, also when
    // the selection brought no value change.
    void firstChangeAfterSelection()
    {
        QFETCH(int, select);
        QFETCH(int, change);
        QFETCH(int, sent);
        fill({400, 800, 800, 3200, 6400, 12800, 24000, 24000}, 1, 8);
        // Without a click, the level being edited is level 1 from the fill.
        const int level = select < 0 ? 1 : select;
        if (select >= 0)
            QTest::mouseClick(levelButton(select), Qt::LeftButton);
        // Before the change, the slider shows the selected level's value, proving the selection
        // moved it.
        QCOMPARE(slider()->value(), levelButton(level)->text().toInt());
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();

        // Both 1650 and 2400 are multiples of the first segment's step of 50, so they are sent as
        // given.
        slider()->setValue(change);

        QCOMPARE(numberBox()->value(), sent);
        QCOMPARE(sentMaps().size(), 1);
        QCOMPARE(sentValue(level), sent);
        // The one record also keeps the selected level as current, as the click already sent it.
        QCOMPARE(CurrentDataMap().currentDpiLevel, uint8_t(level));
    }
};

VVM_TEST_MAIN(TestSensorDPI)
#include "TestSensorDPI.moc"
