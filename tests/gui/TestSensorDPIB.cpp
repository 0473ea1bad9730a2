/*
 * Runs QtTest cases against one SensorDPIB frame (eight DPI level rows) connected to a simulated
 * mouse. The mouse is opened once per run. Before each test, init resets it to a record whose
 * eight DPI entries all differ, builds a fresh frame and empties the logs. The helpers find a
 * row's widgets by object name and count the simulator's ProtocolDataUpdate calls. fill()
 * populates the frame the way a host would, and describe() renders a sent record relative to an
 * earlier snapshot so that reordered entries show up as a digit string. Globals such as
 * ParamDialogBusy, SensorFilling, RecordLoaded, UiMaySend and the loaded DPI range steer how the
 * frame reacts to each change.
 */
#include "HIDUsbSim.h"
#include "core/DeviceSetters.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "sensor/SensorDPIB.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"
#include "ui_SensorDPIB.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cstring>
#include <memory>

namespace
{
    // Character n is the suffix of row n's slider, spin box and checkbox names, so row 0 is 'A'
    // and row 7 is 'H'.
    const QString Rows = QStringLiteral("ABCDEFGH");
    // Swatch buttons are named by colour rather than by row letter; the list index is the row.
    const QStringList SwatchNames{"BlueButtonA",  "BrightRedButtonA", "RedButtonA",       "YellowButtonA",
                                  "GreenButtonA", "PurpleButtonA",    "LightBlueButtonA", "LightYellowButtonA"};
    // Segment 1 100-1000 in steps of 50, segment 2 1100-5000 in steps of 100, mode 0x11.
    const QStringList TwoSegments{"100", "1000", "50", "1100", "5000", "100", "0x11"};
} // namespace

// The eight-row DPI level layout on a simulated mouse whose whole image has arrived.
class TestSensorDPIB : public QObject
{
    Q_OBJECT

private:
    // Opened in initTestCase and reset to distinctLevels() before every test, so each test starts
    // from the same record.
    LiveMouse mouse;
    // Rebuilt in init and destroyed in cleanup; slotsBound replaces it so that its construction
    // happens inside the warning capture.
    std::unique_ptr<SensorDPIB> frame;

    template <typename T> T* child(const QString& name) const
    {
        // Each helper below resolves a widget under the current frame by object name, so it must
        // be called while frame is set.
        return DialogProbe::child<T>(frame.get(), name);
    }
    QSlider* slider(int row) const
    {
        return child<QSlider>(QStringLiteral("horizontalSlider") + Rows.at(row));
    }
    QSpinBox* number(int row) const
    {
        return child<QSpinBox>(QStringLiteral("spinBox") + Rows.at(row));
    }
    QCheckBox* check(int row) const
    {
        return child<QCheckBox>(QStringLiteral("M") + Rows.at(row));
    }
    QToolButton* swatch(int row) const
    {
        return child<QToolButton>(SwatchNames.at(row));
    }
    static int sends()
    {
        // The tests treat each logged ProtocolDataUpdate call as one record written to the device.
        return HIDUsbSim::callNames().count(QStringLiteral("ProtocolDataUpdate"));
    }
    // Rows shown, as a string of 0 and 1 from row 0; every widget kind of a row must agree.
    QString shownRows() const
    {
        QString shown;
        for (int n = 0; n < 8; ++n) {
            // The checkbox decides whether the row counts as shown; the other three widgets must
            // agree with it.
            const bool visible = !check(n)->isHidden();
            // isHidden() equal to visible means the widget disagrees with the checkbox. The early
            // return yields a string that can never match a 0/1 pattern, so the comparison fails
            // and names the row.
            if (swatch(n)->isHidden() == visible || slider(n)->isHidden() == visible || number(n)->isHidden() == visible)
                return QStringLiteral("row %1 split").arg(n);
            shown += visible ? QLatin1Char('1') : QLatin1Char('0');
        }
        return shown;
    }
    // What a host does with a record: the eight counts, all rows with values and colours, silently.
    void fill(int lastIndex)
    {
        // Combo signals are blocked so that inserting eight items and moving the index is not
        // taken as a level-count change.
        frame->BlockLevelComboSignals(true);
        for (int i = 0; i < 8; ++i)
            frame->InsertLevelComboItem(i, QString::number(i + 1));
        frame->SetLevelComboIndex(lastIndex);
        frame->BlockLevelComboSignals(false);
        // Slider signals are blocked so that setting each row's text does not count as a user
        // slider change.
        frame->BlockSliderSignals(true);
        for (int n = 0; n < 8; ++n) {
            // Row values are 400, 800, … 3200.
            frame->SetLevelText(n, QString::number(400 * (n + 1)));
            // The blue byte is n*16+1 in two hex digits: row 0 gets "#000001", row 5 gets 81 =
            // 0x51, so "#000051".
            frame->SetLevelColour(n, QStringLiteral("#0000%1").arg(n * 16 + 1, 2, 16, QLatin1Char('0')));
        }
        frame->BlockSliderSignals(false);
        frame->UpDataLevelStyles();
        // With lastIndex 7 this shows all eight rows.
        frame->ShowLevels(lastIndex);
    }
    // A record as "0x01=<count> 0x02=<current> levels=<digits>": digit i names the entry of `before` that
    // stands at level i ("01534267": levels 2 and 5 exchanged), '?' for an entry of none.
    static QString describe(const FlashDataMap& map, const FlashDataMap& before)
    {
        QString levels;
        // Produces one character per level of map, in level order.
        for (const DpiLevel& entry : map.dpiLevels) {
            QChar digit = QLatin1Char('?');
            for (int j = 0; j < 8; ++j) {
                // The bytes are compared whole, which works because distinctLevels makes the eight
                // entries differ, so at most one j matches.
                if (std::memcmp(&entry, &before.dpiLevels[j], sizeof entry) == 0)
                    digit = QLatin1Char(char('0' + j));
            }
            levels += digit;
        }
        // The count and the current level are printed as integers, so a current level of 2 reads
        // "0x02=2".
        return QStringLiteral("0x01=%1 0x02=%2 levels=%3").arg(map.dpiLevelCount).arg(map.currentDpiLevel).arg(levels);
    }
    // A record whose eight DPI entries differ from one another.
    static FlashDataMap distinctLevels()
    {
        // Only the DPI entries, count and current level are overwritten; every other field comes
        // from the simulator's factory record.
        FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
        for (int n = 0; n < 8; ++n)
            record.dpiLevels[n] = DpiLevel{{uint8_t(10 + n), uint8_t(10 + n), 0}, uint8_t(n), uint8_t(2 * n), 7};
        record.dpiLevelCount = 8;
        record.currentDpiLevel = 0;
        return record;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // If the simulated mouse cannot be opened, initTestCase fails and QtTest runs none of the
        // tests.
        QVERIFY(mouse.open());
    }
    void cleanupTestCase()
    {
        mouse.close();
    }
    void init()
    {
        // Every test starts from eight distinct entries, a count of 8 and current level 0.
        mouse.reset(distinctLevels());
        frame = std::make_unique<SensorDPIB>(nullptr);
        // Clearing after construction keeps the frame's start-up traffic out of each test's
        // counts.
        LiveMouse::clearLogs();
    }
    void cleanup()
    {
        frame.reset();
    }

    // The form binds every slot the class declares by name, and the colour dialog the one it does not.
    void slotsBound()
    {
        frame.reset();
        // Constructing inside the capture means any warning about an unbound auto-connected slot
        // fails the comparison against an empty list.
        QCOMPARE(BindingWarnings::capture([this] { frame = std::make_unique<SensorDPIB>(nullptr); }), QStringList{});
        // The colour dialog is built at the first swatch click.
        QVERIFY(!frame->findChild<QColorDialog*>());
        // Clicking swatch 0 is what creates the dialog that the SetColor check below needs as its
        // sender.
        QTest::mouseClick(swatch(0), Qt::LeftButton);
        QVERIFY(frame->findChild<QColorDialog*>());
        const QMetaObject* meta = frame->metaObject();
        // The count covers every method the class itself declares, so adding or removing one fails
        // here until this number and its binding are checked.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 26);
        QStringList notConnected;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod slot = meta->method(i);
            const QString name = QString::fromLatin1(slot.name());
            // Prefixing QSLOT_CODE builds the same string the SLOT() macro would, which the
            // string-based disconnect needs.
            const QByteArray method = QByteArray::number(QSLOT_CODE) + slot.methodSignature();
            QObject* sender = nullptr;
            QByteArray signal;
            // SetColor is the single exception to the naming scheme; it is bound to the colour
            // dialog's colorSelected signal.
            if (name == QLatin1String("SetColor")) {
                sender = frame->findChild<QColorDialog*>();
                signal = QByteArray::number(QSIGNAL_CODE) + "colorSelected(QColor)";
            } else {
                // Other names follow on_<object>_<signal>. mid(3) skips "on_" and the last
                // underscore splits object from signal, so on_horizontalSliderA_valueChanged with
                // an int parameter gives horizontalSliderA and valueChanged(int).
                const int split = name.lastIndexOf(QLatin1Char('_'));
                sender = frame->findChild<QObject*>(name.mid(3, split - 3));
                signal = QByteArray::number(QSIGNAL_CODE) + name.mid(split + 1).toLatin1() + '('
                         + slot.parameterTypes().join(',') + ')';
            }
            // A connection exists exactly when it can be taken away.
            if (!sender || !QObject::disconnect(sender, signal.constData(), frame.get(), method.constData()))
                notConnected << QString::fromLatin1(slot.methodSignature());
        }
        // Any slot without its connection is listed by signature, which makes a failure name the
        // slot.
        QCOMPARE(notConnected, QStringList{});
    }

    // A frame the host named keeps its name; the form leaves every control unfocusable and unchecked.
    void formValues()
    {
        QFrame named;
        named.setObjectName(QStringLiteral("hostFrame"));
        Ui::SensorDPIB form;
        // setupUi runs on a separate frame so the check does not depend on the tested frame's
        // constructor.
        form.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("hostFrame"));
        QCOMPARE(frame->objectName(), QStringLiteral("SensorDPIB"));
        QCOMPARE(frame->size(), QSize(725, 444));
        for (int n = 0; n < 8; ++n) {
            // Each row's range, tracking, read-only state, checked state, text and focus policy
            // are checked on all four widgets.
            QCOMPARE(slider(n)->maximum(), 10000);
            QVERIFY(!slider(n)->hasTracking());
            QCOMPARE(number(n)->maximum(), 100000);
            QVERIFY(number(n)->isReadOnly());
            QVERIFY(!check(n)->isChecked());
            QVERIFY(!swatch(n)->isChecked());
            QCOMPARE(check(n)->text(), QStringLiteral("DPI%1").arg(n + 1));
            for (QWidget* w : QList<QWidget*>{slider(n), number(n), check(n), swatch(n)})
                QCOMPARE(w->focusPolicy(), Qt::NoFocus);
        }
        // Every image the form refers to must be found.
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});
    }

    void snapping_data()
    {
        // The range lists follow LoadDpiRange's layout: low, high and step for each segment, then
        // the mode last.
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pageStep");
        // 77 marks a page step left as it was.
        QTest::newRow("inside segment 1 down to its step") << TwoSegments << 980 << 950 << 50;
        // 1040 lies between 1000 and 1100, so it is raised to segment 2's low of 1100 and takes
        // its step of 100.
        QTest::newRow("gap below segment 2 up to its low") << TwoSegments << 1040 << 1100 << 100;
        // 1234 is inside segment 2 and is snapped down to the multiple of 100 below it, 1200.
        QTest::newRow("inside segment 2 down to its step") << TwoSegments << 1234 << 1200 << 100;
        QTest::newRow("above the last segment stays") << TwoSegments << 5200 << 5200 << 77;
        QTest::newRow("below segment 1 stays") << TwoSegments << 60 << 60 << 77;
        // Without a loaded range, with a step of 0 or with a step that is not a number, the value
        // passes through unchanged and the page step stays at 77.
        QTest::newRow("no range read yet") << QStringList{} << 980 << 980 << 77;
        QTest::newRow("step of 0") << QStringList{"100", "1000", "0", "0x11"} << 980 << 980 << 77;
        QTest::newRow("step not a number") << QStringList{"100", "1000", "fifty", "0x11"} << 980 << 980 << 77;
        // The gap still snaps to the next segment's low, but a step of 0 leaves the page step
        // alone.
        QTest::newRow("gap into a segment of step 0")
            << QStringList{"100", "1000", "50", "1100", "5000", "0", "0x11"} << 1040 << 1100 << 77;
    }
    // The number box shows the snapped value; the handle stays where it was released.
    void snapping()
    {
        QFETCH(QStringList, range);
        QFETCH(int, value);
        QFETCH(int, shown);
        QFETCH(int, pageStep);
        // The range is global, so it applies to every row of the frame.
        LoadDpiRange(range);
        // Rows 0 and 6 check that the snapping does not depend on the row.
        for (int row : {0, 6}) {
            // Presetting 77 makes it visible whether the frame changed the page step.
            slider(row)->setPageStep(77);
            // This is the first slider change since construction, so it is only displayed and
            // nothing is sent.
            slider(row)->setValue(value);
            QCOMPARE(number(row)->value(), shown);
            QCOMPARE(slider(row)->value(), value);
            QCOMPARE(slider(row)->pageStep(), pageStep);
        }
    }

    // The first slider change after construction or a level selection is shown, not written; the next is.
    void firstChangeShownOnly()
    {
        LoadDpiRange(TwoSegments);
        // First change since construction: the spin box shows it but no record is written.
        slider(3)->setValue(800);
        QCOMPARE(number(3)->value(), 800);
        QCOMPARE(sends(), 0);
        slider(3)->setValue(1600);
        QCOMPARE(sends(), 1);
        const DpiLevel entry = CurrentDataMap().dpiLevels[3];
        // The written entry decodes back to exactly 1600, which is a multiple of segment 2's step.
        QCOMPARE(DecodeDpiValue(entry.code[0], entry.code[2]), 1600);

        // Selecting a level sets the frame back to displaying only, so the next slider change is
        // again not written.
        frame->SelectLevelOnline(2);
        QVERIFY(check(2)->isChecked());
        // The selection's own traffic is cleared so that only slider writes are counted.
        LiveMouse::clearLogs();
        slider(5)->setValue(900);
        QCOMPARE(sends(), 0);
        slider(5)->setValue(700);
        QCOMPARE(sends(), 1);
        // In segment 1 the first code byte is value/step − 1, so 700 gives 700/50 − 1 = 13.
        QCOMPARE(LiveMouse::sentMaps().last().dpiLevels[5].code[0], uint8_t(700 / 50 - 1));
    }

    void writeGates_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("filling");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("notices");
        // Busy: the value is snapped to 950 but not written. Offline: the raw 980 stays and one
        // offline notice is raised. Offline while filling: the value is snapped and no notice is
        // raised.
        QTest::newRow("parameter dialog busy") << true << true << false << 950 << 0;
        QTest::newRow("offline: raw value, one notice") << false << false << false << 980 << 1;
        QTest::newRow("offline while filling: silent") << false << false << true << 950 << 0;
    }
    // An armed slider whose change must not reach the device.
    void writeGates()
    {
        QFETCH(bool, busy);
        QFETCH(bool, online);
        QFETCH(bool, filling);
        QFETCH(int, shown);
        QFETCH(int, notices);
        LoadDpiRange(TwoSegments);
        // A first change is needed because only the second change after construction would be
        // written.
        slider(1)->setValue(400); // arms the sliders
        // Snapshot taken after arming, so the gated change must leave the record exactly as it is
        // here.
        const FlashDataMap before = CurrentDataMap();
        LiveMouse::clearLogs();
        ParamDialogBusy = busy;
        SensorFilling = filling;
        mouse.setOnline(online);
        // The 77 marker shows that the offline, not-filling path returns before it touches the
        // page step.
        slider(1)->setPageStep(77);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        slider(1)->setValue(980);
        QCOMPARE(number(1)->value(), shown);
        QCOMPARE(offline.count(), notices);
        QCOMPARE(sends(), 0);
        QCOMPARE(CurrentDataMap(), before);
        // The page step becomes segment 1's 50 on every path that snaps, and stays at 77 only on
        // the offline notice path.
        QCOMPARE(slider(1)->pageStep(), online || filling ? 50 : 77);
    }

    void levelCount_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("checkedRow");
        // Reducing below the current level: its toggle, the exchange, then the count.
        QTest::newRow("current 5, three levels")
            << 5 << 2 << "11100000"
            << QStringList{"0x01=8 0x02=2 levels=01234567", "0x01=3 0x02=2 levels=01534267",
                           "0x01=3 0x02=2 levels=01534267"}
            << 2;
        // The current level is within the new count, so one record with only the count changed is
        // sent. 0x02 stays at 0 because SetCurrentLevel did not change the record's current byte.
        QTest::newRow("current 1, six levels")
            << 1 << 5 << "11111100" << QStringList{"0x01=6 0x02=0 levels=01234567"} << -1;
        QTest::newRow("current 2, three levels: no exchange")
            << 2 << 2 << "11100000" << QStringList{"0x01=3 0x02=0 levels=01234567"} << -1;
    }
    void levelCount()
    {
        QFETCH(int, current);
        QFETCH(int, index);
        QFETCH(QString, shown);
        QFETCH(QStringList, records);
        QFETCH(int, checkedRow);
        // All eight rows are filled and shown, so every shown row pattern starts from "11111111".
        fill(7);
        frame->SetCurrentLevel(current);
        // The snapshot is taken after SetCurrentLevel so that describe() compares against the
        // record as it is just before the count change.
        const FlashDataMap before = CurrentDataMap();
        QList<QPair<QString, int>> rows;
        for (int n = 0; n < 8; ++n)
            rows << qMakePair(frame->levelColour(n), number(n)->value());
        LiveMouse::clearLogs();
        frame->SetLevelComboIndex(index);
        QCOMPARE(shownRows(), shown);
        QStringList sent;
        for (const FlashDataMap& map : LiveMouse::sentMaps())
            sent << describe(map, before);
        QCOMPARE(sent, records);
        if (checkedRow >= 0) {
            QVERIFY(check(checkedRow)->isChecked());
            // When an exchange is expected, rows 2 and 5 trade colour and value in the frame, so
            // the saved pairs are swapped the same way.
            std::swap(rows[checkedRow], rows[current]);
        }
        for (int n = 0; n < 8; ++n) {
            QCOMPARE(frame->levelColour(n), rows.at(n).first);
            QCOMPARE(number(n)->value(), rows.at(n).second);
            QCOMPARE(slider(n)->value(), rows.at(n).second);
            // Each row's swatch style sheet must also carry that row's colour.
            QVERIFY(swatch(n)->styleSheet().contains(QStringLiteral("background-color:") + rows.at(n).first + ';'));
        }
    }

    // An index that names no level (an emptied combo, a host's -1) changes no row and writes nothing.
    void levelCountOutsideLevels()
    {
        fill(7);
        frame->SetCurrentLevel(5);
        const FlashDataMap before = CurrentDataMap();
        // An index of -1 leaves every row shown, keeps the current level at 5, keeps row 5's
        // colour from fill and writes nothing.
        frame->SetLevelComboIndex(-1);
        QCOMPARE(shownRows(), QStringLiteral("11111111"));
        QCOMPARE(frame->currentLevelIndex(), 5);
        QCOMPARE(frame->levelColour(5), QStringLiteral("#000051"));
        QCOMPARE(sends(), 0);
        QCOMPARE(CurrentDataMap(), before);
    }

    // The first item into the empty combo is a change to one level; right after construction the current
    // level is 1, whose settings move into row 0.
    void firstComboItem()
    {
        const FlashDataMap before = CurrentDataMap();
        // Inserting into the empty combo moves the current level to index 0, which exchanges
        // entries 0 and 1 ("10234567") and sets the count to 1.
        frame->InsertLevelComboItem(0, QStringLiteral("1"));
        QCOMPARE(shownRows(), QStringLiteral("10000000"));
        // The frame's colours from construction move with their entries: row 1's yellow now sits
        // in row 0, and row 0's red in row 1.
        QCOMPARE(frame->levelColour(0), QStringLiteral("#ffff00"));
        QCOMPARE(frame->levelColour(1), QStringLiteral("#ff0000"));
        QCOMPARE(describe(CurrentDataMap(), before), QStringLiteral("0x01=1 0x02=0 levels=10234567"));
    }

    // Before the image arrived nothing is sent, whatever the pages may do.
    void levelCountBeforeImage()
    {
        fill(7);
        // Clearing RecordLoaded means the record has not arrived yet.
        RecordLoaded = false;
        frame->SetLevelComboIndex(3);
        // The rows still follow the index (index 3 shows four rows), but nothing is written.
        QCOMPARE(shownRows(), QStringLiteral("11110000"));
        QCOMPARE(sends(), 0);
    }

    void colour_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("text");
        // #0ac8ff is the hex form of 10, 200, 255, the colour set in the dialog; when cancelled,
        // row 3 keeps the colour the frame had from construction.
        QTest::newRow("chosen") << true << "#0ac8ff";
        QTest::newRow("cancelled") << false << "#00ff00";
    }
    // A swatch opens the colour dialog for its row; the chosen colour goes to that level only.
    void colour()
    {
        QFETCH(bool, accept);
        QFETCH(QString, text);
        // The frame is shown so that its dialog can become visible.
        frame->show();
        const FlashDataMap before = CurrentDataMap();
        QTest::mouseClick(swatch(3), Qt::LeftButton);
        auto* dialog = frame->findChild<QColorDialog*>();
        // The dialog may open asynchronously, so its visibility is polled.
        QTRY_VERIFY(dialog->isVisible());
        dialog->setCurrentColor(QColor(10, 200, 255));
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        QCOMPARE(frame->levelColour(3), text);
        // Only the three colour bytes of level 3 may change; every other byte must equal the
        // snapshot.
        FlashDataMap expected = before;
        if (accept) {
            expected.dpiLevels[3].red = 10;
            expected.dpiLevels[3].green = 200;
            expected.dpiLevels[3].blue = 255;
            QVERIFY(swatch(3)->styleSheet().contains(QStringLiteral("background-color:#0ac8ff;")));
        }
        QCOMPARE(CurrentDataMap(), expected);
        QCOMPARE(sends(), accept ? 1 : 0);
    }

    // A level checked while the pages may not send is shown only.
    void checkWithoutSending()
    {
        frame->show();
        // With UiMaySend cleared, the checkbox toggles but the current level stays at 1, the value
        // it has after construction.
        UiMaySend = false;
        QTest::mouseClick(check(4), Qt::LeftButton);
        QVERIFY(check(4)->isChecked());
        QCOMPARE(frame->currentLevelIndex(), 1);
        QCOMPARE(sends(), 0);
        UiMaySend = true;
        QTest::mouseClick(check(6), Qt::LeftButton);
        // Once sending is allowed again, a click moves the current level to 6 and writes 6 into
        // the record.
        QCOMPARE(frame->currentLevelIndex(), 6);
        QCOMPARE(CurrentDataMap().currentDpiLevel, uint8_t(6));
    }

    // Offline, a level selection only raises the notice.
    void selectLevelOffline()
    {
        mouse.setOnline(false);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // Offline, the selection raises one notice and leaves the checkbox unchecked.
        frame->SelectLevelOnline(4);
        QCOMPARE(offline.count(), 1);
        QVERIFY(!check(4)->isChecked());
    }

    void showLevelsOutside()
    {
        // ShowLevels(2) shows three rows, and the following calls with 8 and -1 must leave that
        // pattern as it was.
        frame->ShowLevels(2);
        frame->ShowLevels(8);
        frame->ShowLevels(-1);
        QCOMPARE(shownRows(), QStringLiteral("11100000"));
    }
};

VVM_TEST_MAIN(TestSensorDPIB)
#include "TestSensorDPIB.moc"
