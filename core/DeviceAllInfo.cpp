#include "DeviceAllInfo.h"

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
    return (mode & 0xFA) != 0;
}

int ReceiverClass(uint8_t mode)
{
    switch (mode) {
    case 0:
        return 1;
    case 4:
        return 2;
    case 1:
        return 4;
    case 5:
        return 8;
    default:
        return 0;
    }
}

uint8_t DongleClassCode(int receiverClass)
{
    switch (receiverClass) {
    case 2:
    case 4:
        return 1;
    case 8:
        return 4;
    default:
        return 0;
    }
}
