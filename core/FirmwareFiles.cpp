/*
 * Finds, checks and picks firmware images in bin/, and keeps firmware bookkeeping in the registry.
 * forEachImage walks FirmwareFolderImages in name order and reads each file whole through
 * ReadFirmwareImageFile. It keeps only the images whose header kind, cid, mid and name match, and
 * hands each one to a callback. searchImages and FindFirmwareFile add version rules on top, and
 * the last image they accept wins: FindNewFirmware stores it in FoundFirmwareImages and
 * FindFirmwareFile in RepairFirmwareImages. Every search reads the folder through
 * FirmwareFolder(), which SetFirmwareFolder can redirect.
 */
#include "FirmwareFiles.h"

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/WholeFile.h"
#include "protocol/ReceiverKinds.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstring>
#include <utility>

QList<QByteArray> FoundFirmwareImages;
QList<QByteArray> RepairFirmwareImages;
int UpdateCid = 0;

namespace
{
    using namespace FirmwareImageFormat;

    // Empty means the default folder. It is read on every FirmwareFolder() call, so a change takes
    // effect at the next search.
    QString firmwareFolderOverride;

    // (major, minor) of a number text "1.a" (major decimal, minor hexadecimal). Compared as a pair so
    // that "1.10" (minor 16) and "1.1" stay apart; a text that is not a version reads as 0.0.
    std::pair<qulonglong, qulonglong> versionNumber(const QString& text)
    {
        // Traces: "1.a" gives (1, 10) and "1.10" gives (1, 16). "1.2.3" has three parts and reads
        // as (0, 0), and so does "x", because its major part fails.
        const QStringList parts = text.split(QLatin1Char('.'));
        bool majorOk = false;
        // Starts true so that a text without a dot, such as "3", reads as (3, 0) instead of
        // failing.
        bool minorOk = true;
        const qulonglong major = parts.value(0).toULongLong(&majorOk, 10);
        const qulonglong minor = parts.size() > 1 ? parts.at(1).toULongLong(&minorOk, 16) : 0;
        if (parts.size() > 2 || !majorOk || !minorOk)
            return {0, 0};
        return {major, minor};
    }

    // Hands every whole image in bin/ of this kind, customer, model and name to take, in name order, until
    // take returns false. False when bin/ is missing. A file that cannot be opened is passed over, as a
    // damaged one is: it holds no image.
    template <typename Take>
    bool forEachImage(uint8_t kind, uint8_t cid, uint8_t mid, const QString& imageName, Take take)
    {
        // Returns before the walk so a caller can tell a missing folder apart from a folder with
        // no match.
        if (!QDir(FirmwareFolder()).exists())
            return false;
        for (const QFileInfo& info : FirmwareFolderImages()) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Header and image are fresh for each file, so a file that fails to read carries
            // nothing over from the file before it.
            FirmwareImageHeader header;
            QByteArray image;
            if (!ReadFirmwareImageFile(file, image, header))
                continue;
            // All four fields must match exactly; the name comparison is case-sensitive.
            if (header.kind != kind || header.cid != cid || header.mid != mid || header.name != imageName)
                continue;
            // A false from take stops the walk, yet forEachImage still reports true because the
            // folder was read.
            if (!take(image, header))
                break;
        }
        return true;
    }

    // The search shared by FindNewFirmware and FindFirmwareImage; kept receives the accepted image.
    bool searchImages(uint8_t kind, const QString& versionText, const QString& imageName, uint8_t cid, uint8_t mid,
                      QByteArray* kept)
    {
        // Used only when versionText is not empty. Every 'v' is removed, so "v1.b" compares as
        // "1.b".
        const QString deviceNumber = versionText.isEmpty() ? QStringLiteral("0.0")
                                                           : QString(versionText).remove(QLatin1Char('v'));
        bool found = false;
        const bool read = forEachImage(kind, cid, mid, imageName, [&](const QByteArray& image,
                                                                      const FirmwareImageHeader& header) {
            // The image's header version is formatted the same way: 0x010B gives "v1.b", then
            // "1.b".
            const QString imageNumber = FirmwareVersionText(header.version).remove(QLatin1Char('v'));
            if (!versionText.isEmpty()) {
                // An image whose text matches the device's version exactly is skipped, and the
                // walk goes on.
                if (imageNumber == deviceNumber)
                    return true;
                // The same version written another way ends the search with what it found so far.
                if (versionNumber(imageNumber) == versionNumber(deviceNumber))
                    return false;
            }
            // Every other match is accepted and overwrites kept, so the last match in name order
            // is the one returned.
            found = true;
            if (kept)
                *kept = image;
            return true;
        });
        // False when bin/ is missing or when nothing was accepted.
        return read && found;
    }
} // namespace

QString FirmwareFolder()
{
    return firmwareFolderOverride.isEmpty() ? ProgramFile(QStringLiteral("bin")) : firmwareFolderOverride;
}

void SetFirmwareFolder(const QString& path)
{
    firmwareFolderOverride = path;
}

QFileInfoList FirmwareFolderImages()
{
    // The suffix is checked here: a name filter would compile a regular expression at every device opening.
    QFileInfoList images;
    // QDir::Files leaves out folders. The case-insensitive name order decides which image counts
    // as the last one in every search.
    for (const QFileInfo& file : QDir(FirmwareFolder()).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (file.fileName().endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
            images << file;
    }
    return images;
}

bool ReadFirmwareImageHeader(const QByteArray& data, FirmwareImageHeader& header)
{
    using namespace FirmwareImageFormat;
    // Data shorter than the header returns false before header is touched.
    if (size_t(data.size()) < HeaderSize)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    // Little-endian: the bytes 0x0B, 0x01, 0x00, 0x00 give 0x010B.
    header.version = uint32_t(bytes[VersionOffset]) | uint32_t(bytes[VersionOffset + 1]) << 8
                     | uint32_t(bytes[VersionOffset + 2]) << 16 | uint32_t(bytes[VersionOffset + 3]) << 24;
    header.kind = bytes[KindOffset];
    header.cid = bytes[CidOffset];
    header.mid = bytes[MidOffset];
    const char* name = data.constData() + NameOffset;
    // The name ends at the first NUL byte. A field with no NUL uses all NameSize bytes.
    const void* end = std::memchr(name, 0, NameSize);
    const int nameLength = end ? int(static_cast<const char*>(end) - name) : NameSize;
    header.name = QString::fromUtf8(name, nameLength);
    return true;
}

bool ReadWholeFirmwareImage(const QByteArray& data, FirmwareImageHeader& header)
{
    // The whole-image check runs before the header is parsed, so a damaged image never yields a
    // header.
    if (!isWholeImage(reinterpret_cast<const uint8_t*>(data.constData()), std::size_t(data.size())))
        return false;
    return ReadFirmwareImageHeader(data, header);
}

bool ReadFirmwareImageFile(QIODevice& file, QByteArray& image, FirmwareImageHeader& header)
{
    const qint64 largest = qint64(HeaderSize) + MaxPayloadLength;
    // One byte more than any image tells a longer stream apart without reading all of it.
    qint64 length = largest + 1;
    // On a random-access device the remaining length is known, and an oversized file is rejected
    // without being read. On a sequential stream, at most largest + 1 bytes are read, and the
    // whole-image check then rejects a stream that is too long.
    if (!file.isSequential()) {
        length = file.size() - file.pos();
        if (length > largest)
            return false;
    }
    const QByteArray data = file.read(length);
    if (!ReadWholeFirmwareImage(data, header))
        return false;
    // image is assigned only after the check passes, so a failure leaves the caller's image
    // unchanged.
    image = data;
    return true;
}

QString FirmwareVersionText(uint32_t version)
{
    // The low byte is the minor number in hexadecimal, and the rest is the major number: 0x0210
    // gives "v2.10".
    return QStringLiteral("v%1.%2").arg(version >> 8).arg(version & 0xFF, 0, 16);
}

bool FindNewFirmware(uint8_t kind, QString versionText, QString imageName, uint8_t cid, uint8_t mid)
{
    // Cleared first so that a failed search leaves the list empty.
    FoundFirmwareImages.clear();
    QByteArray image;
    if (!searchImages(kind, versionText, imageName, cid, mid, &image))
        return false;
    FoundFirmwareImages.append(image);
    return true;
}

bool FindFirmwareImage(uint8_t kind, QString versionText, QString imageName, uint8_t cid, uint8_t mid)
{
    // An empty version text returns false without searching, so this function never takes the
    // search's "any matching image" path.
    if (versionText.isEmpty())
        return false;
    return searchImages(kind, versionText, imageName, cid, mid, nullptr);
}

bool FindFirmwareFile(unsigned char kind, QString version, QString name, int cid, unsigned char mid)
{
    RepairFirmwareImages.clear();
    // remove changes the by-value copy; every 'v' is dropped.
    const QString deviceNumber = version.remove(QLatin1Char('v'));
    bool found = false;
    // Only the low byte of cid is compared: 0x1234 becomes 0x34.
    const bool read = forEachImage(kind, uint8_t(cid & 0xFF), mid, name, [&](const QByteArray& image,
                                                                           const FirmwareImageHeader& header) {
        const QString imageNumber = FirmwareVersionText(header.version).remove(QLatin1Char('v'));
        // Only an exact text match skips an image; there is no comparison of the number pair as in
        // searchImages. An empty version accepts every matching image.
        if (imageNumber == deviceNumber && !deviceNumber.isEmpty())
            return true;
        found = true;
        // The list is replaced, not appended to, so it holds at most one image: the last one
        // accepted.
        RepairFirmwareImages = {image};
        return true;
    });
    return read && found;
}

bool CheckFirmwareFile(int kind, QString versionText, int receiverClass)
{
    // The catalogue is loaded on every call. UpdateCid is set before any check, so it is updated
    // even when the function returns false.
    const Catalogue catalogue = Catalogue::load();
    UpdateCid = catalogue.option().cid;
    const CatalogueModel& model = catalogue.model(CurrentDeviceInfo().driveIndex);
    QString imageName = model.mouseImage;
    // Any kind other than KindMouse takes a receiver image name.
    if (kind != FirmwareImageFormat::KindMouse) {
        // The receiver class (1, 2, 4 or 8) is mapped to its position in ReceiverKinds. An unknown
        // class returns false without a search.
        const int receiver = ReceiverKinds::indexOfKhz(receiverClass);
        if (receiver < 0)
            return false;
        imageName = model.receiverImages[receiver];
    }
    // kind, UpdateCid and mid are cut to their low byte.
    return FindFirmwareImage(uint8_t(kind), versionText, imageName, uint8_t(UpdateCid), uint8_t(model.mid));
}

QString MouseDriveTestKey()
{
    // Both %1 markers are replaced by AppName.
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\%1\\%1\\Mouse Drive Test").arg(QLatin1String(AppName));
}

QString MouseVerValueName(int driveIndex)
{
    const Catalogue catalogue = Catalogue::load();
    // Built from the texts of the catalogue, which is loaded on every call.
    return QStringLiteral("MouseVer") + catalogue.option().cidText + catalogue.model(driveIndex).midText;
}

QString ReadMouseVersion(int driveIndex)
{
    return Registry::value(MouseDriveTestKey(), MouseVerValueName(driveIndex)).toString();
}

bool WriteMouseVersion(int driveIndex, const QString& version)
{
    return Registry::setValue(MouseDriveTestKey(), MouseVerValueName(driveIndex), version);
}

bool WriteUpdateFailInfo(int kind, int receiverClass, int cid, int mid)
{
    // For example, kind 211, class 4, cid 3 and mid 7 give "211,4,3,7", the form
    // ParseUpdateFailInfo splits back into a record.
    return Registry::setValue(MouseDriveTestKey(), QStringLiteral("UpdateFailInfo"),
                              QStringLiteral("%1,%2,%3,%4").arg(kind).arg(receiverClass).arg(cid).arg(mid));
}

QString ReadUpdateFailInfo()
{
    return Registry::value(MouseDriveTestKey(), QStringLiteral("UpdateFailInfo")).toString();
}

bool RemoveUpdateFailInfo()
{
    return Registry::remove(MouseDriveTestKey(), QStringLiteral("UpdateFailInfo"));
}

void WriteUpdateLog(const QStringList& lines)
{
    const QString folder = AppDataFolder() + QStringLiteral("/Exception");
    // Made at start-up, but a user may have removed it since.
    QDir().mkpath(folder);
    WholeFile::write(folder + QStringLiteral("/UpDateLog.txt"), [&lines](QIODevice& file) {
        QTextStream out(&file);
        for (const QString& line : lines)
            out << line << '\n';
        // Flushing before the status check lets errors on the buffered text show up in status.
        out.flush();
        return out.status() == QTextStream::Ok;
    });
}
