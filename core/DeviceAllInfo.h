#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// One attached mouse or receiver: where the library reaches it, what the catalogue says it is,
// how it is connected and which firmware it runs. A plain value, copied member by member.
class DeviceAllInfo
{
public:
    DeviceAllInfo();
    DeviceAllInfo(const DeviceAllInfo& other);
    DeviceAllInfo& operator=(const DeviceAllInfo& other);
    ~DeviceAllInfo();

    QString path;            // as the library returned it, decoded as UTF-8; empty: no device
    QString vid;             // vendor id text the device was enumerated with
    QString pid;             // product id text of the list entry that found it
    uint16_t ids = 0;        // low byte customer id, high byte model id
    uint8_t mode = 0;        // connection mode byte
    int32_t driveIndex = 0;  // Drive<driveIndex + 1>; Catalogue::size() when uncatalogued
    bool online = false;     // the device answers (through a receiver: its paired mouse)
    bool wired = false;      // a mouse on its cable, not a receiver
    QString version;         // USB device version, "v1.2"
    QString firmwareVersion; // firmware of the opened device, same form
    QByteArray receiverFlags; // the three receiver id bytes
};

// "v" + major in decimal + "." + minor in lower-case hexadecimal: 0x011A reads "v1.1a".
QString VersionText(int value);
// The receivers' modes are those of ReceiverKinds (0, 4, 1, 5); anything else is a mouse on its cable.
bool IsWiredMode(uint8_t mode);
// Receiver class in kHz (1, 2, 4, 8); 0 for a cable.
int ReceiverClass(uint8_t mode);
// The class code a receiver's id record carries (ReceiverKind::classCode); 0 for no receiver class.
uint8_t DongleClassCode(int receiverClass);
