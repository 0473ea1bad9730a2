// Writes sample firmware images for every model of the catalogue, so the program folder's bin/
// offers an update for the simulated devices.
//
// Usage: vvm_fwgen <Config.ini> <output folder>
//
// Per Drive<N> group: one mouse image named by MM and one receiver image per class named by DM, D2M,
// D4M and D8M (1, 2, 4, 8 kHz), for customer id Option/CID and model id Drive<N>/MID, at version 1.3
// (the simulated mice run 1.2, their receivers 1.5). Earlier *.bin files in the output folder are
// removed first.

#include "core/ReceiverKinds.h"
#include "platform/hidusb/FirmwareImageFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTextStream>

#include <cstring>

namespace
{
    constexpr uint32_t SampleVersion = 0x0103;
    constexpr uint32_t PayloadLength = 4096;

    // Config.ini keeps image names as Base64; line breaks and blanks are dropped after decoding.
    QString decodeName(const QString& stored)
    {
        QString text = QString::fromUtf8(QByteArray::fromBase64(stored.toUtf8()));
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char(' '));
        return text;
    }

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
        putU32(image, VersionOffset, SampleVersion);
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
    QSettings config(args.at(1), QSettings::IniFormat);
    QDir folder(args.at(2));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (const QString& stale : folder.entryList({QStringLiteral("*.bin")}, QDir::Files))
        folder.remove(stale);

    const auto cid = uint8_t(decodeName(config.value(QStringLiteral("Option/CID")).toString()).toInt());
    const int total = config.value(QStringLiteral("Option/DeviceTotal")).toInt();
    for (int n = 1; n <= total; ++n) {
        config.beginGroup(QStringLiteral("Drive%1").arg(n));
        const auto mid = uint8_t(config.value(QStringLiteral("MID")).toInt());
        const QString mouseName = decodeName(config.value(QStringLiteral("MM")).toString());
        if (!mouseName.isEmpty()
            && !writeImage(folder, mouseName, makeImage(FirmwareImageFormat::KindMouse, cid, mid, 0, mouseName)))
            return 1;
        for (const ReceiverKind& receiver : ReceiverKinds::All) {
            const QString name = decodeName(config.value(QLatin1String(receiver.imageKey)).toString());
            if (name.isEmpty())
                continue;
            const QByteArray image =
                makeImage(FirmwareImageFormat::KindReceiver, cid, mid, uint8_t(receiver.khz), name);
            if (!writeImage(folder, name, image))
                return 1;
        }
        config.endGroup();
    }
    return 0;
}
