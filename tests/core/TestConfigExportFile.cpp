/*
 * Checks the config export writer and reader against each other and against a fixed byte layout:
 * three length-prefixed fields holding a tag, the sensor text and the raw record. The helpers
 * build a sample record with non-zero padding, assemble field bytes by hand and derive variants of
 * the sample, which import_data turns into rows of file contents, connected model and expected
 * result code. import writes each row's file to a temporary folder and runs the reader on a result
 * filled with a marker byte. It then checks both the returned code and whether the result was
 * overwritten. The round-trip cases feed the writer's own output straight back to the reader.
 */
#include "core/ConfigExportFile.h"
#include "tests/support/RecordCompare.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDataStream>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

namespace
{
    // A plausible record whose padding bytes are not zero, so a copy that skips them shows.
    FlashDataMap sampleRecord()
    {
        FlashDataMap record;
        // Clears every byte, padding included, before any field is set: the tests compare whole
        // records byte by byte, so anything left unset would make two equal records differ.
        std::memset(&record, 0, sizeof(record));
        record.dpiLevelCount = 4;
        record.currentDpiLevel = 1;
        setOfferedValues(record);
        record.reserved3 = 0x33;
        record.reserved4 = 0x44;
        record.padding7A[0] = 0x7A;
        record.padding7A[1] = 0x7B;
        record.keyRecords[3].count = 6;
        record.keyRecords[3].padding[1] = 0x5A;
        // Filling the last macro block to 70 events with a 30-byte name puts data at the far end
        // of the record, so a copy cut short changes the bytes; 70 and 30 are the largest values
        // the reader accepts, as the 71-event and 31-byte rows show.
        record.macroBlocks[15].count = 70;
        record.macroBlocks[15].nameLength = 30;
        record.macroBlocks[15].events[69].delay = 0xDEADBEEF;
        return record;
    }

    // Writes the three fields by hand so each length can be wrong on its own.
    QByteArray fields(const QByteArray& tag, const QByteArray& sensor, const QByteArray& record)
    {
        QByteArray bytes;
        // QDataStream::writeBytes puts a 32-bit big-endian length before each field's bytes, the
        // same framing exportLayout expects, so a row can give one field a wrong length while the
        // others stay right.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.writeBytes(tag.constData(), static_cast<uint>(tag.size()));
        out.writeBytes(sensor.constData(), static_cast<uint>(sensor.size()));
        out.writeBytes(record.constData(), static_cast<uint>(record.size()));
        return bytes;
    }

    // Returns the text followed by zero bytes up to length, e.g. padded("3395", 12) gives the four
    // characters and eight zeros, the form both text fields take in the file.
    QByteArray padded(const char* text, int length)
    {
        QByteArray bytes(text);
        bytes.append(QByteArray(length - bytes.size(), '\0'));
        return bytes;
    }

    // A block named as the mouse holds it: the UTF-8 bytes, zeros after them.
    void nameBlock(MacroBlock& block, const QByteArray& name)
    {
        // The whole name is cleared first so zeros follow a short name; the copy stops at the
        // field's size while nameLength keeps the full name size.
        std::memset(block.name, 0, sizeof block.name);
        std::memcpy(block.name, name.constData(), std::min<std::size_t>(std::size_t(name.size()), sizeof block.name));
        block.nameLength = uint8_t(name.size());
        // A small count with the first two events written keeps each named block well below the
        // 70-event limit.
        block.count = 3;
        block.events[0] = KeyEvent{0, 1, 0x04, 10};
        block.events[1] = KeyEvent{1, 1, 0x04, 10};
    }

    // Each variant starts from the sample, so a row differs from a record the reader accepts only
    // by what its change sets.
    FlashDataMap changed(const std::function<void(FlashDataMap&)>& change)
    {
        FlashDataMap record = sampleRecord();
        change(record);
        return record;
    }
} // namespace

// Registering the record type lets it travel in a QTest data column, as the record column of
// import_data needs.
Q_DECLARE_METATYPE(FlashDataMap)

class TestConfigExportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportLayout()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.bin");
        const FlashDataMap record = sampleRecord();
        // The sensor text 3395 fills 4 of the 12 sensor bytes; the other 8 must be zeros.
        QVERIFY(WriteConfigExportFile(path, "3395", record));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // 10464 bytes = three 4-byte lengths, the 12-byte tag, the 12-byte sensor text and the
        // 10428-byte record (0x28bc).
        QCOMPARE(bytes.size(), 10464);
        // Lengths are big-endian: 0x0000000c is 12, the padded size of both text fields.
        QCOMPARE(bytes.mid(0, 4), QByteArray::fromHex("0000000c"));
        QCOMPARE(bytes.mid(4, 12), padded("Quelb", 12));
        QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("0000000c"));
        QCOMPARE(bytes.mid(20, 12), padded("3395", 12));
        QCOMPARE(bytes.mid(32, 4), QByteArray::fromHex("000028bc"));
        // From offset 36 on, the file must equal the record byte for byte, reserved and padding
        // bytes included.
        QCOMPARE(bytes.mid(36), recordBytes(record));
    }

    void exportToUnwritablePlace()
    {
        // A folder that does not exist makes the writer return false, and it must leave no file
        // behind.
        QVERIFY(!WriteConfigExportFile("/nonexistent-folder/config.bin", "3395", sampleRecord()));
        QVERIFY(!QFile::exists("/nonexistent-folder/config.bin"));
    }

    void import_data()
    {
        QTest::addColumn<QString>("sensor");   // the connected model's sensor text
        QTest::addColumn<int>("maxLevels");    // its DPIMaxGrade
        QTest::addColumn<QByteArray>("file");  // file contents; empty name below means no file
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("expected");
        QTest::addColumn<FlashDataMap>("record"); // what an accepted import yields

        const FlashDataMap good = sampleRecord();
        const QByteArray tag = padded("Quelb", 12);
        const QByteArray sensor = padded("3395", 12);
        const QByteArray body = recordBytes(good);
        // Defaults are a 3395 sensor, an 8-level limit and a file that exists; the sample record
        // passed here is only compared when the expected code is 0.
        auto row = [&](const char* name, const QByteArray& file, int expected, const QString& model = "3395",
                       int maxLevels = 8, bool exists = true) {
            QTest::newRow(name) << model << maxLevels << file << exists << expected << good;
        };

        // The writer's layout built by hand must be accepted with code 0.
        row("own export", fields(tag, sensor, body), 0);
        // Boundary values the reader must still accept; each of these rows expects its changed
        // record back, not the sample.
        const struct
        {
            const char* name;
            std::function<void(FlashDataMap&)> change;
        } edges[] = {
            {"8000 Hz, lift-off 3, last debounce entry, 40 min, 15 min, brightness step 10",
             [](FlashDataMap& r) {
                 r.reportRate = 64;
                 r.liftOffDistance = 3;
                 r.debounce = 15;
                 r.lightOffTime = 240;
                 r.performanceTime = 90;
                 r.dpiLightBrightness = 255;
                 r.sensorMode = 2;
                 r.dpiLightMode = 2;
             }},
            {"switches on, every button function type",
             [](FlashDataMap& r) {
                 r.motionSync = r.angleSnapping = r.rippleControl = r.performanceMode = 1;
                 r.dpiLightOn = r.lightOn = r.lightOffWhileMoving = 1;
                 const KeyFunction functions[13] = {{KeyMouseButton, 1, 0},      {KeyNone, 0, 0},
                                                    {KeyMouseButton, 16, 0},     {KeyDpiSwitch, 3, 0},
                                                    {KeyHorizontalScroll, 2, 0}, {KeyFire, 9, 3},
                                                    {KeyCombination, 0, 0},      {KeyMacro, 6, 255},
                                                    {KeyReportRateSwitch, 0, 0}, {KeyLightToggle, 4, 0},
                                                    {KeyProfileSwitch, 0, 0},    {KeyDpiLock, 7, 0},
                                                    {KeyVerticalScroll, 1, 0}};
                 std::copy(std::begin(functions), std::end(functions), r.keyFunctions);
             }},
            // Names typed into the prompt, cut to the field, copies kept of edited macros ("-<n>", a copy of a
            // copy), and the empty name.
            {"macro names the program gives",
             [](FlashDataMap& r) {
                 const QByteArray names[] = {"Macro 1", "m-1", "m-1-2", "m-99", QByteArray(30, 'x'),
                                             QByteArray(28, 'y') + "-3", QString::fromUtf8("宏一").toUtf8(), ""};
                 for (int b = 0; b < int(std::size(names)); ++b) {
                     nameBlock(r.macroBlocks[b], names[b]);
                     // Buttons from index 1 on are set to play a macro, so button 0 keeps what the
                     // sample gave it.
                     r.keyFunctions[b + 1] = {KeyMacro, 0, 1};
                 }
             }},
            // Names pasted into the prompt or set on the mouse elsewhere, with marks no key types, and the copy
            // kept of a 30-byte name ending in "-10" (cut to 28 bytes, then "-1").
            {"pasted and mouse-held names",
             [](FlashDataMap& r) {
                 const QByteArray names[] = {"a-b", "Ctrl+C", "x=y", "a.b", "a.b-1", "m-0", "m ", "*",
                                             QByteArray(27, 'k') + "--1", "...", QByteArray("\\"),
                                             QByteArray("\xff\xfe", 2)};
                 for (int b = 0; b < int(std::size(names)); ++b) {
                     nameBlock(r.macroBlocks[b], names[b]);
                     r.keyFunctions[b + 1] = {KeyMacro, 0, 1};
                 }
             }},
            {"the left click on the page's last button",
             [](FlashDataMap& r) {
                 // The left click moves from button 0 to button 11, the last of the twelve the
                 // page shows, and the reader must still accept it.
                 r.keyFunctions[0] = {KeyMouseButton, 2, 0};
                 r.keyFunctions[11] = {KeyMouseButton, 1, 0};
             }},
        };
        for (const auto& e : edges) {
            const FlashDataMap record = changed(e.change);
            QTest::newRow(e.name) << "3395" << 8 << fields(tag, sensor, recordBytes(record)) << true << 0 << record;
        }
        // The sample has 4 DPI levels, so a model limit of 4 still takes it, while the limit of 3
        // below gives code 2.
        row("exactly the model's level count", fields(tag, sensor, body), 0, "3395", 4);
        // The field keeps the first 12 bytes of a longer text; the reader compares the same form.
        QTest::newRow("long sensor text, own export")
            << QString("PAW3395-DW-LONG") << 8 << fields(tag, padded("PAW3395-DW-L", 12), body) << true << 0
            << good;
        // Code 1 marks a file that is missing, empty, of another format or framed wrongly; code 2
        // marks a well-formed file that does not suit the connected model. Here exists is false,
        // so no file is written at all.
        row("missing file", {}, 1, "3395", 8, false);
        row("empty file", {}, 1);
        row("another program's file", QByteArray("[General]\nkey=value\n").repeated(40), 1);
        row("wrong tag", fields(padded("Quelc", 12), sensor, body), 1);
        row("wrong sensor", fields(tag, padded("3950", 12), body), 2);
        row("more levels than the model", fields(tag, sensor, body), 2, "3395", 3);
        row("no level limit known", fields(tag, sensor, body), 2, "3395", 0);
        // Each text field one byte short or long must be refused, and so must a record of 10427 or
        // 10429 bytes against the exact 10428.
        row("tag field 11 bytes", fields(tag.left(11), sensor, body), 1);
        row("tag field 13 bytes", fields(tag + '\0', sensor, body), 1);
        row("sensor field 13 bytes", fields(tag, sensor + '\0', body), 1);
        row("record field 10,427 bytes", fields(tag, sensor, body.left(10427)), 1);
        row("record field 10,429 bytes", fields(tag, sensor, body + '\0'), 1);
        // A cut at 5000 bytes leaves the record's length asking for 10428 bytes that are not
        // there.
        row("record cut short", fields(tag, sensor, body).left(5000), 1);
        // 36 bytes hold both text fields and the record's length, but none of the record.
        row("length only", fields(tag, sensor, body).left(36), 1);
        // Any bytes after a complete export, even a whole second export, make the file invalid.
        row("a byte after the record", fields(tag, sensor, body) + '\0', 1);
        row("a second export after the first", fields(tag, sensor, body).repeated(2), 1);
        // Records framed correctly but holding a value outside its range; each must give code 1.
        const struct
        {
            const char* name;
            std::function<void(FlashDataMap&)> damage;
        } damaged[] = {
            {"no DPI level", [](FlashDataMap& r) { r.dpiLevelCount = 0; }},
            {"nine DPI levels", [](FlashDataMap& r) { r.dpiLevelCount = 9; }},
            {"current level not below the count", [](FlashDataMap& r) { r.currentDpiLevel = 4; }},
            {"key record of 7 events", [](FlashDataMap& r) { r.keyRecords[15].count = 7; }},
            {"macro block of 71 events", [](FlashDataMap& r) { r.macroBlocks[0].count = 71; }},
            {"macro name of 31 bytes", [](FlashDataMap& r) { r.macroBlocks[7].nameLength = 31; }},
            // Values outside what the pages offer and send.
            {"report rate 3", [](FlashDataMap& r) { r.reportRate = 3; }},
            {"lift-off 4", [](FlashDataMap& r) { r.liftOffDistance = 4; }},
            {"debounce entry 16", [](FlashDataMap& r) { r.debounce = 16; }},
            {"sensor mode 3", [](FlashDataMap& r) { r.sensorMode = 3; }},
            {"motion sync 2", [](FlashDataMap& r) { r.motionSync = 2; }},
            {"angle snapping 0xFF", [](FlashDataMap& r) { r.angleSnapping = 0xFF; }},
            {"ripple control 2", [](FlashDataMap& r) { r.rippleControl = 2; }},
            {"full performance 2", [](FlashDataMap& r) { r.performanceMode = 2; }},
            {"full-performance time 7", [](FlashDataMap& r) { r.performanceTime = 7; }},
            {"idle light-off time 2", [](FlashDataMap& r) { r.lightOffTime = 2; }},
            {"DPI light effect 3", [](FlashDataMap& r) { r.dpiLightMode = 3; }},
            {"DPI light brightness 17", [](FlashDataMap& r) { r.dpiLightBrightness = 17; }},
            {"DPI light switch 2", [](FlashDataMap& r) { r.dpiLightOn = 2; }},
            {"light switch 2", [](FlashDataMap& r) { r.lightOn = 2; }},
            {"light off while moving 2", [](FlashDataMap& r) { r.lightOffWhileMoving = 2; }},
            {"button function type 12", [](FlashDataMap& r) { r.keyFunctions[4].type = 12; }},
            {"mouse button 3", [](FlashDataMap& r) { r.keyFunctions[0] = {KeyMouseButton, 3, 0}; }},
            {"DPI switch 4", [](FlashDataMap& r) { r.keyFunctions[1] = {KeyDpiSwitch, 4, 0}; }},
            {"light toggle 2", [](FlashDataMap& r) { r.keyFunctions[2] = {KeyLightToggle, 2, 0}; }},
            {"macro repeat 0", [](FlashDataMap& r) { r.keyFunctions[5] = {KeyMacro, 5, 0}; }},
            {"macro repeat 252", [](FlashDataMap& r) { r.keyFunctions[5] = {KeyMacro, 5, 252}; }},
            {"unknown multimedia key",
             [](FlashDataMap& r) {
                 r.keyFunctions[6] = {KeyCombination, 0, 0};
                 r.keyRecords[6].count = 2;
                 // Button 6 becomes a combination whose one event carries a key code the reader
                 // does not know.
                 r.keyRecords[6].events[0] = KeyEvent{0, 2, 0xFF, 0};
             }},
            // The button page never leaves the mouse without a left click on one of its twelve buttons.
            {"no left click", [](FlashDataMap& r) { r.keyFunctions[0] = {KeyMouseButton, 2, 0}; }},
            {"the left click only on a button the page does not show",
             [](FlashDataMap& r) {
                 // Only button 12, past the twelve the page shows (0 to 11), holds the left click.
                 r.keyFunctions[0] = {KeyNone, 0, 0};
                 r.keyFunctions[12] = {KeyMouseButton, 1, 0};
             }},
            // Names become file names: none that names no macro file.
            {"macro named ../../evil and a line break",
             [](FlashDataMap& r) { nameBlock(r.macroBlocks[0], "../../evil\nx"); }},
            {"macro named with a slash", [](FlashDataMap& r) { nameBlock(r.macroBlocks[3], "a/b"); }},
            {"macro named ..", [](FlashDataMap& r) { nameBlock(r.macroBlocks[15], ".."); }},
            {"macro named .", [](FlashDataMap& r) { nameBlock(r.macroBlocks[15], "."); }},
            {"macro name with a line break", [](FlashDataMap& r) { nameBlock(r.macroBlocks[1], "two\nlines"); }},
            {"macro name with a tab", [](FlashDataMap& r) { nameBlock(r.macroBlocks[1], "a\tb"); }},
            {"macro name with DEL", [](FlashDataMap& r) { nameBlock(r.macroBlocks[1], "a\x7f"); }},
            {"every byte of the settings and buttons 0xFF",
             [](FlashDataMap& r) {
                 // The two level counts are saved and put back so the refusal comes from the other
                 // settings and button bytes, which the memset sets to 0xFF up to padding7A.
                 const uint8_t counts[] = {r.dpiLevelCount, r.currentDpiLevel};
                 std::memset(&r, 0xFF, offsetof(FlashDataMap, padding7A));
                 r.dpiLevelCount = counts[0];
                 r.currentDpiLevel = counts[1];
             }},
        };
        // A limit of 9 keeps the model check from catching the nine-level row, so that record's
        // own range check has to refuse it with code 1.
        for (const auto& d : damaged)
            row(d.name, fields(tag, sensor, recordBytes(changed(d.damage))), 1, "3395", 9);
        // The mouse's image holds ten full macro blocks and no more (the sample's last block is one of them).
        const auto fullBlocks = [](int count) {
            return changed([count](FlashDataMap& r) {
                for (int b = 16 - count; b < 16; ++b) {
                    r.macroBlocks[b].count = 70;
                    r.macroBlocks[b].events[69].delay = 1;
                }
            });
        };
        // This row is written out because its expected record is the filled one, not the sample
        // that row() would pass.
        QTest::newRow("ten full macro blocks fit the mouse")
            << QString("3395") << 8 << fields(tag, sensor, recordBytes(fullBlocks(10))) << true << 0 << fullBlocks(10);
        // Eleven or more full blocks exceed what the mouse holds and give code 2, like a model
        // mismatch, rather than 1.
        row("eleven full macro blocks do not", fields(tag, sensor, recordBytes(fullBlocks(11))), 2);
        row("sixteen full macro blocks do not", fields(tag, sensor, recordBytes(fullBlocks(16))), 2);
    }

    void import()
    {
        QFETCH(QString, sensor);
        QFETCH(int, maxLevels);
        QFETCH(QByteArray, file);
        QFETCH(bool, exists);
        QFETCH(int, expected);
        QFETCH(FlashDataMap, record);
        QTemporaryDir dir;
        const QString path = dir.filePath("import.bin");
        // The missing-file row writes nothing, so the reader finds no file.
        if (exists)
            QVERIFY(TestFiles::write(path, file));
        FlashDataMap result;
        // The 0xA5 fill shows whether the reader wrote to the result: a refused import must leave
        // every byte as it was, and an accepted one must overwrite every byte, padding included,
        // to match the expected record.
        std::memset(&result, 0xA5, sizeof(result));
        const QByteArray before = recordBytes(result);
        QCOMPARE(ReadConfigExportFile(path, sensor, maxLevels, result), expected);
        QCOMPARE(recordBytes(result), expected == 0 ? recordBytes(record) : before);
    }

    void ownExportRoundTrip_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::newRow("short text") << "3395";
        // Texts of exactly 12 bytes and longer check that the writer cuts the text to the field
        // and that the reader compares the same cut form.
        QTest::newRow("exactly 12 bytes") << "PAW3395-DW12";
        QTest::newRow("longer than the field") << "PAW3395-DW-LONG-NAME";
    }
    void ownExportRoundTrip()
    {
        QFETCH(QString, sensor);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.bin");
        QVERIFY(WriteConfigExportFile(path, sensor, sampleRecord()));
        FlashDataMap result;
        // A limit of 8 is above the sample's 4 levels, so the level check does not refuse the
        // sample.
        QCOMPARE(ReadConfigExportFile(path, sensor, 8, result), 0);
        QCOMPARE(recordBytes(result), recordBytes(sampleRecord()));
    }
};

VVM_TEST_GUILESS_MAIN(TestConfigExportFile)
#include "TestConfigExportFile.moc"
