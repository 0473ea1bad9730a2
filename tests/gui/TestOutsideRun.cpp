#include "HIDUsbSim.h"
#include "macro/MacroExportFile.h"
#include "protocol/FlashDataMap.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ProgramChild.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

// The simulated devices seen from outside the program: a devices file seeds the mouse's flash with a record,
// VVM_SIM_LOG names a file that receives every library call. The program runs in a child process
// (vvm_program_child) that opens the first tile and prints what it holds.
class TestOutsideRun : public QObject
{
    Q_OBJECT

private slots:
    void seededRecordAndCallLog_data();
    void seededRecordAndCallLog();
    void quietUnlessTraced_data();
    void quietUnlessTraced();
    void signalQuits_data();
    void signalQuits();
    void signalDuringMacroImport();
};

void TestOutsideRun::seededRecordAndCallLog_data()
{
    QTest::addColumn<bool>("cacheFile"); // the record as the program's cache file writes it
    QTest::addColumn<QString>("type");
    QTest::newRow("record file, cable mouse") << false << "cable";
    QTest::newRow("cache file, mouse behind a 4 kHz receiver") << true << "receiver\nkhz=4";
}

void TestOutsideRun::seededRecordAndCallLog()
{
    QFETCH(bool, cacheFile);
    QFETCH(QString, type);
    QTemporaryDir home;
    QVERIFY(home.isValid());

    // A record the factory never gives: changed values the program shows on its pages.
    FlashDataMap seed = HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid);
    seed.liftOffDistance = 2;
    seed.debounce = 7;
    seed.dpiLevelCount = 3;
    seed.currentDpiLevel = 1;
    QByteArray file = recordBytes(seed);
    if (cacheFile) {
        const quint32 length = sizeof seed;
        const char bigEndian[4] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
        file.prepend(bigEndian, 4);
    }
    QVERIFY(TestFiles::write(home.filePath("seed.bin"), file));
    QVERIFY(TestFiles::write(home.filePath("devices.ini"),
                      ("[Device1]\ntype=" + type + "\nmid=0x12\nrecord=seed.bin\n").toUtf8()));

    const ProgramChild child = ProgramChild::run(
        "open-first", home.path(),
        {{"VVM_SIM_DEVICES", home.filePath("devices.ini")}, {"VVM_SIM_LOG", home.filePath("calls.log")}});
    QVERIFY2(child.ended && child.exitCode == 0, child.describe().constData());
    const QStringList output = child.output.split('\n', Qt::SkipEmptyParts);

    // The opened mouse holds the seeded record.
    QVERIFY2(!output.isEmpty() && output.first().startsWith("record: "), qPrintable(output.join('\n')));
    QCOMPARE(output.first().mid(8).toLatin1(), recordBytes(seed).toHex());

    // Every call the program made is in the file, in order, and the file has no other call.
    QStringList calls;
    for (const QString& line : output.mid(1)) {
        QVERIFY2(line.startsWith("call: "), qPrintable(line));
        calls << line.mid(6);
    }
    QVERIFY2(!calls.filter(QRegularExpression("^UsbServerC_Start\\(")).isEmpty(), qPrintable(calls.join('\n')));
    QFile log(home.filePath("calls.log"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression shape(QStringLiteral(R"(^\S+ \S+ (?:gui|library|thread):[0-9a-f]+ (.*)$)"));
    // Records and image headers follow their call in hex.
    const QRegularExpression withBytes(QStringLiteral(R"(^(.*\)) [a-z]+=[0-9a-f]*$)"));
    QStringList logged;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = shape.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString entry = match.captured(1);
        if (entry.startsWith(QLatin1String("callback ")))
            continue;
        const QRegularExpressionMatch bytes = withBytes.match(entry);
        logged << (bytes.hasMatch() ? bytes.captured(1) : entry);
    }
    QCOMPARE(logged, calls);
}

// Opening a default device prints nothing; QT_LOGGING_RULES turns the program's trace tags on.
void TestOutsideRun::quietUnlessTraced_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("a normal run") << QString() << QStringList{};
    QTest::newRow("trace category on") << "vvm.debug=true" << QStringList{"Start", "OnlinA", "OnlinB"};
}

void TestOutsideRun::quietUnlessTraced()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, tags);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const ProgramChild child = ProgramChild::run("open-first", home.path(), {{"QT_LOGGING_RULES", rules}});
    QVERIFY2(child.ended && child.exitCode == 0, child.describe().constData());
    if (tags.isEmpty())
        QCOMPARE(child.errors, QString());
    for (const QString& tag : tags)
        QVERIFY2(child.errors.contains(QRegularExpression("(^|\\n)vvm: " + tag + "\\n")), qPrintable(child.errors));
}

// SIGTERM (a desktop session's end) and SIGINT end the program as the window manager's close does: through its
// event loop and the window's orderly leave, with status 0, after the device threads have ended.
void TestOutsideRun::signalQuits_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestOutsideRun::signalQuits()
{
    QFETCH(int, signalNumber);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString log = home.filePath("calls.log");
    // Idle on the selection page: its hot-plug callback is registered.
    const ProgramChild program = ProgramChild::signalled(
        "VornVuzozaMouse", {}, home.path(), signalNumber,
        [&](const QString&) { return TestFiles::read(log).contains("StartUsbChanged("); }, {{"VVM_SIM_LOG", log}});
    QVERIFY2(program.signalSent && program.ended && program.exitCode == 0, program.describe().constData());
    // Left as a close by the window manager: the hot-plug callback stopped and the device server ended, then
    // the device threads.
    const QByteArray calls = TestFiles::read(log);
    const int stopped = calls.indexOf("StopUsbChanged(");
    const int serverEnded = calls.indexOf("UsbServer_Exit(", stopped);
    QVERIFY2(stopped >= 0 && serverEnded > stopped, calls.constData());
    QVERIFY2(calls.indexOf("UsbLibrary_Shutdown(", serverEnded) > serverEnded, calls.constData());
}

// A macro import interrupted by SIGTERM in its wait: the wait ends with the loop, the import writes the macro's
// file whole, and the program ends normally.
void TestOutsideRun::signalDuringMacroImport()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QFile exported(home.filePath("export.ini"));
    QVERIFY(exported.open(QIODevice::WriteOnly));
    MacroExportFile::Write(exported, "okmacro", "254", {{"A", QIcon(), 0}, {"10ms", QIcon(), 0}, {"A", QIcon(), 1}});
    exported.close();
    const ProgramChild child = ProgramChild::signalled(
        "vvm_program_child", {"import-signal"}, home.path(), SIGTERM,
        [](const QString& output) { return output.contains("importing"); },
        {{"VVM_IMPORT_FILE", exported.fileName()}});
    QVERIFY2(child.signalSent && child.ended && child.exitCode == 0, child.describe().constData());
    QVERIFY2(child.output.contains("ended"), qPrintable(child.output));
    const QString macroFile = home.filePath("data/Vorn Vuzoza Mouse/usersetting/MacroPage/okmacro.ini");
    QCOMPARE(TestFiles::read(macroFile), QByteArray("254\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n"));
}

VVM_TEST_MAIN(TestOutsideRun)
#include "TestOutsideRun.moc"
