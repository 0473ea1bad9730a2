/*
 * Tests the check-box variants of the sensor frames (the B classes), and checks their slot
 * bindings beside the frames they copy. Each frame is built through a BuildFrame factory, so a
 * data row can construct it inside BindingWarnings::capture, which collects the by-name slots that
 * found no widget. everySlotBound walks the slots each frame declares and proves every connection
 * by disconnecting it. The other tests click the check boxes and read back CurrentDataMap, the
 * HIDUsbSim call log and PostMsg signals. They run against a LiveMouse that is opened once per run
 * and reset before each test.
 */
#include "common/WindowLook.h"
#include "core/PostMsg.h"
#include "sensor/MotionSync.h"
#include "sensor/MotionSyncB.h"
#include "sensor/RippeControl.h"
#include "sensor/RippeControlB.h"
#include "sensor/SensorEffect.h"
#include "sensor/SensorEffectB.h"
#include "sensor/SensorLOD.h"
#include "sensor/SensorLODB.h"
#include "sensor/SensorRate.h"
#include "sensor/SensorRateB.h"
#include "sensor/StraightLine.h"
#include "sensor/StraightLineB.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/BindingWarnings.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QCheckBox>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSlider>

#include <functional>
#include <memory>

using BuildFrame = std::function<std::unique_ptr<QWidget>()>;
// QTest columns can hold only registered meta types, so the factory type is declared here for
// addColumn<BuildFrame>.
Q_DECLARE_METATYPE(BuildFrame)

namespace
{
    // Construction is deferred to the returned lambda, so each row builds its frame inside the
    // capture; the frame has no parent and is owned by the unique_ptr.
    template <typename Frame> BuildFrame build()
    {
        return [] { return std::unique_ptr<QWidget>(new Frame(nullptr)); };
    }
} // namespace

// The check-box layouts of the report rate, lift-off distance and DPI light frames, which no page creates.
class TestSensorSecondLayouts : public QObject
{
    Q_OBJECT

private:
    // Opened in initTestCase, reset in init and closed in cleanupTestCase, so every test starts
    // from the same mouse.
    LiveMouse mouse;

    // Callers dereference the result without a check, so each name passed must exist in the
    // frame's form.
    static QCheckBox* box(const QWidget* frame, const QString& name)
    {
        return DialogProbe::child<QCheckBox>(frame, name);
    }
    // Starts at methodOffset, so only methods the object's own class declares are listed, as full
    // signatures in declaration order; QWidget's and QObject's are skipped.
    static QStringList slotNames(const QObject& object)
    {
        QStringList names;
        const QMetaObject* meta = object.metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            names << QString::fromLatin1(meta->method(i).methodSignature());
        return names;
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
    void init()
    {
        mouse.reset();
    }

    // Each row gives a factory, the slots expected to stay unbound, and the number of methods the
    // class declares itself; only SensorEffectB expects an unbound slot.
    void everySlotBound_data()
    {
        QTest::addColumn<BuildFrame>("construct");
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("SensorRate") << build<SensorRate>() << QStringList{} << 7;
        QTest::newRow("SensorRateB") << build<SensorRateB>() << QStringList{} << 7;
        QTest::newRow("RippeControl") << build<RippeControl>() << QStringList{} << 1;
        QTest::newRow("RippeControlB") << build<RippeControlB>() << QStringList{} << 1;
        QTest::newRow("StraightLine") << build<StraightLine>() << QStringList{} << 1;
        QTest::newRow("StraightLineB") << build<StraightLineB>() << QStringList{} << 1;
        QTest::newRow("MotionSync") << build<MotionSync>() << QStringList{} << 1;
        QTest::newRow("MotionSyncB") << build<MotionSyncB>() << QStringList{} << 1;
        QTest::newRow("SensorLOD") << build<SensorLOD>() << QStringList{} << 1;
        QTest::newRow("SensorLODB") << build<SensorLODB>() << QStringList{} << 3;
        QTest::newRow("SensorEffect") << build<SensorEffect>() << QStringList{} << 5;
        QTest::newRow("SensorEffectB") << build<SensorEffectB>() << QStringList{"on_Model_currentIndexChanged(int)"}
                                       << 8;
    }
    // Every frame declares only its by-name slots, and each is connected to its widget's signal, except
    // the one the check-box layout of the DPI light keeps without a list.
    void everySlotBound()
    {
        QFETCH(BuildFrame, construct);
        QFETCH(QStringList, unbound);
        QFETCH(int, slotCount);
        std::unique_ptr<QWidget> frame;
        // The warnings raised while the frame is built must equal the row's unbound list exactly,
        // in order.
        QCOMPARE(BindingWarnings::capture([&] { frame = construct(); }), unbound);
        const QMetaObject* meta = frame->metaObject();
        // Together with the Slot check below, this count means the class adds no signals or
        // invokables beyond its slots.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), slotCount);
        QStringList notConnected;
        // Each successful disconnect removes the connection, so the frame no longer reacts after
        // this loop and is only discarded.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod slot = meta->method(i);
            QCOMPARE(slot.methodType(), QMetaMethod::Slot);
            const QString name = QString::fromLatin1(slot.name());
            // The last underscore splits on_<object>_<signal>; for "on_SpeedH_sliderMoved" split
            // is 9, so the sender is mid(3, 6) = "SpeedH" and the signal is "sliderMoved".
            const int split = name.lastIndexOf(QLatin1Char('_'));
            QObject* sender = frame->findChild<QObject*>(name.mid(3, split - 3));
            // This builds the string the SIGNAL() macro would produce, and it assumes the signal
            // has the slot's parameter types, e.g. sliderMoved(int).
            const QByteArray signal = QByteArray::number(QSIGNAL_CODE) + name.mid(split + 1).toLatin1() + '('
                                      + slot.parameterTypes().join(',') + ')';
            // This is the SLOT() macro's form of the full slot signature, which the string-based
            // disconnect needs.
            const QByteArray method = QByteArray::number(QSLOT_CODE) + slot.methodSignature();
            // A connection exists exactly when it can be taken away.
            if (!sender || !QObject::disconnect(sender, signal.constData(), frame.get(), method.constData()))
                notConnected << QString::fromLatin1(slot.methodSignature());
        }
        // Misses are collected rather than failing at the first one, so a failure lists every
        // unbound slot.
        QCOMPARE(notConnected, unbound);
    }

    // Each builds its form and declares its slots; only the DPI light's list slot finds no widget.
    void slotsAndBindings()
    {
        // These are declared outside the lambdas so the frames outlive each capture call.
        std::unique_ptr<QWidget> rate;
        std::unique_ptr<QWidget> lod;
        std::unique_ptr<QWidget> effect;
        QCOMPARE(BindingWarnings::capture([&] { rate = std::make_unique<SensorRateB>(nullptr); }), QStringList{});
        QCOMPARE(BindingWarnings::capture([&] { lod = std::make_unique<SensorLODB>(nullptr); }), QStringList{});
        QCOMPARE(BindingWarnings::capture([&] { effect = std::make_unique<SensorEffectB>(nullptr); }),
                 QStringList{"on_Model_currentIndexChanged(int)"});
        // The comparison keeps order, so the slots must stay declared as MM1, MM2, MM0.
        QCOMPARE(slotNames(*lod),
                 (QStringList{"on_MM1_clicked(bool)", "on_MM2_clicked(bool)", "on_MM0_clicked(bool)"}));
        QCOMPARE(slotNames(*effect),
                 (QStringList{"on_Model_currentIndexChanged(int)", "on_SpeedH_valueChanged(int)",
                              "on_SpeedH_sliderMoved(int)", "on_LightH_valueChanged(int)", "on_LightH_sliderMoved(int)",
                              "on_MM3_clicked(bool)", "on_MM1_clicked(bool)", "on_MM2_clicked(bool)"}));
        QCOMPARE(slotNames(*rate).size(), 7);
        for (QWidget* frame : {rate.get(), lod.get(), effect.get()})
            QCOMPARE(DialogProbe::missingPictures(frame), QStringList{});
        // The forms' fixed sizes are compared exactly, so any change to a form's geometry must
        // update them here.
        QCOMPARE(rate->size(), QSize(820, 38));
        QCOMPARE(lod->size(), QSize(338, 20));
        QCOMPARE(effect->size(), QSize(400, 143));
        QVERIFY(box(effect.get(), "MM1")->styleSheet().contains(WindowLook::pictureFolder("Sensor") + "LODCheck.png"));
    }

    // The rate boxes act as the rate buttons: one checked, the code written, the page told.
    void rateBoxes()
    {
        SensorRateB frame(nullptr);
        QSignalSpy hide(PostMsg::Instance(), &PostMsg::SigHideModel);
        // After this pair of calls the 2000 Hz box is shown and the 4000 Hz box is hidden.
        frame.ShowRateButtons(1);
        frame.ShowRateLayout(2);
        QVERIFY(!box(&frame, "Button2000HZ")->isHidden());
        QVERIFY(box(&frame, "Button4000HZ")->isHidden());
        // One click must leave 250 Hz unchecked, store 16 in reportRate, and emit SigHideModel
        // exactly once with argument 1.
        QTest::mouseClick(box(&frame, "Button2000HZ"), Qt::LeftButton);
        QVERIFY(!box(&frame, "Button250HZ")->isChecked());
        QCOMPARE(CurrentDataMap().reportRate, uint8_t(16));
        QCOMPARE(hide.count(), 1);
        QCOMPARE(hide.at(0).at(0).toInt(), 1);
    }

    // The 0.7 mm box is hidden until offered; each box writes its value.
    void liftOffBoxes()
    {
        SensorLODB frame(nullptr);
        QCheckBox* mm0 = box(&frame, "MM0");
        // MM0 is hidden until AddLOD07; SetLODIndex(2) leaves it unchecked while hidden and checks
        // it once it is added.
        QVERIFY(mm0->isHidden());
        frame.SetLODIndex(2);
        QVERIFY(!mm0->isChecked());
        frame.RemoveLOD07();
        // The boxes sit 85 px apart: without MM0, MM1 is at 80 and MM2 at 165; with it, MM0 takes
        // 80 and MM2 moves to 250.
        QCOMPARE(box(&frame, "MM1")->pos(), QPoint(80, 0));
        QCOMPARE(box(&frame, "MM2")->pos(), QPoint(165, 0));
        frame.AddLOD07();
        QVERIFY(!mm0->isHidden());
        QCOMPARE(mm0->pos(), QPoint(80, 0));
        QCOMPARE(box(&frame, "MM2")->pos(), QPoint(250, 0));
        frame.SetLODIndex(2);
        QVERIFY(mm0->isChecked());
        // None of these layout calls may reach the device.
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});

        QList<int> written;
        for (const char* name : {"MM0", "MM1", "MM2"}) {
            QTest::mouseClick(box(&frame, QLatin1String(name)), Qt::LeftButton);
            written << CurrentDataMap().liftOffDistance;
        }
        // Clicking MM0, MM1 and MM2 in that order writes 3, 1 and 2.
        QCOMPARE(written, (QList<int>{3, 1, 2}));
        LiveMouse::clearLogs();
        // SensorFilling is a global flag, so it is cleared right after the click to keep later
        // tests unaffected; a click made while it is set must send nothing.
        SensorFilling = true;
        QTest::mouseClick(box(&frame, "MM1"), Qt::LeftButton);
        SensorFilling = false;
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // The mode boxes write their mode and show its rows; the page's check writes nothing.
    void lightBoxes()
    {
        SensorEffectB frame(nullptr);
        // Setting mode 1 from the page checks MM1 and hides SpeedH without writing to the device.
        frame.SetDPILedModelUI(1);
        QVERIFY(box(&frame, "MM1")->isChecked());
        QVERIFY(DialogProbe::child<QSlider>(&frame, "SpeedH")->isHidden());
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QTest::mouseClick(box(&frame, "MM2"), Qt::LeftButton);
        QCOMPARE(CurrentDataMap().dpiLightOn, uint8_t(1));
        QCOMPARE(CurrentDataMap().dpiLightMode, uint8_t(2));
        QVERIFY(!DialogProbe::child<QSlider>(&frame, "SpeedH")->isHidden());
        QVERIFY(DialogProbe::child<QSlider>(&frame, "LightH")->isHidden());
        // MM3 turns the light off but leaves the stored mode at 2.
        QTest::mouseClick(box(&frame, "MM3"), Qt::LeftButton);
        QCOMPARE(CurrentDataMap().dpiLightOn, uint8_t(0));
        QCOMPARE(CurrentDataMap().dpiLightMode, uint8_t(2));
        // Item 0 of the list maps to the MM3 box's text.
        frame.SetModelItemText(0, QStringLiteral("Off"));
        QCOMPARE(box(&frame, "MM3")->text(), QStringLiteral("Off"));
        frame.SetLightValue(5);
        QCOMPARE(CurrentDataMap().dpiLightBrightness, uint8_t(128));
    }
};

VVM_TEST_MAIN(TestSensorSecondLayouts)
#include "TestSensorSecondLayouts.moc"
