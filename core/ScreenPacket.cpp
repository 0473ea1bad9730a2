/*
 * Builds and checks the screen device's 40-byte packets. PacketChecksum sums bytes 0 to 38.
 * ClockPacket writes its fields into a zeroed buffer and stamps the checksum. ExchangeScreenPacket
 * brings any packet to exactly 40 bytes, stamps it and writes it through the library, and accepts
 * an answer only when ScreenAnswerValid sees the echo and a good checksum. It talks to whichever
 * device the library has open, so a device must be opened first. ScreenDevicesOf gathers device
 * paths for each product id in turn.
 */
#include "ScreenPacket.h"

#include "HIDUsb.h"

#include <QDate>
#include <QTime>

#include <algorithm>

uint8_t PacketChecksum(const QByteArray& packet)
{
    uint8_t sum = 0;
    // The sum stops before byte 39, so the checksum byte and anything past 40 bytes never count.
    const int end = std::min<int>(packet.size(), ScreenPacketLength - 1);
    for (int i = 0; i < end; ++i)
        sum = uint8_t(sum + uint8_t(packet.at(i)));
    // Worked example: bytes summing to 0x60 give 0x55 − 0x60 = 0xF5 modulo 256. In a valid packet,
    // all 40 bytes together sum to 0x55.
    return uint8_t(0x55 - sum);
}

bool PacketChecksumValid(const QByteArray& packet)
{
    return packet.size() >= ScreenPacketLength && uint8_t(packet.at(ScreenPacketLength - 1)) == PacketChecksum(packet);
}

QByteArray ClockPacket(const QDateTime& localTime)
{
    // A fresh zeroed buffer: the bytes the clock does not set go out as 0.
    QByteArray packet(ScreenPacketLength, '\0');
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    const int year = date.year();
    // The year goes high byte first, and dayOfWeek is Qt's numbering, 1 for Monday to 7 for
    // Sunday.
    const uint8_t head[] = {0x0A,
                            0x00,
                            0x10,
                            uint8_t(year / 256),
                            uint8_t(year % 256),
                            uint8_t(date.month()),
                            uint8_t(date.day()),
                            uint8_t(time.hour()),
                            uint8_t(time.minute()),
                            uint8_t(time.second()),
                            uint8_t(date.dayOfWeek())};
    for (int i = 0; i < int(sizeof head); ++i)
        packet[i] = char(head[i]);
    // Computed after the header is in place, over the whole zeroed buffer.
    packet[ScreenPacketLength - 1] = char(PacketChecksum(packet));
    return packet;
}

bool ScreenAnswerValid(const QByteArray& packet, const QByteArray& answer)
{
    // A packet or answer shorter than 7 bytes fails before its checksum is looked at.
    return packet.size() >= 7 && answer.size() >= 7 && answer.left(7) == packet.left(7) && PacketChecksumValid(answer);
}

std::optional<QByteArray> ExchangeScreenPacket(QByteArray packet)
{
    // A short packet is padded with zeros, never with whatever resize() leaves.
    if (packet.size() < ScreenPacketLength)
        packet.append(QByteArray(ScreenPacketLength - packet.size(), '\0'));
    // Bytes past 39 are dropped, and byte 39 is then overwritten whatever the caller put there.
    packet.truncate(ScreenPacketLength);
    packet[ScreenPacketLength - 1] = char(PacketChecksum(packet));
    for (int attempt = 0; attempt < ScreenPacketTries; ++attempt) {
        // A fresh zeroed buffer on each try, so no byte of an earlier attempt's answer is judged
        // again.
        QByteArray answer(ScreenPacketLength, '\0');
        // The call's own result is not read; only the answer's contents decide whether the attempt
        // counts.
        UsbFinderC_ReadWriteDeviceData(reinterpret_cast<const uint8_t*>(packet.constData()),
                                       reinterpret_cast<uint8_t*>(answer.data()), uint8_t(ScreenPacketLength));
        if (ScreenAnswerValid(packet, answer))
            return answer;
    }
    return std::nullopt;
}

QStringList ScreenDevicesOf(const QString& vid, const QStringList& pids)
{
    QStringList paths;
    const QByteArray vidText = vid.toLatin1();
    for (const QString& pid : pids) {
        // Reset for each product id; paths are appended in pid order, then in the library's order.
        int count = 8;
        char** found =
            UsbFinderC_FindHidDevicesByDeviceId(vidText.constData(), pid.toLatin1().constData(), 1, 8, &count);
        // The array belongs to the library: copied at once.
        for (int i = 0; found && i < count; ++i) {
            if (found[i])
                paths << QString::fromLatin1(found[i]);
        }
    }
    return paths;
}
