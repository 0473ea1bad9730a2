#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The screen device's 40-byte packets: the clock packet, the checksum in the last byte and the exchange
// that repeats a packet until the device echoes it. Widget-free; the screen panel's clock drives them.

constexpr int ScreenPacketLength = 40;
constexpr int ScreenPacketTries = 5;

// (0x55 - the sum of bytes 0 to 38) modulo 256; bytes the packet lacks count as 0.
uint8_t PacketChecksum(const QByteArray& packet);
// Byte 39 holds PacketChecksum; false for a packet shorter than 40 bytes.
bool PacketChecksumValid(const QByteArray& packet);
// The clock packet of that local date and time: 0x0A 0x00 0x10, year high and low, month, day, hour,
// minute, second, day of the week (1 Monday .. 7 Sunday), zeros up to byte 38, then the checksum.
QByteArray ClockPacket(const QDateTime& localTime);
// The answer echoes bytes 0 to 6 of the packet and carries its own valid checksum.
bool ScreenAnswerValid(const QByteArray& packet, const QByteArray& answer);
// Puts the checksum into byte 39, then exchanges the packet with the opened device until an answer is
// valid, at most ScreenPacketTries times; the valid answer, or none.
std::optional<QByteArray> ExchangeScreenPacket(QByteArray packet);
// The paths the library lists for each product id of pids on vendor vid, in order.
QStringList ScreenDevicesOf(const QString& vid, const QStringList& pids);
