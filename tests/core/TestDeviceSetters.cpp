/*
 * Drives the device setters against a simulated USB HID layer. Each test starts with a cable mouse
 * and a receiver attached to the simulator, the cable selected and a known record made live. It
 * then calls a setter and checks three things together: the live record's bytes, the records the
 * simulator saw sent, and the offline signal counted by a QSignalSpy. Rows of setter lambdas and
 * byte patches travel as Qt metatypes, so one test body covers every setter. The call log is
 * cleared at the end of init, so counts cover only the test's own calls, and cleanup stops the USB
 * server after every test.
 */
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

#include <cstring>
#include <functional>

namespace
{
    using Setter = std::function<bool()>;
    using Patches = QVector<QPair<int, QByteArray>>; // offset in the record, bytes found there afterwards

    // A record the device accepts, with every single setting non-zero.
    FlashDataMap patternRecord()
    {
        // Starts from the model's factory record, so the bytes past the first 0x4A keep factory
        // contents and only the head is overwritten.
        FlashDataMap record = HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid);
        auto* bytes = reinterpret_cast<uint8_t*>(&record);
        // Because 7 is odd, i * 7 + 3 taken modulo 256 differs for every i below 256 and reaches 0
        // only at i = 219. So each of these 74 bytes is non-zero and distinct: byte 0 is 3, byte 1
        // is 10, byte 40 is 283 truncated to 27. A setter writing to a wrong offset therefore
        // shows up in the byte comparison.
        for (int i = 0; i < 0x4A; ++i)
            bytes[i] = uint8_t(i * 7 + 3);
        // Set after the fill, so the record holds 4 levels with level 1 active;
        // levelOutsideTheCount and the DPI index and count rows rely on exactly these two values.
        record.dpiLevelCount = 4;
        record.currentDpiLevel = 1;
        return record;
    }

    template <typename T>
    QByteArray bytesOf(const T& value)
    {
        // Copies sizeof value raw bytes, so comparisons see the record exactly as it is laid out
        // in memory.
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    }

    int sends()
    {
        // Counts the record writes logged since the last clearCalls, matched by the call's name.
        return HIDUsbSim::callNames().count(QStringLiteral("ProtocolDataUpdate"));
    }


    KeyRecord sampleKeyRecord()
    {
        // Value-initialised so the unused events are zero and every call yields identical bytes,
        // which the key event row compares against the written record.
        KeyRecord record{};
        record.count = 2;
        record.events[0] = KeyEvent{0, 1, 0x04, 10};
        record.events[1] = KeyEvent{1, 1, 0x04, 0};
        return record;
    }

    MacroBlock sampleMacro()
    {
        // Value-initialised, then every event set, so two calls give byte-for-byte equal blocks
        // for the macro rows and refusedRecord.
        MacroBlock block{};
        block.nameLength = 3;
        std::memcpy(block.name, "abc", 3);
        block.count = 70;
        for (KeyEvent& event : block.events)
            event = KeyEvent{0, 2, 0xE9, 5};
        return block;
    }
} // namespace

Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Patches)

class TestDeviceSetters : public QObject
{
    Q_OBJECT

private:
    // Simulator handles returned by attach in init; -1 until then.
    int m_cable = -1;
    int m_receiver = -1;

    // Points the process at the device with this handle and starts the USB server on its path with
    // events discarded; tests switching to the receiver stop the server first.
    void select(int handle)
    {
        const QByteArray path = HIDUsbSim::path(handle);
        SetCurrentDevicePath(path);
        UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent);
    }

private Q_SLOTS:
    void init()
    {
        // The simulator and process state are emptied before devices are attached, so handles and
        // globals never carry over from a previous test.
        HIDUsbSim::resetEmpty();
        ResetProcessState();
        m_cable = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        m_receiver = HIDUsbSim::attach(HIDUsbSim::receiver(4, HIDUsbSim::Model2Mid));
        select(m_cable);
        SetCurrentDataMap(patternRecord());
        // Marks the live record as the device's own image; beforeWholeImage shows every write is
        // refused while this is false.
        RecordLoaded = true;
        // Cleared last so the calls made by the setup itself are not counted by sends() or
        // callNames().
        HIDUsbSim::clearCalls();
    }

    void cleanup()
    {
        UsbServer_Exit();
    }

    void setters_data()
    {
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<Patches>("patches");

        const auto row = [](const char* name, Setter setter, Patches patches) {
            QTest::newRow(name) << setter << patches;
        };
        // Builds a one-byte patch, e.g. byte(0x00, 0x04) expects 0x04 at offset 0.
        const auto byte = [](int offset, int value) { return Patches{{offset, QByteArray(1, char(value))}}; };
        // 0x104 has low byte 0x04, so only the low 8 bits land in the one-byte field.
        row("report rate, low 8 bits", [] { return SetReportRate(0x104); }, byte(0x00, 0x04));
        row("DPI count", [] { return SetDPICount(5); }, byte(0x01, 5));
        row("DPI index, the last of the count", [] { return SetDPIIndex(3); }, byte(0x02, 3));
        row("byte 3", [] { return SetFlashByte3(0xEE); }, byte(0x03, 0xEE));
        row("byte 4", [] { return SetFlashByte4(0xEF); }, byte(0x04, 0xEF));
        row("lift-off distance", [] { return SetLOD(2); }, byte(0x05, 2));
        row("debounce", [] { return SetDebounceTime(9); }, byte(0x06, 9));
        row("motion sync", [] { return SetMotionSync(1); }, byte(0x07, 1));
        row("light-off time", [] { return SetStopCloseTime(240); }, byte(0x08, 240));
        row("angle snapping", [] { return SetStraightLine(1); }, byte(0x09, 1));
        row("ripple control", [] { return SetRippeControl(1); }, byte(0x0A, 1));
        row("light off while moving", [] { return SetLightRipple(1); }, byte(0x0B, 1));
        row("performance", [] { return SetPerformance(1); }, byte(0x0C, 1));
        row("performance time", [] { return SetPerformanceOpen(30); }, byte(0x0D, 30));
        row("sensor mode", [] { return SetSensorModel(2); }, byte(0x0E, 2));
        // Level 7's three value bytes are expected at 0x0F + 7 * 6 = 57.
        row("DPI value of the last level", [] { return SetDPIValue(7, 0x11, 0x22, 0x33); },
            Patches{{0x0F + 7 * 6, QByteArray("\x11\x22\x33")}});
        // The colour of level 0 follows its three value bytes, at 0x0F + 3 = 18.
        row("DPI colour of the first level", [] { return SetDPIColor(0, 0xA1, 0xA2, 0xA3); },
            Patches{{0x0F + 3, QByteArray("\xA1\xA2\xA3")}});
        row("DPI light off keeps the mode", [] { return SetDPILedModel(0); }, byte(0x42, 0));
        // Turning the light on writes the mode at 0x3F and 1 at 0x42, while turning it off writes
        // only 0 at 0x42 and leaves the mode byte as it was.
        row("DPI light on with a mode", [] { return SetDPILedModel(3); }, Patches{{0x3F, "\x03"}, {0x42, "\x01"}});
        row("DPI light brightness", [] { return SetDPILedLight(0x80); }, byte(0x40, 0x80));
        row("DPI light speed", [] { return SetDPILedSpeed(4); }, byte(0x41, 4));
        row("light off keeps the mode", [] { return SetLightModel(0); }, byte(0x49, 0));
        // Same pattern as the DPI light: mode at 0x43 and the on flag at 0x49.
        row("light on with a mode", [] { return SetLightModel(6); }, Patches{{0x43, "\x06"}, {0x49, "\x01"}});
        row("light colour", [] { return SetLightColor(0xB1, 0xB2, 0xB3); },
            Patches{{0x44, QByteArray("\xB1\xB2\xB3")}});
        row("light speed", [] { return SetLightSpeed(3); }, byte(0x47, 3));
        row("light brightness", [] { return SetLightBrightness(0x99); }, byte(0x48, 0x99));
        // 0x1F1 does not fit a byte, so only its low byte 0xF1 is expected, at 0x4A + 15 * 3 =
        // 119.
        row("key function of the last button", [] { return SetKeyFunction(15, 6, 0x1F1, 2); },
            Patches{{0x4A + 15 * 3, QByteArray("\x06\xF1\x02")}});
        // The explicit length 3 is needed because the literal holds a zero byte, where the const
        // char* constructor would stop; the key record is expected at 0x7C + 3 * 52 = 280.
        row("key event", [] { return SetKeyEvent(3, KeyFunction{5, 0, 1}, sampleKeyRecord()); },
            Patches{{0x4A + 3 * 3, QByteArray("\x05\x00\x01", 3)}, {0x7C + 3 * 52, bytesOf(sampleKeyRecord())}});
        // The function bytes go to offset 119 and the whole macro block to 10428 - 592 = 9836.
        row("macro on the last button ends at the record's end",
            [] { return SetKeyMacro(15, KeyFunction{6, 15, 0}, sampleMacro()); },
            Patches{{0x4A + 15 * 3, QByteArray("\x06\x0F\x00", 3)}, {10428 - 592, bytesOf(sampleMacro())}});
    }
    // Each setter changes exactly its bytes and sends the record once.
    void setters()
    {
        QFETCH(Setter, setter);
        QFETCH(Patches, patches);
        // Created before the call so any offline notice the setter raises is counted.
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

        // The live record before the call with only the row's patches applied, so a byte changed
        // anywhere else fails the comparison.
        QByteArray expected = bytesOf(CurrentDataMap());
        for (const auto& patch : patches)
            expected.replace(patch.first, patch.second.size(), patch.second);

        QVERIFY(setter());
        QCOMPARE(bytesOf(CurrentDataMap()), expected);
        QCOMPARE(sends(), 1);
        QCOMPARE(offline.count(), 0);
        // What went out is the edited record.
        QCOMPARE(bytesOf(HIDUsbSim::device(m_cable).profiles[0]), expected);
        // Each sent record carries its call name, target path, bytes and whether the simulated
        // device accepted it; exactly one accepted write to the cable is expected.
        const QVector<HIDUsbSim::SentRecord> sent = HIDUsbSim::sentRecords();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().call, QStringLiteral("ProtocolDataUpdate"));
        QCOMPARE(sent.first().path, HIDUsbSim::path(m_cable));
        QCOMPARE(sent.first().bytes, expected);
        QVERIFY(sent.first().accepted);
    }

    // Active level 5, three levels picked: levels 2 and 5 change places and 2 becomes the active one,
    // also when the entries are taken from the record being written.
    void exchangeLevels()
    {
        // before keeps the original levels for the comparisons, while live is a separate copy
        // whose entries are passed in.
        const FlashDataMap before = CurrentDataMap();
        FlashDataMap live = before;
        QVERIFY(SetDPILevels(live.dpiLevels[2], live.dpiLevels[5], 2, 5, 2));
        const FlashDataMap after = CurrentDataMap();
        QCOMPARE(bytesOf(after.dpiLevels[2]), bytesOf(before.dpiLevels[5]));
        QCOMPARE(bytesOf(after.dpiLevels[5]), bytesOf(before.dpiLevels[2]));
        QCOMPARE(int(after.currentDpiLevel), 2);
        QCOMPARE(int(after.dpiLevelCount), 3);
        QCOMPARE(sends(), 1);

        // after was copied before this call, so the comparison is against the level 6 that existed
        // after the first swap.
        QVERIFY(SetDPILevels(after.dpiLevels[1], after.dpiLevels[6], 4, 4, 4));
        QCOMPARE(bytesOf(CurrentDataMap().dpiLevels[4]), bytesOf(after.dpiLevels[6])); // B wins on equal indexes
    }

    void outOfRange_data()
    {
        QTest::addColumn<Setter>("setter");
        QTest::newRow("button 16") << Setter([] { return SetKeyFunction(16, 1, 1, 0); });
        QTest::newRow("button -1") << Setter([] { return SetKeyFunction(-1, 1, 1, 0); });
        QTest::newRow("key event button 16") << Setter([] { return SetKeyEvent(16, KeyFunction{}, KeyRecord{}); });
        QTest::newRow("macro button 16") << Setter([] { return SetKeyMacro(16, KeyFunction{}, MacroBlock{}); });
        QTest::newRow("DPI value level 8") << Setter([] { return SetDPIValue(8, 1, 2, 3); });
        QTest::newRow("DPI colour level -1") << Setter([] { return SetDPIColor(-1, 1, 2, 3); });
        // Levels run 0 to 7, so 8 is one past the last.
        QTest::newRow("DPI index 8") << Setter([] { return SetDPIIndex(8); });
        // The models have 8 levels.
        QTest::newRow("DPI count 0") << Setter([] { return SetDPICount(0); });
        QTest::newRow("DPI count 9, beyond the model") << Setter([] { return SetDPICount(9); });
        // 300 & 0xFF is 44, still above 8, so truncating the count would not let it through
        // either.
        QTest::newRow("DPI count 300, low byte 44") << Setter([] { return SetDPICount(300); });
        QTest::newRow("levels index A 8") << Setter([] { return SetDPILevels(DpiLevel{}, DpiLevel{}, 0, 8, 0); });
        QTest::newRow("levels index B 8") << Setter([] { return SetDPILevels(DpiLevel{}, DpiLevel{}, 8, 0, 0); });
        QTest::newRow("levels current 8") << Setter([] { return SetDPILevels(DpiLevel{}, DpiLevel{}, 0, 1, 8); });
    }
    void outOfRange()
    {
        QFETCH(Setter, setter);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // The server is restarted on the receiver, which is then powered off, so a setter reaching
        // the device would log calls or raise a notice; the empty call log shows the range check
        // comes first.
        UsbServer_Exit();
        select(m_receiver);
        HIDUsbSim::setPower(m_receiver, false); // even offline: refused before anything else
        HIDUsbSim::clearCalls();
        QVERIFY(!setter());
        QCOMPARE(CurrentDataMap(), patternRecord());
        QVERIFY(HIDUsbSim::callNames().isEmpty());
        QCOMPARE(offline.count(), 0);
    }

    // The record holds 4 levels, level 1 active: a level or a count that leaves the active level outside the
    // count is refused, without a notice.
    void levelOutsideTheCount_data()
    {
        QTest::addColumn<Setter>("setter");
        // With 4 levels the indexes run 0 to 3, so index 4 lies past the count.
        QTest::newRow("DPI index 4") << Setter([] { return SetDPIIndex(4); });
        // A count of 1 keeps only level 0 and leaves active level 1 outside.
        QTest::newRow("DPI count 1") << Setter([] { return SetDPICount(1); });
    }
    void levelOutsideTheCount()
    {
        QFETCH(Setter, setter);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        QVERIFY(!setter());
        QCOMPARE(CurrentDataMap(), patternRecord());
        QCOMPARE(sends(), 0);
        QCOMPARE(offline.count(), 0);
    }

    // filling: 0 none, 1 the button page, 2 the sensor page.
    void offline_data()
    {
        QTest::addColumn<int>("filling");
        QTest::addColumn<int>("notices");
        QTest::newRow("no page filling") << 0 << 1;
        QTest::newRow("button page filling") << 1 << 0;
        QTest::newRow("sensor page filling") << 2 << 0;
    }
    void offline()
    {
        QFETCH(int, filling);
        QFETCH(int, notices);
        UsbServer_Exit();
        select(m_receiver);
        HIDUsbSim::setPower(m_receiver, false);
        // Only when both flags are false does each failed call raise a notice.
        ButtonFilling = filling == 1;
        SensorFilling = filling == 2;
        HIDUsbSim::clearCalls();
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

        QVERIFY(!SetReportRate(1));
        QVERIFY(!SetKeyMacro(2, KeyFunction{6, 2, 0}, sampleMacro()));
        QVERIFY(!CheckMouseOnLine());
        QCOMPARE(CurrentDataMap(), patternRecord());
        QCOMPARE(sends(), 0);
        // SetReportRate, SetKeyMacro and CheckMouseOnLine each raise one notice when notices is 1,
        // and the first notice carries 0 as its argument.
        QCOMPARE(offline.count(), 3 * notices);
        if (notices)
            QCOMPARE(offline.first().first().toInt(), 0);
    }

    // Before the device's own image arrived the live record is zeros or another device's: nothing goes out.
    void beforeWholeImage()
    {
        // With no image loaded, setters and SendDataMap all fail before any write, with no offline
        // notice.
        RecordLoaded = false;
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        QVERIFY(!SetReportRate(1));
        QVERIFY(!SetKeyFunction(0, 1, 1, 0));
        QVERIFY(!SendDataMap());
        QCOMPARE(CurrentDataMap(), patternRecord());
        QCOMPARE(sends(), 0);
        QCOMPARE(offline.count(), 0);
        QVERIFY(CheckMouseOnLine()); // writes nothing, so it still answers
    }

    // A record beyond the device's image is refused: the setter fails and the live record stays what the
    // device holds, so the next write starts from that and is accepted.
    void refusedRecord()
    {
        FlashDataMap held = patternRecord();
        // Ten full sample macros fill blocks 0 to 9.
        for (int b = 0; b < 10; ++b)
            held.macroBlocks[b] = sampleMacro();
        SetCurrentDataMap(held);
        QVERIFY(SetKeyFunction(0, KeyMacro, 0, 1)); // ten full blocks fit
        held = CurrentDataMap();
        // Only the sent-record list is cleared, so the checks below see the refused write alone.
        HIDUsbSim::clearSentRecords();

        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // An eleventh full macro makes the simulator refuse the record: the setter returns false
        // and the live record goes back to held.
        QVERIFY(!SetKeyMacro(10, KeyFunction{KeyMacro, 10, 1}, sampleMacro()));
        QCOMPARE(CurrentDataMap(), held);
        QVector<HIDUsbSim::SentRecord> sent = HIDUsbSim::sentRecords();
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().accepted);
        QCOMPARE(offline.count(), 0);

        // The next setter starts from held, so only reportRate differs and the device accepts the
        // write.
        QVERIFY(SetReportRate(2));
        held.reportRate = 2;
        QCOMPARE(CurrentDataMap(), held);
        sent = HIDUsbSim::sentRecords();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.last().accepted);
        QCOMPARE(sent.last().bytes, recordBytes(held));
    }

    void checkWithoutWrite()
    {
        // The powered cable answers true without a record being sent or the live record changing.
        QVERIFY(CheckMouseOnLine());
        QCOMPARE(sends(), 0);
        QCOMPARE(CurrentDataMap(), patternRecord());
    }

    void sendWithoutOnlineTest()
    {
        HIDUsbSim::setPower(m_cable, false);
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);
        // Sends even with the cable powered off: one update is logged, no online query is made and
        // no notice is raised.
        SendDataMap();
        QCOMPARE(sends(), 1);
        QVERIFY(!HIDUsbSim::callNames().contains(QStringLiteral("UsbFinderC_GetDeviceOnLine")));
        QCOMPARE(offline.count(), 0);
    }
};

VVM_TEST_GUILESS_MAIN(TestDeviceSetters)
#include "TestDeviceSetters.moc"
