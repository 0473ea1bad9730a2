/*
 * Drives the button page's function options through a simulated USB HID device and checks what
 * each click writes. Each case opens the function list on one selector through ButtonPageProbe,
 * clicks an option, then compares several things against each other: the single record sent to the
 * device, the process's current data map, the selector labels, the page's ButtonType, ButtonValue1
 * and ButtonValue2 vectors, and the panel state. init runs before every row, so every case starts
 * from zeroRecord on the cable path with an empty offline list. The offline, no-selector and
 * marker cases reuse these rows or setups to check that a click is refused without a write.
 */
#include "HIDUsbSim.h"
#include "buttons/Buttoninterface.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ButtonPageCase.h"
#include "tests/support/gui/ButtonPageProbe.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <cstring>

namespace
{
    // The record as a multimedia key leaves it: press and release of the usage, 10 ms each.
    QByteArray mediaRecordBytes(int usage)
    {
        // The buffer is 52 zeroed bytes. Byte 0 holds the event count, 2, and the two 8-byte
        // events are copied in at offset 4.
        QByteArray bytes(52, '\0');
        // The usage is split low byte first. For example, 0x0183 gives low 0x83 and high 0x01,
        // which land at offsets 2 and 3 of each event.
        const char low = char(usage & 0xFF);
        const char high = char(usage >> 8);
        bytes[0] = 2;
        // The two events differ only in their first byte. Both carry the same usage bytes and the
        // same 10.
        const char events[16] = {0, 2, low, high, 10, 0, 0, 0, 1, 2, low, high, 10, 0, 0, 0};
        bytes.replace(4, 16, QByteArray(events, 16));
        return bytes;
    }

} // namespace

// Uses the page, the cable handle, the offline list and the child lookup that ButtonPageCase
// provides.
class TestButtoninterfaceAssign : public ButtonPageCase
{
    Q_OBJECT

private:

    // Defines the closed state that every assignment path must leave: the first stack on "page",
    // the second on "page_9", and a 10px scroll bar. leftClickOptionUnchecked checks the other
    // state, "page_2" with 0px.
    void verifyPanelsClosed()
    {
        QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget(), child("page"));
        QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child("page_9"));
        QCOMPARE(child<QScrollArea>("scrollArea_11")->verticalScrollBar()->styleSheet(), "QScrollBar {width:10px;}");
    }

private Q_SLOTS:
    // The page is opened once and shared by every case. If openPage fails, the whole run stops
    // here.
    void initTestCase()
    {
        QVERIFY(openPage());
    }
    void cleanupTestCase()
    {
        closePage();
    }
    void init()
    {
        offline.clear();
        // Without this reset, state left by a refused or offline row would carry into the next
        // row.
        ResetProcessState();
        // Points the setter at the simulated cable so that writes are accepted. assignmentsOffline
        // replaces this path after opening the list.
        SetCurrentDevicePath(HIDUsbSim::path(cableHandle));
        // Because the starting record is all zeros, the expected record in each row is zeroRecord
        // with one keyFunctions entry changed.
        SetCurrentDataMap(zeroRecord());
        RecordLoaded = true;
        // With no model text, a DPI-lock option takes the fallback code of resolution / 50 - 1
        // instead of a sensor definition.
        page->SensorModelName.clear();
        HIDUsbSim::clearCalls();
        // Clears both logs so that sentDataMaps and sentRecords see only this row's writes.
        HIDUsbSim::clearSentRecords();
    }

    // Every option that assigns a function at once: its selector label, the function and, for the
    // multimedia keys, the usage of the record.
    void assignments_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value1");
        QTest::addColumn<int>("usage");
        QTest::addColumn<bool>("firstLevel");
        // Plain rows carry usage 0, which means the test expects no key record for them.
        const auto plain = [](const char* option, const char* selector, int button, const QString& label, int type,
                              int value1, bool firstLevel) {
            QTest::newRow(option) << QString(option) << QString(selector) << button << label << type << value1 << 0
                                  << firstLevel;
        };
        // The selector names map to fixed button indexes: FireKey 0, RightKey 1, BackKey 2,
        // TopMusic 3, StartPause 4, BackMusic 5, and Button7 to Button12 as 6 to 11. The button
        // column must agree with this mapping.
        plain("LeftKey_3", "FireKey", 0, "左键", 1, 1, true);
        plain("RightKey_3", "RightKey", 1, "右键", 1, 2, true);
        plain("MidKey", "BackKey", 2, "中键", 1, 4, true);
        plain("BackKey_2", "TopMusic", 3, "后退键", 1, 8, true);
        plain("ForWardKey", "StartPause", 4, "前进键", 1, 16, true);
        plain("DPI_2", "BackMusic", 5, "切换报告率", 7, 0, true);
        plain("DPI_3", "Button7", 6, "配置切换", 9, 0, true);
        plain("DPI_5", "Button8", 7, "待定义按键", 0, 0, true);
        plain("VolumeUp_8", "Button9", 8, "DPI循环", 2, 1, false);
        plain("VolumeUp_9", "Button10", 9, "DPI+", 2, 2, false);
        plain("VolumeUp_10", "Button11", 10, "DPI-", 2, 3, false);
        plain("VolumeUp_2", "Button12", 11, "左滚", 3, 1, false);
        plain("VolumeDown_2", "StartPause", 4, "右滚", 3, 2, false);
        plain("VolumeUp_14", "TopMusic", 3, "上滚", 11, 1, false);
        plain("VolumeDown_14", "FireKey", 0, "下滚", 11, 2, false);
        plain("VolumeUp_4", "RightKey", 1, "开/关所有装饰灯", 8, 0, false);
        plain("VolumeUp_5", "BackKey", 2, "开/关DPI指示灯", 8, 1, false);
        plain("VolumeUp_6", "Button9", 8, "开/关灯带", 8, 3, false);
        plain("VolumeUp_7", "Button12", 11, "循环切换灯带效果", 8, 4, false);

        // Every multimedia row uses type 5, value1 0 and firstLevel false. The non-zero usage
        // makes assignments also check the key record.
        const auto media = [](const char* option, const char* selector, int button, const QString& label, int usage) {
            QTest::newRow(option) << QString(option) << QString(selector) << button << label << 5 << 0 << usage
                                  << false;
        };
        media("Player", "FireKey", 0, "播放器", 0x0183);
        media("StartPause_2", "RightKey", 1, "播放/暂停", 0x00CD);
        media("BackMusic_2", "StartPause", 4, "下一曲", 0x00B5);
        media("TopMusic_2", "TopMusic", 3, "上一曲", 0x00B6);
        media("Mute", "BackKey", 2, "停止播放", 0x00B7);
        media("VolumeUp", "BackMusic", 5, "静音", 0x00E2);
        media("VolumeDown", "Button7", 6, "音量加", 0x00E9);
        media("VolumeDown_4", "Button8", 7, "音量减", 0x00EA);
        media("VolumeDown_5", "Button9", 8, "邮件", 0x018A);
        media("VolumeDown_6", "Button10", 9, "计算器", 0x0192);
        media("VolumeDown_3", "Button11", 10, "我的电脑", 0x0194);
        media("VolumeDown_8", "Button12", 11, "主页", 0x0223);
        media("VolumeDown_9", "FireKey", 0, "搜索", 0x0221);
        media("VolumeDown_7", "RightKey", 1, "前进", 0x0225);
        media("VolumeDown_10", "BackKey", 2, "后退", 0x0224);
        media("VolumeDown_12", "TopMusic", 3, "停止网页", 0x0226);
        media("VolumeDown_13", "StartPause", 4, "刷新", 0x0227);
        media("VolumeDown_11", "BackMusic", 5, "收藏夹", 0x022A);

        // No model text names no sensor: the code is the resolution / 50 - 1.
        const auto lock = [](const char* option, const char* selector, int button, const QString& dpi) {
            // For example, "VolumeUp_19" with "600" expects the label "DPI锁定-600", type 10 and
            // value1 600 / 50 - 1 = 11.
            QTest::newRow(option) << QString(option) << QString(selector) << button << "DPI锁定-" + dpi << 10
                                  << dpi.toInt() / 50 - 1 << 0 << false;
        };
        lock("VolumeUp_11", "FireKey", 0, "100");
        lock("VolumeUp_12", "RightKey", 1, "200");
        lock("VolumeUp_13", "BackKey", 2, "300");
        lock("VolumeUp_16", "TopMusic", 3, "400");
        lock("VolumeUp_15", "StartPause", 4, "500");
        lock("VolumeUp_19", "BackMusic", 5, "600");
        lock("VolumeUp_20", "Button7", 6, "700");
        lock("VolumeUp_22", "Button8", 7, "800");
        lock("VolumeUp_18", "Button9", 8, "900");
        lock("VolumeUp_24", "Button10", 9, "1000");
        lock("VolumeUp_23", "Button11", 10, "1100");
        lock("VolumeUp_21", "Button12", 11, "1200");
    }

    void assignments()
    {
        QFETCH(QString, option);
        QFETCH(QString, selector);
        QFETCH(int, button);
        QFETCH(QString, label);
        QFETCH(int, type);
        QFETCH(int, value1);
        QFETCH(int, usage);
        QFETCH(bool, firstLevel);
        // The list must be opened on the selector first, because the option click acts on
        // whichever selector the list was opened for.
        ButtonPageProbe::openOn(page, selector);
        child<QAbstractButton>(option)->click();

        const QVector<HIDUsbSim::SentRecord> sent = SimDevices::sentDataMaps();
        // Exactly one data-map write is expected, and it must be accepted and go to the cable
        // path.
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().accepted);
        QCOMPARE(sent.first().path, HIDUsbSim::path(cableHandle));
        FlashDataMap onDevice;
        // The size is compared before the memcpy so that the copy never reads past the sent bytes.
        QCOMPARE(sent.first().bytes.size(), int(sizeof(onDevice)));
        std::memcpy(&onDevice, sent.first().bytes.constData(), sizeof(onDevice));
        FlashDataMap expected = zeroRecord();
        // Only this button's function differs from zeroRecord, and its value2 is always 0.
        expected.keyFunctions[button] = KeyFunction{uint8_t(type), uint8_t(value1), 0};
        // Multimedia options also fill the same button's key record, byte for byte, with
        // mediaRecordBytes.
        if (usage != 0)
            std::memcpy(&expected.keyRecords[button], mediaRecordBytes(usage).constData(), sizeof(KeyRecord));
        QCOMPARE(onDevice, expected);
        // The process's current data map must match what reached the device.
        QCOMPARE(CurrentDataMap(), expected);
        if (usage != 0)
            QCOMPARE(ButtonPageProbe::keyRecordBytes(onDevice, button), mediaRecordBytes(usage));

        QCOMPARE(child<QAbstractButton>(selector)->text(), label);
        // The expected vectors are the factory ones with only the clicked button's entry replaced.
        QVector<int> types = ButtonPageProbe::factoryTypes();
        QVector<int> values1 = ButtonPageProbe::factoryValues1();
        types[button] = type;
        values1[button] = value1;
        QCOMPARE(page->ButtonType, types);
        QCOMPARE(page->ButtonValue1, values1);
        QCOMPARE(page->ButtonValue2, QVector<int>(12, 0));
        // Every other selector must keep its "was i" text, so the assignment touches one label
        // only.
        for (int i = 0; i < 12; ++i) {
            if (i != button)
                QCOMPARE(child<QAbstractButton>(ButtonPageProbe::selectorNames().at(i))->text(),
                         QStringLiteral("was %1").arg(i));
        }
        verifyPanelsClosed();
        QCOMPARE(child<QAbstractButton>(selector)->isChecked(), true);
        // A first-level function shows no panel option of the earlier function as chosen.
        QAbstractButton* panelCheck = page->FunctionGroup->checkedButton();
        QCOMPARE(panelCheck ? panelCheck->objectName() : QString(), firstLevel ? QString() : option);
        QVERIFY(offline.isEmpty());
    }

    // Offline the setter refuses: one notice, nothing written, the panels still close.
    void assignmentsOffline_data()
    {
        // The offline case reuses every assignment row.
        assignments_data();
    }
    void assignmentsOffline()
    {
        QFETCH(QString, option);
        QFETCH(QString, selector);
        QFETCH(int, button);
        ButtonPageProbe::openOn(page, selector);
        // The path changes only after the list is open, so the click reaches the setter with no
        // device behind it.
        SetCurrentDevicePath("unplugged");
        child<QAbstractButton>(option)->click();
        QVERIFY(SimDevices::sentDataMaps().isEmpty());
        QCOMPARE(CurrentDataMap(), zeroRecord());
        QCOMPARE(child<QAbstractButton>(selector)->text(), QStringLiteral("was %1").arg(button));
        QCOMPARE(page->ButtonType, ButtonPageProbe::factoryTypes());
        QCOMPARE(page->ButtonValue1, ButtonPageProbe::factoryValues1());
        QCOMPARE(page->ButtonValue2, QVector<int>(12, 0));
        // The offline list must hold exactly one notice, for index 0.
        QCOMPARE(offline, QList<int>{0});
        verifyPanelsClosed();
    }

    void assignmentsWithoutSelector_data()
    {
        assignments_data();
    }
    void assignmentsWithoutSelector()
    {
        QFETCH(QString, option);
        // An empty selector name opens the list with no selector chosen.
        ButtonPageProbe::openOn(page, QString());
        child<QAbstractButton>(option)->click();
        // Here all sent records are checked, not just data maps, so no call of any kind may reach
        // the device.
        QVERIFY(HIDUsbSim::sentRecords().isEmpty());
        QCOMPARE(CurrentDataMap(), zeroRecord());
        for (int i = 0; i < 12; ++i)
            QCOMPARE(child<QAbstractButton>(ButtonPageProbe::selectorNames().at(i))->text(),
                     QStringLiteral("was %1").arg(i));
        QCOMPARE(page->ButtonType, ButtonPageProbe::factoryTypes());
        QVERIFY(offline.isEmpty());
        verifyPanelsClosed();
    }

    // With the function list open, a marker that picks the only button left with the left click is refused as
    // a selector click is: whatever is chosen next, the mouse keeps a left click.
    void leftClickRuleForMarkers_data()
    {
        QTest::addColumn<QString>("leftClick"); // the selector labelled with the left click
        QTest::addColumn<int>("marker");
        QTest::addColumn<bool>("refused");
        // The first two rows put the left click only on FireKey or only on TopMusic, which is
        // button 3. The third row gives marker 5 a button other than the left-click one, so the
        // choice is allowed.
        QTest::newRow("marker 1 on the only one") << "FireKey" << 1 << true;
        QTest::newRow("marker 5 on the only one") << "TopMusic" << 5 << true;
        QTest::newRow("marker 5 on another button") << "FireKey" << 5 << false;
    }
    void leftClickRuleForMarkers()
    {
        QFETCH(QString, leftClick);
        QFETCH(int, marker);
        QFETCH(bool, refused);
        ButtonPageProbe::openOn(page, "RightKey");
        // Copying LeftKey_3's text onto the row's selector makes that selector the one labelled
        // with the left click.
        const QString leftText = child<QAbstractButton>("LeftKey_3")->text();
        child<QAbstractButton>(leftClick)->setText(leftText);
        ModalRecorder modal;
        child<QAbstractButton>(QStringLiteral("Number%1").arg(marker))->click();
        // MidKey is chosen after the marker and would replace the left click if the marker were
        // accepted.
        child<QAbstractButton>("MidKey")->click();
        // ModalRecorder lists the classes of the dialogs shown. A refusal shows exactly one
        // "LeftButtonOnly".
        QCOMPARE(modal.classNames(), refused ? QStringList{"LeftButtonOnly"} : QStringList{});
        QCOMPARE(child<QAbstractButton>(leftClick)->text(), leftText);
        const QVector<HIDUsbSim::SentRecord> sent = SimDevices::sentDataMaps();
        QCOMPARE(sent.size(), refused ? 0 : 1);
        for (const HIDUsbSim::SentRecord& record : sent) {
            FlashDataMap onDevice;
            std::memcpy(&onDevice, record.bytes.constData(), sizeof(onDevice));
            // 4 is MidKey's value1, as in the MidKey assignment row.
            QCOMPARE(int(onDevice.keyFunctions[3].value1), 4); // marker 5: button 3 takes the middle button
        }
        verifyPanelsClosed();
    }

    // Unchecking the left-click option only shows the idle panel.
    void leftClickOptionUnchecked()
    {
        ButtonPageProbe::openOn(page, "RightKey");
        // The slot is invoked with false directly, because a real click on the option would check
        // it instead of unchecking it.
        QVERIFY(QMetaObject::invokeMethod(page, "on_LeftKey_3_clicked", Q_ARG(bool, false)));
        QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget(), child("page_2"));
        QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget(), child("page_9"));
        QCOMPARE(child<QScrollArea>("scrollArea_11")->verticalScrollBar()->styleSheet(), "QScrollBar {width:0px;}");
        QCOMPARE(child<QAbstractButton>("RightKey")->text(), "was 1");
        // VolumeUp_24 is the 1000 DPI-lock option in assignments_data.
        QCOMPARE(page->FunctionGroup->checkedButton(), child<QAbstractButton>("VolumeUp_24"));
        QCOMPARE(page->ButtonType, ButtonPageProbe::factoryTypes());
        QVERIFY(HIDUsbSim::sentRecords().isEmpty());
    }

    // The DPI-lock code comes from the page's copy of the sensor definitions; the device gets its low byte.
    void dpiLockCodes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("sentByte");
        // These names define a 3395 sensor only, so model 3950 finds no definitions and falls back
        // to resolution / 50 - 1. For example, 1200 gives 23.
        const QStringList other{"SENSOR_3395_DPI_600", "SENSOR_3395_DPI_1200"};
        QTest::newRow("no definitions: 100 gives 1") << "3950" << other << QList<int>{7, 8} << "VolumeUp_11" << 1 << 1;
        QTest::newRow("no definitions: 600 gives 11")
            << "3950" << other << QList<int>{7, 8} << "VolumeUp_19" << 11 << 11;
        QTest::newRow("no definitions: 1200 gives 23")
            << "3950" << other << QList<int>{7, 8} << "VolumeUp_21" << 23 << 23;
        // When model 3950 has definitions but none for 600, the code is 600 / 50 = 12, one more
        // than the fallback's 11.
        QTest::newRow("definitions without 600: 600 / 50")
            << "3950" << QStringList{"SENSOR_3950_DPI_100", "SENSOR_3950_DPI_1200"} << QList<int>{3, 4} << "VolumeUp_19"
            << 12 << 12;
        QTest::newRow("defined value") << "3395" << other << QList<int>{7, 8} << "VolumeUp_19" << 7 << 7;
        // 0x12C is 300. The device receives 0x2C, which is 44, while the page keeps 300.
        QTest::newRow("code above 255: its low byte")
            << "3395" << other << QList<int>{7, 0x12C} << "VolumeUp_21" << 0x12C << 0x2C;
    }
    void dpiLockCodes()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, values);
        QFETCH(QString, option);
        QFETCH(int, code);
        QFETCH(int, sentByte);
        // The page's definitions are swapped in for the click and restored before any QCOMPARE, so
        // a failing row cannot leave them changed for later rows.
        const QVector<QString> keptNames = page->SensorNames;
        const QVector<int> keptValues = page->SensorValues;
        page->SensorModelName = model;
        page->SensorNames = names.toVector();
        page->SensorValues = values.toVector();
        ButtonPageProbe::openOn(page, "BackKey");
        child<QAbstractButton>(option)->click();
        page->SensorNames = keptNames;
        page->SensorValues = keptValues;
        const QVector<HIDUsbSim::SentRecord> sent = SimDevices::sentDataMaps();
        QCOMPARE(sent.size(), 1);
        FlashDataMap onDevice;
        std::memcpy(&onDevice, sent.first().bytes.constData(), sizeof(onDevice));
        // BackKey is button 2.
        QCOMPARE(int(onDevice.keyFunctions[2].type), 10);
        QCOMPARE(int(onDevice.keyFunctions[2].value1), sentByte);
        QCOMPARE(int(onDevice.keyFunctions[2].value2), 0);
        QCOMPARE(page->ButtonType.at(2), 10);
        QCOMPARE(page->ButtonValue1.at(2), code);
    }
};

VVM_TEST_MAIN(TestButtoninterfaceAssign)
#include "TestButtoninterfaceAssign.moc"
