// Writes sample firmware images for every model of the catalogue into the program folder's bin/, so the
// update and repair paths have images to find; a simulated device offers an update when it is described older.
//
// Usage: vvm_fwgen <Config.ini> <output folder>
//
// Per catalogue model: one mouse image named by MM and one receiver image per receiver class named by its
// image key (DM, D2M, D4M, D8M), for customer id Option/CID and the model's MID, at version 1.3, the version
// the simulated devices run. Earlier *.bin files in the output folder are removed first.

#include "core/Catalogue.h"
#include "core/ConfigIni.h"
#include "platform/hidusb/FirmwareImageFormat.h"
#include "protocol/ReceiverKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstring>

namespace
{
    constexpr uint32_t PayloadLength = 4096;

    void putU32(QByteArray& data, std::size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[int(offset) + i] = char(value >> (8 * i) & 0xFF);
    }

    QByteArray makeImage(uint8_t kind, uint8_t cid, uint8_t mid, uint8_t receiverClass, const QString& name)
    {
        using namespace FirmwareImageFormat;
        QByteArray image(int(HeaderSize + PayloadLength), '\0');
        std::memcpy(image.data() + MagicOffset, Magic, sizeof Magic);
        auto* payload = reinterpret_cast<uint8_t*>(image.data() + HeaderSize);
        for (uint32_t i = 0; i < PayloadLength; ++i)
            payload[i] = uint8_t((i * 31 + kind + mid + receiverClass) & 0xFF);
        putU32(image, PayloadLengthOffset, PayloadLength);
        putU32(image, PayloadCrcOffset, crc32(payload, PayloadLength));
        image[int(ReceiverClassOffset)] = char(receiverClass);
        putU32(image, VersionOffset, ShippedVersion);
        image[int(KindOffset)] = char(kind);
        image[int(CidOffset)] = char(cid);
        image[int(MidOffset)] = char(mid);
        const QByteArray nameBytes = name.toUtf8().left(int(NameSize));
        std::memcpy(image.data() + NameOffset, nameBytes.constData(), std::size_t(nameBytes.size()));
        return image;
    }

    bool writeImage(const QDir& folder, const QString& name, const QByteArray& image)
    {
        QFile file(folder.filePath(name + QStringLiteral(".bin")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size()) {
            QTextStream(stderr) << "vvm_fwgen: cannot write " << file.fileName() << '\n';
            return false;
        }
        return true;
    }
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: vvm_fwgen <Config.ini> <output folder>\n";
        return 2;
    }
    ConfigIni::Instance()->LoadFrom(args.at(1));
    const Catalogue catalogue = Catalogue::load();
    QDir folder(args.at(2));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (const QString& stale : folder.entryList({QStringLiteral("*.bin")}, QDir::Files))
        folder.remove(stale);

    const auto cid = uint8_t(catalogue.option().cid);
    for (int index = 0; index < catalogue.size(); ++index) {
        const CatalogueModel& model = catalogue.model(index);
        const auto mid = uint8_t(model.mid);
        if (!model.mouseImage.isEmpty()
            && !writeImage(folder, model.mouseImage,
                           makeImage(FirmwareImageFormat::KindMouse, cid, mid, 0, model.mouseImage)))
            return 1;
        for (int kind = 0; kind < ReceiverKinds::Count; ++kind) {
            const QString& name = model.receiverImages[kind];
            if (name.isEmpty())
                continue;
            const QByteArray image =
                makeImage(FirmwareImageFormat::KindReceiver, cid, mid, uint8_t(ReceiverKinds::All[kind].khz), name);
            if (!writeImage(folder, name, image))
                return 1;
        }
    }
    return 0;
}
