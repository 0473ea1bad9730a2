/*
 * Checks the conversion between a DPI value and a one-number code for a sensor model, given name
 * and value lists read from a sensor definition file. Without definitions for the model, the rows
 * expect code = value / 50 - 1 in both directions. With them, the model's table entry is used, and
 * decoding gives 0 when no entry holds the code. A fixture file written once into a temporary
 * folder supplies the table.
 */
#include "core/DpiLockCodes.h"
#include "core/DriverSensorFile.h"
#include "platform/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

namespace
{
    // Definitions as a sensor with a code table has them; 3360 lacks 700, PIX1 has a capital I in its model.
    const QByteArray FixtureFile = "#define SUPPORT_RIPPLE\t3360\n"
                                   "#define SENSOR_3360_ID\t0x30\n"
                                   "#define SENSOR_3360_DPI_100\t0x01\n"
                                   "#define SENSOR_3360_DPI_400\t6\n"
                                   "#define SENSOR_3360_DPI_800\t0x0C\n"
                                   "#define SENSOR_3360_DPI_1200\t300\n"
                                   "#define SENSOR_3360_DPI_1000\t0x0C\n"
                                   "#define SENSOR_PIX1_DPI_400\t6\n"
                                   "#define SENSOR_PIX1_DPI_500\t7\n";
} // namespace

class TestDpiLockCodes : public QObject
{
    Q_OBJECT

private:
    // Keeps the fixture file for the whole test object; the folder is removed when it is
    // destroyed.
    QTemporaryDir dir;
    // Read once in initTestCase and shared by every row.
    DriverSensorFile fixture;

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = dir.filePath("driver_sensor.h");
        QVERIFY(TestFiles::write(path, FixtureFile));
        fixture = ReadDriverSensorFile(path);
        QCOMPARE(fixture.names.size(), 8);
    }

    void withoutDefinitions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("100") << "3395" << 100 << 1;
        QTest::newRow("800") << "3395" << 800 << 15;
        QTest::newRow("1200") << "3395" << 1200 << 23;
        QTest::newRow("other sensor") << "3950" << 700 << 13;
        QTest::newRow("no model before the first fill") << "" << 400 << 7;
    }
    // The shipped file keeps its sensors on the formula.
    void withoutDefinitions()
    {
        QFETCH(QString, model);
        QFETCH(int, value);
        QFETCH(int, code);
        const DriverSensorFile shipped = ReadDriverSensorFile(ProgramFile("driver_sensor.h"));
        QVERIFY(!shipped.names.isEmpty());
        // Each row is checked both ways, e.g. 800 gives 15 = 800 / 50 - 1, and 15 reads back as
        // 800.
        QCOMPARE(DpiValueToCode(value, model, shipped.names, shipped.values), code);
        QCOMPARE(DpiCodeToValue(code, model, shipped.names, shipped.values), value);
    }

    void codeToValueWithoutDefinitions_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::newRow("15") << 15 << 800;
        QTest::newRow("0") << 0 << 50;
        // 255 decodes to (255 + 1) * 50 = 12800.
        QTest::newRow("255") << 255 << 12800;
    }
    void codeToValueWithoutDefinitions()
    {
        QFETCH(int, code);
        QFETCH(int, value);
        QCOMPARE(DpiCodeToValue(code, "3395", {}, {}), value);
    }

    void valueToCodeWithDefinitions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("defined") << "3360" << 400 << 6;
        QTest::newRow("hexadecimal definition") << "3360" << 100 << 1;
        // With no 700 entry, the code is 700 / 50 = 14.
        QTest::newRow("missing resolution is base, not base - 1") << "3360" << 700 << 14;
        // 300 is returned whole, beyond a byte.
        QTest::newRow("code above a byte") << "3360" << 1200 << 300;
        // 3395 has no entries in the fixture, so the formula gives 700 / 50 - 1 = 13.
        QTest::newRow("other model in the same file") << "3395" << 700 << 13;
        QTest::newRow("model with a capital I") << "PIX1" << 500 << 7;
    }
    void valueToCodeWithDefinitions()
    {
        QFETCH(QString, model);
        QFETCH(int, value);
        QFETCH(int, code);
        QCOMPARE(DpiValueToCode(value, model, fixture.names, fixture.values), code);
    }

    void codeToValueWithDefinitions_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::newRow("defined") << "3360" << 6 << 400;
        QTest::newRow("no definition holds the code") << "3360" << 14 << 0;
        // 0x0C is held by both 800 and 1000; 800 comes first in the file.
        QTest::newRow("two definitions hold it: the first wins") << "3360" << 12 << 800;
        // 300 & 0xFF is 44, which no entry holds.
        QTest::newRow("the low byte of 300 reads back as nothing") << "3360" << (300 & 0xFF) << 0;
        QTest::newRow("model with a capital I") << "PIX1" << 6 << 400;
        QTest::newRow("model without definitions") << "3395" << 15 << 800;
    }
    void codeToValueWithDefinitions()
    {
        QFETCH(QString, model);
        QFETCH(int, code);
        QFETCH(int, value);
        QCOMPARE(DpiCodeToValue(code, model, fixture.names, fixture.values), value);
    }
};

VVM_TEST_GUILESS_MAIN(TestDpiLockCodes)
#include "TestDpiLockCodes.moc"
