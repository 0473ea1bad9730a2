#include "HIDUsbSim.h"
#include "app/DialogChange.h"
#include "core/DeviceEnumeration.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/LanguageLoader.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "core/ScreenPacket.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/ScreenDpi.h"
#include "settings/InputPicA.h"
#include "settings/InputPicB.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"

#include <QButtonGroup>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using Build = std::function<std::unique_ptr<QDialog>()>;
Q_DECLARE_METATYPE(Build)

namespace
{
    template <typename Panel> Build build()
    {
        return [] { return std::unique_ptr<QDialog>(new Panel(nullptr)); };
    }

    void tick(InputPicA& panel, int times)
    {
        for (int i = 0; i < times; ++i)
            QVERIFY(QMetaObject::invokeMethod(&panel, "onEraseChipTimeTimer"));
    }

    QStringList callsNamed(const QString& name)
    {
        QStringList found;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls()) {
            if (call.name == name)
                found << call.args.value(0);
        }
        return found;
    }
} // namespace

// The two screen panels the settings page holds, and the first one's device clock.
class TestInputPic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LanguageLoader().LoadLanguageFiles();
    }
    void init()
    {
        ResetProcessState();
        setLogicalDpiXOverride(96);
        HIDUsbSim::resetEmpty();
        ScreenPanelVid = QStringLiteral("0x39A1");
        ScreenPanelPids = QStringList{"0xC001", "0xC002"};
    }
    void cleanup()
    {
        setLogicalDpiXOverride(0);
        HIDUsbSim::resetEmpty();
        // A test that started the clock took over the hot-plug callback: the device pages get theirs back.
        HotPlugCallback::start(Worker::UsbChangedCallback);
        QVERIFY(HIDUsbSim::usbChangedCallback() == &Worker::UsbChangedCallback);
    }

    void panels_data()
    {
        QTest::addColumn<Build>("construct");
        QTest::newRow("InputPicA") << build<InputPicA>();
        QTest::newRow("InputPicB") << build<InputPicB>();
    }

    // Each press ticks its slot and unticks the others; the rest of the panel stays as it is.
    void pictureSlotsOneAtATime_data()
    {
        panels_data();
    }
    void pictureSlotsOneAtATime()
    {
        QFETCH(Build, construct);
        const std::unique_ptr<QDialog> panel = construct();
        const QStringList pictureSlots{"toolButtonA", "toolButtonB", "toolButtonC", "toolButtonD"};
        for (const QString& pressed :
             QStringList{"toolButtonC", "toolButtonA", "toolButtonD", "toolButtonB", "toolButtonB"}) {
            DialogProbe::child<QToolButton>(panel.get(), pressed)->click();
            QStringList ticked;
            for (const QString& slot : pictureSlots) {
                if (DialogProbe::child<QToolButton>(panel.get(), slot)->isChecked())
                    ticked << slot;
            }
            QCOMPARE(ticked, QStringList{pressed});
        }
        QVERIFY(!DialogProbe::child<QToolButton>(panel.get(), "CheckButton")->isChecked());
        QCOMPARE(DialogProbe::child<QSlider>(panel.get(), "SpeedH")->value(), 1);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // Input, Output, the screen switch and the slider send nothing, emit nothing and change nothing else.
    void controlsReachNothing_data()
    {
        panels_data();
    }
    void controlsReachNothing()
    {
        QFETCH(Build, construct);
        const std::unique_ptr<QDialog> panel = construct();
        HubLog hub;
        int checks = 0;
        connect(PostMsg::Instance(), &PostMsg::SigButtonCheck, panel.get(), [&checks] { ++checks; });
        QTest::mouseClick(DialogProbe::child<QToolButton>(panel.get(), "Input"), Qt::LeftButton);
        QTest::mouseClick(DialogProbe::child<QToolButton>(panel.get(), "Output"), Qt::LeftButton);
        QVERIFY(!DialogProbe::child<QToolButton>(panel.get(), "toolButtonA")->isChecked());
        DialogProbe::child<QToolButton>(panel.get(), "CheckButton")->click();
        QVERIFY(DialogProbe::child<QToolButton>(panel.get(), "CheckButton")->isChecked());
        auto* slider = DialogProbe::child<QSlider>(panel.get(), "SpeedH");
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 5);
        slider->setValue(4);
        QCoreApplication::processEvents();
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QCOMPARE(hub.entries(), QStringList{});
        QCOMPARE(checks, 0);
        if (auto* clockPanel = qobject_cast<InputPicA*>(panel.get()))
            QVERIFY(!clockPanel->ClockTimer->isActive());
    }

    // Close tells the hub while the panel is still shown, then hides it.
    void closeEmitsButtonCheckFirst_data()
    {
        panels_data();
    }
    void closeEmitsButtonCheckFirst()
    {
        QFETCH(Build, construct);
        const std::unique_ptr<QDialog> panel = construct();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QList<bool> shownAtSignal;
        connect(PostMsg::Instance(), &PostMsg::SigButtonCheck, panel.get(),
                [&] { shownAtSignal << panel->isVisible(); });
        QTest::mouseClick(DialogProbe::child<QToolButton>(panel.get(), "CloseButton"), Qt::LeftButton);
        QCOMPARE(shownAtSignal, QList<bool>{true});
        QVERIFY(!panel->isVisible());
    }

    // No language row is ever applied.
    void designerTextsStay_data()
    {
        panels_data();
    }
    void designerTextsStay()
    {
        QFETCH(Build, construct);
        CurrentLanguage = 1;
        const std::unique_ptr<QDialog> panel = construct();
        PostMsg::Instance()->EmitAllLanguage(0);
        PostMsg::Instance()->EmitAllLanguage(1);
        QCOMPARE(DialogProbe::child<QLabel>(panel.get(), "label")->text(), QStringLiteral("关闭屏幕"));
        QCOMPARE(DialogProbe::child<QLabel>(panel.get(), "label_2")->text(), QStringLiteral("图片预览(1080x1920"));
        QCOMPARE(DialogProbe::child<QLabel>(panel.get(), "label_3")->text(), QStringLiteral("屏幕亮度"));
        QCOMPARE(DialogProbe::child<QToolButton>(panel.get(), "Input")->text(), QStringLiteral("导入"));
        QCOMPARE(DialogProbe::child<QToolButton>(panel.get(), "Output")->text(), QStringLiteral("导出"));
    }

    // At 120 dpi a font of the form's own ends at 0.8 of it; an inherited one is scaled once, not per level.
    void fontsScaledOnce_data()
    {
        panels_data();
    }
    void fontsScaledOnce()
    {
        QFETCH(Build, construct);
        const qreal inherited = QApplication::font().pointSizeF();
        setLogicalDpiXOverride(120);
        const std::unique_ptr<QDialog> panel = construct();
        // The factor is computed in single precision, as the forms were tuned.
        const auto size = [&panel](const char* name) {
            return DialogProbe::child<QWidget>(panel.get(), name)->font().pointSizeF();
        };
        QVERIFY(qAbs(size("label") - 11 * 0.8) < 1e-5);
        QVERIFY(qAbs(size("label_2") - 10 * 0.8) < 1e-5);
        QVERIFY(qAbs(size("label_4") - inherited * 0.8) < 1e-5);
        QVERIFY(qAbs(size("InputPicAFrame") - inherited * 0.8) < 1e-5);
        QVERIFY(qAbs(panel->font().pointSizeF() - inherited * 0.8) < 1e-5);
    }

    // Built stopped: the clock does not tick and the thread does not run.
    void clockAndThreadStopped()
    {
        InputPicA panel(nullptr);
        QVERIFY(!panel.ClockTimer->isActive());
        QCOMPARE(panel.ClockTimer->interval(), Timing::scaled(200));
        QCOMPARE(panel.ClockTicks, 0);
        QCOMPARE(panel.PacketLength, ScreenPacketLength);
        QVERIFY(!panel.WorkThread.isRunning());
        QVERIFY(!panel.WorkThread.isFinished());
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
    }

    // Starting takes over the one hot-plug callback, finds the screen devices and runs the timer; false does nothing.
    void startClock()
    {
        const int device = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        InputPicA panel(nullptr);
        panel.StartClockTimer(false);
        QVERIFY(!panel.ClockTimer->isActive());
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});

        panel.ClockTicks = 17;
        panel.StartClockTimer(true);
        QVERIFY(panel.ClockTimer->isActive());
        QCOMPARE(panel.ClockTicks, 0);
        QVERIFY(HIDUsbSim::usbChangedCallback() == &InputPicA::UsbChangedCallback);
        QCOMPARE(ScreenDevicePaths, QStringList{HIDUsbSim::path(device)});
        QCOMPARE(callsNamed("StartUsbChanged"), QStringList{"callback"});

        // A USB change finds the devices again.
        const int second = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model2Mid));
        QTRY_COMPARE(ScreenDevicePaths, (QStringList{HIDUsbSim::path(device), HIDUsbSim::path(second)}));
    }

    // Ticks 1 to 49 do nothing; the 50th opens the first screen device and sends it the clock packet.
    void fiftiethTickSends()
    {
        // Listed in product-id order: the model-1 mouse (0xC001) comes first although attached second.
        HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model2Mid));
        const int first = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        InputPicA panel(nullptr);
        panel.StartClockTimer(true);
        panel.ClockTimer->stop(); // ticks by hand
        QCOMPARE(ScreenDevicePaths.size(), 2);
        HIDUsbSim::clearCalls();

        tick(panel, 49);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        QCOMPARE(panel.ClockTicks, 49);
        const QDateTime before = QDateTime::currentDateTime();
        tick(panel, 1);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(panel.ClockTicks, 0);
        QCOMPARE(HIDUsbSim::callNames(), (QStringList{"UsbFinderC_OpenDevice", "UsbFinderC_ReadWriteDeviceData"}));
        QCOMPARE(callsNamed("UsbFinderC_OpenDevice"), QStringList{HIDUsbSim::path(first)});
        const QByteArray sent = QByteArray::fromHex(callsNamed("UsbFinderC_ReadWriteDeviceData").value(0).toLatin1());
        QVERIFY(sent == ClockPacket(before) || sent == ClockPacket(after));

        // The count starts again: the next packet comes 50 ticks later.
        HIDUsbSim::clearCalls();
        tick(panel, 49);
        QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        tick(panel, 1);
        QCOMPARE(callsNamed("UsbFinderC_OpenDevice"), QStringList{HIDUsbSim::path(first)});
    }

    // The clock packet is repeated until the device echoes it, five times at most.
    void invalidAnswersRepeatThePacket()
    {
        HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        InputPicA panel(nullptr);
        panel.StartClockTimer(true);
        panel.ClockTimer->stop();
        HIDUsbSim::scriptScreenAnswers(HIDUsbSim::ScreenAnswer::ChangedByte3, 7);
        HIDUsbSim::clearCalls();
        tick(panel, 50);
        const QStringList packets = callsNamed("UsbFinderC_ReadWriteDeviceData");
        QCOMPARE(packets.size(), ScreenPacketTries);
        QStringList distinct = packets;
        distinct.removeDuplicates();
        QCOMPARE(distinct.size(), 1);
    }

    void nothingToSend_data()
    {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("no screen device") << false << QStringList{};
        QTest::newRow("open fails") << true << QStringList{"UsbFinderC_OpenDevice"};
    }
    // Without a device, or when it cannot be opened, the 50th tick sends nothing and the count restarts.
    void nothingToSend()
    {
        QFETCH(bool, attached);
        QFETCH(QStringList, calls);
        const int device = attached ? HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid)) : -1;
        InputPicA panel(nullptr);
        panel.StartClockTimer(true);
        panel.ClockTimer->stop();
        if (attached) {
            QCOMPARE(ScreenDevicePaths.size(), 1);
            // Gone between the scan and the tick; a stopped clock gets no hot-plug call.
            StopUsbChanged();
            QVERIFY(HIDUsbSim::detach(device));
        }
        HIDUsbSim::clearCalls();
        tick(panel, 50);
        QCOMPARE(HIDUsbSim::callNames(), calls);
        QCOMPARE(panel.ClockTicks, 0);
    }

    // The running timer drives the ticks: with short waits the 50th tick sends on its own.
    void timerDrivesTheTicks()
    {
        Timing::setScale(0.01);
        HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        InputPicA panel(nullptr);
        Timing::setScale(1);
        panel.StartClockTimer(true);
        HIDUsbSim::clearCalls();
        QTRY_VERIFY(callsNamed("UsbFinderC_ReadWriteDeviceData").size() == 1);
    }
};

VVM_TEST_MAIN(TestInputPic)
#include "TestInputPic.moc"
