#include "core/PostMsg.h"
#include "sensor/SensorEffect.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/LiveMouse.h"

#include <QComboBox>
#include <QFrame>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <functional>
#include <memory>

// The DPI light frame on a simulated mouse that takes what it is sent.
class TestSensorEffect : public QObject
{
    Q_OBJECT

private:
    LiveMouse mouse;
    std::unique_ptr<SensorEffect> frame;

    template <typename T> T* child(const QString& name) const
    {
        return DialogProbe::child<T>(frame.get(), name);
    }
    QComboBox* modes() const
    {
        return child<QComboBox>("Model");
    }
    // Which of the row widgets are shown: speed slider and number, line, light slider and number, line_2.
    QString rows() const
    {
        QString shown;
        for (const char* name : {"SpeedH", "SpeedSpinBox", "line", "LightH", "LightSpinBox", "line_2"})
            shown += child<QWidget>(QLatin1String(name))->isHidden() ? QLatin1Char('-') : QLatin1Char('+');
        return shown;
    }
    // Runs change as the page's fill does: nothing it sets off is written.
    static void quietly(const std::function<void()>& change)
    {
        SensorFilling = true;
        change();
        SensorFilling = false;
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
    void init()
    {
        FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
        record.dpiLightOn = 1;
        record.dpiLightMode = 1;
        record.dpiLightBrightness = 90;
        record.dpiLightSpeed = 2;
        mouse.reset(record);
        frame = std::make_unique<SensorEffect>(nullptr);
    }
    void cleanup()
    {
        frame.reset();
    }

    // Entry 0, both sliders and numbers at 1 and every row shown, until the page first fills the frame.
    void startState()
    {
        QCOMPARE(frame->objectName(), QStringLiteral("SensorEffect"));
        QCOMPARE(frame->size(), QSize(439, 96));
        QCOMPARE(modes()->currentIndex(), 0);
        QCOMPARE(modes()->count(), 3);
        QCOMPARE(child<QSlider>("SpeedH")->value(), 1);
        QCOMPARE(child<QSlider>("LightH")->value(), 1);
        QCOMPARE(child<QSlider>("SpeedH")->maximum(), 5);
        QCOMPARE(child<QSlider>("LightH")->maximum(), 10);
        QVERIFY(!child<QSlider>("LightH")->hasTracking());
        QCOMPARE(child<QSpinBox>("SpeedSpinBox")->value(), 1);
        QCOMPARE(child<QSpinBox>("LightSpinBox")->value(), 1);
        QCOMPARE(rows(), QStringLiteral("++++++"));
        QCOMPARE(child<QFrame>("line")->frameShape(), QFrame::HLine);
        QCOMPARE(DialogProbe::missingPictures(frame.get()), QStringList{});
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    void mode_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("on");        // byte 0x42 written
        QTest::addColumn<int>("lightMode"); // byte 0x3F written
        QTest::addColumn<QString>("rows");
        QTest::newRow("off keeps the mode byte") << 1 << 0 << 0 << 1 << "--+--+";
        QTest::newRow("steady") << 2 << 1 << 1 << 1 << "--+++-";
        QTest::newRow("breathing") << 0 << 2 << 1 << 2 << "++---+";
    }
    // A mode chosen from the list shows its row and writes the on byte and, unless off, the mode byte.
    void mode()
    {
        QFETCH(int, from);
        QFETCH(int, mode);
        QFETCH(int, on);
        QFETCH(int, lightMode);
        QFETCH(QString, rows);
        quietly([&] { modes()->setCurrentIndex(from); });
        FlashDataMap expected = CurrentDataMap();
        expected.dpiLightOn = uint8_t(on);
        expected.dpiLightMode = uint8_t(lightMode);
        modes()->setCurrentIndex(mode);
        QCOMPARE(this->rows(), rows);
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0), expected);
    }

    void slider_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("brightness"); // byte 0x40 written, or -1
        QTest::addColumn<int>("speed");      // byte 0x41 written, or -1
        const QList<int> codes{16, 30, 60, 90, 128, 150, 180, 210, 230, 255};
        for (int step = 1; step <= 10; ++step)
            QTest::newRow(qPrintable(QStringLiteral("brightness step %1").arg(step)))
                << "LightH" << step << codes.at(step - 1) << -1;
        for (int speed = 1; speed <= 5; ++speed)
            QTest::newRow(qPrintable(QStringLiteral("speed %1").arg(speed))) << "SpeedH" << speed << -1 << speed;
    }
    // A slider's new position shows in its number and writes the brightness code or the speed as it is.
    void slider()
    {
        QFETCH(QString, slider);
        QFETCH(int, position);
        QFETCH(int, brightness);
        QFETCH(int, speed);
        auto* handle = child<QSlider>(slider);
        quietly([&] { handle->setValue(position == 2 ? 3 : 2); });
        FlashDataMap expected = CurrentDataMap();
        if (brightness >= 0)
            expected.dpiLightBrightness = uint8_t(brightness);
        if (speed >= 0)
            expected.dpiLightSpeed = uint8_t(speed);
        handle->setValue(position);
        QCOMPARE(child<QSpinBox>(slider == QLatin1String("LightH") ? "LightSpinBox" : "SpeedSpinBox")->value(),
                 position);
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0), expected);
    }

    // While the handle is dragged its number follows; the brightness is written once, on release.
    void drag()
    {
        auto* light = child<QSlider>("LightH");
        light->setSliderDown(true);
        for (int position : {3, 6, 9})
            light->setSliderPosition(position);
        QCOMPARE(child<QSpinBox>("LightSpinBox")->value(), 9);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        light->setSliderDown(false);
        const QList<FlashDataMap> sent = LiveMouse::sentMaps();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).dpiLightBrightness, uint8_t(230));
    }

    // The page's operations write as a user's change does, unless it fills; the same value writes nothing.
    void pageOperations()
    {
        frame->SetLightValue(7);
        QCOMPARE(LiveMouse::sentMaps().size(), 1);
        QCOMPARE(CurrentDataMap().dpiLightBrightness, uint8_t(180));
        LiveMouse::clearLogs();
        frame->SetLightValue(7);
        frame->SetSpeedValue(1);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        frame->SetLightValue(40); // kept within the range
        QCOMPARE(child<QSlider>("LightH")->value(), 10);
        QCOMPARE(CurrentDataMap().dpiLightBrightness, uint8_t(255));
    }

    // Filling, the page shows the device's mode and its rows and writes nothing.
    void modeShownByThePage()
    {
        SensorFilling = true;
        frame->SetDPILedModelUI(2);
        SensorFilling = false;
        QCOMPARE(modes()->currentText(), QStringLiteral("呼吸"));
        QCOMPARE(rows(), QStringLiteral("++---+"));
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        frame->SetDPILedModelUI(3);
        QCOMPARE(modes()->currentIndex(), 2);
    }

    void notWritten_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<int>("notices");
        QTest::newRow("offline: one notice a change") << false << true << 3;
        QTest::newRow("while the page shows a device change") << true << false << 0;
    }
    // Changes that do not reach the mouse stay on screen; the record keeps the device's values.
    void notWritten()
    {
        QFETCH(bool, online);
        QFETCH(bool, maySend);
        QFETCH(int, notices);
        mouse.setOnline(online);
        UiMaySend = maySend;
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        const FlashDataMap before = CurrentDataMap();
        modes()->setCurrentIndex(2);
        child<QSlider>("SpeedH")->setValue(4);
        child<QSlider>("LightH")->setValue(4);
        QCOMPARE(modes()->currentIndex(), 2);
        QCOMPARE(child<QSpinBox>("SpeedSpinBox")->value(), 4);
        QCOMPARE(CurrentDataMap(), before);
        QCOMPARE(LiveMouse::sentMaps().size(), 0);
        QCOMPARE(offline.count(), notices);
    }
};

VVM_TEST_MAIN(TestSensorEffect)
#include "TestSensorEffect.moc"
