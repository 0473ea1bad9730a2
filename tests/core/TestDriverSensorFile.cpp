/*
 * Checks ReadDriverSensorFile, which turns a header file of #define lines into parallel lists of
 * constant names and values plus six capability lists, and SensorSupported, which tests a model
 * against one capability list. The constant rows pin down the exact line shape that is accepted.
 * The capability test shows which slot each SUPPORT_ line fills and that such a line never becomes
 * a constant. Each file is written into a fresh temporary folder, so rows share nothing on disk.
 */
#include "core/DriverSensorFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>

class TestDriverSensorFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constants_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("values");
        // 0x1A is read as hexadecimal, 26, the same value as the decimal row below.
        QTest::newRow("hexadecimal value") << QByteArray("#define SENSOR_A\t0x1A\n") << QStringList{"SENSOR_A"}
                                           << QList<int>{26};
        QTest::newRow("decimal value") << QByteArray("#define SENSOR_A\t26\n") << QStringList{"SENSOR_A"}
                                       << QList<int>{26};
        // Without a line break the final line is not read, so each #define line must end with one.
        QTest::newRow("last line without a break") << QByteArray("#define SENSOR_A\t26") << QStringList{}
                                                   << QList<int>{};
        // The trailing carriage return is dropped before the value is parsed, so 7 survives.
        QTest::newRow("CR LF line end") << QByteArray("#define SENSOR_A\t7\r\n") << QStringList{"SENSOR_A"}
                                        << QList<int>{7};
        QTest::newRow("not a number gives 0") << QByteArray("#define SENSOR_A\tzz\n") << QStringList{"SENSOR_A"}
                                              << QList<int>{0};
        // Only the keyword, a name, a tab and one value make a constant; an extra tab item, no
        // value, capitals or a blank in place of the tab each drop the line.
        QTest::newRow("a further item after the value") << QByteArray("#define SENSOR_A\t26\t3\n") << QStringList{}
                                                        << QList<int>{};
        QTest::newRow("no value") << QByteArray("#define SENSOR_A\n") << QStringList{} << QList<int>{};
        QTest::newRow("capitals") << QByteArray("#DEFINE SENSOR_A\t26\n") << QStringList{} << QList<int>{};
        QTest::newRow("blank instead of tab") << QByteArray("#define SENSOR_A 26\n") << QStringList{}
                                              << QList<int>{};
        // A trailing // comment leaves a decimal value readable, 12, but turns 0x0C into 0, just
        // as a non-number reads.
        QTest::newRow("commented, decimal") << QByteArray("#define SENSOR_A\t12 //dpi\n") << QStringList{"SENSOR_A"}
                                            << QList<int>{12};
        QTest::newRow("commented, hexadecimal reads 0") << QByteArray("#define SENSOR_A\t0x0C //dpi\n")
                                                        << QStringList{"SENSOR_A"} << QList<int>{0};
        QTest::newRow("capability line is no constant") << QByteArray("#define SUPPORT_LOD_CAL\t3395\n")
                                                        << QStringList{} << QList<int>{};
        // Names and values are appended line by line, so both B entries stay and the two lists
        // line up index by index.
        QTest::newRow("duplicates stay, in file order")
            << QByteArray("#define B\t2\n#define A\t1\n#define B\t3\n") << QStringList{"B", "A", "B"}
            << QList<int>{2, 1, 3};
    }
    void constants()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, values);
        QTemporaryDir dir;
        const QString path = dir.filePath("driver_sensor.h");
        QVERIFY(TestFiles::write(path, content));
        const DriverSensorFile read = ReadDriverSensorFile(path);
        QCOMPARE(read.names, names);
        QCOMPARE(read.values, values);
    }

    void capabilities()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("driver_sensor.h");
        QVERIFY(TestFiles::write(path, "#define SUPPORT_RIPPLE\t3395\n"
                                       "#define SUPPORT_RIPPLE\t3950,3395\n"      // the later line wins
                                       "x SUPPORT_LOD_CAL\t3950\n"                // the first word is not looked at
                                       "#define SUPPORT_FIXLINE\t3395, 3950\n")); // a blank makes three parts: skipped
        const DriverSensorFile read = ReadDriverSensorFile(path);
        // The six slots start empty; SUPPORT_LOD_CAL fills slot 1 and SUPPORT_RIPPLE fills slot 2,
        // its second line replacing the first.
        QCOMPARE(read.supportLists, (QStringList{"", "3950", "3950,3395", "", "", ""}));
        // Capability lines fill only supportLists, never the constant names.
        QVERIFY(read.names.isEmpty());
    }

    void supported_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("supported");
        QTest::newRow("first model") << "3395,3950" << "3395" << true;
        QTest::newRow("second model") << "3395,3950" << "3950" << true;
        QTest::newRow("not listed") << "3395,3950" << "3327" << false;
        // The check is a plain substring test, so 395 matches inside 3395, and it is
        // case-sensitive.
        QTest::newRow("any part of the list counts") << "3395,3950" << "395" << true;
        QTest::newRow("letter case counts") << "PAW3395" << "paw3395" << false;
        // An empty model is found in every list, empty ones included, while a non-empty model is
        // never found in an empty list.
        QTest::newRow("empty model, any list") << "3395" << "" << true;
        QTest::newRow("empty model, empty list") << "" << "" << true;
        QTest::newRow("a model, empty list") << "" << "3395" << false;
    }
    // A capability supports a model when its list holds the model text anywhere.
    void supported()
    {
        QFETCH(QString, list);
        QFETCH(QString, model);
        QFETCH(bool, supported);
        QCOMPARE(SensorSupported(list, model), supported);
    }

    void missingFile()
    {
        const DriverSensorFile read = ReadDriverSensorFile("/nonexistent/driver_sensor.h");
        // A file that cannot be opened still yields six empty capability slots and no constants.
        QCOMPARE(read.supportLists, (QStringList{"", "", "", "", "", ""}));
        QVERIFY(read.names.isEmpty() && read.values.isEmpty());
    }
};

VVM_TEST_GUILESS_MAIN(TestDriverSensorFile)
#include "TestDriverSensorFile.moc"
