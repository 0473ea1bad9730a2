/*
 * Builds the device record and the small mode and version helpers. The mode helpers read
 * everything from ReceiverKinds' table. A receiver kHz class without an entry gives class code 0.
 */
#include "DeviceAllInfo.h"

#include "protocol/ReceiverKinds.h"

// The id texts start as "0", not empty; an empty path marks "no device".
DeviceAllInfo::DeviceAllInfo()
    : vid(QStringLiteral("0"))
    , pid(QStringLiteral("0"))
{
}

DeviceAllInfo::DeviceAllInfo(const DeviceAllInfo& other) = default;
DeviceAllInfo& DeviceAllInfo::operator=(const DeviceAllInfo& other) = default;
DeviceAllInfo::~DeviceAllInfo() = default;

QString VersionText(int value)
{
    return QStringLiteral("v%1.%2").arg(value >> 8).arg(value & 0xFF, 0, 16);
}

bool IsWiredMode(uint8_t mode)
{
    return ReceiverKinds::indexOfMode(mode) < 0;
}

int ReceiverClass(uint8_t mode)
{
    return ReceiverKinds::khzOfMode(mode);
}

uint8_t DongleClassCode(int receiverClass)
{
    const ReceiverKind* kind = ReceiverKinds::ofKhz(receiverClass);
    return kind ? kind->classCode : 0;
}
