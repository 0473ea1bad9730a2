#include "DeviceInfoCache.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QDataStream>
#include <QFile>

QString DeviceCacheName(uint16_t ids)
{
    return QString::asprintf("Device_CID%02X_MID%02X.bin", unsigned(ids & 0xFF), unsigned(ids >> 8));
}

QString DeviceCacheFile(const QString& name)
{
    return AppDataFolder() + QStringLiteral("/Device_Info/") + name;
}

void WriteDeviceInfoFile(QString name, FlashDataMap record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.writeBytes(reinterpret_cast<const char*>(&record), sizeof record);
    const QString path = DeviceCacheFile(name);
    // A file that holds this record already is left as it is.
    if (!WholeFile::holds(path, bytes))
        WholeFile::write(path, bytes);
}

bool ReadDeviceInfoFile(QString name, FlashDataMap& record)
{
    QFile file(DeviceCacheFile(name));
    if (!RegularFile::open(file))
        return false;
    QDataStream stream(&file);
    quint32 length = 0;
    stream >> length;
    // 0xFFFFFFFF marks an absent block; a shorter or cut-off block would mix old and new bytes.
    if (stream.status() != QDataStream::Ok || length == 0xFFFFFFFFu || length < sizeof record
        || file.size() - file.pos() < qint64(length))
        return false;
    FlashDataMap read;
    if (stream.readRawData(reinterpret_cast<char*>(&read), sizeof read) != int(sizeof read))
        return false;
    record = read;
    return true;
}
