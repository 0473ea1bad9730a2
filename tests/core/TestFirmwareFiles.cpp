/*
 * Checks the firmware image code: the version text, the header reader, whole-image validation, the
 * folder search behind FindNewFirmware, FindFirmwareImage and FindFirmwareFile, the catalogue
 * check CheckFirmwareFile, a flash of the shipped images through the simulated USB device, and the
 * stored failure records and update log. makeImage builds each test image in memory from an
 * ImageFile description, with a real CRC over the payload. writeImages puts such images into a
 * temporary folder, and SetFirmwareFolder points the search at that folder. Results come back in
 * the shared lists FoundFirmwareImages and RepairFirmwareImages and in UpdateCid, so init resets
 * the process state before each test.
 */
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "platform/hidusb/HIDUsbSim.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace
{
    // Taken as int because the QByteArray sizes and indexes it is mixed with below are int.
    constexpr int HeaderSize = int(FirmwareImageFormat::HeaderSize);

    // Describes one image file; the defaults make a whole mouse image, version 1.2, whose kind,
    // ids 0x2B and 0x11 and name match what the searches below ask for.
    struct ImageFile
    {
        QString file;
        int kind = FirmwareImageFormat::KindMouse;
        int cid = 0x2B;
        int mid = 0x11;
        uint32_t version = 0x0102;
        QString name = QStringLiteral("MouseImage");
        uint32_t payload = 64; // the payload length the header gives
        int size = -1;         // the file's size when it differs from header plus payload
        int flippedByte = -1;  // a byte changed after the checksum was taken
    };

    // Writes the value little-endian, low byte first: 0x0102 at offset o puts 02 01 00 00 into
    // bytes o to o+3, so the caller must leave four bytes in range.
    void putU32(QByteArray& data, std::size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[int(offset) + i] = char(value >> (8 * i) & 0xFF);
    }

    // Places the header fields at their FirmwareImageFormat offsets in a zero-filled buffer, marks
    // and checksums the payload, then applies whatever damage and size the fixture asks for.
    QByteArray makeImage(const ImageFile& fixture)
    {
        using namespace FirmwareImageFormat;
        // A length beyond any image is written into a header followed by 16 bytes.
        const int whole = HeaderSize + int(std::min<uint32_t>(fixture.payload, 16 * 1024));
        // Sized to the larger of header plus payload and the requested size, so a size beyond the
        // payload pads with zero bytes: one byte beyond gives header plus 65 bytes, the last one
        // 0.
        QByteArray full(std::max(whole, fixture.size), '\0');
        std::memcpy(full.data() + MagicOffset, Magic, sizeof Magic);
        putU32(full, PayloadLengthOffset, fixture.payload);
        putU32(full, VersionOffset, fixture.version);
        full[int(KindOffset)] = char(fixture.kind);
        full[int(CidOffset)] = char(fixture.cid);
        full[int(MidOffset)] = char(fixture.mid);
        // Cut to the field's size, so a name as long as the field is stored with no terminating
        // zero.
        const QByteArray name = fixture.name.toUtf8().left(int(NameSize));
        full.replace(int(NameOffset), name.size(), name);
        // The payload's first byte tells the kept image apart: the file name's first letter.
        if (full.size() > HeaderSize)
            full[int(HeaderSize)] = fixture.file.isEmpty() ? 'x' : fixture.file.at(0).toLatin1();
        const auto* payload = reinterpret_cast<const uint8_t*>(full.constData() + HeaderSize);
        // The CRC covers the marker byte set above and the whole claimed payload, even when the
        // file is later cut shorter.
        putU32(full, PayloadCrcOffset, crc32(payload, std::size_t(whole - HeaderSize)));
        // Flipped after the CRC was stored, so the checksum, or the magic when the byte lies
        // there, no longer matches.
        if (fixture.flippedByte >= 0)
            full[fixture.flippedByte] = char(full.at(fixture.flippedByte) ^ 0x40);
        // For cutShort, whole is the header plus 4096 bytes, yet only the header's bytes are
        // returned, so the header claims a payload the file lacks.
        return full.left(fixture.size >= 0 ? fixture.size : whole);
    }

    // The fault the issue names: a header intact, its payload missing.
    ImageFile cutShort(const QString& file, uint32_t version)
    {
        ImageFile fixture;
        fixture.file = file;
        fixture.version = version;
        fixture.payload = 4096;
        fixture.size = HeaderSize;
        return fixture;
    }

    // A whole image with the default ids and a 64-byte payload; only the file name and version
    // vary.
    ImageFile image(const QString& file, uint32_t version)
    {
        ImageFile fixture;
        fixture.file = file;
        fixture.version = version;
        return fixture;
    }

    // Each fixture's file name becomes its name in the folder, so the names decide the order in
    // which the search meets the images.
    void writeImages(const QString& folder, const QVector<ImageFile>& images)
    {
        for (const ImageFile& fixture : images)
            QVERIFY(TestFiles::write(QDir(folder).filePath(fixture.file), makeImage(fixture)));
    }
} // namespace

Q_DECLARE_METATYPE(ImageFile)
Q_DECLARE_METATYPE(QVector<ImageFile>)

namespace
{
    // Set by upgradeCallback and polled by QTRY_COMPARE; -1 means no result yet, and it is set
    // back to -1 before each flash.
    std::atomic<int> upgradeResult{-1};

    // Only packets whose first two bytes are 7 and 2 carry a result; their third byte is kept, and
    // the flash test waits for it to become 1.
    void upgradeCallback(const uint8_t* packet)
    {
        if (packet[0] == 7 && packet[1] == 2)
            upgradeResult = packet[2];
    }
} // namespace

class TestFirmwareFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test starts from reset process state, so the folder, found images or device one
        // test sets are not seen by the next.
        ResetProcessState();
    }

    void versionText_data()
    {
        QTest::addColumn<uint>("version");
        QTest::addColumn<QString>("text");
        // The major part, version >> 8, prints in decimal, so 258 << 8 | 3 is v258.3; the low byte
        // prints in hexadecimal without a leading zero, so 0x0A is a and 0x10 is 10.
        QTest::newRow("large major") << uint(258 << 8 | 3) << "v258.3";
        QTest::newRow("minor 10 is a") << uint(0x010A) << "v1.a";
        QTest::newRow("minor 16 is 10") << uint(0x0110) << "v1.10";
        QTest::newRow("no leading zero") << uint(0x010B) << "v1.b";
        QTest::newRow("zero") << 0u << "v0.0";
    }
    void versionText()
    {
        QFETCH(uint, version);
        QFETCH(QString, text);
        QCOMPARE(FirmwareVersionText(version), text);
    }

    void header()
    {
        ImageFile fixture = image(QStringLiteral("a.bin"), 0x123456);
        fixture.kind = FirmwareImageFormat::KindReceiver;
        // Longer than the name field, so makeImage cuts it to the field's size.
        fixture.name = QString(70, QLatin1Char('n'));
        FirmwareImageHeader header;
        QVERIFY(ReadFirmwareImageHeader(makeImage(fixture), header));
        QCOMPARE(header.version, 0x123456u);
        QCOMPARE(int(header.kind), int(FirmwareImageFormat::KindReceiver));
        QCOMPARE(header.name, QString(64, QLatin1Char('n'))); // no terminator: the whole field

        // A marker value: a failed read of a header one byte short must leave the output header as
        // it was.
        header.kind = 7;
        QVERIFY(!ReadFirmwareImageHeader(makeImage(fixture).left(HeaderSize - 1), header));
        QCOMPARE(int(header.kind), 7);
    }

    // kept: the first payload byte of the image FindNewFirmware keeps (the file name's first letter).
    void search_data()
    {
        QTest::addColumn<QVector<ImageFile>>("images");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("foundNew");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("foundImage");

        const QString mouse = QStringLiteral("MouseImage");
        QTest::newRow("empty folder") << QVector<ImageFile>{} << "v1.1" << mouse << false << "" << false;
        // a.bin and B.bin sort as a, B when case is ignored; both differ from v1.1, and the later
        // one, B, is kept.
        QTest::newRow("both newer, last in case-blind name order kept")
            << QVector<ImageFile>{image("B.bin", 0x0103), image("a.bin", 0x0102)} << "v1.1" << mouse << true << "B"
            << true;
        QTest::newRow("same version") << QVector<ImageFile>{image("a.bin", 0x0103)} << "v1.3" << mouse << false << ""
                                      << false;
        // a equals v1.2 and is passed over; b, version 1.3, is kept.
        QTest::newRow("device's own version passed over, a newer one later offered")
            << QVector<ImageFile>{image("a.bin", 0x0102), image("b.bin", 0x0103)} << "v1.2" << mouse << true << "b"
            << true;
        QTest::newRow("older image is different") << QVector<ImageFile>{image("a.bin", 0x0102)} << "v1.3" << mouse
                                                  << true << "a" << true;
        // Versions are compared for equality, not age: 1.1 against v1.10 differs, and an older
        // image is offered as well.
        QTest::newRow("1.10 and 1.1 differ") << QVector<ImageFile>{image("a.bin", 0x0101)} << "v1.10" << mouse << true
                                             << "a" << true;
        QTest::newRow("1.1 and 1.10 differ") << QVector<ImageFile>{image("a.bin", 0x0110)} << "v1.1" << mouse << true
                                             << "a" << true;
        QTest::newRow("hex minor equal") << QVector<ImageFile>{image("a.bin", 0x010A)} << "v1.a" << mouse << false << ""
                                         << false;
        // v1.03 reads as the numbers 1 and 3, equal to b's 0x0103: a, version 1.2, is already
        // kept, and the search ends at b, so c, version 1.5, is never taken.
        QTest::newRow("equal as numbers stops the search")
            << QVector<ImageFile>{image("a.bin", 0x0102), image("b.bin", 0x0103), image("c.bin", 0x0105)} << "v1.03"
            << mouse << true << "a" << true;
        // An empty version makes every matching image new, so the last, b, is kept, while
        // FindFirmwareImage finds nothing for an empty version.
        QTest::newRow("empty version takes any, last kept")
            << QVector<ImageFile>{image("a.bin", 0x0102), image("b.bin", 0x0101)} << "" << mouse << true << "b"
            << false;

        ImageFile kind = image("a.bin", 0x0105);
        kind.kind = FirmwareImageFormat::KindReceiver;
        QTest::newRow("other kind") << QVector<ImageFile>{kind} << "v1.1" << mouse << false << "" << false;
        ImageFile cid = image("a.bin", 0x0105);
        cid.cid = 0x2C;
        QTest::newRow("other customer") << QVector<ImageFile>{cid} << "v1.1" << mouse << false << "" << false;
        ImageFile mid = image("a.bin", 0x0105);
        mid.mid = 0x12;
        QTest::newRow("other model") << QVector<ImageFile>{mid} << "v1.1" << mouse << false << "" << false;
        // The name must match in full; MouseImag, one letter short, finds nothing.
        QTest::newRow("other name") << QVector<ImageFile>{image("a.bin", 0x0105)} << "v1.1" << "MouseImag" << false
                                    << "" << false;

        ImageFile longName = image("a.bin", 0x0105);
        longName.name = QString(64, QLatin1Char('L'));
        QTest::newRow("64-byte name without terminator") << QVector<ImageFile>{longName} << "v1.1"
                                                         << QString(64, QLatin1Char('L')) << true << "a" << true;

        ImageFile shortFile = image("a.bin", 0x0105);
        shortFile.size = HeaderSize - 1;
        ImageFile tiny = image("c.bin", 0x0105);
        tiny.size = 100;
        // a is one byte shorter than the header and c is cut to 100 bytes; only b, between them,
        // is whole and kept.
        QTest::newRow("files shorter than the header match nothing")
            << QVector<ImageFile>{shortFile, image("b.bin", 0x0104), tiny} << "v1.1" << mouse << true << "b" << true;
        QTest::newRow("image cut short after its header matches nothing")
            << QVector<ImageFile>{cutShort("a.bin", 0x0105)} << "v1.1" << mouse << false << "" << false;
        ImageFile badChecksum = image("c.bin", 0x0105);
        badChecksum.flippedByte = HeaderSize + 10;
        // a's header claims 4096 payload bytes it lacks, and c has a payload byte flipped after
        // its CRC; b is the only whole image.
        QTest::newRow("damaged images are passed over, a whole one is kept")
            << QVector<ImageFile>{cutShort("a.bin", 0x0103), image("b.bin", 0x0104), badChecksum} << "v1.1" << mouse
            << true << "b" << true;
        // A damaged image is no image: it does not end the search as an equal version would.
        QTest::newRow("damaged image of the device's own version does not stop the search")
            << QVector<ImageFile>{cutShort("a.bin", 0x0101), image("b.bin", 0x0104)} << "v1.1" << mouse << true << "b"
            << true;

        ImageFile other = image("a.bin", 0x0105);
        other.file = QStringLiteral("a.txt");
        // Only names ending in .bin are searched, in any letter case.
        QTest::newRow("only .bin files") << QVector<ImageFile>{other} << "v1.1" << mouse << false << "" << false;
        ImageFile capitals = image("a.bin", 0x0105);
        capitals.file = QStringLiteral("A.BIN");
        QTest::newRow(".bin in capitals") << QVector<ImageFile>{capitals} << "v1.1" << mouse << true << "A" << true;
    }
    void search()
    {
        QFETCH(QVector<ImageFile>, images);
        QFETCH(QString, version);
        QFETCH(QString, name);
        QFETCH(bool, foundNew);
        QFETCH(QString, kept);
        QFETCH(bool, foundImage);

        QTemporaryDir bin;
        writeImages(bin.path(), images);
        SetFirmwareFolder(bin.path());
        // A stale entry shows that the search empties the list before it fills it.
        FoundFirmwareImages = {QByteArray("stale")};

        QCOMPARE(FindNewFirmware(FirmwareImageFormat::KindMouse, version, name, 0x2B, 0x11), foundNew);
        if (kept.isEmpty()) {
            QVERIFY(FoundFirmwareImages.isEmpty());
        } else {
            QCOMPARE(FoundFirmwareImages.size(), 1);
            const QByteArray& image = FoundFirmwareImages.first();
            // Checked first so that at() below never reads past a header-only image.
            QVERIFY(image.size() > HeaderSize);
            QCOMPARE(image.at(HeaderSize), kept.at(0).toLatin1());
        }

        // Cleared because FindFirmwareImage must report its result without adding to the list.
        FoundFirmwareImages.clear();
        QCOMPARE(FindFirmwareImage(FirmwareImageFormat::KindMouse, version, name, 0x2B, 0x11), foundImage);
        QVERIFY(FoundFirmwareImages.isEmpty());
    }

    void wholeImage_data()
    {
        QTest::addColumn<ImageFile>("fixture");
        QTest::addColumn<bool>("whole");
        const ImageFile good = image(QStringLiteral("a.bin"), 0x0102);
        QTest::newRow("whole") << good << true;
        ImageFile empty = good;
        empty.payload = 0;
        // With payload 0 the image is exactly the header, and it still counts as whole.
        QTest::newRow("whole without payload") << empty << true;
        QTest::newRow("728 bytes, header claims 4096") << cutShort(QStringLiteral("a.bin"), 0x0102) << false;
        ImageFile oneShort = good;
        oneShort.size = HeaderSize + 63;
        // The length must match exactly: header plus 63 or header plus 65 bytes against a claimed
        // 64 are both rejected.
        QTest::newRow("one payload byte short") << oneShort << false;
        ImageFile oneLong = good;
        oneLong.size = HeaderSize + 65;
        QTest::newRow("one byte beyond the payload") << oneLong << false;
        ImageFile headerOnly = good;
        headerOnly.size = HeaderSize - 1;
        QTest::newRow("shorter than the header") << headerOnly << false;
        ImageFile magic = good;
        // The magic is checked in its own right, apart from the payload CRC.
        magic.flippedByte = int(FirmwareImageFormat::MagicOffset) + 2;
        QTest::newRow("wrong magic") << magic << false;
        ImageFile checksum = good;
        checksum.flippedByte = HeaderSize + 63;
        QTest::newRow("payload changed after its checksum") << checksum << false;
        // A claimed length of 0xFFFFFFFF with only 16 payload bytes present must be rejected.
        ImageFile huge = good;
        huge.payload = 0xFFFFFFFFu;
        huge.size = HeaderSize + 16;
        QTest::newRow("length beyond any image") << huge << false;
    }
    // Checked in a buffer of exactly the file's size, so a read past it is caught by the address sanitizer.
    void wholeImage()
    {
        QFETCH(ImageFile, fixture);
        QFETCH(bool, whole);
        const QByteArray data = makeImage(fixture);
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[std::size_t(data.size())]);
        std::memcpy(exact.get(), data.constData(), std::size_t(data.size()));
        QCOMPARE(FirmwareImageFormat::isWholeImage(exact.get(), std::size_t(data.size())), whole);

        QTemporaryDir bin;
        writeImages(bin.path(), {fixture});
        QFile file(bin.filePath(fixture.file));
        QVERIFY(file.open(QIODevice::ReadOnly));
        FirmwareImageHeader header;
        header.kind = 7;
        QByteArray image("kept");
        // On failure both outputs keep their earlier values, the text kept and kind 7; on success
        // the whole file comes back and the header is filled in.
        QCOMPARE(ReadFirmwareImageFile(file, image, header), whole);
        QCOMPARE(image, whole ? data : QByteArray("kept"));
        QCOMPARE(int(header.kind), whole ? int(FirmwareImageFormat::KindMouse) : 7);
    }

    void missingFolder()
    {
        QTemporaryDir home;
        // bin is never created, so the folder does not exist.
        SetFirmwareFolder(home.filePath(QStringLiteral("bin")));
        // The stale entry must still be cleared when the folder is missing.
        FoundFirmwareImages = {QByteArray("stale")};
        QVERIFY(!FindNewFirmware(FirmwareImageFormat::KindMouse, QString(), QStringLiteral("MouseImage"), 0x2B, 0x11));
        QVERIFY(FoundFirmwareImages.isEmpty());
    }

    // A file that cannot be opened is passed over and keeps what was taken before it; a folder is no image.
    // The unreadable file is a link to a file no user may read, root included (chmod does not stop root).
    void unreadableOrFolderSkipped_data()
    {
        QTest::addColumn<QString>("unreadable"); // a file that cannot be opened; empty: none
        QTest::addColumn<QString>("folder");     // a folder named like an image; empty: none
        QTest::addColumn<int>("listed");
        QTest::addColumn<char>("kept"); // first letter of the image kept
        // An unreadable file is still listed, giving three names, while a folder is not, giving
        // two.
        QTest::newRow("unreadable file after the last image") << "d.bin" << QString() << 3 << 'c';
        QTest::newRow("unreadable file between the images") << "b.bin" << QString() << 3 << 'c';
        QTest::newRow("unreadable file first") << "0.bin" << QString() << 3 << 'c';
        QTest::newRow("a folder named like an image") << QString() << "b.bin" << 2 << 'c';
    }

    void unreadableOrFolderSkipped()
    {
        QFETCH(QString, unreadable);
        QFETCH(QString, folder);
        QFETCH(int, listed);
        QFETCH(char, kept);
        QTemporaryDir bin;
        // a.bin and c.bin, versions 1.2 and 1.4, are both new to v1.1, so c, the later by name, is
        // kept wherever the unreadable file sits.
        writeImages(bin.path(), {image("a.bin", 0x0102), image("c.bin", 0x0104)});
        if (!unreadable.isEmpty())
            QVERIFY(TestFiles::makeUnreadable(bin.filePath(unreadable)));
        if (!folder.isEmpty())
            QVERIFY(QDir(bin.path()).mkdir(folder));
        SetFirmwareFolder(bin.path());
        QCOMPARE(FirmwareFolderImages().size(), listed);

        const QString name = QStringLiteral("MouseImage");
        QVERIFY(FindNewFirmware(FirmwareImageFormat::KindMouse, QStringLiteral("v1.1"), name, 0x2B, 0x11));
        QCOMPARE(FoundFirmwareImages.size(), 1);
        QCOMPARE(FoundFirmwareImages.first().at(HeaderSize), kept);
        QVERIFY(FindFirmwareImage(FirmwareImageFormat::KindMouse, QStringLiteral("v1.1"), name, 0x2B, 0x11));
        // With an empty version FindFirmwareFile fills RepairFirmwareImages, again holding just c.
        QVERIFY(FindFirmwareFile(FirmwareImageFormat::KindMouse, QString(), name, 0x2B, 0x11));
        QCOMPARE(RepairFirmwareImages.size(), 1);
        QCOMPARE(RepairFirmwareImages.first().at(HeaderSize), kept);
    }

    // Over the shipped catalogue and the sample images generated into the program folder's bin/.
    void checkShippedImages_data()
    {
        QTest::addColumn<int>("driveIndex");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("receiverClass");
        QTest::addColumn<bool>("available");

        const int mouse = FirmwareImageFormat::KindMouse;
        const int receiver = FirmwareImageFormat::KindReceiver;
        // Drive indexes 0 and 1 are the catalogue's 3395 and 3950 devices, and index 2 has no
        // entry; the shipped images are version 1.3, so v1.3 finds nothing.
        QTest::newRow("3395 mouse newer") << 0 << mouse << "v1.0" << 0 << true;
        QTest::newRow("3395 mouse same") << 0 << mouse << "v1.3" << 0 << false;
        // Unlike FindNewFirmware, CheckFirmwareFile finds nothing for an empty version.
        QTest::newRow("3395 mouse version unknown") << 0 << mouse << "" << 0 << false;
        QTest::newRow("3950 mouse newer") << 1 << mouse << "v1.0" << 4 << true;
        // Receiver images exist for classes 1, 2, 4 and 8 on both devices; class 3 and the cable's
        // class 0 have none.
        for (int receiverClass : {1, 2, 4, 8}) {
            QTest::addRow("3395 %d kHz receiver", receiverClass) << 0 << receiver << "v1.0" << receiverClass << true;
            QTest::addRow("3950 %d kHz receiver", receiverClass) << 1 << receiver << "v1.0" << receiverClass << true;
        }
        QTest::newRow("receiver same version") << 0 << receiver << "v1.3" << 4 << false;
        QTest::newRow("no such receiver class") << 0 << receiver << "v1.0" << 3 << false;
        QTest::newRow("cable has no receiver image") << 0 << receiver << "v1.0" << 0 << false;
        QTest::newRow("uncatalogued device") << 2 << mouse << "v1.0" << 0 << false;
    }
    void checkShippedImages()
    {
        QFETCH(int, driveIndex);
        QFETCH(int, kind);
        QFETCH(QString, version);
        QFETCH(int, receiverClass);
        QFETCH(bool, available);

        DeviceAllInfo info;
        info.driveIndex = driveIndex;
        SetCurrentDeviceInfo(info);
        QCOMPARE(CheckFirmwareFile(kind, version, receiverClass), available);
        // Every row, whether an image is found or not, leaves UpdateCid at 43.
        QCOMPARE(UpdateCid, 43);
        // Cleared so the chosen device does not carry into later tests.
        SetCurrentDeviceInfo(DeviceAllInfo());
    }

    // Only the low 8 bits of Option/CID are compared with the header's customer id.
    void customerIdLowByte()
    {
        CatalogueFixture catalogue;
        // A CID of 299 is 256 + 43, so its low byte is 43, the images' customer id, and the image
        // is found.
        QVERIFY(
            catalogue.load(CatalogueText().option("CID", "299").drive(1, "MID", "17").drive(1, "MM", "VZ3395-Mouse")));
        SetCurrentDeviceInfo(DeviceAllInfo());
        const bool available = CheckFirmwareFile(FirmwareImageFormat::KindMouse, QStringLiteral("v1.0"), 0);
        const int cid = UpdateCid;
        // Restored before the checks so that a failing QVERIFY, which returns at once, cannot
        // leave the altered catalogue behind.
        catalogue.restore();
        QVERIFY(available);
        // UpdateCid keeps the full 299, not just the byte that was compared.
        QCOMPARE(cid, 299);
    }

    // The shipped images are ones the device library takes: a default device runs the image's own version, so
    // none is new to it; one version older, the image is found and flashed.
    void shippedImagesFlash_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("3395 cable mouse") << 0 << int(FirmwareImageFormat::KindMouse) << "VZ3395-Mouse";
        QTest::newRow("3950 4 kHz receiver") << 1 << int(FirmwareImageFormat::KindReceiver) << "VZ3950-Receiver4K";
        QTest::newRow("3395 1 kHz receiver") << 2 << int(FirmwareImageFormat::KindReceiver) << "VZ3395-Receiver1K";
    }
    void shippedImagesFlash()
    {
        QFETCH(int, handle);
        QFETCH(int, kind);
        QFETCH(QString, name);
        // Each row starts from the simulator's default devices, whose versions equal the shipped
        // image version.
        HIDUsbSim::resetToDefaults();
        const HIDUsbSim::Device device = HIDUsbSim::device(HIDUsbSim::handles().at(handle));
        // A mouse image is compared with the device's mouse version, and a receiver image with the
        // device's own version.
        const uint16_t version = kind == FirmwareImageFormat::KindMouse ? device.mouseVersion : device.version;
        QCOMPARE(version, uint16_t(FirmwareImageFormat::ShippedVersion));
        QVERIFY(!FindNewFirmware(uint8_t(kind), VersionText(version), name, device.cid, device.mid));
        // One version below, the shipped image counts as new and is the only one kept.
        QVERIFY(FindNewFirmware(uint8_t(kind), VersionText(version - 1), name, device.cid, device.mid));
        QCOMPARE(FoundFirmwareImages.size(), 1);

        HIDUsbSim::setUpgradeStepDelay(1);
        upgradeResult = -1;
        const auto* image = reinterpret_cast<const uint8_t*>(FoundFirmwareImages.first().constData());
        QVERIFY(UsbUpgrade_Start(image, upgradeCallback, 10000));
        // The callback may arrive after UsbUpgrade_Start returns, so the result is polled until it
        // reads 1.
        QTRY_COMPARE(upgradeResult.load(), 1);
    }

    void registryRecords()
    {
        // Indexes 0 and 1 give consecutive suffixes, 4317 and 4318.
        QCOMPARE(MouseVerValueName(0), QStringLiteral("MouseVer4317"));
        QCOMPARE(MouseVerValueName(1), QStringLiteral("MouseVer4318"));
        WriteUpdateFailInfo(211, 4, 43, 17);
        // The four numbers are stored and read back joined by commas, in the order given.
        QCOMPARE(ReadUpdateFailInfo(), QStringLiteral("211,4,43,17"));
        RemoveUpdateFailInfo();
        // After removal the read gives an empty QString.
        QCOMPARE(ReadUpdateFailInfo(), QString());
    }

    void updateLog()
    {
        // The Exception folder is created first, because the log is written inside it.
        QVERIFY(QDir().mkpath(AppDataFolder() + QStringLiteral("/Exception")));
        QFile log(AppDataFolder() + QStringLiteral("/Exception/UpDateLog.txt"));
        WriteUpdateLog({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
        WriteUpdateLog({QStringLiteral("one"), QStringLiteral("two")});
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The second write replaces the first rather than appending, and each line ends in a
        // newline.
        QCOMPARE(log.readAll(), QByteArray("one\ntwo\n"));
    }
};

VVM_TEST_GUILESS_MAIN(TestFirmwareFiles)
#include "TestFirmwareFiles.moc"
