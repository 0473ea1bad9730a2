/*
 * Checks how DPI values become the three-byte codes written to a level, and how those codes decode
 * back, under sensor settings held in globals. useSensor sets the model and an optional name-value
 * table, empties the segment state and parses a comma-separated range whose last item is the mode;
 * every test picks its sensor this way before encoding, and cleanup clears it. The codes rows pin
 * exact bytes for formula and table sensors, formulaRoundTrip sweeps every value from 50 to 24000,
 * loadRange pins the parser's lists and texts, and applyToDevice runs ApplyDPIValue against the
 * simulated cable.
 */
#include "core/DeviceSetters.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

namespace
{
    struct Steps
    {
        int from; // the first DPI value of a stretch
        int step; // its multiplier: values round down to a multiple of 50 * step
    };

    void useSensor(const QString& model, const QString& range, const QStringList& names = {},
                   const QList<int>& values = {})
    {
        SensorModel = model;
        SensorDefineNames = names;
        SensorDefineValues = values;
        // Emptied before parsing because, as loadRange shows, an input without a mode leaves
        // segments and lists untouched; an empty range string splits into one blank item, which is
        // such an input.
        DpiRangeSegments = 0;
        DpiRangeLows.clear();
        DpiRangeHighs.clear();
        LoadDpiRange(range.split(QLatin1Char(',')));
    }

    QByteArray bytesOf(const DpiCode& code)
    {
        const char bytes[] = {char(code.byte0), char(code.byte1), char(code.byte2)};
        return QByteArray(bytes, 3);
    }

    // A table model: 800 and 1600 DPI, 3200 for doubled values, and one code too wide for a byte.
    const QStringList tableNames{"SENSOR_9800_ID", "SENSOR_9800_DPI_800", "SENSOR_9800_DPI_1600",
                                 "SENSOR_9800_DPI_3200", "SENSOR_9800_DPI_400"};
    // Values pair with tableNames by position; 0x1F0 is wider than a byte, so 400 encodes to its
    // low byte 0xF0 and no entry decodes back from that.
    const QList<int> tableValues{0x98, 0x20, 0x40, 0x60, 0x1F0};

    // The same table under another model's name.
    QStringList tableNamesFor(const QString& model)
    {
        QStringList names = tableNames;
        // For example model PMW9800I turns SENSOR_9800_DPI_800 into SENSOR_PMW9800I_DPI_800; the
        // ID entry is renamed the same way.
        names.replaceInStrings(QStringLiteral("_9800_"), QLatin1Char('_') + model + QLatin1Char('_'));
        return names;
    }
} // namespace

Q_DECLARE_METATYPE(QList<Steps>)

class TestDpiCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // An empty model and range clear the table, the segment count and both lists after each
        // test, so no sensor carries into the next.
        useSensor(QString(), QString());
    }

    void codes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("table");
        QTest::addColumn<int>("presentByte2");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("decoded");

        const auto bytes = [](int b0, int b1, int b2) {
            const char raw[] = {char(b0), char(b1), char(b2)};
            return QByteArray(raw, 3);
        };
        QTest::newRow("3395, mode 0x11, above the first high")
            << "3395"
            << "50,12000,50,12100,26000,100,0x11" << false << 0 << 26000 << bytes(3, 3, 0x55) << 26000;
        // With no table, 1600 becomes 31, which is 1600 / 50 - 1, and byte 1 repeats byte 0.
        QTest::newRow("other model, mode 0x22, at most the first high")
            << "3327"
            << "50,12000,50,12100,24000,100,0x22" << false << 0 << 1600 << bytes(31, 31, 0) << 1600;
        // 1625 / 50 is 32 in integer division, so the code is again 31 and decodes to 1600.
        QTest::newRow("other model, 1625 gives the bytes of 1600")
            << "3327"
            << "50,12000,50,12100,24000,100,0x22" << false << 0 << 1625 << bytes(31, 31, 0) << 1600;
        QTest::newRow("3950, mode 0x33, third segment") << "3950"
                                                        << "50,10000,50,10100,20000,100,20200,30000,100,0x33" << false
                                                        << 0 << 24000 << bytes(239, 239, 0x11) << 24000;
        QTest::newRow("mode 0x33, four segments, at the fourth low and above")
            << "3327"
            << "50,10000,50,10100,20000,100,20200,28000,100,28100,40000,200,0x33" << false << 0 << 30000
            << bytes(149, 149, 0x33) << 30000;
        QTest::newRow("3395 shipped range, ten-bit code")
            << "3395"
            << "50,26000,50,0x00" << false << 0 << 26000 << bytes(7, 7, 0x88) << 26000;
        // 20 lies under the first value 50, so the code stops at 0, which decodes to 50.
        QTest::newRow("below the first code gives code 0")
            << "3327"
            << "50,12000,50,0x00" << false << 0 << 20 << bytes(0, 0, 0) << 50;
        QTest::newRow("table hit") << "9800"
                                   << "50,12000,50,0x00" << true << 0 << 1600 << bytes(0x40, 0x40, 0) << 1600;
        QTest::newRow("table hit, doubled by the range")
            << "9800"
            << "50,3200,50,3300,6400,100,0x22" << true << 0 << 6400 << bytes(0x60, 0x60, 0x22) << 6400;
        // On a miss the code stays the plain quotient 1000 / 50 = 20 without the minus one; no
        // entry holds 20, so it decodes to 0.
        QTest::newRow("table miss writes the preliminary code, decoded as 0")
            << "9800"
            << "50,12000,50,0x00" << true << 0 << 1000 << bytes(20, 20, 0) << 0;
        // With 0x22 passed as the level's present byte 2, the miss counts in hundreds: 1000 / 100
        // = 10, and byte 2 of the result is 0.
        QTest::newRow("table miss on a doubled level counts in 100")
            << "9800"
            << "50,12000,50,0x00" << true << 0x22 << 1000 << bytes(10, 10, 0) << 0;
        // The value is read after the model's prefix, not after the name's first capital I.
        QTest::newRow("table hit, a model holding a capital I")
            << "PMW9800I"
            << "50,12000,50,0x00" << true << 0 << 1600 << bytes(0x40, 0x40, 0) << 1600;
        QTest::newRow("table value wider than a byte is never found again")
            << "9800"
            << "50,12000,50,0x00" << true << 0 << 400 << bytes(0xF0, 0xF0, 0) << 0;
        // A range without 1-4 segments has no lists to read: flags 0 and step 1.
        QTest::newRow("no segments, mode 0x33") << "3950"
                                                << "0x33" << false << 0 << 24000 << bytes(223, 223, 0x44) << 24000;
        // With the range holding only a mode, 1600 still gives 31 as in the one-segment rows.
        QTest::newRow("no segments, mode 0x22") << "3327"
                                                << "0x22" << false << 0 << 1600 << bytes(31, 31, 0) << 1600;
        // Five segments are more than the lists take, so 6400 is coded as 6400 / 50 - 1 = 127 with
        // byte 2 left 0 despite the mode.
        QTest::newRow("five segments, mode 0x33") << "3327"
                                                  << "50,100,50,150,200,50,250,300,50,350,400,50,450,20000,50,0x33"
                                                  << false << 0 << 6400 << bytes(127, 127, 0) << 6400;
    }
    // Encoding gives the bytes; decoding them gives the value back (or 0 for a code the table lacks).
    void codes()
    {
        QFETCH(QString, model);
        QFETCH(QString, range);
        QFETCH(bool, table);
        QFETCH(int, presentByte2);
        QFETCH(int, dpi);
        QFETCH(QByteArray, bytes);
        QFETCH(int, decoded);
        useSensor(model, range, table ? tableNamesFor(model) : QStringList(), table ? tableValues : QList<int>());
        // The level's current byte 2 is passed in; the table-miss rows show it changes the unit.
        const DpiCode code = EncodeDpiValue(dpi, uint8_t(presentByte2));
        QCOMPARE(bytesOf(code), bytes);
        // Decoding reads only byte0 and byte2.
        QCOMPARE(DecodeDpiValue(code.byte0, code.byte2), decoded);
    }

    void formulaRoundTrip_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<Steps>>("steps");
        QTest::newRow("3395, one segment") << "3395"
                                           << "50,26000,50,0x00" << QList<Steps>{{50, 1}};
        QTest::newRow("3395, doubled above 12000")
            << "3395"
            << "50,12000,50,12100,26000,100,0x11" << QList<Steps>{{50, 1}, {12001, 2}};
        QTest::newRow("3950, three segments")
            << "3950"
            << "50,10000,50,10100,20000,100,20200,30000,100,0x33" << QList<Steps>{{50, 1}, {10100, 2}, {20200, 2}};
        QTest::newRow("eight-bit model, doubled above 12000")
            << "3327"
            << "50,12000,50,12100,24000,100,0x22" << QList<Steps>{{50, 1}, {12001, 2}};
        QTest::newRow("eight-bit model, two segments by their lows")
            << "3327"
            << "50,12750,50,12800,24000,100,0x33" << QList<Steps>{{50, 1}, {12800, 2}};
    }
    // Without a table, encoding then decoding rounds down to a multiple of 50 times the segment's step.
    void formulaRoundTrip()
    {
        QFETCH(QString, model);
        QFETCH(QString, range);
        QFETCH(QList<Steps>, steps);
        useSensor(model, range);
        // The step comes from the last stretch whose start the value reaches: in the doubled 3395
        // row 12050 has step 2, unit 100, and must decode to 12000, while 12000 keeps step 1 and
        // decodes to itself.
        for (int dpi = 50; dpi <= 24000; ++dpi) {
            int step = 1;
            for (const Steps& stretch : steps) {
                if (dpi >= stretch.from)
                    step = stretch.step;
            }
            const DpiCode code = EncodeDpiValue(dpi, 0);
            const int unit = 50 * step;
            if (DecodeDpiValue(code.byte0, code.byte2) != dpi / unit * unit)
                QFAIL(qPrintable(
                    QStringLiteral("%1 decodes to %2").arg(dpi).arg(DecodeDpiValue(code.byte0, code.byte2))));
        }
    }

    void loadRange_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("segments");
        QTest::addColumn<QList<int>>("lows");
        QTest::addColumn<QList<int>>("highs");
        QTest::addColumn<QStringList>("texts");
        const QStringList before{"50", "3200", "50", "3300", "24000", "100", "", "", "", "", "", ""};
        QTest::newRow("two segments") << QStringList{"50", "3200", "50", "3300", "24000", "100", "0x22"} << 0x22 << 2
                                      << QList<int>{50, 3300} << QList<int>{3200, 24000} << before;
        QTest::newRow("one segment keeps the texts of the second")
            << QStringList{"100", "12000", "100", "0x11"} << 0x11 << 1 << QList<int>{100} << QList<int>{12000}
            << QStringList{"100", "12000", "100", "3300", "24000", "100", "", "", "", "", "", ""};
        // 33 without a prefix is still read as hexadecimal 0x33.
        QTest::newRow("mode without 0x") << QStringList{"50", "3200", "50", "33"} << 0x33 << 1 << QList<int>{50}
                                         << QList<int>{3200} << QStringList{"50", "3200", "50", "3300", "24000", "100",
                                                                            "",   "",     "",   "",     "",      ""};
        QTest::newRow("no segment empties the lists, keeps the texts")
            << QStringList{"0x33"} << 0x33 << 0 << QList<int>{} << QList<int>{} << before;
        // Fifteen numbers count as five segments but give no lows or highs.
        QTest::newRow("five segments empty the lists")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "0x33"}
            << 0x33 << 5 << QList<int>{} << QList<int>{} << before;
        QTest::newRow("an empty list has no mode: nothing changes")
            << QStringList{} << 0x22 << 2 << QList<int>{50, 3300} << QList<int>{3200, 24000} << before;
        QTest::newRow("a key without a value reads one blank item: nothing changes")
            << QStringList{QString()} << 0x22 << 2 << QList<int>{50, 3300} << QList<int>{3200, 24000} << before;
        QTest::newRow("blank items only: nothing changes")
            << QStringList{" ", ""} << 0x22 << 2 << QList<int>{50, 3300} << QList<int>{3200, 24000} << before;
    }
    // Each row is read after the two-segment range of the first row.
    void loadRange()
    {
        QFETCH(QStringList, items);
        QFETCH(int, mode);
        QFETCH(int, segments);
        QFETCH(QList<int>, lows);
        QFETCH(QList<int>, highs);
        QFETCH(QStringList, texts);
        // Texts are reset to twelve blanks and the two-segment range is read first, so every row
        // starts from mode 0x22, two segments and that range's texts. The rows show what a later
        // load overwrites: one segment replaces the first three texts, while no segment or five
        // segments replace none.
        DpiRangeTexts = QStringList{"", "", "", "", "", "", "", "", "", "", "", ""};
        LoadDpiRange({"50", "3200", "50", "3300", "24000", "100", "0x22"});
        LoadDpiRange(items);
        QCOMPARE(DpiRangeMode, mode);
        QCOMPARE(DpiRangeSegments, segments);
        QCOMPARE(DpiRangeLows, lows);
        QCOMPARE(DpiRangeHighs, highs);
        QCOMPARE(DpiRangeTexts, texts);
    }

    void applyToDevice_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("written");
        QTest::newRow("level 0") << 0 << true;
        QTest::newRow("level 7") << 7 << true;
        // Levels run 0 to 7; -1 and 8 leave both the record and the call log untouched.
        QTest::newRow("no level") << -1 << false;
        QTest::newRow("level 8") << 8 << false;
    }
    // A level is written through the guarded setter; no level asks nothing of the device.
    void applyToDevice()
    {
        QFETCH(int, level);
        QFETCH(bool, written);
        HIDUsbSim::resetEmpty();
        const int cable = HIDUsbSim::attach(HIDUsbSim::cableMouse(HIDUsbSim::Model1Mid));
        const QByteArray path = HIDUsbSim::path(cable);
        SetCurrentDevicePath(path);
        // Same setup as the device-setter tests' init, on a fresh simulator with only the cable
        // attached.
        UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent);
        const FlashDataMap before = HIDUsbSim::factoryRecord(HIDUsbSim::Model1Mid);
        SetCurrentDataMap(before);
        RecordLoaded = true;
        useSensor("3395", "50,12000,50,12100,26000,100,0x11");
        // Cleared after setup so the call list below holds only what ApplyDPIValue caused.
        HIDUsbSim::clearCalls();
        QSignalSpy offline(PostMsg::Instance(), &PostMsg::SigMouseOffLineo);

        // 26000 under this range encodes to 03 03 55, the same bytes as the first codes row.
        ApplyDPIValue(level, 26000);

        const FlashDataMap after = CurrentDataMap();
        if (written) {
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.dpiLevels[level].code), 3),
                     QByteArray("\x03\x03\x55"));
            // A written level goes through the online check before the single record update, in
            // that order.
            QCOMPARE(HIDUsbSim::callNames(), (QStringList{"UsbFinderC_GetDeviceOnLine", "ProtocolDataUpdate"}));
            // What the cable holds as profile 0 equals the new live record.
            QCOMPARE(HIDUsbSim::device(cable).profiles[0], after);
        } else {
            QCOMPARE(after, before);
            QCOMPARE(HIDUsbSim::callNames(), QStringList{});
        }
        QCOMPARE(offline.count(), 0);
        UsbServer_Exit();
    }
};

VVM_TEST_GUILESS_MAIN(TestDpiCodes)
#include "TestDpiCodes.moc"
